// toolbar_glyphs.cpp - draws the zoom toolbar's images.
//
// Each glyph is drawn on a 16-unit grid scaled to the button size, in the
// system's button text colour, onto a magenta background that becomes the
// mask.
#include "toolbar_glyphs.h"

#include "mfc/dc.h"
#include "mfc/gdi.h"

namespace {

// Builds the image list for the zoom toolbar. KsCreateZoomGlyphs draws all glyphs side by side
// into one bitmap, DrawGlyph composes each from the lines, boxes and rings of GlyphPainter, and
// the finished strip is cut into masked images. The glyph number is both the cell in the strip and
// the image index the toolbar buttons use. The caller owns the returned list; null means that a
// step failed.
constexpr COLORREF kMaskColor = RGB(255, 0, 255);

class GlyphPainter {
public:
    // From 24 pixels upwards the pen is two pixels wide, so lines keep their weight beside the
    // boxes, which scale by themselves.
    GlyphPainter(HDC dc, int size, COLORREF ink) : dc_(dc), size_(size), pen_(PS_SOLID, size >= 24 ? 2 : 1, ink), brush_(ink) {}
    // The division rounds down: at size 24, unit 3 becomes 72 / 16 = 4, and unit 16 is exactly the
    // full size.
    int U(int v) const { return v * size_ / 16; }  // grid unit to pixels
    void Line(int x0, int y0, int x1, int y1, int ox) {
        CSelectObject p(dc_, pen_);
        MoveToEx(dc_, ox + U(x0), U(y0), nullptr);
        LineTo(dc_, ox + U(x1), U(y1));
    }
    // FillRect leaves out the right and bottom edges, so at size 16 a box from 3 to 5 is two
    // pixels wide.
    void Box(int l, int t, int r, int b, int ox) {
        RECT rc{ox + U(l), U(t), ox + U(r), U(b)};
        FillRect(dc_, &rc, brush_);
    }
    void Ring(int l, int t, int r, int b, int ox) {
        CSelectObject p(dc_, pen_);
        // The null brush leaves the inside of the ring in the mask colour, so it turns
        // transparent.
        CSelectObject nb(dc_, GetStockObject(NULL_BRUSH));
        Ellipse(dc_, ox + U(l), U(t), ox + U(r), U(b));
    }

private:
    HDC dc_;
    int size_;
    CPen pen_;
    CBrush brush_;
};

void DrawGlyph(GlyphPainter &g, int glyph, int ox) {
    switch (glyph) {
    case kGlyphActualSize:  // "1:1"
        g.Box(3, 3, 5, 13, ox);
        g.Box(7, 5, 9, 7, ox);
        g.Box(7, 9, 9, 11, ox);
        g.Box(11, 3, 13, 13, ox);
        break;
    case kGlyphZoomToFit:  // a frame with arrows out to its corners
        // LineTo omits its end pixel with a one-pixel pen; going round in a loop lets each line
        // fill the corner left by the one before.
        g.Line(1, 1, 15, 1, ox);
        g.Line(15, 1, 15, 15, ox);
        g.Line(15, 15, 1, 15, ox);
        g.Line(1, 15, 1, 1, ox);
        g.Line(4, 4, 12, 12, ox);
        g.Line(12, 4, 4, 12, ox);
        g.Box(3, 3, 6, 5, ox);
        g.Box(10, 3, 13, 5, ox);
        g.Box(3, 11, 6, 13, ox);
        g.Box(10, 11, 13, 13, ox);
        break;
    case kGlyphZoomIn:
    case kGlyphZoomOut:  // a magnifier with plus or minus
        g.Ring(1, 1, 11, 11, ox);
        g.Line(9, 9, 15, 15, ox);
        // A second line beside the first thickens the handle.
        g.Line(10, 9, 15, 14, ox);
        g.Box(3, 5, 9, 7, ox);
        if (glyph == kGlyphZoomIn) g.Box(5, 3, 7, 9, ox);
        break;
    case kGlyphPan:  // four arrows
        g.Box(7, 2, 9, 14, ox);
        g.Box(2, 7, 14, 9, ox);
        g.Line(5, 4, 8, 1, ox);
        g.Line(8, 1, 11, 4, ox);
        g.Line(5, 12, 8, 15, ox);
        g.Line(8, 15, 11, 12, ox);
        g.Line(4, 5, 1, 8, ox);
        g.Line(1, 8, 4, 11, ox);
        g.Line(12, 5, 15, 8, ox);
        g.Line(15, 8, 12, 11, ox);
        break;
    default:
        break;
    }
}

}  // namespace

HIMAGELIST KsCreateZoomGlyphs(int size) {
    if (size < 8) size = 8;
    CMemDC dc(nullptr);
    if (dc.m_hDC == nullptr) return nullptr;
    CBitmap strip;
    void *bits = nullptr;
    if (!strip.CreateDib32(size * kGlyphCount, size, &bits)) return nullptr;
    {
        // The inner block ends this selection before ImageList_AddMasked runs, because that call
        // needs a bitmap that is not selected into a DC.
        CSelectObject sel(dc, strip);
        RECT all{0, 0, size * kGlyphCount, size};
        dc.FillSolidRect(all, kMaskColor);
        GlyphPainter painter(dc, size, GetSysColor(COLOR_BTNTEXT));
        // Glyph 3 at size 16 starts at x = 48.
        for (int i = 0; i < kGlyphCount; ++i) DrawGlyph(painter, i, i * size);
    }
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, kGlyphCount, 0);
    if (list == nullptr) return nullptr;
    // The images are copied into the list, so the strip can be freed on return. On failure the
    // list is destroyed here, since the caller gets only null.
    if (ImageList_AddMasked(list, strip, kMaskColor) < 0) {
        ImageList_Destroy(list);
        return nullptr;
    }
    return list;
}
