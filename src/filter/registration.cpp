/*
 * Records in the machine registry which class id plays each partner role. Both entry points build
 * the key path from a common prefix and the partner id, then set or delete one value whose name is
 * looked up by role number. A failure at any step comes back as -1.
 */
#include "filter/registration.h"

#include <cwchar>
#include <new>
#include <optional>
#include <string>

namespace qumo::filter {
namespace {

constexpr DWORD kBracedClassIdBytes = 38 * sizeof(WCHAR);

bool validRole(int role) { return role >= 0 && role < static_cast<int>(std::size(kPartnerRoles)); }

// Nothing when memory is short.
std::optional<std::wstring> partnerKey(const WCHAR* partnerId) {
    try {
        return std::wstring(kPartnerKeyPrefix) + partnerId;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

// PartnerRole numbers index this table, so the two must keep one order: kMuxFilterRole is 3 and
// picks L"MuxFilter".
const WCHAR* const kPartnerRoles[7] = {L"DemuxFilter",  L"VideoDecoder",    L"SubtitleDecoder", L"MuxFilter",
                                       L"VideoEncoder", L"SubtitleEncoder", L"ResyncFilter"};

int registerPartnerComponent(int role, const WCHAR* classId, const WCHAR* partnerId) {
    // The write below reads 38 characters whatever the string's length, so a shorter id is refused
    // here; a longer one is cut.
    if (!validRole(role) || classId == nullptr || std::wcslen(classId) < 38) return -1;
    HKEY key = nullptr;
    WCHAR keyClass[] = L"CONFIG";
    DWORD disposition = 0;
    const std::optional<std::wstring> path = partnerKey(partnerId);
    if (!path || RegCreateKeyExW(HKEY_LOCAL_MACHINE, path->c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS) {
        return -1;
    }
    const LSTATUS status = RegSetValueExW(key, kPartnerRoles[role], 0, REG_SZ, reinterpret_cast<const BYTE*>(classId),
                                          kBracedClassIdBytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 0 : -1;
}

// A key or value that is already absent counts as a failure, so a second call for the same role
// returns -1.
int unregisterPartnerComponent(int role, const WCHAR* partnerId) {
    if (!validRole(role)) return -1;
    HKEY key = nullptr;
    const std::optional<std::wstring> path = partnerKey(partnerId);
    if (!path || RegOpenKeyExW(HKEY_LOCAL_MACHINE, path->c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        return -1;
    }
    const LSTATUS status = RegDeleteValueW(key, kPartnerRoles[role]);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 0 : -1;
}

}  // namespace qumo::filter
