// value_combo_window.cpp - the value combo: a container window of its own
// class holding a real editable COMBOBOX (CBS_DROPDOWN).
//
// The container carries the dialog id and raises the notifications, so the
// dialog sees one control; the combo and its edit are its children
// (WS_EX_CONTROLPARENT lets the dialog manager tab into them). The value is
// always a whole number within [min, max]:
//   * choosing an item of the list (CBN_SELENDOK, or a selection change
//     while the list is closed) takes that item's value;
//   * typed text is taken when confirmed - Enter, or the focus leaving the
//     combo after an edit - parsed and clamped; a text without a number
//     restores the last value;
//   * Up and Down (list closed) step the value by 1;
//   * KSM_CHOOSEVALUE acts as a choice.
// Each of these raises KSN_CHOSEN; KSM_VC_SETUP / KSM_VC_SETVALUE /
// KSM_VC_SETMETHOD set values silently.

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>


#include "controls/clipboard_text.h"
#include "controls/control_windows.h"
#include "mfc/subclass_chain.h"

namespace {

constexpr UINT_PTR kEditSubclassId = 0x4B535643;  // 'KSVC'
constexpr int kComboChildId = 1001;
constexpr int kMaxListEntries = 20;
constexpr int kDroppedListHeight = 200;  // pixels below the edit field for the list

struct ValueComboState {
    HWND self = nullptr;
    HWND combo = nullptr;
    HWND edit = nullptr;
    HFONT font = nullptr;
    int minValue = 0;
    int maxValue = 100;
    int value = 0;
    int style = 0;
    int method = 0;
    bool dirty = false;   // the user edited the text since it was last shown
    int quiet = 0;        // > 0 while the control itself sets the text

    int Clamp(long long v) const {
        if (v < minValue) return minValue;
        if (v > maxValue) return maxValue;
        return static_cast<int>(v);
    }
};

std::wstring WindowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, &s[0], n + 1);
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

// Reads a whole number (optional sign, digits; surrounding blanks allowed),
// saturating far outside the int range. False when there is no number.
bool ParseWhole(const std::wstring &text, long long *out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    long long v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        any = true;
        if (v < 10000000000LL) v = v * 10 + (text[i] - L'0');
    }
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    if (!any || i != text.size()) return false;
    *out = negative ? -v : v;
    return true;
}

// The value the text stands for: clamped when it is a number, else the
// last value.
int ShownValue(const ValueComboState &st) {
    if (!st.dirty) return st.value;
    long long v = 0;
    return ParseWhole(WindowText(st.combo), &v) ? st.Clamp(v) : st.value;
}

void Show(ValueComboState &st, int v) {
    st.value = st.Clamp(v);
    st.dirty = false;
    ++st.quiet;
    int match = -1;
    const int count = static_cast<int>(SendMessageW(st.combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && match < 0; ++i)
        if (static_cast<int>(SendMessageW(st.combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == st.value)
            match = i;
    SendMessageW(st.combo, CB_SETCURSEL, static_cast<WPARAM>(match), 0);
    wchar_t buf[16];
    swprintf(buf, 16, L"%d", st.value);
    SetWindowTextW(st.combo, buf);
    --st.quiet;
}

void Choose(ValueComboState &st, int v) {
    Show(st, v);
    KsNotifyParent(st.self, KSN_CHOSEN);
}

// Computation method 0 (and, as the fallback, every other method): evenly
// spaced whole numbers, min and max included, at most 20 entries.
void FillList(ValueComboState &st) {
    ++st.quiet;
    SendMessageW(st.combo, CB_RESETCONTENT, 0, 0);
    const long long span = static_cast<long long>(st.maxValue) - st.minValue;
    const int n = static_cast<int>(std::min<long long>(kMaxListEntries, span + 1));
    for (int i = 0; i < n; ++i) {
        const long long v = n == 1 ? st.minValue : st.minValue + span * i / (n - 1);
        wchar_t buf[16];
        swprintf(buf, 16, L"%d", static_cast<int>(v));
        const LRESULT at = SendMessageW(st.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buf));
        if (at >= 0)
            SendMessageW(st.combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(v));
    }
    --st.quiet;
}

void Confirm(ValueComboState &st) {
    long long v = 0;
    Choose(st, ParseWhole(WindowText(st.combo), &v) ? st.Clamp(v) : st.value);
}

bool Dropped(const ValueComboState &st) {
    return SendMessageW(st.combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// The container is exactly as high as the combo's edit field, so nothing
// of it shows below the combo.
void FitHeight(ValueComboState &st) {
    RECT field;
    GetWindowRect(st.combo, &field);  // the closed combo: the edit field only
    RECT self;
    GetWindowRect(st.self, &self);
    const int width = self.right - self.left;
    const int height = field.bottom - field.top;
    if (height > 0 && height != self.bottom - self.top)
        SetWindowPos(st.self, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool AcceptsTyped(const ValueComboState &st, HWND edit, const std::wstring &insert) {
    for (wchar_t c : insert)
        if (!((c >= L'0' && c <= L'9') || (c == L'-' && st.minValue < 0))) return false;
    std::wstring text = WindowText(edit);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
    end = std::min<DWORD>(std::max(start, end), static_cast<DWORD>(text.size()));
    const std::wstring candidate = text.substr(0, start) + insert + text.substr(end);
    // A minus sign only in front.
    const size_t minus = candidate.find(L'-', 1);
    return minus == std::wstring::npos;
}

LRESULT CALLBACK ComboEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
    auto *st = reinterpret_cast<ValueComboState *>(ref);
    switch (msg) {
    case WM_GETDLGCODE: {
        LRESULT code = KsDefSubclassProc(hwnd, msg, wp, lp);
        const MSG *m = reinterpret_cast<const MSG *>(lp);
        if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) && m->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        if (wp == VK_RETURN && !Dropped(*st)) {
            Confirm(*st);
            return 0;
        }
        if ((wp == VK_UP || wp == VK_DOWN) && !Dropped(*st) && GetKeyState(VK_MENU) >= 0) {
            const long long base = ShownValue(*st);
            Choose(*st, st->Clamp(base + (wp == VK_UP ? 1 : -1)));
            SendMessageW(hwnd, EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    case WM_CHAR: {
        const wchar_t c = static_cast<wchar_t>(wp);
        if (c == L'\r' || c == L'\n') return 0;
        if (c < L' ') break;
        if (!AcceptsTyped(*st, hwnd, std::wstring(1, c))) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;
    }
    case WM_PASTE: {
        const std::wstring text = KsClipboardText(hwnd);
        if (text.empty() || !AcceptsTyped(*st, hwnd, text)) {
            MessageBeep(MB_OK);
            return 0;
        }
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        return 0;
    }
    case WM_NCDESTROY:
        KsRemoveWindowSubclass(hwnd, ComboEditProc, id);
        break;
    default:
        break;
    }
    return KsDefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT OnCreate(HWND hwnd, ValueComboState &st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    st.combo = CreateWindowExW(0, WC_COMBOBOXW, L"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN |
                                   CBS_AUTOHSCROLL,
                               0, 0, rc.right, rc.bottom + kDroppedListHeight, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboChildId)),
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE)),
                               nullptr);
    if (!st.combo) return -1;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(st.combo, &info)) st.edit = info.hwndItem;
    if (!st.edit) st.edit = FindWindowExW(st.combo, nullptr, WC_EDITW, nullptr);
    if (st.edit) KsSetWindowSubclass(st.edit, ComboEditProc, kEditSubclassId, reinterpret_cast<DWORD_PTR>(&st));
    SendMessageW(st.combo, CB_LIMITTEXT, 11, 0);
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_DISABLED) EnableWindow(st.combo, FALSE);
    FillList(st);
    Show(st, st.value);
    FitHeight(st);
    return 0;
}

void OnComboCommand(ValueComboState &st, UINT code) {
    switch (code) {
    case CBN_SELENDOK: {
        const LRESULT sel = SendMessageW(st.combo, CB_GETCURSEL, 0, 0);
        if (sel >= 0)
            Choose(st, static_cast<int>(SendMessageW(st.combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
        break;
    }
    case CBN_SELCHANGE: {
        // While the list is open the user is still looking; the choice is
        // the CBN_SELENDOK that closes it.
        if (st.quiet || Dropped(st)) break;
        const LRESULT sel = SendMessageW(st.combo, CB_GETCURSEL, 0, 0);
        if (sel >= 0)
            Choose(st, static_cast<int>(SendMessageW(st.combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
        break;
    }
    case CBN_EDITCHANGE:
        if (!st.quiet) st.dirty = true;
        break;
    case CBN_KILLFOCUS:
        if (st.dirty) Confirm(st);
        break;
    default:
        break;
    }
}

LRESULT HandleMessage(ValueComboState *st, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        break;
    case WM_CREATE:
        return OnCreate(hwnd, *st);
    case WM_SIZE:
        if (st->combo) {
            RECT rc;
            GetWindowRect(st->combo, &rc);
            SetWindowPos(st->combo, nullptr, 0, 0, LOWORD(lp), rc.bottom - rc.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wp);
        if (st->combo) {
            SendMessageW(st->combo, WM_SETFONT, wp, lp);
            FitHeight(*st);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case WM_ENABLE:
        if (st->combo) EnableWindow(st->combo, static_cast<BOOL>(wp));
        return 0;
    case WM_SETFOCUS:
        if (st->combo) SetFocus(st->combo);
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lp) == st->combo && st->combo) OnComboCommand(*st, HIWORD(wp));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Let the dialog colour the children as it colours its own items.
        if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, msg, wp, lp);
        break;
    case KSM_CHOOSEVALUE:
        Choose(*st, static_cast<int>(wp));
        return st->value;
    case KSM_GETVALUE:
        return ShownValue(*st);
    case KSM_VC_SETUP: {
        const auto *setup = reinterpret_cast<const KsValueComboSetup *>(lp);
        if (!setup) return 0;
        st->minValue = std::min(setup->minValue, setup->maxValue);
        st->maxValue = std::max(setup->minValue, setup->maxValue);
        st->style = setup->style;
        FillList(*st);
        Show(*st, setup->initialValue);
        return 0;
    }
    case KSM_VC_SETVALUE:
        Show(*st, static_cast<int>(wp));
        return st->value;
    case KSM_VC_SETMETHOD:
        st->method = static_cast<int>(wp);
        FillList(*st);
        Show(*st, st->value);
        return 0;
    case KSM_VC_GETCOMBO:
        return reinterpret_cast<LRESULT>(st->combo);
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK KsValueComboWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return KsControlWndProc<ValueComboState>(hwnd, msg, wp, lp, HandleMessage);
}
