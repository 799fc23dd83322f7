// ks_general.h - CKsGeneral: layout helpers of the dialog utility library.
#pragma once

#include <windows.h>

class CKsGeneral {
public:
    // Fits a dialog's layout to the controls it shows:
    //   * every empty horizontal band (no visible control from the left
    //     edge to the right one) taller than kMaxGap dialog units is
    //     shrunk to kKeepGap units; the
    //     controls below move up and the dialog gets shorter by as much.
    //     Etched horizontal rules do not count as content; a rule that ends
    //     up right under another one is hidden. So hiding the preview views
    //     (and their labels and toolbar) leaves no empty band;
    //   * with bit 1 of `flags`, a visible static text, check box or radio
    //     button whose text does not fit is widened (up to the dialog's
    //     right edge).
    // `shift`, when not null, receives how much the dialog's height changed
    // (y, negative when it shrank; x 0); `widened`, when not null, the
    // number of controls widened. `minWidth`/`minHeight` (pixels, 0: none)
    // bound the dialog's new size. `extraX`, `reserved` and `reserved2` are
    // not used. Returns 1 when the layout changed, 0 when it did not or
    // `dialog` is not a window.
    static int AutoFitControls(HWND dialog, POINT *shift, int *widened, int extraX, int flags, int *reserved,
                               int minWidth, int minHeight);

    static constexpr int kMaxGap = 10;   // dialog units
    static constexpr int kKeepGap = 4;   // dialog units
};
