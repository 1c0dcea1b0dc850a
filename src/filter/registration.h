// The partner components' registry: which class of this product plays each role, under the machine key.
#pragma once

#include "platform/dshow/windows_types.h"

namespace qumo::filter {

inline constexpr DWORD kFilterMerit = 0x800000;
inline constexpr WCHAR kPartnerId[] = L"0007";
inline constexpr WCHAR kPartnerKeyPrefix[] = L"Software\\Qumo\\Parters\\";

enum PartnerRole {
    kDemuxFilterRole,
    kVideoDecoderRole,
    kSubtitleDecoderRole,
    kMuxFilterRole,
    kVideoEncoderRole,
    kSubtitleEncoderRole,
    kResyncFilterRole,
};
extern const WCHAR* const kPartnerRoles[7];

// Sets the role's value to the 38 characters of a braced class id, without a terminator. 0, or -1 on failure.
int registerPartnerComponent(int role, const WCHAR* classId, const WCHAR* partnerId);
// Deletes the role's value and leaves the key. 0, or -1 on failure.
int unregisterPartnerComponent(int role, const WCHAR* partnerId);

}  // namespace qumo::filter
