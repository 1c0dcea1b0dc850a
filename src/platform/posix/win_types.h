// The Windows base types, result codes and GUIDs, as the Linux build sees them. Widths are those of Windows where a
// stored or exchanged record depends on them; `long` stays `long` where the interfaces say so. Calling conventions
// are empty: the Linux ABI has one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
// Keeps a symbol exported even when the build hides symbols by default, so other shared objects
// can bind to it.
#define QUMO_WINAPI_EXPORT __attribute__((visibility("default")))
// C linkage leaves the name unmangled, which lookup by plain name depends on.
#define WINBASEAPI extern "C" QUMO_WINAPI_EXPORT
// Already includes the HRESULT return type; STDAPI_ is the form for other types.
#define STDAPI extern "C" QUMO_WINAPI_EXPORT HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" QUMO_WINAPI_EXPORT type STDAPICALLTYPE
// With PURE these declare interface methods: STDMETHOD(Apply)() PURE; becomes virtual HRESULT
// Apply() = 0;
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0
#define DECLSPEC_NOVTABLE
// Replaces the word wherever it appears later, so code after this header cannot use `interface` as
// an identifier.
#define interface struct

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
using BOOLEAN = BYTE;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using LSTATUS = LONG;
using COLORREF = DWORD;
using LCID = DWORD;
using LANGID = WORD;
using REGSAM = DWORD;
using ATOM = WORD;
using CHAR = char;
using WCHAR = wchar_t;
using OLECHAR = WCHAR;
using LPSTR = CHAR*;
using LPCSTR = const CHAR*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using PLONG = LONG*;
using LPLONG = LONG*;
using HANDLE = void*;

// Gives each handle a pointer to its own incomplete struct, so passing an HWND where an HDC is
// expected fails to compile. HANDLE is void* and accepts them all.
#define QUMO_DECLARE_HANDLE(name) \
    struct name##__;              \
    using name = name##__*
QUMO_DECLARE_HANDLE(HKEY);
QUMO_DECLARE_HANDLE(HWND);
QUMO_DECLARE_HANDLE(HINSTANCE);
QUMO_DECLARE_HANDLE(HDC);
QUMO_DECLARE_HANDLE(HICON);
QUMO_DECLARE_HANDLE(HMENU);
QUMO_DECLARE_HANDLE(HBRUSH);
QUMO_DECLARE_HANDLE(HFONT);
QUMO_DECLARE_HANDLE(HBITMAP);
#undef QUMO_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using PHKEY = HKEY*;
using FARPROC = INT_PTR(WINAPI*)();

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// For 0x00050007, LOWORD gives 7 and HIWORD gives 5; MAKELONG(7, 5) joins them again.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKELONG(a, b) \
    ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The step through DWORD prevents sign extension to 64 bits: MAKELONG(0, 0x8000) is negative as a
// LONG, yet the result here is 0x80000000.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Red takes the lowest byte: RGB(1, 2, 3) is 0x030201.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// LowPart comes first, which matches QuadPart on little-endian machines: HighPart 1 and LowPart 2
// read as 0x100000002. The high half is signed here and unsigned in ULARGE_INTEGER.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

// Two 32-bit halves, so it needs only four-byte alignment; combine them by shifting the high half
// rather than by casting the pointer.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
// The day of the week sits between month and day, which matters when initializing by position.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Results.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
// Failure is the sign bit alone, so S_FALSE, although not zero, counts as success.
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Moves a positive error code into the failure range: 5 becomes 0x80070005, the value of
// E_ACCESSDENIED. Zero and negative values pass unchanged, so ERROR_SUCCESS stays S_OK. The
// argument is evaluated more than once and should have no side effects.
#define HRESULT_FROM_WIN32(x) \
    ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x)&0x0000FFFF) | (7 << 16) | 0x80000000)))
// MAKE_HRESULT(1, 4, 0x111) gives 0x80040111, the value of CLASS_E_CLASSNOTAVAILABLE.
#define MAKE_HRESULT(sev, fac, code) \
    ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define NOERROR S_OK
// The cast is essential where long has 64 bits: the bare literal is positive there, and only as a
// 32-bit HRESULT does it become negative and satisfy FAILED.
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_ABORT ((HRESULT)0x80004004L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define E_HANDLE ((HRESULT)0x80070006L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)

// These codes are not HRESULTs: a raw ERROR_FILE_NOT_FOUND is 2 and would pass SUCCEEDED, so
// convert with HRESULT_FROM_WIN32 first.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L

// GUIDs.
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using LPGUID = GUID*;
using LPCLSID = CLSID*;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Comparing raw memory is valid because the fields, 4 + 2 + 2 + 8 bytes, fill the 16 bytes without
// padding.
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
// IID and CLSID are aliases of GUID, so this one operator compares them too.
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL
