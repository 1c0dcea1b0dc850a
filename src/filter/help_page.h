// The help property page: the product's name and build, a link to the community pages and a button for the guide,
// in the language that the installer recorded.
#pragma once

#include <string>

#include "platform/dshow/property_page.h"
#include "platform/dshow/windows_types.h"

namespace qumo::filter {

inline constexpr WCHAR kHelpPageName[] = L"Qumo Decoder Filter Help Page";

// Resources of the page.
enum HelpPageResource {
    kHelpPageTitle = 2,
    kHelpDialog = 117,
    kHelpLogoBitmap = 143,
    kHelpButton = 1016,
    kCommunityLink = 1020,
    kBuildText = 1024,
};

inline constexpr char kBuildName[] = "06_01_00_00410_DUDUDOZAD";

enum class HelpPage { Guide, Community };

inline constexpr LANGID kEnglish = 0x409, kFrench = 0x40C, kGerman = 0x407, kJapanese = 0x411;

// The language that the installer recorded, English when it recorded none that the pages know.
LANGID getUiLanguageId();

// The address of a page in a language: the setting "Guide Page" or "Community Page" of the settings key when it holds
// one, else our own page under https://qumo.example/.
std::string helpPageAddress(HelpPage page, LANGID language);

// Only http and https addresses are opened.
bool isWebAddress(const std::string& address);

class CHelpPage final : public CBasePropertyPage {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN outer, HRESULT* result);

    explicit CHelpPage(LPUNKNOWN outer);
    ~CHelpPage() override = default;

    INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void OpenPage(HelpPage page);

    int32_t unused_ = 0;
    HWND linkWindow_ = nullptr;
    HCURSOR handCursor_ = nullptr;
    CCritSec pageLock_;
};

}  // namespace qumo::filter
