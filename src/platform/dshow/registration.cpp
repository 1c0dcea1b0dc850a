#include "platform/dshow/registration.h"

#include <cwchar>
#include <string>

#include "platform/dshow/class_factory.h"

namespace {

// "CLSID\\" and a braced class id, in a buffer of its own: registration allocates nothing.
struct ClassKey {
    WCHAR text[6 + 39];
    const WCHAR* c_str() const { return text; }
};

ClassKey classKey(REFCLSID classId) {
    ClassKey key{L"CLSID\\"};
    StringFromGUID2(classId, key.text + 6, 39);
    return key;
}

LSTATUS setText(HKEY key, LPCWSTR name, LPCWSTR text) {
    const auto bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(WCHAR));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

// Deletes a key with everything below it, with the calls that every version of Windows has.
LSTATUS deleteTree(HKEY parent, LPCWSTR path) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(parent, path, 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS) return status;
    for (;;) {
        WCHAR child[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        status = deleteTree(key, child);
        if (status != ERROR_SUCCESS) break;
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? RegDeleteKeyW(parent, path) : status;
}

HRESULT registerFilters(IFilterMapper2* mapper, BOOL registering) {
    for (int i = 0; i < g_cTemplates; ++i) {
        const AMOVIESETUP_FILTER* setup = g_Templates[i].m_pAMovieSetup_Filter;
        if (!setup) continue;
        const HRESULT hr = AMovieSetupRegisterFilter2(setup, mapper, registering);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

STDAPI AMovieSetupRegisterServer(CLSID classId, LPCWSTR description, LPCWSTR modulePath) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, classKey(classId).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return SELFREG_E_CLASS;
    }
    LSTATUS status = setText(key, nullptr, description ? description : L"");
    HKEY server = nullptr;
    if (status == ERROR_SUCCESS) {
        status = RegCreateKeyExW(key, L"InprocServer32", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &server, nullptr);
    }
    if (status == ERROR_SUCCESS) status = setText(server, nullptr, modulePath);
    if (status == ERROR_SUCCESS) status = setText(server, L"ThreadingModel", L"Both");
    if (server) RegCloseKey(server);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

STDAPI AMovieSetupUnregisterServer(CLSID classId) {
    const LSTATUS status = deleteTree(HKEY_CLASSES_ROOT, classKey(classId).c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

STDAPI AMovieDllRegisterServer2(BOOL registering) {
    WCHAR modulePath[MAX_PATH];
    if (GetModuleFileNameW(g_hInst, modulePath, MAX_PATH) == 0) return E_FAIL;
    if (registering) {
        for (int i = 0; i < g_cTemplates; ++i) {
            const HRESULT hr = AMovieSetupRegisterServer(*g_Templates[i].m_ClsID, g_Templates[i].m_Name, modulePath);
            if (FAILED(hr)) return hr;
        }
    }
    IFilterMapper2* mapper = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  reinterpret_cast<void**>(&mapper));
    if (FAILED(hr)) return hr;
    hr = registerFilters(mapper, registering);
    mapper->Release();
    if (FAILED(hr)) return hr;
    if (!registering) {
        for (int i = 0; i < g_cTemplates; ++i) AMovieSetupUnregisterServer(*g_Templates[i].m_ClsID);
    }
    return S_OK;
}
