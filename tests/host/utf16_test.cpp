#include "utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace qumo::test {
namespace {

using host::utf16Of;
using host::utf8Of;

// The bytes of UTF-8 as RFC 3629 writes them; a lone surrogate as the three bytes of its code point.
TEST(Utf16, ConvertsBothWays) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {"name.avi", u"name.avi"},
        {"\x7F\xC2\x80", u"\x007F\x0080"},
        {"caf\xC3\xA9", u"caf\x00E9"},
        {"\xDF\xBF\xE0\xA0\x80", u"\x07FF\x0800"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"\x65E5\x672C\x8A9E"},
        {"\xEF\xBF\xBF", u"\xFFFF"},
        {"\xF0\x9F\x98\x80.avi", u"\xD83D\xDE00.avi"},
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\xD800\xDC00\xDBFF\xDFFF"},
        {"a\xED\xA0\x80z", u"a\xD800z"},
        {"\xED\xBF\xBF", u"\xDFFF"},
        {"\xED\xB8\x80\xED\xA0\xBD", u"\xDE00\xD83D"},  // a pair the wrong way round is two lone surrogates
        {"\xED\xA0\xBD\xF0\x9F\x98\x80", u"\xD83D\xD83D\xDE00"},
    };
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(utf8Of(utf16), utf8) << utf8;
        EXPECT_EQ(utf16Of(utf8), utf16) << utf8;
    }
}

// Every name that Windows may hold comes back as it went: each code unit alone, and each pair of them that makes or
// may seem to make a supplementary character.
TEST(Utf16, ReturnsEveryUnitAndEveryPair) {
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const std::u16string text(1, static_cast<char16_t>(unit));
        ASSERT_EQ(utf16Of(utf8Of(text)), text) << unit;
    }
    for (uint32_t high = 0xD780; high < 0xE080; ++high) {
        for (uint32_t low = 0xD780; low < 0xE080; ++low) {
            const std::u16string text{static_cast<char16_t>(high), static_cast<char16_t>(low)};
            ASSERT_EQ(utf16Of(utf8Of(text)), text) << high << " " << low;
        }
    }
}

TEST(Utf16, ReplacesEachByteThatBeginsNoCharacter) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"\xFF.avi", u"\xFFFD.avi"},
        {"\x80\xBF", u"\xFFFD\xFFFD"},                                // followers alone
        {"\xC3", u"\xFFFD"},                                          // cut short at the end
        {"\xE6\x97x", u"\xFFFD\xFFFDx"},                              // cut short by a character
        {"\xC0\x80\xC1\xBF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},            // overlong
        {"\xE0\x9F\xBF", u"\xFFFD\xFFFD\xFFFD"},                      // overlong
        {"\xF0\x8F\xBF\xBF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},            // overlong
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},            // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD"},  // five bytes
    };
    for (const auto& [utf8, utf16] : cases) EXPECT_EQ(utf16Of(utf8), utf16) << utf8;
}

}  // namespace
}  // namespace qumo::test
