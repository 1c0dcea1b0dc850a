// COM: the base interfaces, class factories, task memory and the creation of objects. CoCreateInstance serves the
// system's own classes (the memory allocator and the filter mapper) and every in-process server registered under
// HKEY_CLASSES_ROOT\CLSID\{id}\InprocServer32: it loads that module and asks its DllGetClassObject.
#pragma once

#include "platform/posix/win_types.h"
#include "platform/posix/win_user.h"

// Interface ids are matched byte for byte across modules, so these values must stay exactly as COM
// defines them.
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The three property page ids differ only in the last digit of the first field: 8B, 8C and 8D.
inline constexpr IID IID_ISpecifyPropertyPages = {
    0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IPropertyPageSite = {
    0xB196B28C, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IPropertyPage = {0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
// Combines to 0x3. CLSCTX_ALL contains both bits, since 0x17 & 0x3 is 0x3.
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL 0x17
#define COINIT_APARTMENTTHREADED 0x2
// Zero, so it cannot be tested as a bit; it means that COINIT_APARTMENTTHREADED is absent.
#define COINIT_MULTITHREADED 0x0

// The declaration order fixes the virtual table, with these three methods first in every interface
// below; reordering breaks modules already built. There is no virtual destructor, because an
// object ends through its last Release. By COM's rules, a pointer obtained from QueryInterface
// carries a reference that the caller releases.
struct QUMO_WINAPI_EXPORT IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
using LPUNKNOWN = IUnknown*;

// `outer` is non-null only for aggregation; a class without support for it answers
// CLASS_E_NOAGGREGATION.
struct QUMO_WINAPI_EXPORT IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;
};

struct QUMO_WINAPI_EXPORT IPersist : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) = 0;
};

// A counted array. Under COM's rules GetPages allocates pElems with CoTaskMemAlloc and the caller
// frees it with CoTaskMemFree.
struct CAUUID {
    ULONG cElems;
    GUID* pElems;
};

struct QUMO_WINAPI_EXPORT ISpecifyPropertyPages : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) = 0;
};

// The strings follow the same ownership rule as CAUUID: the page allocates them as task memory and
// the caller of GetPageInfo frees them.
struct PROPPAGEINFO {
    ULONG cb;
    LPOLESTR pszTitle;
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};

// Separate bits that a page passes to OnStatusChange, so they can be combined.
#define PROPPAGESTATUS_DIRTY 0x1
#define PROPPAGESTATUS_VALIDATE 0x2
#define PROPPAGESTATUS_CLEAN 0x4

struct QUMO_WINAPI_EXPORT IPropertyPageSite : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** container) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) = 0;
};

// By COM's convention a page gets its site and objects before Activate, and SetPageSite with null
// after Deactivate, so that it drops its reference to the site.
struct QUMO_WINAPI_EXPORT IPropertyPage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) = 0;
    virtual HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Deactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) = 0;
    virtual HRESULT STDMETHODCALLTYPE Show(UINT command) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(LPCRECT rect) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsPageDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Apply() = 0;
    virtual HRESULT STDMETHODCALLTYPE Help(LPCOLESTR helpDirectory) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) = 0;
};

STDAPI CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);
STDAPI CoGetClassObject(REFCLSID classId, DWORD context, LPVOID reserved, REFIID iid, LPVOID* object);
STDAPI_(void) CoFreeUnusedLibraries();
STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T size);
STDAPI_(void) CoTaskMemFree(LPVOID block);
// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its terminator; the result counts both, 0 when `size` is short.
STDAPI_(int) StringFromGUID2(REFGUID guid, LPOLESTR text, int size);
// Reads the braced form that StringFromGUID2 writes.
STDAPI CLSIDFromString(LPCOLESTR text, LPCLSID classId);
