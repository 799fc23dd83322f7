// numeric_edit_window.cpp - the numeric edit's behaviour, as a subclass of a
// template EDIT.
//
// Typing and pasting are filtered: a change is refused when it would turn a
// valid number text into an invalid one (see IsNumberText). The edit raises
// KSN_VERIFY when it loses the focus, when Enter is pressed in it (Enter is
// kept from the dialog, so it never also presses the default button) and on
// KSM_VERIFY. Values set by the program go through WM_SETTEXT, so EN_CHANGE
// follows as for typing, and never raise KSN_VERIFY.

#include <windows.h>
#include <commctrl.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>


#include "controls/clipboard_text.h"
#include "controls/control_windows.h"
#include "controls/subclass_state.h"

namespace {

constexpr UINT_PTR kSubclassId = 0x4B534E45;  // 'KSNE'

struct NumericEditState {
    UINT flags = KSEDIT_NUMERICS_ONLY;
    int fractionalDigits = 2;
};

std::wstring WindowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, &s[0], n + 1);
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

// A text the edit accepts: empty, or an optional minus sign (when negatives
// are accepted), digits, and - when floats are accepted - at most one '.'
// followed by at most `fractionalDigits` digits. Partial input such as "-",
// "." or "0." is valid: it is on the way to a number.
bool IsNumberText(const std::wstring &text, const NumericEditState &st) {
    size_t i = 0;
    if (i < text.size() && text[i] == L'-') {
        if (!(st.flags & KSEDIT_NEGATIVE)) return false;
        ++i;
    }
    bool seenPoint = false;
    int fraction = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            if (seenPoint && ++fraction > st.fractionalDigits) return false;
        } else if (c == L'.') {
            if (!(st.flags & KSEDIT_FLOAT) || seenPoint || st.fractionalDigits <= 0) return false;
            seenPoint = true;
        } else {
            return false;
        }
    }
    return true;
}

// The text the edit would hold with `insert` replacing the selection.
std::wstring TextWithInsertion(HWND edit, const std::wstring &insert) {
    std::wstring text = WindowText(edit);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start > text.size()) start = static_cast<DWORD>(text.size());
    if (end > text.size()) end = static_cast<DWORD>(text.size());
    if (end < start) std::swap(start, end);
    return text.substr(0, start) + insert + text.substr(end);
}

// A change is taken when the result is a number text, or when the text was
// not one before (a value the program set, such as a negative number in an
// edit that refuses the sign, must not lock the user out).
bool AcceptsInsertion(HWND edit, const std::wstring &insert, const NumericEditState &st) {
    if (IsNumberText(TextWithInsertion(edit, insert), st)) return true;
    return !IsNumberText(WindowText(edit), st) && IsNumberText(insert, st);
}

std::wstring Trimmed(const std::wstring &s) {
    const wchar_t *ws = L" \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::wstring::npos) return std::wstring();
    const size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

void SetTextInt(HWND edit, int value) {
    wchar_t buf[32];
    swprintf(buf, 32, L"%d", value);
    SetWindowTextW(edit, buf);
}

void SetTextDouble(HWND edit, double value, int digits) {
    if (digits < 0) digits = 0;
    if (digits > 15) digits = 15;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    std::wstring w;
    for (const char *p = buf; *p; ++p) w.push_back(*p == ',' ? L'.' : static_cast<wchar_t>(*p));
    // "-0.000" reads as 0: show it without the sign.
    if (w.size() > 1 && w[0] == L'-' && w.find_first_of(L"123456789") == std::wstring::npos)
        w.erase(0, 1);
    SetWindowTextW(edit, w.c_str());
}

LRESULT CALLBACK NumericEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                 DWORD_PTR ref) {
    auto *st = reinterpret_cast<NumericEditState *>(ref);
    switch (msg) {
    case WM_GETDLGCODE: {
        LRESULT code = KsDefSubclassProc(hwnd, msg, wp, lp);
        const MSG *m = reinterpret_cast<const MSG *>(lp);
        if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) && m->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        if (wp == VK_RETURN) {
            KsNotifyParent(hwnd, KSN_VERIFY);
            return 0;
        }
        break;
    case WM_CHAR: {
        const wchar_t c = static_cast<wchar_t>(wp);
        if (c == L'\r' || c == L'\n') return 0;  // Enter was handled at WM_KEYDOWN
        if (!(st->flags & KSEDIT_NUMERICS_ONLY) || c < L' ') break;  // control keys, editing
        wchar_t typed = c == L',' ? L'.' : c;
        if (!AcceptsInsertion(hwnd, std::wstring(1, typed), *st)) {
            MessageBeep(MB_OK);
            return 0;
        }
        return KsDefSubclassProc(hwnd, msg, typed, lp);
    }
    case WM_PASTE: {
        if (!(st->flags & KSEDIT_NUMERICS_ONLY)) break;
        if (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) return 0;
        std::wstring text = KsClipboardText(hwnd);
        for (wchar_t &ch : text)
            if (ch == L',') ch = L'.';
        if (text.empty() || !AcceptsInsertion(hwnd, text, *st)) {
            MessageBeep(MB_OK);
            return 0;
        }
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        return 0;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = KsDefSubclassProc(hwnd, msg, wp, lp);
        KsNotifyParent(hwnd, KSN_VERIFY);
        return r;
    }
    case KSM_VERIFY:
        KsNotifyParent(hwnd, KSN_VERIFY);
        return 0;
    case KSM_EDIT_SETOPTIONS:
        st->flags = static_cast<UINT>(wp);
        st->fractionalDigits = lp < 0 ? 0 : static_cast<int>(lp);
        return 0;
    case KSM_EDIT_GETOPTIONS:
        if (lp) *reinterpret_cast<int *>(lp) = st->fractionalDigits;
        return st->flags;
    case KSM_EDIT_SETINT:
        SetTextInt(hwnd, static_cast<int>(wp));
        return 0;
    case KSM_EDIT_SETDOUBLE:
        if (lp) SetTextDouble(hwnd, *reinterpret_cast<const double *>(lp), st->fractionalDigits);
        return 0;
    case WM_NCDESTROY:
        KsRemoveWindowSubclass(hwnd, NumericEditProc, id);
        delete st;
        return KsDefSubclassProc(hwnd, msg, wp, lp);
    default:
        break;
    }
    return KsDefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

BOOL KsAttachNumericEdit(HWND edit) {
    return KsInstallSubclass<NumericEditState>(edit, NumericEditProc, kSubclassId, [](NumericEditState &) {});
}

BOOL KsIsNumericEdit(HWND hwnd) {
    DWORD_PTR ref = 0;
    return hwnd && KsGetWindowSubclass(hwnd, NumericEditProc, kSubclassId, &ref) ? TRUE : FALSE;
}

double KsReadEditNumber(HWND edit) {
    std::wstring text = Trimmed(WindowText(edit));
    std::string narrow;
    for (wchar_t c : text) {
        if (c == L',') c = L'.';
        if (c > 0x7F) break;
        narrow.push_back(static_cast<char>(c));
    }
    // strtod follows the C locale of the runtime, which a host may have
    // changed; the text always uses '.', so read the number by hand when the
    // locale's separator differs.
    const char *begin = narrow.c_str();
    char *end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin) return 0.0;
    if (*end == '.') {
        // The runtime's locale does not use '.': read the fraction ourselves.
        std::string swapped = narrow;
        const struct lconv *lc = localeconv();
        if (lc && lc->decimal_point && lc->decimal_point[0] && lc->decimal_point[0] != '.') {
            for (char &ch : swapped)
                if (ch == '.') ch = lc->decimal_point[0];
            const char *b2 = swapped.c_str();
            char *e2 = nullptr;
            const double v2 = std::strtod(b2, &e2);
            if (e2 != b2) v = v2;
        }
    }
    return v;
}
