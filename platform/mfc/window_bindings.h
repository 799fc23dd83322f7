// window_bindings.h - the table of windows bound to CWnd objects: for each
// window, its object (null once unbound while a later subclass still calls
// our procedure) and the procedure that was in place before ours.
//
// The table lives in the process, not on the windows: a window property
// (what a comctl32 subclass keeps its chain in) costs a round trip to the
// window server under Wine on every message, where a lookup here costs a
// hash probe.
#pragma once

#include <windows.h>

class CWnd;

namespace ks_mfc {

struct WindowBinding {
    CWnd *object = nullptr;
    WNDPROC next = nullptr;
};

// Records `hwnd` with its object and the procedure ours replaced. False
// when out of memory or the window is recorded already.
bool AddWindowBinding(HWND hwnd, CWnd *object, WNDPROC next);
// The record of `hwnd`, or false when it has none.
bool FindWindowBinding(HWND hwnd, WindowBinding &found);
// Gives a recorded window another object (null: messages pass through).
void SetWindowBindingObject(HWND hwnd, CWnd *object);
void RemoveWindowBinding(HWND hwnd);

}  // namespace ks_mfc
