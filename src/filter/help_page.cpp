/*
 * Opens the guide or the community page in the browser from a dialog page, and draws that dialog's
 * build text and link. A click goes from OnReceiveMessage to OpenPage, which asks getUiLanguageId
 * for the language, lets helpPageAddress pick the address and hands it to ShellExecuteA only after
 * isWebAddress accepts it. Language and address are read from the registry again at each click, so
 * a changed value counts from the next one on. Messages handled here do not reach the base class.
 */
#include "filter/help_page.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "filter/decoder_settings.h"

namespace qumo::filter {
namespace {

constexpr char kInstallerKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4D2A9E61C8B7430F9E15A6B3207C8D54}";
constexpr char kMakerAddress[] = "qumo.example";
// A COLORREF is laid out as 0x00BBGGRR, so this is blue, not red.
constexpr COLORREF kLinkColour = 0xFF0000;

struct Locale {
    const char* text;
    LANGID language;
};
// Compared as exact, case-sensitive text: "de" finds German, while "DE" or "de-DE" finds no row
// and gives English.
constexpr Locale kLocales[] = {{"fr", kFrench}, {"de", kGerman}, {"ja", kJapanese}};

struct PageAddress {
    LANGID language;
    const char* guide;
    const char* community;
};
// The first row also serves languages that have no row, so English must stay first.
constexpr PageAddress kPageAddresses[] = {
    {kEnglish, "https://qumo.example/guide/", "https://qumo.example/community/"},
    {kFrench, "https://qumo.example/fr/guide/", "https://qumo.example/fr/community/"},
    {kGerman, "https://qumo.example/de/guide/", "https://qumo.example/de/community/"},
    {kJapanese, "https://qumo.example/ja/guide/", "https://qumo.example/ja/community/"},
};

// The module-wide language text; read by nothing else.
char currentLanguage[16] = "en";

// A REG_SZ value of the settings key, or nothing.
std::string storedAddress(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    char text[1024] = {};
    // One byte is held back from the query because a REG_SZ may be stored without its terminator;
    // text[size] then still lies inside the array. A value longer than 1023 bytes fails the query
    // and counts as none.
    DWORD size = sizeof text - 1, type = REG_NONE;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ || size >= sizeof text) return {};
    text[size] = '\0';
    return text;
}

}  // namespace

LANGID getUiLanguageId() {
    // Reset first, so that an early return leaves "en" here and not the text of a previous call.
    std::strcpy(currentLanguage, "en");
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return kEnglish;
    char locale[16] = {};
    DWORD size = 15, type = REG_NONE;
    const LSTATUS status = RegQueryValueExA(key, "Locale", nullptr, &type, reinterpret_cast<BYTE*>(locale), &size);
    if (status != ERROR_SUCCESS || type != REG_SZ || size > 15) {
        RegCloseKey(key);
        return kEnglish;
    }
    locale[size] = '\0';
    LANGID language = kEnglish;
    for (const Locale& known : kLocales) {
        if (std::strcmp(locale, known.text) == 0) {
            language = known.language;
            break;
        }
    }
    // The text is kept even when no row matched: "es" returns kEnglish but leaves "es" here. Both
    // arrays must stay 16 bytes long for this copy.
    std::memcpy(currentLanguage, locale, sizeof locale);
    RegCloseKey(key);
    return language;
}

std::string helpPageAddress(HelpPage page, LANGID language) {
    std::string stored = storedAddress(page == HelpPage::Guide ? "Guide Page" : "Community Page");
    // A stored address wins whatever the language is; an empty one counts as not set.
    if (!stored.empty()) return stored;
    const PageAddress* chosen = &kPageAddresses[0];
    for (const PageAddress& address : kPageAddresses) {
        if (address.language == language) {
            chosen = &address;
            break;
        }
    }
    return page == HelpPage::Guide ? chosen->guide : chosen->community;
}

bool isWebAddress(const std::string& address) {
    const auto startsWith = [&](const char* scheme) {
        const size_t length = std::strlen(scheme);
        if (address.size() <= length) return false;
        for (size_t i = 0; i < length; ++i) {
            const char c = address[i];
            if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != scheme[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

CUnknown* WINAPI CHelpPage::CreateInstance(LPUNKNOWN outer, HRESULT* result) {
    auto* page = new (std::nothrow) CHelpPage(outer);
    // The result is written only on failure; on success the caller's value stands.
    if (page == nullptr && result != nullptr) *result = E_OUTOFMEMORY;
    return page;
}

CHelpPage::CHelpPage(LPUNKNOWN outer) : CBasePropertyPage(nullptr, outer, kHelpDialog, kHelpPageTitle) {}

// A page whose address cannot be held is not opened.
void CHelpPage::OpenPage(HelpPage page) {
    try {
        const std::string address = helpPageAddress(page, getUiLanguageId());
        // The "open" verb also starts programs and opens local files, and a stored address can be
        // any text, hence the test before the call.
        if (isWebAddress(address)) ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } catch (const std::bad_alloc&) {
    }
}

INT_PTR CHelpPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const CAutoLock lock(&pageLock_);
    switch (message) {
        case WM_INITDIALOG: {
            linkWindow_ = GetDlgItem(window, kCommunityLink);
            handCursor_ = LoadCursorA(nullptr, IDC_HAND);
            char build[64];
            std::snprintf(build, sizeof build, "(Build %s)", kBuildName);
            SetDlgItemTextA(window, kBuildText, build);
            return 1;
        }
        case WM_DESTROY: return 1;
        case WM_SETCURSOR:
            // Until WM_INITDIALOG has run linkWindow_ is null, and a null wParam must not match
            // it.
            if (reinterpret_cast<HWND>(wParam) == linkWindow_ && linkWindow_ != nullptr) {
                SetClassLongPtrA(linkWindow_, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(handCursor_));
            }
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return 1;
        case WM_MOUSEMOVE: SetCursor(LoadCursorA(nullptr, IDC_ARROW)); return 1;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item == nullptr) return 1;
            SetTextAlign(item->hDC, TA_CENTER);
            SetTextColor(item->hDC, kLinkColour);
            // With TA_CENTER the x given is the middle of the text. The division comes first and
            // truncates: a right edge of 100 gives 11 * 5 = 55.
            TextOutA(item->hDC, (item->rcItem.right / 9) * 5, 2, kMakerAddress,
                     static_cast<int>(sizeof kMakerAddress - 1));
            return 1;
        }
        case WM_COMMAND:
            // The high word of wParam is the notification code. For the link only 0, a click,
            // opens the page.
            if (LOWORD(wParam) == kHelpButton) {
                OpenPage(HelpPage::Guide);
            } else if (LOWORD(wParam) == kCommunityLink && HIWORD(wParam) == 0) {
                OpenPage(HelpPage::Community);
            }
            return 1;
        default: return CBasePropertyPage::OnReceiveMessage(window, message, wParam, lParam);
    }
}

}  // namespace qumo::filter
