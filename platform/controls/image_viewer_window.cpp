// image_viewer_window.cpp - the image viewer: a window of its own class that
// shows a borrowed bitmap record at a zoom, with scroll bars.
//
// Zoom state: a mode (fit, actual size, custom) and a factor, kept apart;
// in fit mode the factor follows the window size. Scrolling is kept in
// display pixels of the zoomed image ("content"). Only the visible part is
// rendered, into a 32-bit DIB section that is kept until the picture
// changes (bitmap, Refresh, zoom, scroll or size), so a repaint is a blit.
// A picture that is the partner's picture changed in a few image rows (the
// preview after an effect) is made from the partner's drawing with only
// the view rows those rows fall in drawn again, and only the view rows
// that came out different are painted (KSM_VIEW_REFRESHROWS).
// A partner viewer takes over every zoom and scroll change, so both always
// show the same part at the same zoom. The record is checked before every
// render (viewer_render.h): an unusable bitmap shows nothing.

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/view_region_settings.h"
#include "controls/viewer_render.h"
#include "mfc/perf_clock.h"
#include "processing/scale_view.h"

#include "controls/control_windows.h"

namespace {

// The zoom ladder of ZoomIn / ZoomOut.
constexpr double kLadder[] = {0.02, 0.03,  0.05, 0.0625, 1.0 / 12, 0.1, 0.125, 1.0 / 6, 0.2, 0.25, 1.0 / 3,
                              0.5,  2.0 / 3, 0.75, 1.0,  1.5,  2.0, 3.0,   4.0,     6.0, 8.0,  12.0,   16.0};
// The limits reach past both ends of the ladder (0.02 and 16), because a fitted picture or a
// factor set by message need not be one of its steps.
constexpr double kMinFactor = 0.001;
constexpr double kMaxFactor = 32.0;
constexpr int kLineStep96 = 20;  // pixels per scroll line at 96 DPI

// Scaled at the call, so a line is 20 pixels at 96 DPI and 30 at 144.
int LineStep() { return KsScaleForDpi(kLineStep96); }

// Above this share of the view rows, a partly changed picture is drawn
// whole rather than row by row (each row's own call sets up its spans).
constexpr int kRowByRowMostRows = 4;  // at most one row in four

// One axis: the visible content span [c0, c1) of a view `view` wide with the
// content `content` wide scrolled to `scroll` gives the source span
// [s0, s1), its block [d0, d1) in content coordinates and the offset of the
// content in the client area.
struct AxisSpan {
    // Equal ends mean that nothing of this axis is visible; Render checks for that.
    int s0 = 0, s1 = 0;
    LONG d0 = 0, d1 = 0;
    LONG offset = 0;
};

// Where the visible part of the image is drawn: its image span on each
// axis, the size of the block and the block in client coordinates.
struct BlockGeometry {
    AxisSpan x, y;
    int dw = 0, dh = 0;
    RECT block = {0, 0, 0, 0};
    bool Empty() const { return x.s1 <= x.s0 || y.s1 <= y.s0 || dw <= 0 || dh <= 0; }
    bool SameAs(const BlockGeometry &o) const {
        return x.s0 == o.x.s0 && x.s1 == o.x.s1 && y.s0 == o.y.s0 && y.s1 == o.y.s1 && dw == o.dw && dh == o.dh &&
               EqualRect(&block, &o.block);
    }
};

struct ViewerState {
    HWND self = nullptr;
    const struct_VORX_Bitmap *bitmap = nullptr;  // borrowed
    const ks::LayeredPage *layered = nullptr;    // borrowed; drawn when its base has pixels
    struct_VORX_Bitmap record = {};              // checked copy of *bitmap
    bool drawLayered = false;
    bool drawable = false;
    KsZoomMode mode = KsZoomMode::kFit;
    double factor = 1.0;
    POINT scroll = {0, 0};
    SIZE content = {0, 0};  // the zoomed image in display pixels
    HWND partner = nullptr;
    bool syncing = false;   // taking a state from the partner
    bool layingOut = false;
    std::wstring message;
    bool panTool = false;
    bool panning = false;
    POINT panStart = {0, 0};
    POINT panScroll = {0, 0};
    int wheelRest = 0;
    VIEWREGIONSETTINGS regionSettings = {};
    HFONT font = nullptr;
    // Render cache.
    HBITMAP dib = nullptr;
    uint8_t *dibBits = nullptr;
    int dibWidth = 0, dibHeight = 0;
    bool renderValid = false;
    RECT block = {0, 0, 0, 0};  // where the rendered pixels go, client coordinates
    BlockGeometry drawn;        // what the DIB holds, while renderValid
    std::vector<uint8_t> scratch;
    std::vector<uint8_t> fresh;      // rows drawn anew before they are compared
    std::vector<uint8_t> redrawRow;  // per view row: shows changed image rows
    double lastRenderMs = 0.0;
    double lastPaintMs = 0.0;
    LONGLONG firstImagePaint = 0;

    // The DIB section is the one GDI object owned here. The font belongs to whoever sent
    // WM_SETFONT.
    ~ViewerState() {
        if (dib) DeleteObject(dib);
    }
};

double ClampFactor(double f) {
    // Written as a negation so that NaN, which fails every comparison, also ends up as 1.0 along
    // with zero and negative values.
    if (!(f > 0.0)) return 1.0;
    return std::min(kMaxFactor, std::max(kMinFactor, f));
}

bool HasImage(const ViewerState &st) { return st.drawable; }

// The client area the scroll bars may take from: the client rectangle with
// the bars currently shown given back.
SIZE FullArea(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The style bits tell which bars are showing now. With a 17 pixel bar, a client width of 783
    // gives back 800.
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    SIZE s = {rc.right, rc.bottom};
    if (style & WS_VSCROLL) s.cx += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) s.cy += GetSystemMetrics(SM_CYHSCROLL);
    return s;
}

SIZE ViewArea(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return SIZE{rc.right, rc.bottom};
}

LONG Scaled(int pixels, double factor) {
    // Rounds halves up: 3 pixels at 0.5 give 1.5 and become 2. The result is at least 1, so a tiny
    // picture keeps a visible size, and the cap of 1e9 keeps the cast inside a LONG.
    const double v = std::floor(pixels * factor + 0.5);
    return v < 1.0 ? 1 : static_cast<LONG>(std::min(v, 1e9));
}

void ClampScroll(ViewerState &st) {
    const SIZE view = ViewArea(st.self);
    // The upper limit is negative when the content is smaller than the view, so the outer max must
    // come last. Content 500 in a view of 800 gives -300, then 0.
    st.scroll.x = std::max<LONG>(0, std::min<LONG>(st.scroll.x, st.content.cx - view.cx));
    st.scroll.y = std::max<LONG>(0, std::min<LONG>(st.scroll.y, st.content.cy - view.cy));
}

void UpdateScrollBars(ViewerState &st, bool needH, bool needV) {
    st.layingOut = true;
    // The bars go first because they shrink the client area; the clamp and the page sizes below
    // need the view as it is afterwards.
    ShowScrollBar(st.self, SB_HORZ, needH);
    ShowScrollBar(st.self, SB_VERT, needV);
    const SIZE view = ViewArea(st.self);
    ClampScroll(st);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (needH) {
        si.nMin = 0;
        // The range is inclusive and the last reachable position is nMax - nPage + 1. For content
        // 1000 and a page of 300 that is 700, the same limit that ClampScroll uses.
        si.nMax = st.content.cx - 1;
        si.nPage = static_cast<UINT>(view.cx);
        si.nPos = st.scroll.x;
        SetScrollInfo(st.self, SB_HORZ, &si, TRUE);
    }
    if (needV) {
        si.nMin = 0;
        si.nMax = st.content.cy - 1;
        si.nPage = static_cast<UINT>(view.cy);
        si.nPos = st.scroll.y;
        SetScrollInfo(st.self, SB_VERT, &si, TRUE);
    }
    st.layingOut = false;
}

// Recomputes the factor (fit mode), the content size and the scroll bars.
void Layout(ViewerState &st) {
    st.renderValid = false;
    InvalidateRect(st.self, nullptr, FALSE);
    if (!HasImage(st)) {
        st.content = SIZE{0, 0};
        st.scroll = POINT{0, 0};
        UpdateScrollBars(st, false, false);
        return;
    }
    // Measured without the bars, so the outcome does not depend on which bars happen to be
    // showing. Using the current client area could make bars appear and vanish in turn.
    const SIZE full = FullArea(st.self);
    const int w = st.record.nWidth, h = st.record.nHeight;
    if (st.mode == KsZoomMode::kFit) {
        // An empty window, as when minimized, keeps the previous factor. Otherwise the tighter
        // axis decides: 1000 x 500 in 400 x 300 gives min(0.4, 0.6) = 0.4.
        if (full.cx > 0 && full.cy > 0)
            st.factor = ClampFactor(std::min(static_cast<double>(full.cx) / w, static_cast<double>(full.cy) / h));
    } else if (st.mode == KsZoomMode::kActual) {
        st.factor = 1.0;
    }
    st.content = SIZE{Scaled(w, st.factor), Scaled(h, st.factor)};
    if (st.mode == KsZoomMode::kFit) {
        // The fit factor can round one axis a pixel over the area.
        st.content.cx = std::min(st.content.cx, std::max<LONG>(1, full.cx));
        st.content.cy = std::min(st.content.cy, std::max<LONG>(1, full.cy));
    }
    const int barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    bool needH = st.content.cx > full.cx, needV = st.content.cy > full.cy;
    // A bar on one axis takes room from the other. With an area of 400 x 300, content of 500 x 290
    // and bars of 17, the horizontal bar leaves 283 rows, so the vertical one is needed too.
    if (needH && !needV) needV = st.content.cy > full.cy - barH;
    if (needV && !needH) needH = st.content.cx > full.cx - barW;
    UpdateScrollBars(st, needH, needV);
}

// The image point (in image pixels) at the centre of the view.
void CenterPoint(const ViewerState &st, double *ix, double *iy) {
    const SIZE view = ViewArea(st.self);
    // Content that fits is drawn centred, so its own middle is at the centre of the view;
    // otherwise the centre lies half a view past the scroll position.
    const double cx = st.content.cx > view.cx ? st.scroll.x + view.cx / 2.0 : st.content.cx / 2.0;
    const double cy = st.content.cy > view.cy ? st.scroll.y + view.cy / 2.0 : st.content.cy / 2.0;
    *ix = cx / st.factor;
    *iy = cy / st.factor;
}

void SyncPartner(ViewerState &st) {
    // A viewer that is taking over its partner's state sends nothing back, which ends the exchange
    // after one message.
    if (st.syncing || !st.partner || !IsWindow(st.partner)) return;
    // A local is enough here, since SendMessage returns after the partner has handled it.
    KsViewState vs = {st.mode, st.factor, st.scroll};
    SendMessageW(st.partner, KSM_VIEW_SYNC, 0, reinterpret_cast<LPARAM>(&vs));
}

// Changes the zoom around the centre of the view. The image point there is read with the old
// factor and scroll, Layout brings in the new ones, and the scroll is then set to put that point
// back. With a view of 400, scroll 300 and factor 1 the point is 500; at factor 2 the scroll
// becomes 1000 - 200 = 800.
void SetZoom(ViewerState &st, KsZoomMode mode, double factor) {
    double ix = 0, iy = 0;
    const bool keep = HasImage(st) && st.content.cx > 0;
    if (keep) CenterPoint(st, &ix, &iy);
    st.mode = mode;
    if (mode == KsZoomMode::kCustom) st.factor = ClampFactor(factor);
    Layout(st);
    if (keep) {
        // Read again because Layout may have shown or hidden a bar.
        const SIZE view = ViewArea(st.self);
        st.scroll.x = static_cast<LONG>(std::lround(ix * st.factor - view.cx / 2.0));
        st.scroll.y = static_cast<LONG>(std::lround(iy * st.factor - view.cy / 2.0));
        // Clamps the new scroll and moves the thumbs. Layout has already settled which bars are
        // needed, so they are passed on as they stand.
        UpdateScrollBars(st, (GetWindowLongW(st.self, GWL_STYLE) & WS_HSCROLL) != 0,
                         (GetWindowLongW(st.self, GWL_STYLE) & WS_VSCROLL) != 0);
    }
    SyncPartner(st);
}

// Callers may pass positions outside the content; the clamp here brings them back. The partner is
// told even when nothing moved, and clamps to its own view.
void ScrollTo(ViewerState &st, LONG x, LONG y) {
    const POINT before = st.scroll;
    st.scroll = POINT{x, y};
    ClampScroll(st);
    if (st.scroll.x != before.x) SetScrollPos(st.self, SB_HORZ, st.scroll.x, TRUE);
    if (st.scroll.y != before.y) SetScrollPos(st.self, SB_VERT, st.scroll.y, TRUE);
    if (st.scroll.x != before.x || st.scroll.y != before.y) {
        st.renderValid = false;
        InvalidateRect(st.self, nullptr, FALSE);
    }
    SyncPartner(st);
}

// Relies on the ladder being in ascending order: zooming in takes the first larger step, zooming
// out the last smaller one. From 0.4 that is 0.5 or 1/3. The 1.0001 margin keeps a factor that
// equals a step, save for rounding, from landing on the same step again. Past either end the
// factor stays as it is, but the mode still becomes custom.
void Zoomstep(ViewerState &st, bool in) {
    const double f = st.factor;
    double next = f;
    if (in) {
        for (double step : kLadder)
            if (step > f * 1.0001) { next = step; break; }
    } else {
        for (double step : kLadder)
            if (step < f / 1.0001) next = step;
    }
    SetZoom(st, KsZoomMode::kCustom, next);
}

// What is to be drawn: the layered page while its base has pixels (its
// size then stands in the record), else the checked record.
void ReadSource(ViewerState &st) {
    st.drawLayered = st.layered != nullptr && st.layered->base.bits != nullptr && st.layered->base.width > 0 &&
                     st.layered->base.height > 0;
    if (st.drawLayered) {
        st.record = struct_VORX_Bitmap{};
        st.record.nWidth = st.layered->base.width;
        st.record.nHeight = st.layered->base.height;
        st.drawable = true;
        return;
    }
    st.drawable = KsReadDrawableBitmap(st.bitmap, &st.record);
}

// Reads the record again; when its size changed the layout follows.
void Recheck(ViewerState &st) {
    // -1 stands for no picture, so a bitmap that becomes usable or unusable counts as a change of
    // size and gets a new layout.
    const int oldW = st.drawable ? st.record.nWidth : -1, oldH = st.drawable ? st.record.nHeight : -1;
    ReadSource(st);
    const int newW = st.drawable ? st.record.nWidth : -1, newH = st.drawable ? st.record.nHeight : -1;
    if (newW != oldW || newH != oldH) Layout(st);
}

bool EnsureDib(ViewerState &st, int w, int h) {
    // A DIB that is large enough is used again, so scrolling and shrinking the window need no new
    // allocation.
    if (st.dib && w <= st.dibWidth && h <= st.dibHeight) return true;
    if (st.dib) DeleteObject(st.dib);
    st.dib = nullptr;
    st.dibBits = nullptr;
    // Neither side shrinks: holding 800 x 600 and asked for 600 x 700, it allocates 800 x 700.
    const int nw = std::max(w, st.dibWidth), nh = std::max(h, st.dibHeight);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = nw;
    bi.bmiHeader.biHeight = -nh;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    st.dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!st.dib) {
        // With the sizes at zero, the next attempt asks just for what it needs.
        st.dibWidth = st.dibHeight = 0;
        return false;
    }
    st.dibBits = static_cast<uint8_t *>(bits);
    st.dibWidth = nw;
    st.dibHeight = nh;
    return true;
}

AxisSpan SpanOf(int imagePixels, double factor, LONG content, LONG view, LONG scroll) {
    AxisSpan a;
    // Content that fits is centred: 300 in a view of 500 starts at 100. Larger content starts left
    // of or above the client area by the scroll amount.
    a.offset = content <= view ? (view - content) / 2 : -scroll;
    const LONG c0 = std::max<LONG>(0, -a.offset), c1 = std::min<LONG>(content, view - a.offset);
    if (c1 <= c0) return a;
    // The span is widened to whole source pixels, so that they keep their place while scrolling.
    // For 250 pixels at factor 4 (content 1000), a view of 400 scrolled to 250 shows content 250
    // to 650. That is source 62.5 to 162.5, widened to 62 to 163, and the block runs from 248 to
    // 652.
    a.s0 = std::max(0, std::min(imagePixels - 1, static_cast<int>(std::floor(c0 / factor))));
    a.s1 = std::max(a.s0 + 1, std::min(imagePixels, static_cast<int>(std::ceil(c1 / factor))));
    a.d0 = std::min<LONG>(content, static_cast<LONG>(std::floor(a.s0 * factor + 0.5)));
    // The last source pixel ends exactly at the content's edge, so rounding, or the trimming of a
    // fitted size, leaves no gap there.
    a.d1 = a.s1 == imagePixels ? content : std::min<LONG>(content, static_cast<LONG>(std::floor(a.s1 * factor + 0.5)));
    // At small factors both ends can round to the same pixel; the block keeps a width of one.
    if (a.d1 <= a.d0) a.d1 = a.d0 + 1;
    return a;
}

BlockGeometry GeometryOf(const ViewerState &st) {
    BlockGeometry g;
    const SIZE view = ViewArea(st.self);
    g.x = SpanOf(st.record.nWidth, st.factor, st.content.cx, view.cx, st.scroll.x);
    g.y = SpanOf(st.record.nHeight, st.factor, st.content.cy, view.cy, st.scroll.y);
    g.dw = static_cast<int>(g.x.d1 - g.x.d0);
    g.dh = static_cast<int>(g.y.d1 - g.y.d0);
    g.block = RECT{g.x.offset + g.x.d0, g.y.offset + g.y.d0, g.x.offset + g.x.d1, g.y.offset + g.y.d1};
    return g;
}

// Draws the image part (sx, sy, sw, sh) into a dw x dh block of BGRX pixels.
void DrawImagePart(ViewerState &st, int sx, int sy, int sw, int sh, uint8_t *dst, std::ptrdiff_t stride, int dw,
                   int dh) {
    if (st.drawLayered) ks::RenderLayersToBgrx(*st.layered, sx, sy, sw, sh, dst, stride, dw, dh);
    else KsRenderBitmapBlock(st.record, sx, sy, sw, sh, dst, stride, dw, dh, st.scratch);
}

// The image rows [first, last) (of `s`, from the first of the part) that
// view row `r` of a block `d` rows high shows, taken as the renderers take
// them (scale_view.h): drawing that row alone from those image rows gives
// the row of the whole block, bit for bit.
void ImageRowsOfViewRow(int s, int d, int r, int &first, int &last) {
    if (d <= s) {  // shrinking: consecutive spans
        first = static_cast<int>(static_cast<int64_t>(r) * s / d);
        last = static_cast<int>(static_cast<int64_t>(r + 1) * s / d);
    } else {  // enlarging: the row under the centre
        first = static_cast<int>((2 * static_cast<int64_t>(r) + 1) * s / (2 * static_cast<int64_t>(d)));
        last = first + 1;
    }
}

void Render(ViewerState &st) {
    st.renderValid = true;
    st.block = RECT{0, 0, 0, 0};
    Recheck(st);
    if (!HasImage(st)) return;
    const LONGLONG start = ks::PerfCount();
    const BlockGeometry g = GeometryOf(st);
    if (g.Empty() || !EnsureDib(st, g.dw, g.dh)) return;
    GdiFlush();
    const std::ptrdiff_t dibStride = static_cast<std::ptrdiff_t>(st.dibWidth) * 4;
    DrawImagePart(st, g.x.s0, g.y.s0, g.x.s1 - g.x.s0, g.y.s1 - g.y.s0, st.dibBits, dibStride, g.dw, g.dh);
    st.block = g.block;
    st.drawn = g;
    st.lastRenderMs = ks::PerfMsSince(start);
}

bool IsViewer(HWND hwnd) {
    wchar_t cls[32] = {};
    return hwnd != nullptr && GetClassNameW(hwnd, cls, 32) > 0 && lstrcmpW(cls, KS_IMAGEVIEWER_CLASS) == 0;
}

// KSM_VIEW_REFRESHROWS: the picture is that of the viewer `base` except in
// the image rows `rows`. The block is made from the base's drawing, with
// the view rows that show changed image rows drawn again, each on its own
// (or, when they are many, the whole block at once); then only the view
// rows that differ from what this viewer showed are painted again. False,
// with nothing changed, when the base does not show the same part at the
// same zoom.
bool DrawOverBase(ViewerState &st, HWND base, const KsImageRows &rows) {
    // A view the dialog hides draws nothing now; one in a dialog not yet
    // shown (its first preview comes before the dialog appears) does.
    const bool shown = (GetWindowLongW(st.self, GWL_STYLE) & WS_VISIBLE) != 0;
    if (!HasImage(st) || !shown || !IsViewer(base)) return false;
    KsDrawnBlock b{};
    if (SendMessageW(base, KSM_VIEW_GETDRAWN, 0, reinterpret_cast<LPARAM>(&b)) == 0 || b.bits == nullptr) return false;
    const BlockGeometry g = GeometryOf(st);
    if (g.Empty() || b.imageWidth != st.record.nWidth || b.imageHeight != st.record.nHeight || b.sx0 != g.x.s0 ||
        b.sx1 != g.x.s1 || b.sy0 != g.y.s0 || b.sy1 != g.y.s1 || !EqualRect(&b.block, &g.block))
        return false;
    const LONGLONG start = ks::PerfCount();
    const HBITMAP dibBefore = st.dib;
    bool compare = st.renderValid && st.dib != nullptr && st.drawn.SameAs(g);
    if (!EnsureDib(st, g.dw, g.dh)) return false;
    if (st.dib != dibBefore) compare = false;  // a new DIB holds nothing yet
    const int sw = g.x.s1 - g.x.s0, sh = g.y.s1 - g.y.s0;
    const std::size_t rowBytes = static_cast<std::size_t>(g.dw) * 4;
    const std::ptrdiff_t dibStride = static_cast<std::ptrdiff_t>(st.dibWidth) * 4;
    try {
        st.redrawRow.assign(static_cast<std::size_t>(g.dh), 0);
        int redraws = 0;
        int k = 0;  // the first span that may still meet a view row
        for (int r = 0; r < g.dh; ++r) {
            int first = 0, last = 0;
            ImageRowsOfViewRow(sh, g.dh, r, first, last);
            first += g.y.s0;
            last += g.y.s0;
            while (k < rows.count && rows.spans[2 * k + 1] <= first) ++k;  // first never decreases
            if (k < rows.count && rows.spans[2 * k] < last) {
                st.redrawRow[static_cast<std::size_t>(r)] = 1;
                ++redraws;
            }
        }
        const bool whole = redraws > g.dh / kRowByRowMostRows;
        st.fresh.resize(whole ? rowBytes * static_cast<std::size_t>(g.dh) : rowBytes);
        GdiFlush();
        if (whole)
            DrawImagePart(st, g.x.s0, g.y.s0, sw, sh, st.fresh.data(), static_cast<std::ptrdiff_t>(rowBytes), g.dw,
                          g.dh);
        // The view rows that came out different, first to last: painted
        // again as one band (each rectangle invalidated on its own is a
        // call to the window server, and text lines give hundreds).
        int firstDifferent = g.dh, lastDifferent = -1;
        for (int r = 0; r < g.dh; ++r) {
            {
                const uint8_t *row = b.bits + static_cast<std::ptrdiff_t>(r) * b.stride;
                if (st.redrawRow[static_cast<std::size_t>(r)]) {
                    if (whole) {
                        row = st.fresh.data() + static_cast<std::size_t>(r) * rowBytes;
                    } else {
                        int first = 0, last = 0;
                        ImageRowsOfViewRow(sh, g.dh, r, first, last);
                        DrawImagePart(st, g.x.s0, g.y.s0 + first, sw, last - first, st.fresh.data(),
                                      static_cast<std::ptrdiff_t>(rowBytes), g.dw, 1);
                        row = st.fresh.data();
                    }
                }
                uint8_t *out = st.dibBits + static_cast<std::ptrdiff_t>(r) * dibStride;
                if (compare && std::memcmp(out, row, rowBytes) == 0) continue;
                std::memcpy(out, row, rowBytes);
                firstDifferent = std::min(firstDifferent, r);
                lastDifferent = r;
            }
        }
        if (compare && lastDifferent >= firstDifferent) {
            RECT band = {g.block.left, g.block.top + firstDifferent, g.block.right, g.block.top + lastDifferent + 1};
            InvalidateRect(st.self, &band, FALSE);
        }
    } catch (const std::bad_alloc &) {
        return false;  // drawn whole at the next paint
    }
    if (!compare) InvalidateRect(st.self, nullptr, FALSE);
    st.renderValid = true;
    st.block = g.block;
    st.drawn = g;
    st.lastRenderMs = ks::PerfMsSince(start);
    return true;
}

void DrawMessage(const ViewerState &st, HDC dc, const RECT &client) {
    if (st.message.empty()) return;
    HFONT font = st.font ? st.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT text = {0, 0, 0, 0};
    DrawTextW(dc, st.message.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The box adds 6 pixels at each side and 4 above and below the measured text, but stays 4
    // narrower than the client area. Text that no longer fits ends in an ellipsis.
    const int w = std::min<LONG>(text.right + 12, client.right - 4), h = text.bottom + 8;
    RECT box = {(client.right - w) / 2, (client.bottom - h) / 2, 0, 0};
    box.right = box.left + w;
    box.bottom = box.top + h;
    FillRect(dc, &box, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT inner = box;
    InflateRect(&inner, -4, -2);
    DrawTextW(dc, st.message.c_str(), -1, &inner,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
}

void PaintTo(ViewerState &st, HDC dc) {
    const LONGLONG start = ks::PerfCount();
    if (!st.renderValid) Render(st);
    RECT client;
    GetClientRect(st.self, &client);
    const bool haveBlock = st.dib && st.block.right > st.block.left && st.block.bottom > st.block.top;
    const int saved = SaveDC(dc);
    if (haveBlock) ExcludeClipRect(dc, st.block.left, st.block.top, st.block.right, st.block.bottom);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RestoreDC(dc, saved);
    if (haveBlock) {
        HDC mem = CreateCompatibleDC(dc);
        if (mem) {
            HGDIOBJ old = SelectObject(mem, st.dib);
            BitBlt(dc, st.block.left, st.block.top, st.block.right - st.block.left, st.block.bottom - st.block.top,
                   mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    }
    DrawMessage(st, dc, client);
    if (haveBlock && st.firstImagePaint == 0) st.firstImagePaint = ks::PerfCount();
    st.lastPaintMs = ks::PerfMsSince(start);
}

void OnScroll(ViewerState &st, int bar, UINT code) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // SIF_ALL also fetches nTrackPos, the full 32-bit thumb position; the scroll message itself
    // carries just 16 bits of it.
    GetScrollInfo(st.self, bar, &si);
    LONG pos = bar == SB_HORZ ? st.scroll.x : st.scroll.y;
    const LONG page = static_cast<LONG>(si.nPage);
    switch (code) {
    case SB_LINEUP: pos -= LineStep(); break;
    case SB_LINEDOWN: pos += LineStep(); break;
    // A page keeps one line of the old view in sight, but moves at least a line. At 96 DPI a page
    // of 300 moves 280, and a page of 30 moves 20.
    case SB_PAGEUP: pos -= std::max<LONG>(LineStep(), page - LineStep()); break;
    case SB_PAGEDOWN: pos += std::max<LONG>(LineStep(), page - LineStep()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // Lies beyond the last valid position; ScrollTo brings it back.
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
    }
    if (bar == SB_HORZ) ScrollTo(st, pos, st.scroll.y);
    else ScrollTo(st, st.scroll.x, pos);
}

// The halves are signed: during a captured drag the mouse can be left of or above the window, and
// -5 would otherwise read as 65531.
POINT PointOf(LPARAM lp) { return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}; }

// Links or unlinks two viewers. The call from outside is reciprocal: it releases the former
// partner and links the new one back. Those messages carry lParam 1, which makes the receiver
// change just its own side and not answer.
void SetPartner(ViewerState &st, HWND partner, bool reciprocal) {
    // A viewer paired with itself would send its state to itself, so this counts as no partner.
    if (partner == st.self) partner = nullptr;
    HWND old = st.partner;
    st.partner = partner;
    if (!reciprocal) return;
    if (old && old != partner && IsWindow(old)) SendMessageW(old, KSM_VIEW_SETPARTNER, 0, 1);
    if (partner && IsWindow(partner)) {
        SendMessageW(partner, KSM_VIEW_SETPARTNER, reinterpret_cast<WPARAM>(st.self), 1);
        SyncPartner(st);  // the partner starts from this viewer's zoom and scroll
    }
}

LRESULT HandleMessage(ViewerState &st, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const auto draw = [&st](HDC dc) { PaintTo(st, dc); };
    LRESULT drawn = 0;
    if (KsSelfDrawMessage(hwnd, msg, wp, draw, draw, drawn)) return drawn;
    switch (msg) {
    case WM_SIZE:
        if (!st.layingOut) Layout(st);
        return 0;
    case WM_HSCROLL:
        OnScroll(st, SB_HORZ, LOWORD(wp));
        return 0;
    case WM_VSCROLL:
        OnScroll(st, SB_VERT, LOWORD(wp));
        return 0;
    case WM_MOUSEWHEEL: {
        const int delta = static_cast<short>(HIWORD(wp));
        if (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) {
            Zoomstep(st, delta > 0);
            return 0;
        }
        st.wheelRest += delta;
        const int notches = st.wheelRest / WHEEL_DELTA;
        st.wheelRest -= notches * WHEEL_DELTA;
        const LONG by = -notches * 3 * LineStep();
        if (GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) ScrollTo(st, st.scroll.x + by, st.scroll.y);
        else ScrollTo(st, st.scroll.x, st.scroll.y + by);
        return 0;
    }
    case WM_MOUSEHWHEEL: {
        const int delta = static_cast<short>(HIWORD(wp));
        ScrollTo(st, st.scroll.x + delta * 3 * LineStep() / WHEEL_DELTA, st.scroll.y);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        if (st.panTool) {
            st.panning = true;
            st.panStart = PointOf(lp);
            st.panScroll = st.scroll;
            SetCapture(hwnd);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (st.panning) {
            const POINT p = PointOf(lp);
            ScrollTo(st, st.panScroll.x - (p.x - st.panStart.x), st.panScroll.y - (p.y - st.panStart.y));
        }
        return 0;
    case WM_LBUTTONUP:
        if (st.panning) {
            st.panning = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        st.panning = false;
        return 0;
    case WM_SETCURSOR:
        if (st.panTool && LOWORD(lp) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        switch (wp) {
        case VK_LEFT: ScrollTo(st, st.scroll.x - LineStep(), st.scroll.y); return 0;
        case VK_RIGHT: ScrollTo(st, st.scroll.x + LineStep(), st.scroll.y); return 0;
        case VK_UP: ScrollTo(st, st.scroll.x, st.scroll.y - LineStep()); return 0;
        case VK_DOWN: ScrollTo(st, st.scroll.x, st.scroll.y + LineStep()); return 0;
        case VK_PRIOR: OnScroll(st, SB_VERT, SB_PAGEUP); return 0;
        case VK_NEXT: OnScroll(st, SB_VERT, SB_PAGEDOWN); return 0;
        case VK_HOME: ScrollTo(st, 0, 0); return 0;
        case VK_END: ScrollTo(st, st.content.cx, st.content.cy); return 0;
        default: break;
        }
        break;
    case WM_SETFONT:
        st.font = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st.font);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case KSM_VIEW_SETBITMAP: {
        const auto *bitmap = reinterpret_cast<const struct_VORX_Bitmap *>(lp);
        const auto *layered = bitmap != nullptr ? reinterpret_cast<const ks::LayeredPage *>(wp) : nullptr;
        if (bitmap != nullptr && bitmap == st.bitmap && layered == st.layered && st.drawable) {
            // The same picture again (every preview refresh): the layout
            // follows only a change of size, as after KSM_VIEW_REFRESH.
            Recheck(st);
            st.renderValid = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            return st.drawable ? 1 : 0;
        }
        st.bitmap = bitmap;
        st.layered = layered;
        ReadSource(st);
        Layout(st);
        return st.drawable ? 1 : 0;
    }
    case KSM_VIEW_REFRESH:
        Recheck(st);
        st.renderValid = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return st.drawable ? 1 : 0;
    case KSM_VIEW_REFRESHROWS: {
        Recheck(st);
        const auto *rows = reinterpret_cast<const KsImageRows *>(lp);
        const bool usable = rows != nullptr && rows->count >= 0 && (rows->count == 0 || rows->spans != nullptr);
        HWND base = reinterpret_cast<HWND>(wp);
        if (!usable || base == hwnd || !DrawOverBase(st, base, *rows)) {
            st.renderValid = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return st.drawable ? 1 : 0;
    }
    case KSM_VIEW_GETDRAWN: {
        auto *out = reinterpret_cast<KsDrawnBlock *>(lp);
        if (out == nullptr) return 0;
        if (!st.renderValid) Render(st);
        if (!HasImage(st) || st.dib == nullptr || IsRectEmpty(&st.block)) return 0;
        GdiFlush();
        *out = KsDrawnBlock{st.dibBits, static_cast<std::ptrdiff_t>(st.dibWidth) * 4, st.record.nWidth,
                            st.record.nHeight, st.drawn.x.s0, st.drawn.x.s1, st.drawn.y.s0, st.drawn.y.s1, st.block};
        return 1;
    }
    case KSM_VIEW_SETMESSAGE: {
        std::wstring text = lp ? reinterpret_cast<const wchar_t *>(lp) : L"";
        const size_t nl = text.find_first_of(L"\r\n");
        if (nl != std::wstring::npos) text.resize(nl);
        // Every refresh sets its message (mostly none): the same one again
        // paints nothing.
        if (text != st.message) {
            st.message.swap(text);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case KSM_VIEW_SETPARTNER:
        SetPartner(st, reinterpret_cast<HWND>(wp), lp == 0);
        return 0;
    case KSM_VIEW_SETZOOMMODE: {
        const auto mode = static_cast<KsZoomMode>(wp);
        if (mode != KsZoomMode::kFit && mode != KsZoomMode::kActual && mode != KsZoomMode::kCustom) return 0;
        SetZoom(st, mode, st.factor);
        return 1;
    }
    case KSM_VIEW_GETZOOMMODE:
        return static_cast<LRESULT>(st.mode);
    case KSM_VIEW_GETZOOMFACTOR:
        if (lp) *reinterpret_cast<double *>(lp) = st.factor;
        return 0;
    case KSM_VIEW_SETZOOMFACTOR:
        if (lp) SetZoom(st, KsZoomMode::kCustom, *reinterpret_cast<const double *>(lp));
        return 0;
    case KSM_VIEW_ZOOMSTEP:
        Zoomstep(st, wp != 0);
        return 0;
    case KSM_VIEW_SETPANTOOL:
        st.panTool = wp != 0;
        if (!st.panTool && st.panning) ReleaseCapture();
        return 0;
    case KSM_VIEW_GETSTATE:
        if (lp) *reinterpret_cast<KsViewState *>(lp) = KsViewState{st.mode, st.factor, st.scroll};
        return 0;
    case KSM_VIEW_SETSCROLL:
        if (lp) {
            const POINT p = *reinterpret_cast<const POINT *>(lp);
            ScrollTo(st, p.x, p.y);
        }
        return 0;
    case KSM_VIEW_SYNC: {
        const auto *vs = reinterpret_cast<const KsViewState *>(lp);
        if (!vs || st.syncing) return 0;
        st.syncing = true;
        st.mode = vs->mode;
        if (vs->mode == KsZoomMode::kCustom) st.factor = ClampFactor(vs->factor);
        Layout(st);
        ScrollTo(st, vs->scroll.x, vs->scroll.y);
        st.syncing = false;
        return 0;
    }
    case KSM_VIEW_SETREGIONSETTINGS:
        if (lp) st.regionSettings = *reinterpret_cast<const VIEWREGIONSETTINGS *>(lp);
        return 1;
    case KSM_VIEW_GETRENDERTIME:
        if (lp) *reinterpret_cast<double *>(lp) = st.lastRenderMs;
        return 0;
    case KSM_VIEW_GETPAINTTIME:
        if (lp) *reinterpret_cast<double *>(lp) = st.lastPaintMs;
        return 0;
    case KSM_VIEW_GETFIRSTPAINT:
        if (lp) *reinterpret_cast<LONGLONG *>(lp) = st.firstImagePaint;
        return 0;
    case WM_NCDESTROY:
        if (st.partner && IsWindow(st.partner)) SendMessageW(st.partner, KSM_VIEW_SETPARTNER, 0, 1);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK KsImageViewerWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return KsControlWndProc<ViewerState>(hwnd, msg, wp, lp, [](ViewerState *st, HWND w, UINT m, WPARAM p, LPARAM q) {
        return HandleMessage(*st, w, m, p, q);
    });
}
