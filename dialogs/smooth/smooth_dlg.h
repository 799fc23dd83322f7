// smooth_dlg.h - the smooth dialog: the greatest length of a bump or nick
// and which of the two the effect favours, with the two-colour
// modification display. K_DlgSmooth runs it.
#pragma once

#include "dialogs/common/record_dlg.h"

class CSmoothDlg : public CKsRecordDlg<SMOOTHDLGINFO, tagSMOOTH> {
public:
    CSmoothDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);

protected:
    void InitOwnControls() override;

    void OnFavorChanged();

    DECLARE_MESSAGE_MAP()

private:
    CKsColorPickerCtrl m_wndBlackArea;
    CKsColorPickerCtrl m_wndWhiteArea;
    CKsValueCombo m_wndLength{ks::kSmoothLimits.length};
    CComboBox m_wndFavor;
    CButton m_wndShowModification;
    int m_nLength = 2;
};
