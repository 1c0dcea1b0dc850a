// What the program exchanges with its operating system by name or as text: its arguments, the files that it opens and
// the messages that it prints. Here all of them are UTF-8 on every system. Windows would give the arguments, and take
// the names of files, in its ANSI code page, which holds few of the names that it allows: there the program speaks to
// it in UTF-16 (system_io_windows.cpp).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qumo::host {

// The arguments that follow the program's name.
std::vector<std::string> programArguments(int argc, char** argv);

// The file of that name, for std::filesystem and the file streams.
std::filesystem::path pathOf(const std::string& name);

// As std::fopen, which on Windows takes a name in the ANSI code page.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

// Why the system would refuse to open the file for writing, or nothing. It asks without creating, emptying or
// changing the file: of one not yet made, whether its folder is there to take it.
std::string whyNotWritable(const std::filesystem::path& path);

// The name under which the system stores a file of this name.
std::string storedName(const std::string& name);

// Windows drops the dots and spaces that end a name, so that "x.y4m. " is stored as "x.y4m", but keeps those of a
// folder's "." or "..", and takes a name that begins with \\?\ as it is. Apart, so that every system can test it.
std::string nameAsWindowsStoresIt(std::string name);

// Writes to stderr or stdout so that a console shows every character, and as UTF-8 where it is not a console.
void print(std::FILE* stream, std::string_view text);

}  // namespace qumo::host
