// A VOP of a packed stream that waits for a later call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/memory.h"
#include "mpeg4/core/bit_reader.h"

namespace qumo::mpeg4 {

class SavedVop {
public:
    // Advances the reader to the next VOP, and copies from there to the end of its chunk. False, with nothing changed
    // here, when no VOP is near. When memory runs out the copy is empty.
    bool save(Mpeg4BitReader& reader);

    bool empty() const { return length_ == 0; }
    Mpeg4BitReader reader() const { return {bytes_.data(), length_}; }

private:
    Buffer<uint8_t> bytes_;  // only ever grows
    size_t length_ = 0;
};

}  // namespace qumo::mpeg4
