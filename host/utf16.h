// Between UTF-8 and UTF-16, for the names and text that Windows takes in UTF-16. A Windows name may hold a surrogate
// without its partner: such a surrogate is written as the three bytes of its code point, as generalized UTF-8
// (WTF-8) does, so that every name comes back as it went.
#pragma once

#include <string>
#include <string_view>

namespace qumo::host {

std::string utf8Of(std::u16string_view text);

// A byte that begins no sequence of at most four bytes, or begins one that is cut short, overlong or beyond U+10FFFF,
// becomes U+FFFD, and the next byte is read afresh.
std::u16string utf16Of(std::string_view text);

}  // namespace qumo::host
