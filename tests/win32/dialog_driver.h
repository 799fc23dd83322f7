// dialog_driver.h - driving a modal dialog of the library from a test.
//
// RunModal(call, drive) makes the call that opens the dialog; once a dialog
// of this thread is up, a thread timer runs `drive` with its handle inside
// the modal loop. `drive` sends the messages a user's actions send and ends
// the dialog (PressButton(dialog, IDOK), ...). A watchdog cancels a dialog
// still open after the time limit and fails the test, so a broken test
// fails instead of hanging.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

// A plain top-level window to own the dialogs; made once per process.
HWND HostWindow();

// Runs `call` (which opens a dialog) and `drive` once the dialog shows.
// Returns what `call` returned. `drove` tells whether `drive` ran.
int RunModal(const std::function<int()> &call, const std::function<void(HWND)> &drive,
             bool *drove = nullptr, DWORD limitMs = 20000);

// The user's actions, as messages.
void PressButton(HWND dialog, int id);              // BM_CLICK
void ClickCheckBox(HWND dialog, int id);            // BM_CLICK on an auto check box
void SelectComboItem(HWND dialog, int id, int index);  // CB_SETCURSEL + CBN_SELCHANGE
void ChooseValue(HWND dialog, int id, int value);   // KSM_CHOOSEVALUE
void ChooseColor(HWND dialog, int id, COLORREF color);  // KSM_CHOOSECOLOR

// The two markers of a library slider: read (KSM_GETMARKERS, lowest first)
// and moved as a user would (KSM_MOVEMARKERS, then notification 4).
std::vector<double> SliderMarkers(HWND dialog, int id);
void MoveSliderMarkers(HWND dialog, int id, double lower, double upper);

bool IsVisible(HWND dialog, int id);
std::wstring Caption(HWND dialog);
std::wstring ItemText(HWND dialog, int id);

// Typing into an edit as the dialog sees it: WM_SETTEXT, which raises
// EN_CHANGE.
void TypeText(HWND dialog, int id, const wchar_t *text);
// Asks a numeric edit to verify its text (KSM_VERIFY: notification 1, as
// leaving the field does).
void VerifyEdit(HWND dialog, int id);
// Times the dialog rebuilt its "After" view (KSM_GETREFRESHCOUNT).
int RefreshCount(HWND dialog);
// Times the effect ran on the preview, the first preview included
// (KSM_GETAPPLYCOUNT).
int ApplyCount(HWND dialog);
// The text of item `index` of a combo box.
std::wstring ComboItemText(HWND dialog, int id, int index);
// How many client pixels of `window`, as WM_PRINTCLIENT draws them, have
// exactly `color`.
int CountPrintedPixels(HWND window, COLORREF color);

// Lets the dialog handle its messages and paint for `ms` milliseconds.
// A WM_QUIT ends the pause early and is posted again (false), so that the
// modal loop around the caller still ends on it; true after the full time.
bool Pause(DWORD ms);

}  // namespace test
