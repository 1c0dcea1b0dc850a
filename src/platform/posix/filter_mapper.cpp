// The system's filter mapper: it keeps the registrations of the process and mirrors each under
// HKEY_CLASSES_ROOT\CLSID\{category}\Instance\{instance} with its friendly name, class id and merit.
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/com_object.h"
#include "platform/posix/memory_shortage.h"
#include "platform/posix/runtime.h"
#include "platform/posix/system_classes.h"
#include "platform/posix/win_registry.h"

namespace qumo::posix {

namespace {

struct Registrations {
    std::mutex mutex;
    std::vector<RegisteredFilter> filters;
};

Registrations& registrations() {
    static Registrations instance;
    return instance;
}

std::wstring instanceKey(const GUID& category, const std::wstring& instance) {
    return L"CLSID\\" + stringFromGuid(category) + L"\\Instance\\" + instance;
}

void writeText(HKEY key, const wchar_t* name, const std::wstring& text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

std::vector<RegisteredPin> pinsOf(const REGFILTER2& registration) {
    std::vector<RegisteredPin> pins;
    if (registration.dwVersion != 1 || !registration.rgPins) return pins;
    for (ULONG i = 0; i < registration.cPins; ++i) {
        const REGFILTERPINS& pin = registration.rgPins[i];
        RegisteredPin record{pin.strName ? pin.strName : L"",
                             pin.bRendered != 0,
                             pin.bOutput != 0,
                             pin.bZero != 0,
                             pin.bMany != 0,
                             pin.clsConnectsToFilter ? *pin.clsConnectsToFilter : GUID_NULL,
                             pin.strConnectsToPin ? pin.strConnectsToPin : L"",
                             {}};
        for (UINT t = 0; pin.lpMediaType && t < pin.nMediaTypes; ++t) {
            const REGPINTYPES& type = pin.lpMediaType[t];
            record.types.emplace_back(type.clsMajorType ? *type.clsMajorType : GUID_NULL,
                                      type.clsMinorType ? *type.clsMinorType : GUID_NULL);
        }
        pins.push_back(std::move(record));
    }
    return pins;
}

template <class Call>
HRESULT guarded(Call call) {
    return answerShortage<HRESULT>(E_OUTOFMEMORY, call);
}

class FilterMapper final : public ComObject<IFilterMapper2, IID_IFilterMapper2> {
public:
    STDMETHODIMP CreateCategory(REFCLSID category, DWORD merit, LPCWSTR description) override {
        return guarded([&] { return createCategory(category, merit, description); });
    }

    STDMETHODIMP UnregisterFilter(const CLSID* category, LPCOLESTR instance, REFCLSID filter) override {
        return guarded([&] { return unregisterFilter(category, instance, filter); });
    }

    STDMETHODIMP RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category,
                                LPCOLESTR instance, const REGFILTER2* registration) override {
        if (moniker) *moniker = nullptr;
        return guarded([&] { return registerFilter(filter, name, category, instance, registration); });
    }

    STDMETHODIMP EnumMatchingFilters(IEnumMoniker** result, DWORD, BOOL, DWORD, BOOL, DWORD, const GUID*,
                                     const REGPINMEDIUM*, const CLSID*, BOOL, BOOL, DWORD, const GUID*,
                                     const REGPINMEDIUM*, const CLSID*) override {
        if (result) *result = nullptr;
        return E_NOTIMPL;
    }

private:
    static HRESULT createCategory(REFCLSID category, DWORD merit, LPCWSTR description) {
        HKEY key = nullptr;
        const std::wstring path = L"CLSID\\" + stringFromGuid(category);
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return E_FAIL;
        }
        writeText(key, L"FriendlyName", description ? description : L"");
        RegSetValueExW(key, L"Merit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&merit), sizeof merit);
        RegCloseKey(key);
        return S_OK;
    }

    static HRESULT unregisterFilter(const CLSID* category, LPCOLESTR instance, REFCLSID filter) {
        const GUID chosen = category ? *category : CLSID_LegacyAmFilterCategory;
        const std::wstring name = instance ? std::wstring(instance) : stringFromGuid(filter);
        Registrations& r = registrations();
        std::lock_guard lock(r.mutex);
        for (auto it = r.filters.begin(); it != r.filters.end(); ++it) {
            if (IsEqualGUID(it->category, chosen) && IsEqualGUID(it->filter, filter) && it->instance == name) {
                r.filters.erase(it);
                RegDeleteTreeW(HKEY_CLASSES_ROOT, instanceKey(chosen, name).c_str());
                return S_OK;
            }
        }
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }

    static HRESULT registerFilter(REFCLSID filter, LPCWSTR name, const CLSID* category, LPCOLESTR instance,
                                  const REGFILTER2* registration) {
        if (!registration || (registration->dwVersion != 1 && registration->dwVersion != 2)) return E_INVALIDARG;
        RegisteredFilter record{filter,
                                category ? *category : CLSID_LegacyAmFilterCategory,
                                instance ? std::wstring(instance) : stringFromGuid(filter),
                                name ? name : L"",
                                registration->dwMerit,
                                pinsOf(*registration)};
        // Whatever allocates comes before the key is open, so that nothing can leave it open.
        const std::wstring path = instanceKey(record.category, record.instance);
        const std::wstring classId = stringFromGuid(filter);
        HKEY key = nullptr;
        const LSTATUS opened =
            RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (opened != ERROR_SUCCESS) return opened == ERROR_NOT_ENOUGH_MEMORY ? E_OUTOFMEMORY : E_FAIL;
        writeText(key, L"FriendlyName", record.name);
        writeText(key, L"CLSID", classId);
        RegSetValueExW(key, L"Merit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&record.merit), sizeof record.merit);
        RegCloseKey(key);

        Registrations& r = registrations();
        std::lock_guard lock(r.mutex);
        for (RegisteredFilter& existing : r.filters) {
            if (IsEqualGUID(existing.category, record.category) && existing.instance == record.instance) {
                existing = std::move(record);
                return S_OK;
            }
        }
        r.filters.push_back(std::move(record));
        return S_OK;
    }
};

}  // namespace

HRESULT createFilterMapper(REFIID iid, void** object) { return createObject<FilterMapper>(iid, object); }

std::vector<RegisteredFilter> registeredFilters() {
    Registrations& r = registrations();
    std::lock_guard lock(r.mutex);
    return r.filters;
}

}  // namespace qumo::posix
