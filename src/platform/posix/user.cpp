/*
 * Stands in for a desktop with no display: a window or device context is a heap record, and its
 * handle is simply the record's address. A handle counts only while the process-wide sets hold
 * that address, so calls taking one lock the state, look the handle up and then read or change the
 * record. Messages reach a dialog procedure with the lock released, which lets the procedure call
 * back into these functions. Text output and shell requests are appended to lists that the
 * accessors at the end copy out and clear.
 */
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/posix/runtime.h"
#include "platform/posix/text.h"
#include "platform/posix/win_user.h"

namespace {

// Dialogs and their controls share this record. A control made by GetDlgItem has no procedure, and
// that null also selects which class cursor applies to it.
struct Window {
    DLGPROC procedure = nullptr;
    // Kept as a handle, so it has to pass find() again before it is used.
    HWND parent = nullptr;
    int id = 0;
    std::wstring text;
    LONG_PTR user = 0;
    // Owned: destroy() deletes these records. Each key equals the child's own id, which
    // DestroyWindow uses to unlink it.
    std::map<int, Window*> children;
    bool visible = false;
    RECT rect{};
};

struct DeviceContext {
    HWND window;
    UINT align = TA_LEFT;
    COLORREF color = 0;
};

// Every window, device context and record of the process, under one lock that is never held while a dialog
// procedure runs.
struct Desktop {
    std::recursive_mutex mutex;
    std::set<Window*> windows;
    std::set<DeviceContext*> contexts;
    // The one-byte allocations carry no data; their distinct addresses serve as the cursor
    // handles, keyed by resource id.
    std::map<ULONG_PTR, std::unique_ptr<char>> cursors;
    std::map<bool, ULONG_PTR> classCursors;  // by whether the class is the dialog's
    HCURSOR cursor = nullptr;
    std::vector<qumo::posix::ShellRequest> shellRequests;
    std::vector<qumo::posix::DrawnText> drawnTexts;
};

Desktop& desktop() {
    static Desktop instance;
    return instance;
}

// The caller holds the lock. Only the address is compared, without reading through it, so null or
// a destroyed window's handle gives null.
Window* find(HWND handle) {
    auto* window = reinterpret_cast<Window*>(handle);
    return desktop().windows.contains(window) ? window : nullptr;
}

HWND handleOf(Window* window) { return reinterpret_cast<HWND>(window); }

std::wstring wide(LPCSTR text) { return text ? qumo::posix::wideFromUtf8(text) : std::wstring(); }

// The record is registered before WM_INITDIALOG goes out, because the procedure may already use
// the handle, for instance to fetch controls. The procedure's answer is ignored.
HWND createDialog(HWND parent, DLGPROC procedure, LPARAM initParam) {
    auto* window = new Window;
    window->procedure = procedure;
    window->parent = parent;
    {
        std::lock_guard lock(desktop().mutex);
        desktop().windows.insert(window);
    }
    if (procedure) procedure(handleOf(window), WM_INITDIALOG, 0, initParam);
    return handleOf(window);
}

template <class Char>
int copyText(const std::basic_string<Char>& text, Char* buffer, int size) {
    // At most size - 1 characters are copied, leaving room for the terminator: "hello" with size 4
    // stores "hel" and a zero and returns 3. With no room at all, nothing is written.
    if (!buffer || size <= 0) return 0;
    const int copied = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::copy(text.begin(), text.begin() + copied, buffer);
    buffer[copied] = 0;
    return copied;
}

// The window's own handling of the text messages; other messages go to its dialog procedure.
LRESULT send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    DLGPROC procedure = nullptr;
    {
        std::lock_guard lock(desktop().mutex);
        Window* window = find(handle);
        if (!window) return 0;
        switch (message) {
            // Breaks where the two reading messages return: once the text is stored, the dialog
            // procedure still receives the message.
            case WM_SETTEXT: window->text = wide(reinterpret_cast<LPCSTR>(lParam)); break;
            case WM_GETTEXT:
                return copyText(qumo::posix::utf8FromWide(window->text), reinterpret_cast<LPSTR>(lParam),
                                static_cast<int>(wParam));
            // Counts UTF-8 bytes without the terminator, so a reader needs a buffer one larger
            // than this.
            case WM_GETTEXTLENGTH: return static_cast<LRESULT>(qumo::posix::utf8FromWide(window->text).size());
            default: break;
        }
        // Copied out under the lock, because the window may be gone by the time the procedure is
        // called below.
        procedure = window->procedure;
    }
    // Without a procedure, as with controls, storing text reports TRUE and unhandled messages give
    // 0. With one, its answer is the result, even for WM_SETTEXT.
    return procedure ? procedure(handle, message, wParam, lParam) : (message == WM_SETTEXT ? TRUE : 0);
}

// The caller holds the lock. Children go first, and each address leaves the set before its record
// is deleted, so old handles stop resolving. A parent's map is not touched here, since the loop
// may be walking it; no messages are sent.
void destroy(Window* window) {
    for (auto& [id, child] : window->children) destroy(child);
    desktop().windows.erase(window);
    delete window;
}

}  // namespace

HWND WINAPI CreateDialogParamA(HINSTANCE, LPCSTR, HWND parent, DLGPROC procedure, LPARAM initParam) {
    return createDialog(parent, procedure, initParam);
}
HWND WINAPI CreateDialogParamW(HINSTANCE, LPCWSTR, HWND parent, DLGPROC procedure, LPARAM initParam) {
    return createDialog(parent, procedure, initParam);
}

// Works in two locked steps with WM_DESTROY between them, so the procedure still finds its window
// and controls alive.
BOOL WINAPI DestroyWindow(HWND handle) {
    DLGPROC procedure = nullptr;
    {
        std::lock_guard lock(desktop().mutex);
        Window* window = find(handle);
        if (!window) return FALSE;
        procedure = window->procedure;
    }
    if (procedure) procedure(handle, WM_DESTROY, 0, 0);
    std::lock_guard lock(desktop().mutex);
    // Looked up afresh because the window may have been destroyed while the lock was free.
    Window* window = find(handle);
    if (!window) return FALSE;
    // A control must leave its parent's map before deletion, or destroying the parent later would
    // delete it twice.
    if (Window* parent = find(window->parent)) parent->children.erase(window->id);
    destroy(window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND handle) {
    std::lock_guard lock(desktop().mutex);
    return find(handle) != nullptr;
}
// Answers whether the window was visible before, not whether the call worked: the first SW_SHOW on
// a new window returns FALSE.
BOOL WINAPI ShowWindow(HWND handle, int command) {
    std::lock_guard lock(desktop().mutex);
    Window* window = find(handle);
    if (!window) return FALSE;
    const bool was = window->visible;
    window->visible = command != SW_HIDE;
    return was;
}
BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
    std::lock_guard lock(desktop().mutex);
    Window* window = find(handle);
    if (!window) return FALSE;
    // Stores edges, not sizes: x 10 and width 100 give left 10 and right 110.
    window->rect = {x, y, x + width, y + height};
    return TRUE;
}
BOOL WINAPI InvalidateRect(HWND handle, const RECT*, BOOL) { return IsWindow(handle); }

// Creates the control on first request and returns the same handle afterwards, so a live dialog
// has a control for whatever id is asked.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    std::lock_guard lock(desktop().mutex);
    Window* window = find(dialog);
    if (!window) return nullptr;
    // Must be a reference: indexing inserts a null slot for a new id, and the assignment below
    // fills that slot.
    Window*& child = window->children[id];
    if (!child) {
        child = new Window;
        child->parent = dialog;
        child->id = id;
        desktop().windows.insert(child);
    }
    return handleOf(child);
}
int WINAPI GetDlgCtrlID(HWND handle) {
    std::lock_guard lock(desktop().mutex);
    Window* window = find(handle);
    return window ? window->id : 0;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    return send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}
int WINAPI GetWindowTextA(HWND window, LPSTR text, int size) {
    return static_cast<int>(send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}
// An unknown dialog needs no check here: GetDlgItem gives null, which send() answers with 0, hence
// FALSE.
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), text, size));
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return send(window, message, wParam, lParam);
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND handle, int index) {
    std::lock_guard lock(desktop().mutex);
    Window* window = find(handle);
    return window && index == GWLP_USERDATA ? window->user : 0;
}
// A result of 0 can mean a bad handle, another index or simply that the word was still 0.
LONG_PTR WINAPI SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    std::lock_guard lock(desktop().mutex);
    Window* window = find(handle);
    if (!window || index != GWLP_USERDATA) return 0;
    const LONG_PTR previous = window->user;
    window->user = value;
    return previous;
}
LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index) { return GetWindowLongPtrA(window, index); }
LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    return SetWindowLongPtrA(window, index, value);
}

// There are two classes, windows with a procedure and windows without. Setting the cursor through
// one control therefore changes it for all controls.
ULONG_PTR WINAPI SetClassLongPtrA(HWND handle, int index, LONG_PTR value) {
    std::lock_guard lock(desktop().mutex);
    Window* window = find(handle);
    if (!window || index != GCLP_HCURSOR) return 0;
    ULONG_PTR& cursor = desktop().classCursors[window->procedure != nullptr];
    const ULONG_PTR previous = cursor;
    cursor = static_cast<ULONG_PTR>(value);
    return previous;
}
DWORD WINAPI SetClassLongA(HWND window, int index, LONG value) {
    return static_cast<DWORD>(SetClassLongPtrA(window, index, value));
}
ULONG_PTR WINAPI GetClassLongPtrA(HWND handle, int index) {
    std::lock_guard lock(desktop().mutex);
    Window* window = find(handle);
    if (!window || index != GCLP_HCURSOR) return 0;
    return desktop().classCursors[window->procedure != nullptr];
}

// There are no string resources: the buffer becomes an empty string and the count is 0.
int WINAPI LoadStringA(HINSTANCE, UINT, LPSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
}
int WINAPI LoadStringW(HINSTANCE, UINT, LPWSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name) {
    // Accepts numeric ids, which fit in 16 bits, such as 32512; a pointer to a name is refused.
    if (!IS_INTRESOURCE(name)) return nullptr;
    std::lock_guard lock(desktop().mutex);
    auto& cursor = desktop().cursors[reinterpret_cast<ULONG_PTR>(name)];
    if (!cursor) cursor = std::make_unique<char>();
    return reinterpret_cast<HCURSOR>(cursor.get());
}
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    std::lock_guard lock(desktop().mutex);
    const HCURSOR previous = desktop().cursor;
    desktop().cursor = cursor;
    return previous;
}

// A null window is accepted, while an unknown one is refused. The context lives until ReleaseDC,
// even if its window is destroyed first.
HDC WINAPI GetDC(HWND window) {
    std::lock_guard lock(desktop().mutex);
    if (window && !find(window)) return nullptr;
    auto* context = new DeviceContext{window};
    desktop().contexts.insert(context);
    return reinterpret_cast<HDC>(context);
}
int WINAPI ReleaseDC(HWND, HDC dc) {
    std::lock_guard lock(desktop().mutex);
    auto* context = reinterpret_cast<DeviceContext*>(dc);
    // Erasing first means an unknown or already released handle returns 0 and is never deleted.
    if (!desktop().contexts.erase(context)) return 0;
    delete context;
    return 1;
}

namespace {

DeviceContext* findContext(HDC dc) {
    auto* context = reinterpret_cast<DeviceContext*>(dc);
    return desktop().contexts.contains(context) ? context : nullptr;
}

// Gives a device context's setting its new value and answers the old one, or `failure` for no such context.
template <class T>
T exchangeSetting(HDC dc, T DeviceContext::*setting, std::type_identity_t<T> value, std::type_identity_t<T> failure) {
    std::lock_guard lock(desktop().mutex);
    DeviceContext* context = findContext(dc);
    if (!context) return failure;
    // The member pointer picks the field, so one function serves both alignment and colour.
    return std::exchange(context->*setting, value);
}

}  // namespace

UINT WINAPI SetTextAlign(HDC dc, UINT align) {
    return exchangeSetting(dc, &DeviceContext::align, align, 0xFFFFFFFFu);  // GDI_ERROR
}
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
    return exchangeSetting(dc, &DeviceContext::color, color, 0xFFFFFFFFu);  // CLR_INVALID
}
// Takes `length` bytes without looking for a terminator. Alignment and colour are copied into the
// record, so later changes to the context leave earlier output as it was.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    std::lock_guard lock(desktop().mutex);
    DeviceContext* context = findContext(dc);
    if (!context || !text || length < 0) return FALSE;
    desktop().drawnTexts.push_back(
        {dc, x, y, std::string(text, static_cast<size_t>(length)), context->align, context->color});
    return TRUE;
}

// Launches nothing. A missing file gives 2, which callers read as failure because it is not above
// 32; the other strings may be null and are recorded as empty.
HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
    constexpr ULONG_PTR kFileNotFound = 2;
    constexpr ULONG_PTR kStarted = 42;  // above 32: success
    if (!file) return reinterpret_cast<HINSTANCE>(kFileNotFound);
    std::lock_guard lock(desktop().mutex);
    desktop().shellRequests.push_back(
        {verb ? verb : "", file, parameters ? parameters : "", directory ? directory : "", show});
    return reinterpret_cast<HINSTANCE>(kStarted);
}

namespace qumo::posix {

// Returns a copy, which the caller can read without the lock while further requests are added.
std::vector<ShellRequest> shellRequests() {
    std::lock_guard lock(desktop().mutex);
    return desktop().shellRequests;
}
std::vector<DrawnText> drawnTexts() {
    std::lock_guard lock(desktop().mutex);
    return desktop().drawnTexts;
}
HCURSOR currentCursor() {
    std::lock_guard lock(desktop().mutex);
    return desktop().cursor;
}
// Empties the two lists only; windows, contexts and the current cursor stay.
void clearUserRecords() {
    std::lock_guard lock(desktop().mutex);
    desktop().shellRequests.clear();
    desktop().drawnTexts.clear();
}

}  // namespace qumo::posix
