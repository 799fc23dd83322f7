// color_picker_window.cpp - the colour picker's behaviour, as a subclass of
// the template's owner-drawn BUTTON.
//
// The subclass is the whole button: it tracks the pressed state (mouse
// capture, Space), draws the face, the colour swatch with its frame, the
// focus rectangle and the disabled look in WM_PAINT and WM_PRINTCLIENT, so
// the dialog never has to answer WM_DRAWITEM. A click (or Space, or
// BM_CLICK) opens the system colour dialog; a colour chosen there - or given
// with KSM_CHOOSECOLOR - raises KSN_CHOSEN. KSM_CP_SETCOLOR sets silently.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <new>
#include <vector>

#include "controls/control_windows.h"
#include "controls/subclass_state.h"

namespace {

constexpr UINT_PTR kSubclassId = 0x4B534350;  // 'KSCP'
constexpr int kHelpButtonId = 0x040e;         // pshHelp of the common dialogs
constexpr int kCustomColors = 16;            // boxes of the colour dialog

struct ColorPickerState {
    COLORREF color = RGB(0, 0, 0);
    KsPickerHelp help = {FALSE, nullptr, nullptr, 0};
    COLORREF customColors[kCustomColors];
    // The palettes handed over (KSM_CP_SETPALETTES), copied.
    std::vector<COLORREF> palettes[2];
    bool palettesGiven = false;
    bool pressed = false;      // drawn pushed in
    bool mouseDown = false;    // the mouse holds the capture
    bool spaceDown = false;
    bool choosing = false;     // the colour dialog is open
    // The button was destroyed while the colour dialog was open (its owner
    // went away under it): the state is freed by OpenColorDialog once
    // ChooseColorW returns, not by WM_NCDESTROY.
    bool destroyed = false;
    HFONT font = nullptr;
    HWND self = nullptr;

    ColorPickerState() {
        for (COLORREF &c : customColors) c = RGB(255, 255, 255);
    }
};

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The custom colours of the colour dialog from a palette: its distinct
// colours ordered from dark to light, kCustomColors of them evenly spread
// (all of them when there are fewer), so the photo's own shades are one
// click away.
void CustomColorsFrom(const std::vector<COLORREF> &palette, COLORREF *custom) {
    std::vector<COLORREF> colors(palette);
    const auto luma = [](COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); };
    std::sort(colors.begin(), colors.end(), [&](COLORREF a, COLORREF b) {
        return luma(a) != luma(b) ? luma(a) < luma(b) : a < b;
    });
    colors.erase(std::unique(colors.begin(), colors.end()), colors.end());
    if (colors.empty()) return;
    const size_t n = colors.size();
    for (int i = 0; i < kCustomColors; ++i) {
        const size_t at = n <= static_cast<size_t>(kCustomColors)
                              ? std::min(static_cast<size_t>(i), n - 1)
                              : static_cast<size_t>(i) * (n - 1) / (kCustomColors - 1);
        custom[i] = colors[at];
    }
}

void TakePalettes(ColorPickerState &st, const KsPickerPalettes &given) {
    for (int i = 0; i < 2; ++i) {
        std::vector<COLORREF> &to = st.palettes[i];
        to.clear();
        for (int e = 0; e < given.counts[i] && given.entries[i] != nullptr; ++e) {
            const PALETTEENTRY &p = given.entries[i][e];
            to.push_back(RGB(p.peRed, p.peGreen, p.peBlue));
        }
    }
    st.palettesGiven = true;
    CustomColorsFrom(st.palettes[0].empty() ? st.palettes[1] : st.palettes[0], st.customColors);
}

// A disabled swatch shows its colour washed out towards the face colour.
COLORREF Washed(COLORREF c) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto mix = [](BYTE a, BYTE b) { return static_cast<BYTE>((a + 2 * b) / 3); };
    return RGB(mix(GetRValue(c), GetRValue(face)), mix(GetGValue(c), GetGValue(face)),
               mix(GetBValue(c), GetBValue(face)));
}

void Paint(HWND hwnd, HDC dc, const ColorPickerState &st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool focused = GetFocus() == hwnd;
    UINT state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (st.pressed) state |= DFCS_PUSHED;
    if (!enabled) state |= DFCS_INACTIVE;
    RECT face = rc;
    DrawFrameControl(dc, &face, DFC_BUTTON, state);  // face, and `face` shrinks to the inside
    RECT swatch = rc;
    const int inset = KsScaleForDpi(4) + (st.pressed ? 1 : 0);
    InflateRect(&swatch, -inset, -inset);
    if (st.pressed) OffsetRect(&swatch, 1, 1);
    if (swatch.right > swatch.left + 2 && swatch.bottom > swatch.top + 2) {
        HBRUSH frame = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        FrameRect(dc, &swatch, frame);
        RECT inner = swatch;
        InflateRect(&inner, -1, -1);
        HBRUSH fill = CreateSolidBrush(enabled ? st.color : Washed(st.color));
        if (fill) {
            FillRect(dc, &inner, fill);
            DeleteObject(fill);
        }
    }
    if (focused && !(SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        RECT focus = rc;
        const int focusInset = KsScaleForDpi(3);
        InflateRect(&focus, -focusInset, -focusInset);
        if (st.pressed) OffsetRect(&focus, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        DrawFocusRect(dc, &focus);
    }
}

UINT_PTR CALLBACK ColorDialogHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == kHelpButtonId) {
        const auto *cc = reinterpret_cast<const CHOOSECOLORW *>(GetWindowLongPtrW(dlg, DWLP_USER));
        const auto *st = cc ? reinterpret_cast<const ColorPickerState *>(cc->lCustData) : nullptr;
        if (st && st->help.callback)
            st->help.callback(st->help.dialogNumber, GetDlgCtrlID(st->self), st->help.userData);
        return TRUE;
    }
    return FALSE;
}

// Runs the system colour dialog, owned by the picker's top-level window.
void OpenColorDialog(HWND hwnd, ColorPickerState &st) {
    if (st.choosing || !IsWindowEnabled(hwnd)) return;
    st.choosing = true;
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = GetAncestor(hwnd, GA_ROOT);
    cc.rgbResult = st.color;
    cc.lpCustColors = st.customColors;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
    if (st.help.enabled) cc.Flags |= CC_SHOWHELP;
    cc.lCustData = reinterpret_cast<LPARAM>(&st);
    cc.lpfnHook = ColorDialogHook;
    // ChooseColorW runs a modal loop: anything may happen to the button
    // meanwhile, so `st` is looked at only once it is known to be alive.
    const BOOL chosen = ChooseColorW(&cc);
    if (st.destroyed) {
        delete &st;
        return;
    }
    st.choosing = false;
    if (chosen) {
        st.color = cc.rgbResult;
        Redraw(hwnd);
        KsNotifyParent(hwnd, KSN_CHOSEN);
    }
}

void SetPressed(HWND hwnd, ColorPickerState &st, bool pressed) {
    if (st.pressed == pressed) return;
    st.pressed = pressed;
    Redraw(hwnd);
}

bool InClient(HWND hwnd, LPARAM lp) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    return PtInRect(&rc, p) != FALSE;
}

LRESULT CALLBACK ColorPickerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
    auto *st = reinterpret_cast<ColorPickerState *>(ref);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) Paint(hwnd, dc, *st);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(hwnd, reinterpret_cast<HDC>(wp), *st);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        SetCapture(hwnd);
        st->mouseDown = true;
        SetPressed(hwnd, *st, true);
        return 0;
    case WM_MOUSEMOVE:
        if (st->mouseDown) SetPressed(hwnd, *st, InClient(hwnd, lp));
        return 0;
    case WM_LBUTTONUP: {
        if (!st->mouseDown) return 0;
        const bool click = InClient(hwnd, lp);
        st->mouseDown = false;
        SetPressed(hwnd, *st, false);
        ReleaseCapture();
        if (click) OpenColorDialog(hwnd, *st);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (st->mouseDown) {
            st->mouseDown = false;
            SetPressed(hwnd, *st, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_SPACE) {
            if (!(lp & 0x40000000)) {  // not an auto-repeat
                st->spaceDown = true;
                SetPressed(hwnd, *st, true);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wp == VK_SPACE && st->spaceDown) {
            st->spaceDown = false;
            SetPressed(hwnd, *st, false);
            OpenColorDialog(hwnd, *st);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L' ') return 0;
        break;
    case BM_CLICK:
        OpenColorDialog(hwnd, *st);
        return 0;
    case BM_GETSTATE:
        return (st->pressed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPressed(hwnd, *st, wp != 0);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (msg == WM_KILLFOCUS) {
            st->spaceDown = false;
            if (st->mouseDown) ReleaseCapture();
            SetPressed(hwnd, *st, false);
        }
        Redraw(hwnd);
        // The button's own procedure would paint through WM_DRAWITEM: keep
        // it out and let DefWindowProc do the rest (nothing).
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    case WM_UPDATEUISTATE: {
        const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        Redraw(hwnd);
        return r;
    }
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wp);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case KSM_CHOOSECOLOR:
        st->color = static_cast<COLORREF>(wp);
        Redraw(hwnd);
        KsNotifyParent(hwnd, KSN_CHOSEN);
        return 0;
    case KSM_GETCOLOR:
        return static_cast<LRESULT>(st->color);
    case KSM_CP_SETCOLOR:
        st->color = static_cast<COLORREF>(wp);
        Redraw(hwnd);
        return 0;
    case KSM_CP_SETHELP:
        if (lp) st->help = *reinterpret_cast<const KsPickerHelp *>(lp);
        return 0;
    case KSM_CP_SETHELPCONTEXT:
        st->help.dialogNumber = static_cast<unsigned long>(wp);
        return 0;
    case KSM_CP_SETPALETTES:
        if (lp) {
            try {
                TakePalettes(*st, *reinterpret_cast<const KsPickerPalettes *>(lp));
            } catch (const std::bad_alloc &) {
                // Without memory the dialog offers its plain custom colours.
                st->palettes[0].clear();
                st->palettes[1].clear();
            }
        }
        return 0;
    case KSM_GETPALETTE: {
        if (wp > 1) return -1;
        const std::vector<COLORREF> &pal = st->palettes[wp];
        if (lp == -1) return st->palettesGiven ? static_cast<LRESULT>(pal.size()) : -1;
        return lp >= 0 && static_cast<size_t>(lp) < pal.size() ? static_cast<LRESULT>(pal[static_cast<size_t>(lp)])
                                                               : static_cast<LRESULT>(CLR_INVALID);
    }
    case KSM_GETCUSTOMCOLOR:
        return wp < static_cast<WPARAM>(kCustomColors) ? static_cast<LRESULT>(st->customColors[wp])
                                                       : static_cast<LRESULT>(CLR_INVALID);
    case WM_NCDESTROY: {
        KsRemoveWindowSubclass(hwnd, ColorPickerProc, id);
        if (st->choosing)
            st->destroyed = true;  // OpenColorDialog, further up this stack, frees it
        else
            delete st;
        return KsDefSubclassProc(hwnd, msg, wp, lp);
    }
    default:
        break;
    }
    return KsDefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

BOOL KsAttachColorPicker(HWND button) {
    const bool installed = KsInstallSubclass<ColorPickerState>(button, ColorPickerProc, kSubclassId,
                                                                [button](ColorPickerState &st) {
                                                                    st.self = button;
                                                                    st.font = reinterpret_cast<HFONT>(
                                                                        SendMessageW(button, WM_GETFONT, 0, 0));
                                                                });
    if (installed) InvalidateRect(button, nullptr, TRUE);
    return installed ? TRUE : FALSE;
}
