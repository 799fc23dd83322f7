// subclass_chain.h - subclassing in the form of comctl32's (a procedure with
// an id and reference data, KsDefSubclassProc to go on down the chain), the
// chain kept in a table of the process instead of a window property: under
// Wine every read of a property is a round trip to the window server, and
// comctl32 reads its chain's property two or three times a message.
//
// A window's chain is set up, used and changed on the window's own thread.
// Procedures are called newest first; a procedure removed while a message
// is on its way is skipped from then on. The chain goes at WM_NCDESTROY.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Installs `proc` (with `id`) on `window` with `ref`, or gives an installed
// one the new `ref`. FALSE for no window, another thread's window or no memory.
BOOL KsSetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR ref);
// TRUE when `proc` with `id` is installed on `window`; `ref` gets its data.
BOOL KsGetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR *ref);
BOOL KsRemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
// The next procedure of the chain for the message being handled (the
// window's own procedure after the oldest one).
LRESULT KsDefSubclassProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
