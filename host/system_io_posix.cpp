// A POSIX system takes names as bytes, and its programs' arguments and messages as bytes in the user's encoding.

#include "system_io.h"

namespace qumo::host {

std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

std::filesystem::path pathOf(const std::string& name) { return name; }

std::FILE* openFile(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace qumo::host
