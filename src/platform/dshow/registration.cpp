#include "platform/dshow/registration.h"

#include <cwchar>
#include <string>

#include "platform/dshow/class_factory.h"

namespace {

std::wstring classKey(REFCLSID classId) {
    WCHAR text[39];
    StringFromGUID2(classId, text, 39);
    return std::wstring(L"CLSID\\") + text;
}

LSTATUS setText(HKEY key, LPCWSTR name, LPCWSTR text) {
    const auto bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(WCHAR));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

HRESULT registerFilters(IFilterMapper2* mapper, BOOL registering) {
    for (int i = 0; i < g_cTemplates; ++i) {
        const AMOVIESETUP_FILTER* setup = g_Templates[i].m_pAMovieSetup_Filter;
        if (!setup) continue;
        if (registering) {
            REGFILTER2 registration{};
            registration.dwVersion = 1;
            registration.dwMerit = setup->dwMerit;
            registration.cPins = setup->nPins;
            registration.rgPins = setup->lpPin;
            const HRESULT hr = mapper->RegisterFilter(*setup->clsID, setup->strName, nullptr,
                                                      &CLSID_LegacyAmFilterCategory, nullptr, &registration);
            if (FAILED(hr)) return hr;
        } else {
            // A filter that was never registered is no failure of its removal.
            mapper->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, *setup->clsID);
        }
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
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, classKey(classId).c_str());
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
