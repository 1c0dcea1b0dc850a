// Windows takes names, arguments and console text in UTF-16 through its wide functions.

#include <windows.h>
// shellapi.h needs what windows.h declares.
#include <io.h>
#include <shellapi.h>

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
