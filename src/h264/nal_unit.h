// The NAL units of an Annex B byte stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qumo::h264 {

using ByteSpan = std::span<const uint8_t>;

enum class NalType : uint8_t { Unspecified = 0, Slice = 1, IdrSlice = 5, SeqParameterSet = 7, PicParameterSet = 8 };

struct NalUnit {
    NalType type = NalType::Unspecified;  // also that of an empty unit
    bool isReference = false;             // nal_ref_idc is not 0
    ByteSpan escaped;                     // the unit as it lies in the chunk, its header byte first
    size_t consumed = 0;                  // the bytes of the chunk up to the next start code

    bool isSlice() const { return type == NalType::Slice || type == NalType::IdrSlice; }
};

// The first unit of a chunk. Whatever precedes its start code is passed over; a chunk without one is a single unit.
NalUnit findNalUnit(ByteSpan chunk);

// Copies a unit that is not empty without its emulation prevention bytes, and returns the payload behind the header
// byte. `target` needs room for all of `escaped`, and may overlap it if it does not start behind it.
ByteSpan extractNalUnit(ByteSpan escaped, uint8_t* target);

}  // namespace qumo::h264
