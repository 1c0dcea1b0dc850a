/*
 * Collects user data in a fixed buffer and searches it for tagged numbers and single letters.
 */
#include "mpeg4/headers/user_text.h"

#include <algorithm>
#include <cstdlib>

namespace qumo::mpeg4 {

UserText::UserText(Mpeg4BitReader& reader) {
    // The index runs from 0 to 62, so the last character stays zero and the searches end.
    for (size_t i = 0; !dataEnds(reader); i = (i + 1) % (text_.size() - 1)) text_[i] = static_cast<char>(reader.get(8));
}

std::optional<int> UserText::numberAfter(std::string_view tag) const {
    const size_t found = std::string_view(text_.data()).find(tag);
    if (found == std::string_view::npos) return std::nullopt;
    const long long number = std::strtoll(&text_[found + tag.size()], nullptr, 10);
    return static_cast<int>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

bool UserText::hasMark(char mark) const {
    std::string_view rest(text_.data());
    // Stepping over the whole tag keeps the m in "Qumo" from counting as the mark m.
    while (!rest.empty() && (rest.front() != mark || rest.starts_with(kEncoderTag))) {
        rest.remove_prefix(rest.starts_with(kEncoderTag) ? kEncoderTag.size() : 1);
    }
    return !rest.empty();
}

}  // namespace qumo::mpeg4
