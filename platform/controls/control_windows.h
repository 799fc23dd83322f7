// control_windows.h - the Win32 side of the custom controls, for their C++
// wrappers and the tests.
//
// Each control's behaviour lives in a window procedure with its own state:
// the value combo, the image viewer and the slider are registered classes
// (ks_messages.h); the numeric edit and the colour picker are subclasses
// installed on the template's EDIT and BUTTON. The wrappers set them up with
// the private messages below, which - unlike the KSM_* messages of
// ks_messages.h - never raise a notification.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "controls/ks_messages.h"
#include "frame/dialog_records.h"

// ---- Numeric edit (numeric_edit_window.cpp) -----------------------------------

constexpr UINT KSEDIT_NUMERICS_ONLY = 0x1;  // filter typing and pasting
constexpr UINT KSEDIT_NEGATIVE = 0x2;       // a leading minus sign is accepted
constexpr UINT KSEDIT_FLOAT = 0x4;          // one decimal separator is accepted

// wParam: KSEDIT_* flags, lParam: fractional digits (0 or more). Returns 0.
#define KSM_EDIT_SETOPTIONS (WM_USER + 0x232)
// Returns the KSEDIT_* flags; lParam, when not null, an int* that receives
// the fractional digit count.
#define KSM_EDIT_GETOPTIONS (WM_USER + 0x233)
// wParam: an int shown with %d. Sets the text with WM_SETTEXT (EN_CHANGE follows).
#define KSM_EDIT_SETINT (WM_USER + 0x234)
// lParam: const double*, shown with the fractional digit count. As above.
#define KSM_EDIT_SETDOUBLE (WM_USER + 0x235)

// Installs the numeric-edit behaviour on an EDIT (once; a second call only
// returns TRUE). The behaviour removes itself when the edit is destroyed.
// Defaults: numerics only, no minus sign, no fraction, 2 fractional digits.
BOOL KsAttachNumericEdit(HWND edit);
// TRUE when the numeric-edit behaviour is installed on `hwnd`.
BOOL KsIsNumericEdit(HWND hwnd);
// Reads an edit's text as a number (the decimal separator is '.'; ',' is
// read as '.'); 0 when the text does not start with a number.
double KsReadEditNumber(HWND edit);

// ---- Value combo (value_combo_window.cpp) -------------------------------------

struct KsValueComboSetup {
    int minValue, maxValue, initialValue, style;
};
// lParam: const KsValueComboSetup*; sets the range, shows the initial value
// (clamped) and fills the list by computation method 0. Returns 0.
#define KSM_VC_SETUP (WM_USER + 0x202)
// wParam: value; shows it clamped, silently. Returns the value shown.
#define KSM_VC_SETVALUE (WM_USER + 0x203)
// wParam: computation method; refills the list. Returns 0.
#define KSM_VC_SETMETHOD (WM_USER + 0x204)
// Returns the COMBOBOX child (for tests).
#define KSM_VC_GETCOMBO (WM_USER + 0x205)

// ---- Colour picker (color_picker_window.cpp) ----------------------------------

struct KsPickerHelp {
    BOOL enabled;                 // show the colour dialog's Help button
    KSHELPCALLBACK callback;      // called by that button, or null
    void *userData;
    unsigned long dialogNumber;   // first argument of the callback
};
// wParam: COLORREF, silently. Returns 0.
#define KSM_CP_SETCOLOR (WM_USER + 0x222)
// lParam: const KsPickerHelp*, copied. Returns 0.
#define KSM_CP_SETHELP (WM_USER + 0x223)
// wParam: dialog number for the help callback. Returns 0.
#define KSM_CP_SETHELPCONTEXT (WM_USER + 0x224)

// The two palettes of a picker: entries[i] points at counts[i] entries,
// copied by the picker (either may be empty).
struct KsPickerPalettes {
    const PALETTEENTRY *entries[2];
    int counts[2];
};
// lParam: const KsPickerPalettes*, copied; the colour dialog's custom
// colours become the first non-empty palette's colours. Returns 0.
#define KSM_CP_SETPALETTES (WM_USER + 0x225)

// Installs the colour-picker behaviour on a BUTTON (once). It draws the
// button itself (an owner-drawn button's WM_DRAWITEM is never needed) and
// removes itself when the button is destroyed.
BOOL KsAttachColorPicker(HWND button);

// ---- Slider (slider_window.cpp) ------------------------------------------------

struct KsSliderSetup {
    double minValue, maxValue;
    int tickCount;           // at most this many tick intervals
    int markerCount;         // 1 to 16
    const double *markers;   // markerCount values, or null: spread evenly
    const unsigned long *colors;  // markerCount + 1 COLORREFs, or null: defaults
    int style;               // the style bits of ks_messages.h
};
// lParam: const KsSliderSetup*, copied. Silent. Returns TRUE when taken.
#define KSM_SL_SETUP (WM_USER + 0x212)
// wParam: style bits. Returns 0.
#define KSM_SL_SETSTYLE (WM_USER + 0x213)
// Returns the index of the marker the keyboard moves.
#define KSM_SL_GETFOCUSMARKER (WM_USER + 0x214)

// ---- Image viewer (image_viewer_window.cpp) ------------------------------------

enum class KsZoomMode { kFit = 0, kActual = 1, kCustom = 2 };

// Zoom and scroll as they are handed from a viewer to its partner.
struct KsViewState {
    KsZoomMode mode;
    double factor;      // display pixels per image pixel
    POINT scroll;       // top-left of the visible part, in display pixels
};

// lParam: const struct_VORX_Bitmap* (borrowed) or null; wParam: a borrowed
// const ks::LayeredPage* drawn instead of the record's pixels whenever its
// base has pixels (the record then gives only its size), or 0.
#define KSM_VIEW_SETBITMAP (WM_USER + 0x240)
#define KSM_VIEW_REFRESH (WM_USER + 0x241)       // pixels changed: check them again and redraw
#define KSM_VIEW_SETMESSAGE (WM_USER + 0x242)    // lParam: const wchar_t*, copied; null clears
#define KSM_VIEW_SETPARTNER (WM_USER + 0x243)    // wParam: HWND of the partner viewer or null (both ways)
#define KSM_VIEW_SETZOOMMODE (WM_USER + 0x244)   // wParam: KsZoomMode (kCustom keeps the factor)
#define KSM_VIEW_GETZOOMMODE (WM_USER + 0x245)   // returns KsZoomMode
#define KSM_VIEW_GETZOOMFACTOR (WM_USER + 0x246) // lParam: double* receives the factor
#define KSM_VIEW_SETZOOMFACTOR (WM_USER + 0x247) // lParam: const double*; custom mode
#define KSM_VIEW_ZOOMSTEP (WM_USER + 0x248)      // wParam: 1 zoom in, 0 zoom out (ladder)
#define KSM_VIEW_SETPANTOOL (WM_USER + 0x249)    // wParam: TRUE drag scrolls
#define KSM_VIEW_GETSTATE (WM_USER + 0x24A)      // lParam: KsViewState* receives zoom and scroll
#define KSM_VIEW_SETSCROLL (WM_USER + 0x24B)     // lParam: const POINT*, clamped; moves the partner
#define KSM_VIEW_SYNC (WM_USER + 0x24C)          // lParam: const KsViewState*, from the partner
#define KSM_VIEW_SETREGIONSETTINGS (WM_USER + 0x24D) // lParam: const VIEWREGIONSETTINGS*; returns 1
// Milliseconds (as a double, lParam double*) the last render into the DIB took.
#define KSM_VIEW_GETRENDERTIME (WM_USER + 0x24E)
// The QueryPerformanceCounter count (lParam LONGLONG*) at the end of the
// first paint that showed an image, 0 before one (for the benchmarks).
#define KSM_VIEW_GETFIRSTPAINT (WM_USER + 0x24F)
// Milliseconds (lParam double*) the last paint took, its render included.
#define KSM_VIEW_GETPAINTTIME (WM_USER + 0x252)

// Image rows, [first, last) pairs in ascending order.
struct KsImageRows {
    const int *spans;  // 2 * count ints
    int count;
};
// The pixels changed, but the picture is that of the viewer wParam (an
// HWND) outside the image rows of lParam (const KsImageRows*): the visible
// part is drawn now from that viewer's drawing, with only the view rows
// those image rows fall in drawn again, and only the view rows that came
// out different are painted again. When the two viewers do not show the
// same part at the same zoom, as KSM_VIEW_REFRESH. Returns what
// KSM_VIEW_REFRESH returns.
#define KSM_VIEW_REFRESHROWS (WM_USER + 0x250)

// What a viewer has drawn of its picture (drawn first when it had not),
// for a viewer that shows the same picture changed in a few rows: the
// block's pixels and where they come from, in the image and in the view.
struct KsDrawnBlock {
    const uint8_t *bits;    // BGRX rows of the block
    std::ptrdiff_t stride;  // bytes between them
    int imageWidth, imageHeight;
    int sx0, sx1, sy0, sy1;  // the image part drawn: [sx0, sx1) x [sy0, sy1)
    RECT block;              // where it is drawn, client coordinates
};
// lParam: KsDrawnBlock* receives the drawing. Returns 1, or 0 when the
// viewer shows no image.
#define KSM_VIEW_GETDRAWN (WM_USER + 0x251)

// The instance the classes were registered with (null before).
HINSTANCE KsControlsInstance();
// The window procedures of the registered classes.
LRESULT CALLBACK KsValueComboWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK KsImageViewerWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK KsSliderWndProc(HWND, UINT, WPARAM, LPARAM);

// `pixels` at 96 dots per inch scaled to the system's DPI (the one helper
// the controls use for their fixed sizes).
int KsScaleForDpi(int pixels);

// Sends WM_NOTIFY with `code` from `control` (idFrom its id) to its parent.
LRESULT KsNotifyParent(HWND control, UINT code);

// Creates a window of `className` (with `style` and `exStyle`) in the place
// of the dialog item `placeholder`: same rectangle, same parent, same id,
// right after it in the tab order, visible, enabled when the placeholder
// was, with a client edge when the placeholder had a sunken frame and
// `keepEdge` is TRUE; it gets the parent's font. Registers the classes
// (in the module of this code) when KsRegisterControlClasses has not run. The
// placeholder is destroyed. Returns the new window or null (the placeholder
// is then left as it was). `createParam` goes to CreateWindowEx.
HWND KsReplacePlaceholder(HWND placeholder, LPCWSTR className, DWORD style, DWORD exStyle,
                          BOOL keepEdge, void *createParam);

// The state pointer a registered control keeps in its window's extra bytes.
template <typename T>
T *KsWindowState(HWND hwnd) {
    return reinterpret_cast<T *>(GetWindowLongPtrW(hwnd, 0));
}
inline void KsSetWindowState(HWND hwnd, void *state) {
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
}

// The drawing messages of a control that paints every pixel itself:
// WM_PAINT drawn with `paint(dc)`, WM_PRINTCLIENT with `print(dc)` into the
// given DC, and WM_ERASEBKGND with nothing to erase. True when `msg` was
// one of them, with its answer in `result`.
template <class Paint, class Print>
bool KsSelfDrawMessage(HWND hwnd, UINT msg, WPARAM wp, Paint paint, Print print, LRESULT &result) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) paint(dc);
        EndPaint(hwnd, &ps);
        result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        print(reinterpret_cast<HDC>(wp));
        result = 0;
        return true;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    default:
        return false;
    }
}

// The window procedure of a registered control that keeps a State (with a
// member `self`) from WM_NCCREATE to WM_NCDESTROY: the state is made at
// WM_NCCREATE (without memory the creation fails) and every message from
// WM_NCCREATE to WM_NCDESTROY goes to handle(State*, hwnd, msg, wp, lp);
// the state is freed once WM_NCDESTROY has been handled. Messages before
// WM_NCCREATE get the default procedure.
template <class State, class Handler>
LRESULT KsControlWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Handler handle) {
    State *st = KsWindowState<State>(hwnd);
    if (msg == WM_NCCREATE) {
        st = new (std::nothrow) State();
        if (!st) return FALSE;
        st->self = hwnd;
        KsSetWindowState(hwnd, st);
    }
    if (!st) return DefWindowProcW(hwnd, msg, wp, lp);
    const LRESULT result = handle(st, hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        KsSetWindowState(hwnd, nullptr);
        delete st;
    }
    return result;
}
