// ks_edit_ctrl.h - CKsEditCtrl: the numeric edit of the dialogs, bound to
// the template's EDIT (numeric_edit_window.cpp has the behaviour).
#pragma once

#include "mfc/wnd.h"

class CKsEditCtrl : public CWnd {
public:
    CKsEditCtrl() = default;

    // Subclasses the dialog's EDIT `id` and installs the numeric behaviour
    // with the settings made so far. FALSE when there is no such item.
    BOOL BindToDlgItem(CWnd *parent, int id) override;

    // Settings (any time; before binding they are kept and applied then).
    // Defaults: numerics only, no minus sign, no fraction, 2 digits.
    void SetNumericsOnly(int on);
    void SetAcceptNegative(int on);
    void SetAcceptFloat(int on);
    void SetFractionalDigitCount(int digits);  // below 0 counts as 0

    // Show a value: %d, or the double with the fractional digit count
    // (0.5 with 3 digits shows 0.500). Set with WM_SETTEXT, so EN_CHANGE
    // follows as for typing; never raises notification 1. Nothing happens
    // before binding.
    void SetValue(int value);
    void SetValue(double value);
    // The text read as a number; 0 when it holds none (or before binding).
    double GetValue() const;

    // TRUE when `hwnd` is an edit with the numeric behaviour installed.
    static BOOL IsNumericEdit(HWND hwnd);

private:
    void ApplyOptions();

    UINT m_uOptions = 0x1;  // KSEDIT_NUMERICS_ONLY
    int m_nFractionalDigits = 2;
};
