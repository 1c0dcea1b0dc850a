"""A malformed code table must stop the build, and the message must say where and why."""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# The file, what to do to its list of lines, and what the message says.
FAULTS = [
    ("l0.tsv", lambda lines: lines[1:], "l0.tsv:1: error: the heading must be 'code last run level'"),
    ("l0.tsv", lambda lines: [lines[0], "012 0 0 1"], "l0.tsv:2: error: the code '012' is not 1 to 32 binary digits"),
    ("c1.tsv", lambda lines: [lines[0], "1 0 64 1"], "c1.tsv:2: error: run is '64', not a number from 0 to 63"),
    ("mv0.tsv", lambda lines: [lines[0], "1 0"], "mv0.tsv:2: error: expected x, y; found '0'"),
    ("mv0.tsv", lambda lines: [lines[0], "1 0 0", "0 0 0"], "mv0.tsv:3: error: '0 0' already has a code on line 2"),
    ("mv1.tsv", lambda lines: [lines[0], "10 0 0", "1 0 1"], ":2: error: the code 10 begins with the code 1 of line 3"),
    ("dc_luma_a.tsv", lambda lines: [line for line in lines if "escape" not in line], "there is no escape row"),
    ("macroblock_p.tsv", lambda lines: lines[:-1], "there are 127 regular codes, not 128"),
    ("macroblock_i.tsv", lambda lines: [*lines[:-1], "0 ".join(lines[-1].split())], "the table is not complete"),
    ("c0_offsets.tsv", lambda lines: [line for line in lines if line.split()[:3] != ["RMAX", "0", "2"]],
     "c0_offsets.tsv: error: RMAX for last 0, index 2 is missing"),
]


class TableCompiler(unittest.TestCase):
    def test_names_each_fault(self):
        for name, damage, message in FAULTS:
            with self.subTest(message), tempfile.TemporaryDirectory() as scratch:
                folder = shutil.copytree(ROOT / "src" / "family311" / "tables", Path(scratch) / "tables")
                (folder / name).write_text("\n".join(damage((folder / name).read_text().splitlines())))
                header = Path(scratch) / "rows.h"
                command = [sys.executable, ROOT / "scripts" / "compile-family-tables", folder, header]
                result = subprocess.run(command, capture_output=True, text=True, check=False)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertFalse(header.exists())


if __name__ == "__main__":
    unittest.main()
