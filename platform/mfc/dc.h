// dc.h - device contexts: CDC (a non-owning wrapper with the drawing calls
// the controls use), the owning CPaintDC, CClientDC and CMemDC, and
// CSelectObject, which selects a GDI object for one scope.
#pragma once

#include <windows.h>

#include "afx_types.h"

class CWnd;

// Non-owning: wraps an HDC someone else releases. Owning kinds below.
class CDC {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    explicit CDC(HDC dc) : m_hDC(dc) {}
    virtual ~CDC() = default;
    CDC(const CDC &) = delete;
    CDC &operator=(const CDC &) = delete;

    operator HDC() const { return m_hDC; }
    void Attach(HDC dc) { m_hDC = dc; }
    HDC Detach() { HDC d = m_hDC; m_hDC = nullptr; return d; }

    HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    void FillSolidRect(const RECT &rc, COLORREF c) {
        const COLORREF old = ::SetBkColor(m_hDC, c);
        ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        ::SetBkColor(m_hDC, old);
    }
    BOOL FillRect(const RECT &rc, HBRUSH brush) { return ::FillRect(m_hDC, &rc, brush) != 0; }
    BOOL FrameRect(const RECT &rc, HBRUSH brush) { return ::FrameRect(m_hDC, &rc, brush) != 0; }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL DrawEdge(RECT &rc, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, &rc, edge, flags); }
    BOOL DrawFocusRect(const RECT &rc) { return ::DrawFocusRect(m_hDC, &rc); }
    int DrawText(const wchar_t *text, int length, RECT &rc, UINT format) {
        return ::DrawTextW(m_hDC, text, length, &rc, format);
    }
    BOOL BitBlt(int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, src, sx, sy, rop);
    }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
};

// BeginPaint / EndPaint for one WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd *wnd);
    explicit CPaintDC(HWND wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND hwnd_;
};

// GetDC / ReleaseDC of a window's client area.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd *wnd);
    explicit CClientDC(HWND wnd);
    ~CClientDC() override;

private:
    HWND hwnd_;
};

// A memory DC compatible with `reference` (null: the screen); deleted with
// the object.
class CMemDC : public CDC {
public:
    explicit CMemDC(HDC reference) { m_hDC = ::CreateCompatibleDC(reference); }
    ~CMemDC() override { if (m_hDC) ::DeleteDC(m_hDC); }
};

// Selects `obj` into `dc` and selects the previous object back when the
// scope ends. Does not own `obj`.
class CSelectObject {
public:
    CSelectObject(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj != nullptr ? ::SelectObject(dc, obj) : nullptr) {}
    ~CSelectObject() { if (old_ != nullptr && old_ != HGDI_ERROR) ::SelectObject(dc_, old_); }
    CSelectObject(const CSelectObject &) = delete;
    CSelectObject &operator=(const CSelectObject &) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};
