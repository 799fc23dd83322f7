// ks_edit_ctrl.cpp - CKsEditCtrl, a thin wrapper over the numeric-edit
// subclass of numeric_edit_window.cpp.
#include "controls/ks_edit_ctrl.h"

#include "controls/control_windows.h"

// Holds the option bits and the fraction digit count, and sends both together to the edit window
// whenever one changes. Each setter updates its member and calls ApplyOptions, which attaches the
// numeric behaviour and sends nothing without a window. Binding makes the same call, so earlier
// settings take effect then.
BOOL CKsEditCtrl::BindToDlgItem(CWnd *parent, int id) {
    if (!CWnd::BindToDlgItem(parent, id)) return FALSE;
    ApplyOptions();
    return TRUE;
}

void CKsEditCtrl::ApplyOptions() {
    if (!m_hWnd || !KsAttachNumericEdit(m_hWnd)) return;
    ::SendMessageW(m_hWnd, KSM_EDIT_SETOPTIONS, m_uOptions, m_nFractionalDigits);
}

// Sets or clears one bit and leaves the others: from 0x1, clearing 0x1 gives 0.
static UINT WithFlag(UINT options, UINT flag, int on) { return on ? (options | flag) : (options & ~flag); }

void CKsEditCtrl::SetNumericsOnly(int on) {
    m_uOptions = WithFlag(m_uOptions, KSEDIT_NUMERICS_ONLY, on);
    ApplyOptions();
}

void CKsEditCtrl::SetAcceptNegative(int on) {
    m_uOptions = WithFlag(m_uOptions, KSEDIT_NEGATIVE, on);
    ApplyOptions();
}

void CKsEditCtrl::SetAcceptFloat(int on) {
    m_uOptions = WithFlag(m_uOptions, KSEDIT_FLOAT, on);
    ApplyOptions();
}

void CKsEditCtrl::SetFractionalDigitCount(int digits) {
    m_nFractionalDigits = digits < 0 ? 0 : digits;
    ApplyOptions();
}

void CKsEditCtrl::SetValue(int value) {
    if (!m_hWnd) return;
    // Options go first so that the value meets the current settings.
    ApplyOptions();
    ::SendMessageW(m_hWnd, KSM_EDIT_SETINT, static_cast<WPARAM>(value), 0);
}

void CKsEditCtrl::SetValue(double value) {
    if (!m_hWnd) return;
    // The double travels by address, since a 32-bit LPARAM could not hold its 8 bytes.
    ApplyOptions();
    ::SendMessageW(m_hWnd, KSM_EDIT_SETDOUBLE, 0, reinterpret_cast<LPARAM>(&value));
}

double CKsEditCtrl::GetValue() const { return m_hWnd ? KsReadEditNumber(m_hWnd) : 0.0; }

BOOL CKsEditCtrl::IsNumericEdit(HWND hwnd) { return KsIsNumericEdit(hwnd); }
