// afx_types.h - CPoint, CSize and CRect: POINT, SIZE and RECT with the
// handful of helpers the dialogs and controls use.
#pragma once

#include <windows.h>

// Adds constructors, comparisons and geometry helpers to the Win32 POINT, SIZE and RECT structures
// without adding any data, so the objects can go straight to Win32 calls. The rectangle helpers
// share one half-open convention, in which right and bottom lie just outside, and hand back sizes
// and points as the two smaller classes. Constructors and setters store the edges as given, even
// when reversed.
class CPoint : public POINT {
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int px, int py) { x = px; y = py; }
    CPoint(POINT p) { x = p.x; y = p.y; }
    // From the packed coordinates of a mouse message's lParam.
    explicit CPoint(LPARAM lp) {
        // The casts to short keep the sign, since coordinates can be negative on monitors left of
        // or above the primary one: an lParam of 0x0005FFFE gives x = -2, y = 5.
        x = static_cast<short>(LOWORD(static_cast<DWORD>(lp)));
        y = static_cast<short>(HIWORD(static_cast<DWORD>(lp)));
    }
    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(const POINT &o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT &o) const { return !(*this == o); }
};

class CSize : public SIZE {
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int w, int h) { cx = w; cy = h; }
    CSize(SIZE s) { cx = s.cx; cy = s.cy; }
    bool operator==(const SIZE &o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    CRect() { SetRectEmpty(); }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT &r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
    CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    // Both sides move, so the width grows by 2 * dx: edges 10 and 20 with dx = 3 become 7 and 23,
    // width 16.
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // The :: is needed because the member hides the Win32 function of the same name. Without
    // overlap the result is an empty rectangle and FALSE.
    BOOL IntersectRect(const RECT &a, const RECT &b) { return ::IntersectRect(this, &a, &b); }
    BOOL UnionRect(const RECT &a, const RECT &b) { return ::UnionRect(this, &a, &b); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const RECT &o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RECT &o) const { return !(*this == o); }
};
