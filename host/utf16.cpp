#include "utf16.h"

#include <cstdint>
#include <iterator>

namespace qumo::host {
namespace {

constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesEnd = 0xE000;
constexpr char32_t kSupplementary = 0x10000;
constexpr char32_t kLast = 0x10FFFF;
constexpr char16_t kReplacement = 0xFFFD;
constexpr int kPayloadBits = 6;  // of a byte after the first
constexpr uint8_t kFollowerMask = 0xC0, kFollower = 0x80, kPayloadMask = 0x3F;
constexpr int kSurrogateBits = 10;  // of the code point, in each surrogate of a pair
constexpr char32_t kSurrogateMask = (1 << kSurrogateBits) - 1;

// The first byte of a sequence of 1 to 4 bytes: its length's bits under the mask, and the code point's below it.
struct Lead {
    uint8_t mask, bits;
    char32_t lowest;  // of the sequences of that length, so that no code point has two of them
};
constexpr Lead kLeads[] = {{0x80, 0x00, 0}, {0xE0, 0xC0, 0x80}, {0xF0, 0xE0, 0x800}, {0xF8, 0xF0, kSupplementary}};

bool isHigh(char32_t unit) { return unit >= kHighSurrogates && unit < kLowSurrogates; }
bool isLow(char32_t unit) { return unit >= kLowSurrogates && unit < kSurrogatesEnd; }

void appendUtf8(std::string& text, char32_t code) {
    size_t length = 1;
    while (length < std::size(kLeads) && code >= kLeads[length].lowest) ++length;
    const int followers = static_cast<int>(length) - 1;
    text += static_cast<char>(kLeads[length - 1].bits | code >> (followers * kPayloadBits));
    for (int shift = (followers - 1) * kPayloadBits; shift >= 0; shift -= kPayloadBits) {
        text += static_cast<char>(kFollower | ((code >> shift) & kPayloadMask));
    }
}

// The code point of the sequence at `start`, and its length; a length of 0 where none begins there.
struct Decoded {
    char32_t code;
    size_t length;
};

Decoded decodeUtf8(std::string_view text, size_t start) {
    const auto lead = static_cast<uint8_t>(text[start]);
    for (size_t length = 1; length <= std::size(kLeads); ++length) {
        const Lead& form = kLeads[length - 1];
        if ((lead & form.mask) != form.bits) continue;
        if (start + length > text.size()) return {0, 0};
        char32_t code = lead & static_cast<uint8_t>(~form.mask);
        for (size_t next = start + 1; next < start + length; ++next) {
            const auto byte = static_cast<uint8_t>(text[next]);
            if ((byte & kFollowerMask) != kFollower) return {0, 0};
            code = code << kPayloadBits | (byte & kPayloadMask);
        }
        return code < form.lowest || code > kLast ? Decoded{0, 0} : Decoded{code, length};
    }
    return {0, 0};
}

}  // namespace

std::string utf8Of(std::u16string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (isHigh(code) && i + 1 < text.size() && isLow(text[i + 1])) {
            code = kSupplementary + ((code - kHighSurrogates) << kSurrogateBits) + (text[++i] - kLowSurrogates);
        }
        appendUtf8(utf8, code);
    }
    return utf8;
}

std::u16string utf16Of(std::string_view text) {
    std::u16string utf16;
    utf16.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Decoded decoded = decodeUtf8(text, i);
        if (decoded.length == 0) {
            utf16 += kReplacement;
            ++i;
            continue;
        }
        i += decoded.length;
        if (decoded.code < kSupplementary) {
            utf16 += static_cast<char16_t>(decoded.code);
        } else {
            utf16 += static_cast<char16_t>(kHighSurrogates + ((decoded.code - kSupplementary) >> kSurrogateBits));
            utf16 += static_cast<char16_t>(kLowSurrogates + ((decoded.code - kSupplementary) & kSurrogateMask));
        }
    }
    return utf16;
}

}  // namespace qumo::host
