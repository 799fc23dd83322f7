// gdi.h - owning wrappers of GDI objects: CGdiObject and its kinds CBrush,
// CPen, CFont, CBitmap, CRgn, CPalette.
//
// Each owns its handle (DeleteObject in the destructor), is movable and not
// copyable; Attach takes ownership of a handle, Detach gives it up.
#pragma once

#include <windows.h>

#include <utility>

class CGdiObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject &) = delete;
    CGdiObject &operator=(const CGdiObject &) = delete;
    CGdiObject(CGdiObject &&o) noexcept : m_hObject(std::exchange(o.m_hObject, nullptr)) {}
    CGdiObject &operator=(CGdiObject &&o) noexcept {
        if (this != &o) {
            DeleteObject();
            m_hObject = std::exchange(o.m_hObject, nullptr);
        }
        return *this;
    }

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Takes ownership; FALSE when this object holds a handle already.
    BOOL Attach(HGDIOBJ obj) {
        if (m_hObject != nullptr) return FALSE;
        m_hObject = obj;
        return obj != nullptr;
    }
    HGDIOBJ Detach() { return std::exchange(m_hObject, nullptr); }
    BOOL DeleteObject() {
        if (m_hObject == nullptr) return FALSE;
        return ::DeleteObject(std::exchange(m_hObject, nullptr));
    }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(HDC dc, int w, int h) { return Attach(::CreateCompatibleBitmap(dc, w, h)); }
    // A top-down 32-bit DIB section of w x h pixels; *bits receives the
    // pixel memory (rows of 4 * w bytes), owned by the bitmap.
    BOOL CreateDib32(int w, int h, void **bits) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        return Attach(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0));
    }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    // This region becomes `a` combined with `b` (RGN_AND, RGN_OR, ...);
    // an empty object gets a fresh region first.
    int CombineRgn(HRGN a, HRGN b, int mode) {
        if (m_hObject == nullptr) CreateRectRgn(0, 0, 0, 0);
        return ::CombineRgn(*this, a, b, mode);
    }
    // A copy of `src` (RGN_COPY).
    int CopyRgn(HRGN src) { return CombineRgn(src, nullptr, RGN_COPY); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE *lp) { return Attach(::CreatePalette(lp)); }
    BOOL CreateHalftonePalette(HDC dc) { return Attach(::CreateHalftonePalette(dc)); }
    int GetEntryCount() const {
        WORD n = 0;
        if (m_hObject == nullptr || ::GetObjectW(m_hObject, sizeof n, &n) == 0) return 0;
        return n;
    }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY *entries) const {
        return ::GetPaletteEntries(*this, start, count, entries);
    }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};
