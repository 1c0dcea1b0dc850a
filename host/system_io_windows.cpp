// Windows takes names, arguments and console text in UTF-16 through its wide functions.

#include <windows.h>
// shellapi.h needs what windows.h declares.
#include <io.h>
#include <shellapi.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "system_io.h"
#include "utf16.h"

namespace qumo::host {
namespace {

std::wstring wide(std::string_view text) {
    const std::u16string utf16 = utf16Of(text);
    return {utf16.begin(), utf16.end()};
}

std::string narrow(const wchar_t* text) { return utf8Of(std::u16string(text, text + std::wcslen(text))); }

}  // namespace

// The command line as the system holds it, in UTF-16. Where it cannot be split, for want of memory, the ANSI one is
// taken.
std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return {argv + 1, argv + argc};
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i) utf8.push_back(narrow(arguments[i]));
    LocalFree(arguments);
    return utf8;
}

std::filesystem::path pathOf(const std::string& name) { return wide(name); }

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
    return _wfopen(path.c_str(), wide(mode).c_str());
}

// An existing file is opened for writing, without emptying it, and closed: as the program will open it, and with the
// reasons that it would give. Of a file not yet made, only its folder's presence is known: what its access control
// list allows is found as the file is made. A name of the device space, \\.\, is left as it is, for opening a pipe
// there takes one of its connections.
std::string whyNotWritable(const std::filesystem::path& path) {
    if (path.native().starts_with(L"\\\\.\\")) return {};
    const int file = _wopen(path.c_str(), _O_WRONLY | _O_BINARY);
    if (file >= 0) {
        _close(file);
        return {};
    }
    if (errno != ENOENT) return std::strerror(errno);
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = L".";
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
    return std::strerror(ENOENT);
}

std::string storedName(const std::string& name) { return nameAsWindowsStoresIt(name); }

// A console takes UTF-16 whatever its code page; a file or a pipe takes the bytes.
void print(std::FILE* stream, std::string_view text) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0) {
        std::fflush(stream);
        const std::wstring utf16 = wide(text);
        DWORD written = 0;
        if (WriteConsoleW(handle, utf16.data(), static_cast<DWORD>(utf16.size()), &written, nullptr) != 0) return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace qumo::host
