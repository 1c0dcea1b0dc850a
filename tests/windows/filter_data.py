#!/usr/bin/env python3
"""Reads the FilterData value that `wine reg query` prints and tells the merit and each pin's media subtypes."""
import re
import struct
import sys
import uuid


def pins(blob):
    version, merit, pin_count, _ = struct.unpack_from("<IIII", blob, 0)
    assert version == 2, f"FilterData of version {version}"
    offset, found = 16, []
    for _ in range(pin_count):
        tag, flags, instances, type_count, medium_count, category = struct.unpack_from("<4sIIIII", blob, offset)
        assert tag[1:] == b"pi3", f"pin tag {tag}"
        offset += 24
        subtypes = []
        for _ in range(type_count):
            tag, _, major, minor = struct.unpack_from("<4sIII", blob, offset)
            assert tag[1:] == b"ty3", f"type tag {tag}"
            subtype = uuid.UUID(bytes_le=blob[minor : minor + 16])
            fourcc = subtype.bytes_le[:4]
            is_fourcc = str(subtype).endswith("-0000-0010-8000-00aa00389b71")
            subtypes.append(fourcc.decode("latin-1") if is_fourcc else str(subtype))
            offset += 16
        offset += 4 * medium_count
        found.append((flags, subtypes))
    return merit, found


def main():
    text = sys.stdin.read()
    match = re.search(r"FilterData\s+REG_BINARY\s+([0-9A-Fa-f]+)", text)
    if not match:
        sys.exit("no FilterData")
    merit, found = pins(bytes.fromhex(match.group(1)))
    print(f"merit 0x{merit:X}")
    for flags, subtypes in found:
        print(f"pin flags {flags}: {len(subtypes)} types: {' '.join(subtypes)}")


if __name__ == "__main__":
    main()
