// Conversions between the three text forms of the stand-in platform: UTF-8 for the A calls, wide characters for the W
// calls, and UTF-16 for what the registry stores.
#pragma once

#include <string>
#include <vector>

namespace qumo::posix {

std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);
std::vector<unsigned char> utf16FromWide(const std::wstring& text);
// The characters of whole UTF-16 units; an odd last byte is dropped.
std::wstring wideFromUtf16(const unsigned char* bytes, size_t length);
int compareIgnoringCase(const std::wstring& a, const std::wstring& b);

}  // namespace qumo::posix
