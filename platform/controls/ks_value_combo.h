// ks_value_combo.h - CKsValueCombo: an editable drop-down list of whole
// numbers within a range (value_combo_window.cpp has the behaviour).
#pragma once

#include "mfc/wnd.h"
#include "processing/effect_params.h"

class CKsValueCombo : public CWnd {
public:
    // The range [min, max] (swapped when given the wrong way round), the
    // first value (clamped) and a style kept for the window (no bits are
    // defined yet).
    CKsValueCombo(int minValue, int maxValue, int initialValue, int style);
    // A parameter's range from the limits table, starting at its lower
    // bound, with no style bits.
    explicit CKsValueCombo(const ks::ParamRange &range);

    // Creates the combo at the rectangle of the dialog's placeholder `id`
    // (a hidden static), takes its id and its place in the tab order, and
    // destroys the placeholder. The combo is visible; the dialog shows or
    // hides it as it needs. It is owned by this object (and by the dialog:
    // whichever goes first destroys it).
    BOOL BindToDlgItem(CWnd *parent, int id) override;

    // Shows the value, clamped to the range; never notifies.
    void SetValue(int value);
    // The whole number shown (a typed text not yet confirmed counts as its
    // clamped value).
    int GetValue() const;
    // How the list is filled: 0 (and any other value) - evenly spaced whole
    // numbers, min and max included, at most 20 entries.
    void SetComputationMethod(int method);

private:
    int m_nMin, m_nMax, m_nValue, m_nStyle;
    int m_nMethod = 0;
};
