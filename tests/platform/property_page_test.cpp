// A property page on the stand-in dialogs: its messages, its controls' texts and what it asks of the shell.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dshow/property_page.h"
#include "platform/posix/runtime.h"

namespace {

// A page that notes every message before acting on it, so the test can check their order. It
// handles the dialog's start and one button itself and passes the rest to the base class.
class RecordingPage final : public CBasePropertyPage {
public:
    RecordingPage() : CBasePropertyPage(NAME("Page"), nullptr, 117, 2) {}

    INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        if (message == WM_INITDIALOG) {
            SetDlgItemTextA(window, 1024, "(Build 1)");
            return 1;
        }
        // The low word of wParam is the control's number. The notification code in the high word
        // is not looked at.
        if (message == WM_COMMAND && LOWORD(wParam) == 1016) {
            ShellExecuteA(nullptr, "open", "https://qumo.example/guide", nullptr, nullptr, SW_SHOWNORMAL);
            return 1;
        }
        return CBasePropertyPage::OnReceiveMessage(window, message, wParam, lParam);
    }
    HWND dialog() const { return m_hwnd; }

    std::vector<UINT> messages;
};

TEST(PropertyPage, TheDialogRoutesItsMessagesToThePage) {
    // The records live outside the page, so they are emptied first for the counts of one below to
    // hold.
    qumo::posix::clearUserRecords();
    auto* page = new RecordingPage;
    // The test's own reference. The query below adds a second, and both must be released before
    // the count of active objects can be 0.
    page->NonDelegatingAddRef();
    IPropertyPage* asPage = nullptr;
    ASSERT_EQ(page->NonDelegatingQueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&asPage)), S_OK);

    const RECT rect{0, 0, 214, 206};
    EXPECT_EQ(asPage->Deactivate(), E_UNEXPECTED);
    ASSERT_EQ(asPage->Activate(nullptr, &rect, FALSE), S_OK);
    // The handle is kept here so that it can still be tested after Deactivate has destroyed the
    // window.
    HWND dialog = page->dialog();
    ASSERT_TRUE(IsWindow(dialog));
    ASSERT_FALSE(page->messages.empty());
    EXPECT_EQ(page->messages[0], static_cast<UINT>(WM_INITDIALOG));
    char text[32] = {};
    // The count leaves out the terminator: `(Build 1)` has 9 characters. The text was set while
    // WM_INITDIALOG was handled.
    EXPECT_EQ(GetDlgItemTextA(dialog, 1024, text, sizeof text), 9u);
    EXPECT_STREQ(text, "(Build 1)");

    HWND button = GetDlgItem(dialog, 1016);
    EXPECT_EQ(GetDlgCtrlID(button), 1016);
    // SendMessage returns only after the page has handled the click, so the shell request can be
    // read at once.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1016, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    const auto requests = qumo::posix::shellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, "open");
    EXPECT_EQ(requests[0].file, "https://qumo.example/guide");
    EXPECT_EQ(requests[0].show, SW_SHOWNORMAL);

    HDC dc = GetDC(button);
    SetTextAlign(dc, TA_CENTER);
    // A COLORREF holds blue in its high byte, so this is pure blue.
    SetTextColor(dc, 0xFF0000);
    TextOutA(dc, 5, 2, "qumo.example", 12);
    ReleaseDC(button, dc);
    ASSERT_EQ(qumo::posix::drawnTexts().size(), 1u);
    EXPECT_EQ(qumo::posix::drawnTexts()[0].align, static_cast<UINT>(TA_CENTER));
    EXPECT_EQ(qumo::posix::drawnTexts()[0].color, 0xFF0000u);

    ASSERT_EQ(asPage->Deactivate(), S_OK);
    EXPECT_EQ(page->messages.back(), static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(IsWindow(dialog));
    // The controls go with their dialog.
    EXPECT_FALSE(IsWindow(button));

    EXPECT_EQ(asPage->Apply(), E_UNEXPECTED);  // no object and no site
    // SetObjects takes plain IUnknown pointers, so the page can serve as its own object.
    IUnknown* objects[1] = {asPage};
    EXPECT_EQ(asPage->SetObjects(1, objects), S_OK);
    asPage->Release();
    page->NonDelegatingRelease();
    EXPECT_EQ(CBaseObject::ObjectsActive(), 0);
}

TEST(Cursors, EachSystemCursorHasOneHandle) {
    const HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    EXPECT_NE(hand, nullptr);
    // Loading a cursor again gives the same handle, which is why cursors can be compared by
    // handle.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_HAND), hand);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), hand);
    SetCursor(hand);
    EXPECT_EQ(qumo::posix::currentCursor(), hand);
}

}  // namespace
