// What a test may ask of the stand-in platform beyond the Windows calls: where the processor statistics come from,
// and what the program asked of the shell, the screen and the filter mapper.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/posix/win_types.h"

namespace qumo::posix {

// The file read in place of /proc/stat for HKEY_PERFORMANCE_DATA; an empty path restores /proc/stat.
QUMO_WINAPI_EXPORT void setProcessorStatisticsFile(const std::string& path);
// The directory that GetSystemDirectoryA names and LoadLibraryExA searches with LOAD_LIBRARY_SEARCH_SYSTEM32.
QUMO_WINAPI_EXPORT void setSystemDirectory(const std::string& path);
// LoadLibraryExA answers LOAD_LIBRARY_SEARCH_SYSTEM32 as the Windows releases without it do: ERROR_INVALID_PARAMETER.
QUMO_WINAPI_EXPORT void refuseLibrarySearchFlags(bool refused);
// Removes every key and value below the predefined keys.
QUMO_WINAPI_EXPORT void clearRegistry();

struct ShellRequest {
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    int show;
};
QUMO_WINAPI_EXPORT std::vector<ShellRequest> shellRequests();

struct DrawnText {
    HDC dc;
    int x;
    int y;
    std::string text;
    UINT align;
    COLORREF color;
};
QUMO_WINAPI_EXPORT std::vector<DrawnText> drawnTexts();
QUMO_WINAPI_EXPORT HCURSOR currentCursor();
// Forgets the shell requests and the drawn texts.
QUMO_WINAPI_EXPORT void clearUserRecords();

struct RegisteredPin {
    std::wstring name;
    bool rendered;
    bool output;
    bool zero;
    bool many;
    GUID connectsToFilter;
    std::wstring connectsToPin;
    std::vector<std::pair<GUID, GUID>> types;  // major type, subtype
};
struct RegisteredFilter {
    GUID filter;
    GUID category;
    std::wstring instance;
    std::wstring name;
    DWORD merit;
    std::vector<RegisteredPin> pins;
};
// The filters registered through IFilterMapper2 and not removed, in the order of registration.
QUMO_WINAPI_EXPORT std::vector<RegisteredFilter> registeredFilters();

}  // namespace qumo::posix
