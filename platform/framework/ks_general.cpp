// ks_general.cpp - CKsGeneral::AutoFitControls.
#include "ks_general.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Closes up the empty horizontal bands of a dialog and can widen labels that are too narrow.
// AutoFitControls collects the direct children into Child records, measures them in client
// coordinates and works on those records from then on. Widening comes first; then the vertical
// extents of visible controls are merged to find gaps, and one mapping from old to new y positions
// moves the controls. Each move is written back to its record, because the later search for
// doubled rules compares the new positions. The dialog's own height is changed last, by the sum of
// the cuts.
struct Child {
    HWND hwnd;
    RECT rc;      // client coordinates of the dialog
    bool rule;    // an etched horizontal line
    bool visible;
};

// Only the handle is known to be useful at this point; AutoFitControls drops the grandchildren
// first and then fills in the other fields.
BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
    auto *out = reinterpret_cast<std::vector<Child> *>(lp);
    out->push_back(Child{hwnd, RECT{}, false, false});
    return TRUE;
}

// A failed GetClassNameW leaves the zeroed buffer, which matches none of the names asked for.
bool IsClass(HWND hwnd, const wchar_t *name) {
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    return lstrcmpiW(cls, name) == 0;
}

bool IsEtchedRule(HWND hwnd) {
    if (!IsClass(hwnd, L"Static")) return false;
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    // The static types are numbered values within the mask, not separate bits, so the masked value
    // is compared as a whole.
    return (style & SS_TYPEMASK) == SS_ETCHEDHORZ;
}

// The width the text of a static or button needs, in pixels, with its font.
int TextWidth(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    if (n <= 0) return 0;
    // One extra character makes room for the terminating null that GetWindowTextW writes; the
    // resize below removes it again.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, &text[0], n + 1);
    text.resize(static_cast<size_t>(n));
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return 0;
    // A null reply means the control uses the system font, which a fresh DC already has selected.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures and draws nothing. DrawTextW also treats an ampersand as the
    // mnemonic prefix, so it adds no width.
    DrawTextW(dc, text.c_str(), n, &r, DT_CALCRECT | DT_SINGLELINE);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return r.right - r.left;
}

// Extra width a button-like control needs beside its text (the box).
int DecorationWidth(HWND hwnd) {
    if (!IsClass(hwnd, L"Button")) return -1;
    const LONG_PTR type = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
        type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        // The width of a menu check mark stands in for the box, plus 6 pixels of space: a mark of
        // 15 pixels gives 21.
        return GetSystemMetrics(SM_CXMENUCHECK) + 6;
    }
    return -1;  // push buttons, group boxes, owner-drawn: never widened
}

// Icons, bitmaps, frames and rules fail this test. They then reach DecorationWidth, which returns
// -1 for anything that is not a button, and so are not widened.
bool IsTextStatic(HWND hwnd) {
    if (!IsClass(hwnd, L"Static")) return false;
    const LONG_PTR type = GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
}

}  // namespace

int CKsGeneral::AutoFitControls(HWND dialog, POINT *shift, int *widened, int, int flags, int *, int minWidth,
                                int minHeight) {
    // The outputs are cleared before the handle is checked, so the caller reads zeros even when
    // the call returns 0 at once.
    if (shift != nullptr) *shift = POINT{0, 0};
    if (widened != nullptr) *widened = 0;
    if (dialog == nullptr || !IsWindow(dialog)) return 0;

    std::vector<Child> children;
    EnumChildWindows(dialog, &CollectChild, reinterpret_cast<LPARAM>(&children));
    // Direct children only (EnumChildWindows also walks grandchildren).
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [dialog](const Child &c) { return GetParent(c.hwnd) != dialog; }),
                   children.end());
    for (Child &c : children) {
        GetWindowRect(c.hwnd, &c.rc);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&c.rc), 2);
        c.rule = IsEtchedRule(c.hwnd);
        // The style bit is read instead of calling IsWindowVisible, which also depends on the
        // parent and would report every control as hidden before the dialog is shown.
        c.visible = (GetWindowLongPtrW(c.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    RECT client;
    GetClientRect(dialog, &client);
    RECT units{0, 0, kMaxGap, kKeepGap};
    MapDialogRect(dialog, &units);
    const int maxGap = units.right, keepGap = units.bottom;
    bool changed = false;
    int widenedCount = 0;

    // Widen labels whose text does not fit.
    if (flags & 1) {
        for (Child &c : children) {
            if (!c.visible || c.rule) continue;
            const int extra = IsTextStatic(c.hwnd) ? 0 : DecorationWidth(c.hwnd);
            if (extra < 0) continue;
            const int need = TextWidth(c.hwnd) + extra;
            const int have = c.rc.right - c.rc.left;
            if (need <= have) continue;
            // The right edge stops at the client area. With left 10, a need of 120 and a client
            // width of 100, the control ends at 100 and becomes 90 wide.
            const int right = std::min<int>(c.rc.left + need, client.right);
            // A control already at or beyond that limit would gain nothing or even shrink, so it
            // is left alone and not counted.
            if (right <= c.rc.right) continue;
            c.rc.right = right;
            SetWindowPos(c.hwnd, nullptr, 0, 0, c.rc.right - c.rc.left, c.rc.bottom - c.rc.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ++widenedCount;
            changed = true;
        }
    }

    // The vertical extent of visible content, as sorted intervals.
    std::vector<std::pair<int, int>> covered;
    int contentBottom = 0;
    for (const Child &c : children) {
        if (!c.visible) continue;
        contentBottom = std::max<int>(contentBottom, c.rc.bottom);
        if (!c.rule) covered.emplace_back(c.rc.top, c.rc.bottom);
    }
    std::sort(covered.begin(), covered.end());
    // Gaps [start, end) between covered intervals, and how much each shrinks.
    struct Gap {
        int start, end, cut;
    };
    std::vector<Gap> gaps;
    // Starting from 0 makes the space above the first control a gap as well. The space below the
    // last one is never recorded, so the bottom margin survives.
    int reach = 0;
    for (const auto &iv : covered) {
        // With maxGap 20 and keepGap 8, content ending at 50 and resuming at 150 leaves 100 empty
        // pixels; 92 are cut and 8 remain.
        if (iv.first > reach && iv.first - reach > maxGap) gaps.push_back(Gap{reach, iv.first, iv.first - reach - keepGap});
        // The maximum is needed because a tall control can outlast later ones: after 0 to 100, an
        // interval of 10 to 20 must not pull the reach back.
        reach = std::max(reach, iv.second);
    }
    // Where a y coordinate lands once the gaps above it shrank.
    auto moved = [&gaps](int y) {
        int dy = 0;
        for (const Gap &g : gaps) {
            // For a gap from 50 to 150 with a cut of 92, y = 150 lands on 58. Inside it, 145
            // becomes 53, while 100 loses only 50 and stops at the gap's start. Only rules and
            // hidden controls can have their top inside a gap.
            if (y >= g.end) dy += g.cut;
            else if (y > g.start) dy += std::min(g.cut, y - g.start);  // inside a gap: keep its distance to the end
        }
        return y - dy;
    };
    int totalCut = 0;
    for (const Gap &g : gaps) totalCut += g.cut;
    if (totalCut > 0) {
        std::vector<Child *> rules;
        for (Child &c : children) {
            // Hidden controls are moved too, so they stay in line with their neighbours should
            // they be shown later.
            const int top = c.rule ? std::max<int>(moved(c.rc.top), 0) : moved(c.rc.top);
            if (top != c.rc.top) {
                SetWindowPos(c.hwnd, nullptr, c.rc.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                OffsetRect(&c.rc, 0, top - c.rc.top);
            }
            // These pointers refer to elements of children, so that vector must not grow or be
            // reordered while rules is in use.
            if (c.rule && c.visible) rules.push_back(&c);
        }
        // A rule right under another one, with nothing between them, goes.
        std::sort(rules.begin(), rules.end(), [](const Child *a, const Child *b) { return a->rc.top < b->rc.top; });
        // Each rule is compared with the one before it, even if that one has just been hidden, so
        // of several close rules only the topmost stays. A control that merely touches the strip
        // between two rules does not count as lying between them.
        for (size_t i = 1; i < rules.size(); ++i) {
            const int top = rules[i]->rc.top, prev = rules[i - 1]->rc.bottom;
            bool between = false;
            for (const Child &c : children)
                if (c.visible && !c.rule && c.rc.top < top && c.rc.bottom > prev) between = true;
            if (!between && top - prev <= keepGap + 2) ShowWindow(rules[i]->hwnd, SW_HIDE);
        }
        contentBottom = moved(contentBottom);
        changed = true;
    }

    // The dialog keeps its bottom margin below the content.
    if (totalCut > 0) {
        RECT wr;
        GetWindowRect(dialog, &wr);
        // The minimum applies to the whole window, frame included. A height of 600 with a cut of
        // 92 gives 508; a minimum of 550 raises that to 550, and shift->y becomes -50.
        int newHeight = (wr.bottom - wr.top) - totalCut;
        if (minHeight > 0 && newHeight < minHeight) newHeight = minHeight;
        int width = wr.right - wr.left;
        if (minWidth > 0 && width < minWidth) width = minWidth;
        SetWindowPos(dialog, nullptr, 0, 0, width, newHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (shift != nullptr) shift->y = newHeight - (wr.bottom - wr.top);
    }
    if (widened != nullptr) *widened = widenedCount;
    return changed ? 1 : 0;
}
