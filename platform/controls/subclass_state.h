// subclass_state.h - a control's behaviour installed on an existing window:
// a subclass (subclass_chain.h) whose reference data is the control's
// state, made once per window (the subclass procedure deletes it at
// WM_NCDESTROY).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <new>

#include "mfc/subclass_chain.h"

// Installs `proc` with a new State on `window`, set up by `init(state)`,
// unless it is installed there already. TRUE when it is installed (now or
// before); FALSE for no window, no memory or a subclass the system refused.
template <class State, class Init>
BOOL KsInstallSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, Init init) {
    if (!window || !IsWindow(window)) return FALSE;
    DWORD_PTR existing = 0;
    if (KsGetWindowSubclass(window, proc, id, &existing)) return TRUE;
    std::unique_ptr<State> state(new (std::nothrow) State());
    if (!state) return FALSE;
    init(*state);
    if (!KsSetWindowSubclass(window, proc, id, reinterpret_cast<DWORD_PTR>(state.get()))) return FALSE;
    state.release();  // the subclass owns it now
    return TRUE;
}
