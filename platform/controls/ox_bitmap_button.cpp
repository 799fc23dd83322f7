// ox_bitmap_button.cpp - COXBitmapButton.
#include "controls/ox_bitmap_button.h"

// Repaints after every change of state; FALSE means no window or previously enabled.
BOOL COXBitmapButton::EnableWindow(BOOL enable) {
    if (!m_hWnd) return FALSE;
    const BOOL wasDisabled = ::EnableWindow(m_hWnd, enable);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return wasDisabled;
}
