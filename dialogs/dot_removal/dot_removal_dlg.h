// dot_removal_dlg.h - the dot removal dialog: whether pixels touching at a
// corner make one speck, and an optional range of speck sizes (least and
// greatest width and height, in pixels or inches); without the range the
// effect's own defaults apply. With the two-colour modification display.
// K_DlgDotRemove runs it.
#pragma once

#include "controls/ks_color_picker_ctrl.h"
#include "dialogs/common/record_dlg.h"

class CDotRemoveDlg : public CKsRecordDlg<DOTREMOVEDLGINFO, tagDOTREMOVE> {
public:
    CDotRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);

private:
    CKsValueCombo m_wndResolution{ks::kResolutionRange};
    CKsEditCtrl m_wndMinWidth;
    CKsEditCtrl m_wndMinHeight;
    CKsEditCtrl m_wndMaxWidth;
    CKsEditCtrl m_wndMaxHeight;
    CKsColorPickerCtrl m_wndBlackArea;
    CKsColorPickerCtrl m_wndWhiteArea;
    CComboBox m_wndUnit;
    CButton m_wndShowModification;
    CButton m_wndUseDiagonals;
    CButton m_wndUseSize;
    int m_nMinWidth = 1;
    int m_nMinHeight = 1;
    int m_nMaxWidth = 2;
    int m_nMaxHeight = 2;
};
