// ks_messages.h - the window messages, notification codes and style bits of
// the library's custom controls, and the registration of their classes.
//
// The KSM_* messages act as a user would: each one that changes a value
// raises the same notification the user's action raises, so tests,
// automation and accessibility tools can drive the controls through them.
// Notifications reach the parent as WM_NOTIFY with NMHDR.idFrom the
// control's id and NMHDR.code one of the KSN_* codes.
#pragma once

#include <windows.h>

// ---- Messages that act as a user would --------------------------------------

// Numeric edit (wParam 0, lParam 0): raises KSN_VERIFY, as losing the focus
// does. Returns 0.
#define KSM_VERIFY (WM_USER + 0x230)

// Value combo (wParam: the value as an int, lParam 0): shows the value,
// clamped to the control's range, and raises KSN_CHOSEN. Returns the value
// shown.
#define KSM_CHOOSEVALUE (WM_USER + 0x200)
// Value combo (0, 0): returns the whole number shown (a typed text not yet
// confirmed counts as its clamped value).
#define KSM_GETVALUE (WM_USER + 0x201)

// Slider (wParam: count, lParam: const double*): moves the first `count`
// markers to exactly these values (no snapping), kept within the range and
// in ascending order, and raises KSN_MARKERSMOVED. Returns the number of
// markers of the slider.
#define KSM_MOVEMARKERS (WM_USER + 0x210)
// Slider (wParam: count, lParam: double*): fills up to `count` markers,
// lowest first (lParam may be null to ask only). Returns the number of
// markers of the slider.
#define KSM_GETMARKERS (WM_USER + 0x211)

// Colour picker (wParam: COLORREF, lParam 0): takes the colour and raises
// KSN_CHOSEN, as choosing it in the colour dialog does. Returns 0.
#define KSM_CHOOSECOLOR (WM_USER + 0x220)
// Colour picker (0, 0): returns the COLORREF.
#define KSM_GETCOLOR (WM_USER + 0x221)
// Colour picker (wParam: 0 the first palette, 1 the alternate one; lParam:
// an entry's index, or -1): with -1 returns the number of entries the
// picker holds of that palette, or -1 when it was never given palettes;
// else that entry as a COLORREF, or CLR_INVALID beyond the entries.
#define KSM_GETPALETTE (WM_USER + 0x226)
// Colour picker (wParam: index 0 to 15, lParam 0): returns custom colour
// `index` that the colour dialog offers.
#define KSM_GETCUSTOMCOLOR (WM_USER + 0x227)

// ---- Notification codes (NMHDR.code) -----------------------------------------

// Numeric edit: its text is to be verified (focus lost, Enter, KSM_VERIFY).
// Value combo: a value was chosen (from the list, typed and confirmed, an
// arrow key step, KSM_CHOOSEVALUE). Colour picker: a colour was chosen.
constexpr UINT KSN_VERIFY = 1;
constexpr UINT KSN_CHOSEN = 1;
// Slider: a move of its markers ended (mouse released, a key move,
// KSM_MOVEMARKERS). Nothing is sent while a drag is still tracking.
constexpr UINT KSN_MARKERSMOVED = 4;

// ---- Slider style bits (CKsSliderCtrl constructor and Init), combined with OR

constexpr int ALLOW_SET_POS = 0x0001;    // a click on the track moves the nearest marker there
constexpr int PREVENT_CROSSING = 0x0002; // a marker stops at its neighbours; without it markers
                                         // pass each other and are re-sorted (still uncrossed)
constexpr int DISPLAY_COLORS = 0x0004;   // segments between markers in the given colours
constexpr int DISPLAY_VALUES = 0x0008;   // each marker's value written above it
constexpr int DISPLAY_TICS = 0x0010;     // tick marks below the track
constexpr int SHOW_INTEGERS = 0x0020;    // values shown as whole numbers; mouse and keys move by 1

// ---- Window classes ----------------------------------------------------------

// The classes of the controls that are windows of their own (the numeric
// edit and the colour picker subclass the template's EDIT and BUTTON).
#define KS_VALUECOMBO_CLASS L"KsValueCombo"
#define KS_IMAGEVIEWER_CLASS L"KsImageViewer"
#define KS_SLIDER_CLASS L"KsSliderCtrl"

// Registers the window classes above in `instance` (the module that holds
// the code: the DLL, or a test program linked with the objects). Safe to
// call more than once and for a class already registered; returns FALSE only
// when a class could not be registered.
BOOL KsRegisterControlClasses(HINSTANCE instance);
// Unregisters them (the library calls it when it is unloaded, after its
// windows are gone). Returns FALSE when a class is still in use.
BOOL KsUnregisterControlClasses(HINSTANCE instance);
