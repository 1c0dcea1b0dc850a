/*
 * Converts between UTF-8, wide characters that hold one code point each, and UTF-16 stored low
 * byte first. UTF-8 sequences that are cut short or lack a continuation byte become U+FFFD, while
 * unpaired surrogates pass through the UTF-16 routines unchanged and are replaced on the way to
 * UTF-8. The comparison at the end gives the registry's maps their order.
 */
#include "platform/posix/text.h"

#include <cwctype>

namespace qumo::posix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::wstring wideFromUtf8(const std::string& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A byte from 0x80 to 0xBF continues a character and cannot start one, hence -1.
        const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + k >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += static_cast<wchar_t>(kReplacement);
            // Advancing a single byte lets decoding resume at the next possible start: E2 82 41
            // gives two replacements and then "A".
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string utf8FromWide(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::vector<unsigned char> utf16FromWide(const std::wstring& text) {
    std::vector<unsigned char> out;
    auto unit = [&](unsigned value) {
        out.push_back(static_cast<unsigned char>(value));
        out.push_back(static_cast<unsigned char>(value >> 8));
    };
    for (wchar_t w : text) {
        auto c = static_cast<char32_t>(w);
        if (c > 0x10FFFF) c = kReplacement;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and whose lower ten bits give
            // 0xDE00.
            c -= 0x10000;
            unit(0xD800 | (c >> 10));
            unit(0xDC00 | (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::wstring wideFromUtf16(const unsigned char* bytes, size_t length) {
    std::wstring out;
    for (size_t i = 0; i + 1 < length; i += 2) {
        char32_t c = bytes[i] | (bytes[i + 1] << 8);
        // The length test makes sure that a whole second unit is there before it is read.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < length) {
            const char32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                // Skips the low half, in addition to the loop's own step.
                i += 2;
            }
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

int compareIgnoringCase(const std::wstring& a, const std::wstring& b) {
    for (size_t i = 0;; ++i) {
        // Checked before indexing; a string that is a prefix of the other sorts first, so "ab"
        // comes before "ABC".
        if (i == a.size() || i == b.size()) return a.size() == b.size() ? 0 : i == a.size() ? -1 : 1;
        // towlower follows the C locale, so that must not change while a map ordered by this
        // comparison holds entries.
        const auto x = std::towlower(static_cast<wint_t>(a[i]));
        const auto y = std::towlower(static_cast<wint_t>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
}

}  // namespace qumo::posix
