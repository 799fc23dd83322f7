// slider_window.cpp - the multi-marker slider: a window of its own class.
//
// A horizontal track from min to max carries N markers (thumbs below the
// track, pointing at it). The segments of the track between the markers are
// filled with the given colours (DISPLAY_COLORS), the values are written
// above the markers (DISPLAY_VALUES) and ticks drawn below (DISPLAY_TICS).
// Markers stay within [min, max] and never cross: with PREVENT_CROSSING a
// marker stops at its neighbours, without it the markers are kept sorted
// (the moved one may pass the others). The mouse drags a marker, or with
// ALLOW_SET_POS moves the nearest one to a click on the track; the keyboard
// moves the focus marker (Tab / Shift+Tab choose it, arrows move by a step,
// Page keys by a tick, Home / End to the ends). While a drag tracks nothing
// is sent; KSN_MARKERSMOVED (4) follows the end of a move that changed a
// marker: mouse released, a key move, or KSM_MOVEMARKERS (which always
// notifies). KSM_SL_SETUP sets everything silently.

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>


#include "controls/control_windows.h"

namespace {

// Setup clamps the requested count to 1..16, so there is at least one marker and reads of the
// caller's arrays are bounded.
constexpr int kMaxMarkers = 16;
// Sizes at 96 DPI, scaled with KsScaleForDpi.
constexpr int kTrackHeight = 8;
constexpr int kThumbHalf = 5;
constexpr int kThumbAbove = 3;   // thumb top above the track
constexpr int kThumbBelow = 8;   // thumb bottom below the track
constexpr int kTickLength = 4;

// The state of one slider. The other functions rely on markers being non-empty, sorted and inside
// [minValue, maxValue], on focusMarker being a valid index, and on self being set before anything
// measures, paints or notifies. Code that writes to markers directly has to call Normalise
// afterwards; MoveMarker keeps the order by itself.
struct SliderState {
    HWND self = nullptr;
    double minValue = 0.0, maxValue = 100.0;
    int tickCount = 10;
    int style = ALLOW_SET_POS | PREVENT_CROSSING;
    std::vector<double> markers{0.0, 100.0};
    // One more colour than markers: entry i fills the segment that ends at marker i, and the last
    // entry fills the stretch after the last marker.
    std::vector<COLORREF> colors{RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)};
    int focusMarker = 0;
    int dragMarker = -1;        // the marker the mouse holds, -1 for none
    int dragOffset = 0;         // pointer x minus thumb x at the start
    // Only meaningful while dragMarker is not -1. EndDrag compares it with the current markers to
    // decide whether to notify, and copies it back on a cancel.
    std::vector<double> dragStart;  // markers when the drag began
    // Borrowed from WM_SETFONT and not deleted here, so the sender has to keep it alive. When
    // null, DEFAULT_GUI_FONT is used.
    HFONT font = nullptr;

    int Count() const { return static_cast<int>(markers.size()); }
    double Span() const { return maxValue - minValue; }
    bool Integers() const { return (style & SHOW_INTEGERS) != 0; }
    // Always positive, even for an empty range, because StepFrom divides by it.
    double KeyStep() const {
        if (Integers()) return 1.0;
        return Span() > 0 ? Span() / 100.0 : 1.0;
    }
    // The distance between ticks, also used as the Page key step. In integer mode it is rounded up
    // to a whole number of at least 1: a span of 255 with 10 ticks gives 25.5, so 26. The 1e-9
    // keeps a quotient a hair above a whole number from going up to the next one. The result is
    // never zero, which both the tick loop and StepFrom need.
    double TickStep() const {
        const int n = tickCount > 0 ? tickCount : 10;
        double s = Span() / n;
        if (Integers()) s = std::max(1.0, std::ceil(s - 1e-9));
        return s > 0 ? s : 1.0;
    }
};

// ---- Geometry ----------------------------------------------------------------

struct Geometry {
    int left = 0, right = 0;    // x of min and of max
    int valuesTop = 0, valuesBottom = 0;
    int trackTop = 0, trackBottom = 0;
    int thumbTop = 0, thumbBottom = 0;
    int ticksTop = 0;
    int thumbHalf = kThumbHalf;
    int tickLength = kTickLength;
};

int FontHeight(HWND hwnd, HFONT font) {
    HDC dc = GetDC(hwnd);
    if (!dc) return 13;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 13;
}

// Stacks the rows downwards from the top, and the client height plays no part. At 96 DPI with a 13
// pixel font and DISPLAY_VALUES, the values take 1..14, the track 18..26, the thumbs 15..34, and
// the ticks start at 35. Without values everything moves up by the font height.
Geometry GeometryOf(const SliderState &st) {
    RECT rc;
    GetClientRect(st.self, &rc);
    Geometry g;
    g.thumbHalf = KsScaleForDpi(kThumbHalf);
    g.tickLength = KsScaleForDpi(kTickLength);
    const int fh = FontHeight(st.self, st.font);
    // Room at the ends for a thumb and half a value text.
    const int margin = std::max(g.thumbHalf + 2, (st.style & DISPLAY_VALUES) ? fh : 0);
    g.left = rc.left + margin;
    // Keeps at least one pixel of track in a very narrow window, so that ValueAt does not divide
    // by zero.
    g.right = std::max(g.left + 1, static_cast<int>(rc.right) - margin - 1);
    int y = 1;
    if (st.style & DISPLAY_VALUES) {
        g.valuesTop = y;
        g.valuesBottom = y + fh;
        y = g.valuesBottom;
    }
    g.trackTop = y + KsScaleForDpi(kThumbAbove) + 1;
    g.trackBottom = g.trackTop + KsScaleForDpi(kTrackHeight);
    g.thumbTop = g.trackTop - KsScaleForDpi(kThumbAbove);
    g.thumbBottom = g.trackBottom + KsScaleForDpi(kThumbBelow);
    g.ticksTop = g.thumbBottom + 1;
    return g;
}

// Maps a value linearly to a pixel and rounds to the nearest one. With left 10, right 210 and a
// range of 0..100, the value 25 lands on x = 60. An empty range puts every marker at the left end.
int XOf(const SliderState &st, const Geometry &g, double v) {
    if (st.Span() <= 0) return g.left;
    const double t = (v - st.minValue) / st.Span();
    return g.left + static_cast<int>(std::lround(t * (g.right - g.left)));
}

// The inverse of XOf, for the mouse. The clamp comes after the rounding, so a pointer beyond the
// track, or rounding past a fractional limit, still gives a value in range. With a track of
// 10..210 and an integer range of 0..255, x = 60 gives 63.75, which becomes 64.
double ValueAt(const SliderState &st, const Geometry &g, int x) {
    if (g.right <= g.left) return st.minValue;
    double v = st.minValue + st.Span() * (x - g.left) / (g.right - g.left);
    if (st.Integers()) v = std::floor(v + 0.5);
    return std::min(st.maxValue, std::max(st.minValue, v));
}

// ---- Marker rules --------------------------------------------------------------

double ClampRange(const SliderState &st, double v) {
    // Only NaN differs from itself. It has to be caught here because it would pass through min and
    // max unpredictably and break the ordering that std::sort needs.
    if (!(v == v)) return st.minValue;  // NaN
    return std::min(st.maxValue, std::max(st.minValue, v));
}

// Moves marker `i` to `v` under the rules; returns the marker's index
// afterwards (it changes only when markers may pass each other).
int MoveMarker(SliderState &st, int i, double v) {
    // Example with markers 10, 50, 90 and marker 0 moved to 70: with PREVENT_CROSSING it stops at
    // 50 and the index stays 0; without it the list becomes 50, 70, 90 and the result is 1.
    // Callers must store the returned index, or they would go on moving a different marker.
    v = ClampRange(st, v);
    if (st.style & PREVENT_CROSSING) {
        if (i > 0) v = std::max(v, st.markers[static_cast<size_t>(i - 1)]);
        if (i + 1 < st.Count()) v = std::min(v, st.markers[static_cast<size_t>(i + 1)]);
        st.markers[static_cast<size_t>(i)] = v;
        return i;
    }
    st.markers[static_cast<size_t>(i)] = v;
    // Only the moved marker can be out of place, so swapping it past its neighbours in one
    // direction restores the order, and at most one of the two loops does any work.
    while (i > 0 && st.markers[static_cast<size_t>(i - 1)] > st.markers[static_cast<size_t>(i)]) {
        std::swap(st.markers[static_cast<size_t>(i - 1)], st.markers[static_cast<size_t>(i)]);
        --i;
    }
    while (i + 1 < st.Count() && st.markers[static_cast<size_t>(i + 1)] < st.markers[static_cast<size_t>(i)]) {
        std::swap(st.markers[static_cast<size_t>(i + 1)], st.markers[static_cast<size_t>(i)]);
        ++i;
    }
    return i;
}

// Restores the invariants after markers were written in bulk or the style changed. Values are
// clamped and sorted but not rounded, so integer mode can still hold a fractional marker. The
// focus index is clamped last and relies on there being at least one marker.
void Normalise(SliderState &st) {
    for (double &m : st.markers) m = ClampRange(st, m);
    std::sort(st.markers.begin(), st.markers.end());
    st.focusMarker = std::min(std::max(0, st.focusMarker), st.Count() - 1);
}

// Asks for no background erase, because PaintTo fills the whole client area itself.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void Notify(SliderState &st) { KsNotifyParent(st.self, KSN_MARKERSMOVED); }

// The marker a press at x takes: the nearest; of markers sitting on the
// same spot, the one that can move towards the press.
int NearestMarker(const SliderState &st, const Geometry &g, int x) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < st.Count(); ++i) {
        const int d = std::abs(XOf(st, g, st.markers[static_cast<size_t>(i)]) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // The search keeps the lowest index on a tie. With two markers both at 50 and
    // PREVENT_CROSSING, the lower one cannot go right, so a press to the right walks up to the
    // highest index on that pixel. A press to the left walks down in the same way.
    const int bx = XOf(st, g, st.markers[static_cast<size_t>(best)]);
    if (x > bx) {
        while (best + 1 < st.Count() && XOf(st, g, st.markers[static_cast<size_t>(best + 1)]) == bx) ++best;
    } else if (x < bx) {
        while (best > 0 && XOf(st, g, st.markers[static_cast<size_t>(best - 1)]) == bx) --best;
    }
    return best;
}

// The test area is the thumb's bounding box grown by one pixel on each side, which makes the small
// pentagon easier to catch.
bool HitsThumb(const SliderState &st, const Geometry &g, int i, POINT p) {
    const int x = XOf(st, g, st.markers[static_cast<size_t>(i)]);
    return p.x >= x - g.thumbHalf - 1 && p.x <= x + g.thumbHalf + 1 && p.y >= g.thumbTop - 1 &&
           p.y <= g.thumbBottom + 1;
}

void EndDrag(SliderState &st, bool cancel) {
    if (st.dragMarker < 0) return;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED straight
    // away, and that handler would otherwise end the drag a second time and notify twice. The
    // check at the top likewise makes repeated calls harmless.
    st.dragMarker = -1;
    if (GetCapture() == st.self) ReleaseCapture();
    if (cancel) {
        st.markers = st.dragStart;
        Redraw(st.self);
        return;
    }
    // A drag that ends where it began sends nothing.
    if (st.markers != st.dragStart) Notify(st);
}

// A key move of the focus marker: to the next step in the direction.
void KeyMove(SliderState &st, double target) {
    // Copied so that a key press that moves nothing, such as an arrow at the end of the range,
    // does not notify.
    const std::vector<double> before = st.markers;
    st.focusMarker = MoveMarker(st, st.focusMarker, target);
    Redraw(st.self);
    if (st.markers != before) Notify(st);
}

// Goes to the next multiple of step counted from minValue, not simply v plus step. With min 0 and
// step 10, 34 goes up to 40 or down to 30, while 30 goes to 40 or 20. The 1e-9 treats a value a
// rounding error away from a multiple as being on it, so a key press is not spent on an invisible
// move. The result may lie outside the range; MoveMarker clamps it.
double StepFrom(const SliderState &st, double v, double step, int direction) {
    const double k = (v - st.minValue) / step;
    const double n = direction > 0 ? std::floor(k + 1e-9) + 1 : std::ceil(k - 1e-9) - 1;
    return st.minValue + n * step;
}

// ---- Painting --------------------------------------------------------------------

COLORREF Washed(COLORREF c) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // One part colour to two parts dialog face, per channel: 0 over a face of 240 gives 160. This
    // greys the segments of a disabled slider while their colours stay distinguishable.
    auto mix = [](BYTE a, BYTE b) { return static_cast<BYTE>((a + 2 * b) / 3); };
    return RGB(mix(GetRValue(c), GetRValue(face)), mix(GetGValue(c), GetGValue(face)),
               mix(GetBValue(c), GetBValue(face)));
}

void FillSolid(HDC dc, const RECT &r, COLORREF c) {
    SetBkColor(dc, c);
    // An opaque text call with no text fills the rectangle with the background colour, so no brush
    // has to be created. It leaves that colour set in the DC.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void FormatValue(const SliderState &st, double v, wchar_t *buf, int n) {
    if (st.Integers()) swprintf(buf, static_cast<size_t>(n), L"%ld", std::lround(v));
    else swprintf(buf, static_cast<size_t>(n), L"%.1f", v);
}

// Draws the whole control into any DC, back to front: background, track, ticks, thumbs, then
// values. Paint calls it for the off-screen bitmap, and it is also used directly, so it must not
// assume which kind of DC it gets.
void PaintTo(SliderState &st, HDC dc) {
    RECT rc;
    GetClientRect(st.self, &rc);
    const bool enabled = IsWindowEnabled(st.self) != FALSE;
    const bool focused = GetFocus() == st.self;
    const Geometry g = GeometryOf(st);

    // Background as the dialog paints its statics.
    HBRUSH bg = nullptr;
    // The parent chooses the brush, so the slider blends into a dialog with its own background.
    // The brush stays the parent's and is not deleted here; a null answer falls back to the button
    // face colour.
    if (HWND parent = GetParent(st.self))
        bg = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(st.self)));
    FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_BTNFACE));

    // Track, with its segments.
    RECT track = {g.left - 1, g.trackTop, g.right + 2, g.trackBottom};
    DrawEdge(dc, &track, EDGE_SUNKEN, BF_RECT);
    RECT inner = track;
    InflateRect(&inner, -2, -2);
    if (inner.bottom <= inner.top) inner.bottom = inner.top + 1;
    int from = inner.left;
    // N markers make N + 1 segments, so the loop runs one past the last marker and ends at the
    // inner edge. Each segment starts where the previous one ended and its right side is clamped,
    // so markers sharing a pixel give an empty segment that is skipped.
    for (int i = 0; i <= st.Count(); ++i) {
        const int to = i < st.Count() ? XOf(st, g, st.markers[static_cast<size_t>(i)]) : inner.right;
        RECT seg = {from, inner.top, std::max(from, std::min(to, static_cast<int>(inner.right))), inner.bottom};
        COLORREF c = GetSysColor(COLOR_WINDOW);
        if ((st.style & DISPLAY_COLORS) && static_cast<size_t>(i) < st.colors.size()) c = st.colors[static_cast<size_t>(i)];
        if (!enabled) c = Washed(c);
        if (seg.right > seg.left) FillSolid(dc, seg, c);
        from = seg.right;
    }

    // Ticks.
    if (st.style & DISPLAY_TICS) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        const double step = st.TickStep();
        for (double v = st.minValue;; v += step) {
            // The tolerance absorbs the error of repeated addition, so no extra tick appears just
            // before the end. The last tick is put exactly on maxValue even when the step does not
            // divide the span: 0..255 by 26 ends with 234 and then 255.
            const bool last = v >= st.maxValue - step * 1e-6;
            const int x = XOf(st, g, last ? st.maxValue : v);
            MoveToEx(dc, x, g.ticksTop, nullptr);
            LineTo(dc, x, g.ticksTop + g.tickLength);
            if (last || st.Span() <= 0) break;
        }
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }

    // Thumbs: a pentagon below the track, its point up into the track.
    for (int i = 0; i < st.Count(); ++i) {
        const int x = XOf(st, g, st.markers[static_cast<size_t>(i)]);
        const int half = g.thumbHalf;
        POINT pts[5] = {{x, g.thumbTop},
                        {x + half, g.thumbTop + half},
                        {x + half, g.thumbBottom},
                        {x - half, g.thumbBottom},
                        {x - half, g.thumbTop + half}};
        const bool active = i == st.dragMarker;
        HBRUSH face = GetSysColorBrush(active ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, face);
        Polygon(dc, pts, 5);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        // The focus rectangle marks the marker the keys will move, and is left out while the
        // window's UI state hides focus cues.
        if (focused && i == st.focusMarker &&
            !(SendMessageW(st.self, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
            RECT fr = {x - half - 2, g.thumbTop - 2, x + half + 3, g.thumbBottom + 3};
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            DrawFocusRect(dc, &fr);
        }
    }

    // Values above the markers, pushed apart so that they never overlap.
    if (st.style & DISPLAY_VALUES) {
        HGDIOBJ oldFont = SelectObject(dc, st.font ? st.font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        int lastRight = -100000;
        for (int i = 0; i < st.Count(); ++i) {
            wchar_t buf[32];
            FormatValue(st, st.markers[static_cast<size_t>(i)], buf, 32);
            SIZE ext = {0, 0};
            GetTextExtentPoint32W(dc, buf, static_cast<int>(wcslen(buf)), &ext);
            int left = XOf(st, g, st.markers[static_cast<size_t>(i)]) - ext.cx / 2;
            // Each text starts at least 4 pixels after the previous one; the next line then keeps
            // it inside the window.
            left = std::max(left, lastRight + 4);
            left = std::max(0, std::min(left, static_cast<int>(rc.right) - static_cast<int>(ext.cx)));
            TextOutW(dc, left, g.valuesTop, buf, static_cast<int>(wcslen(buf)));
            lastRight = left + ext.cx;
        }
        SelectObject(dc, oldFont);
    }
}

// Draws into a memory bitmap and copies it over in one step, so the background fill does not
// flicker on screen during a drag.
void Paint(SliderState &st, HDC target) {
    RECT rc;
    GetClientRect(st.self, &rc);
    HDC mem = CreateCompatibleDC(target);
    HBITMAP bmp = mem ? CreateCompatibleBitmap(target, std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom))
                      : nullptr;
    if (!mem || !bmp) {  // no memory for the buffer: draw directly
        if (bmp) DeleteObject(bmp);
        if (mem) DeleteDC(mem);
        PaintTo(st, target);
        return;
    }
    HGDIOBJ old = SelectObject(mem, bmp);
    PaintTo(st, mem);
    BitBlt(target, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    // The bitmap has to be selected out of the DC before it can be deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

// ---- Messages ----------------------------------------------------------------------

bool Setup(SliderState &st, const KsSliderSetup &s) {
    // A NaN limit is refused before anything is written, so the slider keeps its previous setup.
    if (!(s.minValue == s.minValue) || !(s.maxValue == s.maxValue)) return false;
    const int n = std::min(kMaxMarkers, std::max(1, s.markerCount));
    st.minValue = std::min(s.minValue, s.maxValue);
    st.maxValue = std::max(s.minValue, s.maxValue);
    st.tickCount = s.tickCount > 0 ? s.tickCount : 10;
    st.style = s.style;
    st.markers.assign(static_cast<size_t>(n), st.minValue);
    // The caller's array must hold at least n values, and n + 1 colours if colours are given.
    // Without values the markers are spread evenly, so three over 0..100 start at 0, 50 and 100.
    // The single marker case is separate because n - 1 would be zero.
    for (int i = 0; i < n; ++i)
        st.markers[static_cast<size_t>(i)] =
            s.markers ? s.markers[i] : (n == 1 ? st.minValue : st.minValue + st.Span() * i / (n - 1));
    st.colors.assign(static_cast<size_t>(n + 1), GetSysColor(COLOR_WINDOW));
    for (int i = 0; i <= n; ++i) {
        // Without given colours the stretches between markers are highlighted, and the two outer
        // ones keep the window colour.
        if (s.colors) st.colors[static_cast<size_t>(i)] = static_cast<COLORREF>(s.colors[i]);
        else if (i > 0 && i < n) st.colors[static_cast<size_t>(i)] = GetSysColor(COLOR_HIGHLIGHT);
    }
    st.dragMarker = -1;
    // Must follow the assignments above, since the values are clamped to the new range and the
    // focus index to the new count.
    Normalise(st);
    Redraw(st.self);
    return true;
}

// Overwrites the first markers with the given values; surplus values are ignored, and markers
// without a new value stay. Everything is then sorted, so a value may end up at another index than
// it was sent with. A null pointer changes nothing but still notifies.
LRESULT MoveMarkersMessage(SliderState &st, WPARAM count, const double *values) {
    if (values) {
        const size_t n = std::min(static_cast<size_t>(count), st.markers.size());
        for (size_t i = 0; i < n; ++i) st.markers[i] = values[i];
        Normalise(st);
        Redraw(st.self);
    }
    Notify(st);
    return st.Count();
}

LRESULT HandleMessage(SliderState &st, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT drawn = 0;
    // Painting messages are offered to the shared helper first, with the buffered and the direct
    // painter; when it takes the message, its result is returned as it is.
    if (KsSelfDrawMessage(
            hwnd, msg, wp, [&st](HDC dc) { Paint(st, dc); }, [&st](HDC dc) { PaintTo(st, dc); }, drawn))
        return drawn;
    switch (msg) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS;
        const MSG *m = reinterpret_cast<const MSG *>(lp);
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_TAB) {
            const bool back = GetKeyState(VK_SHIFT) < 0;
            // Tab is claimed only while there is another marker in that direction. With two
            // markers, the first Tab goes from marker 0 to 1, and the next is left to the dialog,
            // which moves on to the next control.
            if ((back && st.focusMarker > 0) || (!back && st.focusMarker + 1 < st.Count())) code |= DLGC_WANTTAB;
        }
        return code;
    }
    case WM_SETFOCUS:
        // If Tab is down, the focus came from the keyboard: start at the first marker, or at the
        // last for Shift+Tab, so that tabbing visits them all. Otherwise the previous focus marker
        // stays.
        if (GetKeyState(VK_TAB) < 0) st.focusMarker = GetKeyState(VK_SHIFT) < 0 ? st.Count() - 1 : 0;
        Redraw(hwnd);
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus or being disabled keeps the dragged position and notifies if it
        // changed; only Escape undoes a drag.
        EndDrag(st, false);
        Redraw(hwnd);
        return 0;
    case WM_ENABLE:
        if (!wp) EndDrag(st, false);
        Redraw(hwnd);
        return 0;
    case WM_SETFONT:
        st.font = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st.font);
    case WM_UPDATEUISTATE: {
        // The default handler updates the UI state, which PaintTo queries for the focus rectangle,
        // so it runs before the redraw.
        const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        Redraw(hwnd);
        return r;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        const Geometry g = GeometryOf(st);
        // The casts to short keep the sign: under mouse capture, coordinates left of or above the
        // window are negative.
        const POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        int hit = -1;
        // The focus marker is tried first, so where thumbs overlap, the one used last can be
        // picked up again.
        if (HitsThumb(st, g, st.focusMarker, p)) hit = st.focusMarker;
        for (int i = 0; i < st.Count() && hit < 0; ++i)
            if (HitsThumb(st, g, i, p)) hit = NearestMarker(st, g, p.x);
        // Saved before a click on the track moves a marker, so that Escape restores the position
        // before the click and the release sees the change.
        st.dragStart = st.markers;
        if (hit >= 0) {
            // Keeps the thumb from jumping under the pointer: a press 3 pixels right of its centre
            // stays 3 pixels off throughout the drag.
            st.dragOffset = p.x - XOf(st, g, st.markers[static_cast<size_t>(hit)]);
        } else if (st.style & ALLOW_SET_POS) {
            hit = NearestMarker(st, g, p.x);
            hit = MoveMarker(st, hit, ValueAt(st, g, p.x));
            st.dragOffset = 0;
        } else {
            return 0;
        }
        st.dragMarker = hit;
        st.focusMarker = hit;
        SetCapture(hwnd);
        Redraw(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st.dragMarker >= 0) {
            const Geometry g = GeometryOf(st);
            const int x = static_cast<short>(LOWORD(lp)) - st.dragOffset;
            // The index is stored again on every move, because the marker may have passed a
            // neighbour and changed places with it.
            st.dragMarker = MoveMarker(st, st.dragMarker, ValueAt(st, g, x));
            st.focusMarker = st.dragMarker;
            Redraw(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        EndDrag(st, false);
        Redraw(hwnd);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so no button release will arrive here; the drag ends
        // with the position reached.
        if (st.dragMarker >= 0 && reinterpret_cast<HWND>(lp) != hwnd) EndDrag(st, false);
        return 0;
    case WM_KEYDOWN: {
        // During a drag, keys other than Escape are swallowed, so the keyboard cannot move markers
        // the mouse is holding.
        if (st.dragMarker >= 0) {
            if (wp == VK_ESCAPE) EndDrag(st, true);
            return 0;
        }
        const double v = st.markers[static_cast<size_t>(st.focusMarker)];
        switch (wp) {
        case VK_TAB:
            st.focusMarker += GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
            st.focusMarker = std::min(std::max(0, st.focusMarker), st.Count() - 1);
            Redraw(hwnd);
            return 0;
        case VK_LEFT:
        case VK_DOWN: KeyMove(st, StepFrom(st, v, st.KeyStep(), -1)); return 0;
        case VK_RIGHT:
        case VK_UP: KeyMove(st, StepFrom(st, v, st.KeyStep(), +1)); return 0;
        case VK_PRIOR: KeyMove(st, StepFrom(st, v, st.TickStep(), -1)); return 0;
        case VK_NEXT: KeyMove(st, StepFrom(st, v, st.TickStep(), +1)); return 0;
        case VK_HOME: KeyMove(st, st.minValue); return 0;
        case VK_END: KeyMove(st, st.maxValue); return 0;
        default: break;
        }
        break;
    }
    case KSM_MOVEMARKERS:
        return MoveMarkersMessage(st, wp, reinterpret_cast<const double *>(lp));
    case KSM_GETMARKERS: {
        // With a null pointer only the count is returned, so a caller can ask for the size first.
        // Otherwise at most wp values are copied, in ascending order.
        if (auto *out = reinterpret_cast<double *>(lp)) {
            const size_t n = std::min(static_cast<size_t>(wp), st.markers.size());
            for (size_t i = 0; i < n; ++i) out[i] = st.markers[i];
        }
        return st.Count();
    }
    case KSM_SL_SETUP:
        return lp && Setup(st, *reinterpret_cast<const KsSliderSetup *>(lp)) ? TRUE : FALSE;
    case KSM_SL_SETSTYLE:
        st.style = static_cast<int>(wp);
        // Dropping or adding PREVENT_CROSSING needs no conversion, as the markers are sorted in
        // both modes.
        Normalise(st);
        Redraw(hwnd);
        return 0;
    case KSM_SL_GETFOCUSMARKER:
        return st.focusMarker;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// The template supplies the window's SliderState, and the lambda only passes it on to
// HandleMessage by reference, so the pointer must not be null there.
LRESULT CALLBACK KsSliderWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return KsControlWndProc<SliderState>(hwnd, msg, wp, lp, [](SliderState *st, HWND w, UINT m, WPARAM p, LPARAM q) {
        return HandleMessage(*st, w, m, p, q);
    });
}
