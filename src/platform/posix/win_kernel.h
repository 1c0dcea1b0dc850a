// The kernel services that the filter and its base classes use: locks, events, clocks, the version query, loadable
// modules and text conversion.
#pragma once

#include <pthread.h>

#include "platform/posix/win_types.h"

struct CRITICAL_SECTION {
    pthread_mutex_t mutex;  // recursive, as a critical section is
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

WINBASEAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
WINBASEAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);
WINBASEAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
WINBASEAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);
WINBASEAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);

// Events and waits. A handle is closed with CloseHandle.
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
WINBASEAPI HANDLE WINAPI CreateEventA(void* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
WINBASEAPI BOOL WINAPI SetEvent(HANDLE event);
WINBASEAPI BOOL WINAPI ResetEvent(HANDLE event);
WINBASEAPI DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
WINBASEAPI DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
WINBASEAPI BOOL WINAPI CloseHandle(HANDLE handle);

WINBASEAPI void WINAPI Sleep(DWORD milliseconds);
WINBASEAPI DWORD WINAPI GetCurrentThreadId();
WINBASEAPI DWORD WINAPI GetLastError();
WINBASEAPI void WINAPI SetLastError(DWORD error);
WINBASEAPI LONG WINAPI InterlockedIncrement(LONG volatile* value);

// Multimedia timer.
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};
WINBASEAPI DWORD WINAPI timeGetTime();
WINBASEAPI UINT WINAPI timeBeginPeriod(UINT period);
WINBASEAPI UINT WINAPI timeEndPeriod(UINT period);
WINBASEAPI UINT WINAPI timeGetDevCaps(TIMECAPS* caps, UINT size);

// Time of day. A FILETIME counts 100 ns from 1 January 1601.
WINBASEAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
WINBASEAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time);

// The version query answers as Windows NT 5.1 would.
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);
WINBASEAPI BOOL WINAPI GetVersionExA(OSVERSIONINFOA* info);

// Modules. A module is a shared object; loading one that exports DllMain calls it with DLL_PROCESS_ATTACH, and
// freeing its last reference calls it with DLL_PROCESS_DETACH. LOAD_LIBRARY_SEARCH_SYSTEM32 looks for a bare name in
// the system directory alone. A path may separate its parts with backslashes. LOAD_WITH_ALTERED_SEARCH_PATH, which
// on Windows looks for a module's own imports beside it, changes nothing here: a shared object finds its own.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
WINBASEAPI HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
WINBASEAPI HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags);
WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE module);
WINBASEAPI FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
WINBASEAPI DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
WINBASEAPI DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR name, DWORD size);
WINBASEAPI UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);

// Text.
WINBASEAPI LPWSTR WINAPI lstrcpynW(LPWSTR target, LPCWSTR source, int size);
