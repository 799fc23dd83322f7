// ks_value_combo.cpp - CKsValueCombo, a thin wrapper over the value-combo
// window class of value_combo_window.cpp.
#include "controls/ks_value_combo.h"

#include <algorithm>

#include "controls/control_windows.h"

// Holds a range, a value and a fill method for a combo window, and sends them to it when
// BindToDlgItem creates it. Before that the members are the only state; afterwards setters update
// both sides and GetValue asks the window. The value's clamp reads m_nMin and m_nMax, so those
// must stay declared before m_nValue. Given (10, 1, 50, 0), the range becomes 1 to 10 and the
// value 10.
CKsValueCombo::CKsValueCombo(int minValue, int maxValue, int initialValue, int style)
    : m_nMin(std::min(minValue, maxValue)),
      m_nMax(std::max(minValue, maxValue)),
      m_nValue(std::min(std::max(initialValue, m_nMin), m_nMax)),
      m_nStyle(style) {}

CKsValueCombo::CKsValueCombo(const ks::ParamRange &range) : CKsValueCombo(range.lower, range.upper, range.lower, 0) {}

BOOL CKsValueCombo::BindToDlgItem(CWnd *parent, int id) {
    if (m_hWnd || !parent || !parent->m_hWnd) return FALSE;
    HWND placeholder = ::GetDlgItem(parent->m_hWnd, id);
    if (!placeholder) return FALSE;
    HWND created = KsReplacePlaceholder(placeholder, KS_VALUECOMBO_CLASS, 0, WS_EX_CONTROLPARENT, FALSE, nullptr);
    if (!created) return FALSE;
    // If Attach fails this object does not own the window yet, so it is destroyed before
    // returning.
    if (!Attach(created)) {
        ::DestroyWindow(created);
        return FALSE;
    }
    m_bOwnsWindow = true;
    const KsValueComboSetup setup = {m_nMin, m_nMax, m_nValue, m_nStyle};
    SendMessage(KSM_VC_SETUP, 0, reinterpret_cast<LPARAM>(&setup));
    // Sent after the setup and only when a method other than the initial 0 was chosen before
    // binding.
    if (m_nMethod) SendMessage(KSM_VC_SETMETHOD, static_cast<WPARAM>(m_nMethod), 0);
    return TRUE;
}

void CKsValueCombo::SetValue(int value) {
    // The member is clamped here so that GetValue is already right while no window exists.
    m_nValue = std::min(std::max(value, m_nMin), m_nMax);
    if (m_hWnd) SendMessage(KSM_VC_SETVALUE, static_cast<WPARAM>(value), 0);
}

int CKsValueCombo::GetValue() const {
    // The user can change the window's value without m_nValue following, so the member counts only
    // before binding.
    return m_hWnd ? static_cast<int>(SendMessage(KSM_GETVALUE, 0, 0)) : m_nValue;
}

void CKsValueCombo::SetComputationMethod(int method) {
    m_nMethod = method;
    if (m_hWnd) SendMessage(KSM_VC_SETMETHOD, static_cast<WPARAM>(method), 0);
}
