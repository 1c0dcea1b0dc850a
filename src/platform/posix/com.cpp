#include <cstdlib>
#include <cwchar>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "platform/posix/system_classes.h"
#include "platform/posix/text.h"
#include "platform/posix/win_com.h"
#include "platform/posix/win_kernel.h"
#include "platform/posix/win_registry.h"

#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)

namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowFunction = HRESULT(STDAPICALLTYPE*)();

// The in-process servers loaded for CoCreateInstance, by path; each holds one reference of its module.
struct Servers {
    std::mutex mutex;
    std::map<std::string, HMODULE> loaded;
};

Servers& servers() {
    static Servers instance;
    return instance;
}

// The module path registered for a class, or empty.
std::string serverPath(REFCLSID classId) {
    const std::wstring key = L"CLSID\\" + qumo::posix::stringFromGuid(classId) + L"\\InprocServer32";
    HKEY server = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &server) != ERROR_SUCCESS) return {};
    WCHAR path[MAX_PATH + 1] = {};
    DWORD size = sizeof path - sizeof(WCHAR);
    DWORD type = REG_NONE;
    const LSTATUS status = RegQueryValueExW(server, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(server);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    path[size / sizeof(WCHAR)] = 0;
    return qumo::posix::utf8FromWide(path);
}

bool parseHex(const wchar_t* text, int digits, unsigned long long& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const wchar_t c = text[i];
        const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                          : c >= L'a' && c <= L'f' ? c - L'a' + 10
                          : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                   : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<unsigned>(digit);
    }
    return true;
}

// The server's module, loaded at its first use and kept; null when it cannot be had.
HMODULE serverModule(REFCLSID classId, HRESULT& failure) {
    try {
        const std::string path = serverPath(classId);
        if (path.empty()) {
            failure = REGDB_E_CLASSNOTREG;
            return nullptr;
        }
        Servers& s = servers();
        std::lock_guard lock(s.mutex);
        auto found = s.loaded.find(path);
        if (found != s.loaded.end()) return found->second;
        HMODULE module = LoadLibraryA(path.c_str());
        if (!module) {
            failure = GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? E_OUTOFMEMORY : CO_E_DLLNOTFOUND;
            return nullptr;
        }
        try {
            s.loaded.emplace(path, module);
        } catch (const std::bad_alloc&) {
            FreeLibrary(module);
            throw;
        }
        return module;
    } catch (const std::bad_alloc&) {
        failure = E_OUTOFMEMORY;
        return nullptr;
    }
}

}  // namespace

namespace qumo::posix {

std::wstring stringFromGuid(REFGUID guid) {
    wchar_t text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

}  // namespace qumo::posix

STDAPI CoGetClassObject(REFCLSID classId, DWORD context, LPVOID, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    HRESULT failure = S_OK;
    HMODULE module = serverModule(classId, failure);
    if (!module) return failure;
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DllGetClassObject")));
    if (!getClassObject) return CO_E_ERRORINDLL;
    return getClassObject(classId, iid, object);
}

STDAPI CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    if (IsEqualCLSID(classId, CLSID_MemoryAllocator) || IsEqualCLSID(classId, CLSID_FilterMapper2)) {
        if (outer) return CLASS_E_NOAGGREGATION;
        return IsEqualCLSID(classId, CLSID_MemoryAllocator) ? qumo::posix::createMemoryAllocator(iid, object)
                                                            : qumo::posix::createFilterMapper(iid, object);
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(classId, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return hr;
}

STDAPI_(void) CoFreeUnusedLibraries() {
    Servers& s = servers();
    std::lock_guard lock(s.mutex);
    for (auto server = s.loaded.begin(); server != s.loaded.end();) {
        auto canUnload = reinterpret_cast<CanUnloadNowFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(server->second, "DllCanUnloadNow")));
        if (canUnload && canUnload() == S_OK) {
            FreeLibrary(server->second);
            server = s.loaded.erase(server);
        } else {
            ++server;
        }
    }
}

STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
STDAPI_(void) CoTaskMemFree(LPVOID block) { std::free(block); }

STDAPI_(int) StringFromGUID2(REFGUID guid, LPOLESTR text, int size) {
    constexpr int kLength = 39;
    if (!text || size < kLength) return 0;
    std::swprintf(text, static_cast<size_t>(size), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return kLength;
}

STDAPI CLSIDFromString(LPCOLESTR text, LPCLSID classId) {
    if (!text || !classId) return E_INVALIDARG;
    if (std::wcslen(text) != 38 || text[0] != L'{' || text[37] != L'}' || text[9] != L'-' || text[14] != L'-' ||
        text[19] != L'-' || text[24] != L'-') {
        return CO_E_CLASSSTRING;
    }
    unsigned long long value = 0;
    GUID guid{};
    if (!parseHex(text + 1, 8, value)) return CO_E_CLASSSTRING;
    guid.Data1 = static_cast<DWORD>(value);
    if (!parseHex(text + 10, 4, value)) return CO_E_CLASSSTRING;
    guid.Data2 = static_cast<WORD>(value);
    if (!parseHex(text + 15, 4, value)) return CO_E_CLASSSTRING;
    guid.Data3 = static_cast<WORD>(value);
    const int offsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!parseHex(text + offsets[i], 2, value)) return CO_E_CLASSSTRING;
        guid.Data4[i] = static_cast<BYTE>(value);
    }
    *classId = guid;
    return S_OK;
}
