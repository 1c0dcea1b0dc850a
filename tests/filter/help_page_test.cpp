#include "filter/help_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter/decoder_settings.h"
#include "platform/posix/runtime.h"

namespace qumo::filter {
namespace {

constexpr char kInstallerKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4D2A9E61C8B7430F9E15A6B3207C8D54}";

void setText(HKEY root, const char* path, const char* name, const char* text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
}

INT_PTR CALLBACK ignore(HWND, UINT, WPARAM, LPARAM) { return 0; }

class HelpPage : public testing::Test {
protected:
    void SetUp() override {
        posix::clearRegistry();
        posix::clearUserRecords();
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kHelpDialog), nullptr, ignore, 0);
        ASSERT_NE(dialog, nullptr);
        page.OnReceiveMessage(dialog, WM_INITDIALOG, 0, 0);
    }

    void TearDown() override {
        DestroyWindow(dialog);
        posix::clearRegistry();
        posix::clearUserRecords();
    }

    // What one command opened, or "" for nothing.
    std::string opened(int control, int notification) {
        posix::clearUserRecords();
        EXPECT_EQ(page.OnReceiveMessage(dialog, WM_COMMAND, MAKEWPARAM(control, notification), 0), 1);
        const std::vector<posix::ShellRequest> requests = posix::shellRequests();
        if (requests.empty()) return "";
        EXPECT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].verb, "open");
        EXPECT_EQ(requests[0].show, SW_SHOWNORMAL);
        return requests[0].file;
    }

    HWND dialog = nullptr;
    CHelpPage page{nullptr};
};

TEST_F(HelpPage, ShowsItsBuild) {
    char text[64] = {};
    GetDlgItemTextA(dialog, kBuildText, text, sizeof text);
    EXPECT_STREQ(text, "(Build 06_01_00_00410_DUDUDOZAD)");
}

TEST_F(HelpPage, OpensTheGuideInTheInstallersLanguage) {
    EXPECT_EQ(opened(kHelpButton, 0), "https://qumo.example/guide/");
    for (const auto& [locale, address] : {std::pair{"de", "https://qumo.example/de/guide/"},
                                          {"fr", "https://qumo.example/fr/guide/"},
                                          {"ja", "https://qumo.example/ja/guide/"},
                                          {"es", "https://qumo.example/guide/"}}) {
        setText(HKEY_LOCAL_MACHINE, kInstallerKey, "Locale", locale);
        EXPECT_EQ(opened(kHelpButton, 1), address) << locale;
    }
}

TEST_F(HelpPage, OpensTheCommunityOnAClickOfTheLinkAlone) {
    EXPECT_EQ(opened(kCommunityLink, 0), "https://qumo.example/community/");
    EXPECT_EQ(opened(kCommunityLink, 1), "");
    EXPECT_EQ(opened(1000, 0), "");
}

TEST_F(HelpPage, OpensOnlyWebAddressesFromTheSettings) {
    setText(HKEY_CURRENT_USER, kSettingsKey, "Guide Page", "http://help.example/guide");
    EXPECT_EQ(opened(kHelpButton, 0), "http://help.example/guide");
    for (const char* unsafe : {"file:///etc/passwd", "calc.exe", "javascript:alert(1)", "https:"}) {
        setText(HKEY_CURRENT_USER, kSettingsKey, "Community Page", unsafe);
        EXPECT_EQ(opened(kCommunityLink, 0), "") << unsafe;
    }
}

TEST_F(HelpPage, DrawsTheLinkAndSetsTheCursors) {
    DRAWITEMSTRUCT item{};
    item.CtlID = kCommunityLink;
    item.hDC = GetDC(dialog);
    item.rcItem = {0, 0, 190, 14};
    EXPECT_EQ(page.OnReceiveMessage(dialog, WM_DRAWITEM, kCommunityLink, reinterpret_cast<LPARAM>(&item)), 1);
    const std::vector<posix::DrawnText> texts = posix::drawnTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "qumo.example");
    EXPECT_EQ(texts[0].x, 190 / 9 * 5);
    EXPECT_EQ(texts[0].y, 2);
    EXPECT_EQ(texts[0].align, UINT{TA_CENTER});
    EXPECT_EQ(texts[0].color, COLORREF{0xFF0000});
    ReleaseDC(dialog, item.hDC);

    const HWND link = GetDlgItem(dialog, kCommunityLink);
    EXPECT_EQ(page.OnReceiveMessage(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), 0), 1);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrA(link, GCL_HCURSOR)), LoadCursorA(nullptr, IDC_HAND));
    EXPECT_EQ(posix::currentCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace
}  // namespace qumo::filter
