// border_removal_dlg.h - the border removal dialog: the border percentage,
// an optional variance, the white-noise length and the edges to treat,
// with the one-colour modification display. It has no measurement units.
// K_DlgBorderRemove runs it.
#pragma once

#include "dialogs/common/record_dlg.h"

class CBorderRemoveDlg : public CKsRecordDlg<BORDERREMOVEDLGINFO, tagBORDERREMOVE> {
public:
    CBorderRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);

protected:
    bool LoadOwnFields(const tagBORDERREMOVE &border) override;
    void StoreOwnFields(tagBORDERREMOVE &border) const override;

private:
    CKsColorPickerCtrl m_wndPicker;
    CKsValueCombo m_wndPercent{ks::kBorderRemoveLimits.borderPercent};
    CKsValueCombo m_wndVariance{ks::kBorderRemoveLimits.variance};
    CKsValueCombo m_wndNoise{ks::kBorderRemoveLimits.whiteNoiseLength};
    CButton m_wndUseVariance;
    CButton m_wndLeft;
    CButton m_wndTop;
    CButton m_wndRight;
    CButton m_wndBottom;
    CButton m_wndShowModification;
    unsigned m_uBorderToRemove = BORDER_EDGE_LEFT | BORDER_EDGE_RIGHT | BORDER_EDGE_TOP | BORDER_EDGE_BOTTOM;
    int m_nBorderPercent = 1;
    int m_nVariance = 0;
    int m_nWhiteNoiseLength = 0;
};
