// controls_test_support.h - a small modeless test dialog for the control
// tests: an in-memory template with one placeholder of each kind, the
// notifications the dialog received, and a message pump that runs the
// dialog manager (IsDialogMessage) as a modal loop would.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "controls/ks_messages.h"
#include "mfc/wnd.h"

namespace ctltest {

// Ids of the template items (distinct from the other tests' ids).
enum : int {
    kEditId = 3101,       // EDIT, for CKsEditCtrl
    kPlainEditId = 3102,  // EDIT left alone, for comparison
    kComboSpotId = 3103,  // hidden static: the value combo's place
    kPickerId = 3104,     // owner-drawn BUTTON
    kSliderSpotId = 3105, // trackbar: the slider's place
    kBeforeSpotId = 3106, // hidden sunken static: a viewer's place
    kAfterSpotId = 3107,  // hidden sunken static: the partner viewer's place
    kLabelId = 3108,      // a static in front of the combo's place (tab order check)
};

struct Event {
    UINT message;  // WM_NOTIFY or WM_COMMAND
    UINT id;
    UINT code;     // NMHDR.code, or the WM_COMMAND notification
    HWND from;
};

class TestDialog {
public:
    TestDialog();
    ~TestDialog();
    TestDialog(const TestDialog &) = delete;
    TestDialog &operator=(const TestDialog &) = delete;

    HWND hwnd() const { return hwnd_; }
    CWnd *wnd() { return &wnd_; }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

    // Runs the dialog manager over the pending messages of this thread.
    void Pump();
    // Posts a key press (down, char for printable keys, up) to `target` and
    // pumps it through the dialog manager, as typing does.
    void PressKey(HWND target, UINT vk);

    std::vector<Event> events;
    void ClearEvents() { events.clear(); }
    int Count(UINT message, UINT id, UINT code) const;
    // Whether the parent was ever asked to draw an item.
    bool drawItemSeen = false;

private:
    static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
    CWnd wnd_;
};

// Registers the controls' classes and the common controls once.
void EnsureControlsReady();

// Puts `text` on the clipboard.
bool SetClipboardText(HWND owner, const std::wstring &text);

// The colour of client pixel (x, y) of `hwnd` as WM_PRINTCLIENT draws it.
COLORREF PrintedPixel(HWND hwnd, int x, int y);
// Every client pixel of `hwnd` as WM_PRINTCLIENT draws it, row by row.
std::vector<COLORREF> PrintedClient(HWND hwnd);

std::wstring TextOf(HWND hwnd);

}  // namespace ctltest
