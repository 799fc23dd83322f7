// ox_bitmap_button.h - COXBitmapButton: the base of the library's
// self-drawn buttons. It draws itself (the owner-drawn template BUTTON's
// WM_DRAWITEM is never needed), so enabling or disabling it must repaint.
#pragma once

#include "mfc/wnd.h"

class COXBitmapButton : public CWnd {
public:
    COXBitmapButton() = default;
    // Enables or disables the button and repaints it (greyed when
    // disabled). Returns the previous state as ::EnableWindow does.
    BOOL EnableWindow(BOOL enable = TRUE);
};
