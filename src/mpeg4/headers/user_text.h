// User data, read as a text such as "Qumo503b1393p" or "Qumo412Build1520".
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "mpeg4/core/bit_reader.h"

namespace qumo::mpeg4 {

inline constexpr std::string_view kEncoderTag = "Qumo";
inline constexpr std::string_view kBuildTag = "Build";
inline constexpr std::string_view kBuildMark = "b";

// Where user data and stuffing data end.
inline bool dataEnds(const Mpeg4BitReader& reader) {
    return reader.bitsLeft() <= 0 || nextIs(reader, kStartCodePrefix);
}

class UserText {
public:
    // Reads what follows the start code.
    explicit UserText(Mpeg4BitReader& reader);

    // After the first occurrence; 0 where no digits follow that.
    std::optional<int> numberAfter(std::string_view tag) const;

    // The letters of the encoder's tag do not count.
    bool hasMark(char mark) const;

private:
    // Always ends in a zero. A longer text wraps around and overwrites its own start.
    std::array<char, 64> text_{};
};

}  // namespace qumo::mpeg4
