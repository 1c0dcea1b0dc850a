#include "mpeg4/saved_vop.h"

#include <algorithm>

#include "mpeg4/headers/vop_fields.h"

namespace qumo::mpeg4 {

bool SavedVop::save(Mpeg4BitReader& reader) {
    for (int steps = 1; !nextIs(reader, kVopStartCode); ++steps) {
        nextStartCode(reader);
        if (steps == kVopSearchBytes || reader.bitsLeft() <= 0) return false;
    }

    // The copy starts on a 32-bit word of the chunk, which shows in the number of bytes reported as consumed.
    const size_t start = reader.position() / 32 * 4;
    const size_t length = reader.size() - start;
    length_ = bytes_.reserve(length) ? length : 0;
    std::copy_n(reader.data() + start, length_, bytes_.data());
    return true;
}

}  // namespace qumo::mpeg4
