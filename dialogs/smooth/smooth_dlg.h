// smooth_dlg.h - the smooth dialog: the greatest length of a bump or nick
// and which of the two the effect favours, with the two-colour
// modification display. K_DlgSmooth runs it.
#pragma once

#include "controls/ks_messages.h"
#include "controls/ks_value_combo.h"
#include "dialogs/common/document_dlg.h"
#include "mfc/std_controls.h"

class CSmoothDlg : public CKsDocumentDlg {
public:
    CSmoothDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);
    ~CSmoothDlg() override;

    // Checks the record in order and copies it into the working members.
    // 1 accepted; 0 refused, with the last error code -13.
    int LoadDlgInfo(SMOOTHDLGINFO *record);

protected:
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void SetDialogStrings() override;
    int ApplyEffect(CKsBitmap &bitmap) override;
    unsigned DlgFlags() const override;

    void OnLengthChosen(NMHDR *notify, LRESULT *result);
    void OnFavorChanged();
    void OnShowModificationClicked();
    void OnBlackAreaChosen(NMHDR *notify, LRESULT *result);
    void OnWhiteAreaChosen(NMHDR *notify, LRESULT *result);

    DECLARE_MESSAGE_MAP()

private:
    CKsColorPickerCtrl m_wndBlackArea;
    CKsColorPickerCtrl m_wndWhiteArea;
    CKsValueCombo m_wndLength{1, 32767, 1, 0};
    CComboBox m_wndFavor;
    CButton m_wndOk;
    CButton m_wndCancel;
    CButton m_wndShowModification;
    int m_nLength = 2;
    unsigned m_uFlags = SMOOTH_FAVOR | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    SMOOTHDLGINFO *m_pDlgInfo = nullptr;
    COLORREF m_crBlackArea = RGB(255, 255, 255);
    COLORREF m_crWhiteArea = RGB(0, 0, 0);
};
