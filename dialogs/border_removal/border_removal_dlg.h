// border_removal_dlg.h - the border removal dialog: the border percentage,
// an optional variance, the white-noise length and the edges to treat,
// with the one-colour modification display. It has no measurement units.
// K_DlgBorderRemove runs it.
#pragma once

#include "controls/ks_messages.h"
#include "controls/ks_value_combo.h"
#include "dialogs/common/document_dlg.h"
#include "mfc/std_controls.h"

class CBorderRemoveDlg : public CKsDocumentDlg {
public:
    CBorderRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);
    ~CBorderRemoveDlg() override;

    // Checks the record in order and copies it into the working members.
    // 1 accepted; 0 refused, with the last error code -13.
    int LoadDlgInfo(BORDERREMOVEDLGINFO *record);

protected:
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void SetDialogStrings() override;
    int ApplyEffect(CKsBitmap &bitmap) override;
    unsigned DlgFlags() const override;

    void OnPercentChosen(NMHDR *notify, LRESULT *result);
    void OnVarianceChosen(NMHDR *notify, LRESULT *result);
    void OnNoiseChosen(NMHDR *notify, LRESULT *result);
    void OnUseVarianceClicked();
    void OnEdgeClicked(UINT id);
    void OnShowModificationClicked();
    void OnColorChosen(NMHDR *notify, LRESULT *result);

    DECLARE_MESSAGE_MAP()

private:
    // The edge bit of uBorderToRemove an edge box stands for, or 0.
    static unsigned EdgeBitOf(UINT id);
    CButton *EdgeBoxOf(UINT id);

    CKsColorPickerCtrl m_wndPicker;
    CKsValueCombo m_wndPercent{1, 100, 1, 0};
    CKsValueCombo m_wndVariance{0, 10, 0, 0};
    CKsValueCombo m_wndNoise{0, 10, 0, 0};
    CButton m_wndUseVariance;
    CButton m_wndLeft;
    CButton m_wndTop;
    CButton m_wndRight;
    CButton m_wndBottom;
    CButton m_wndShowModification;
    BORDERREMOVEDLGINFO *m_pDlgInfo = nullptr;
    COLORREF m_crBlackArea = RGB(0, 0, 0);
    unsigned m_uFlags = BORDER_USE_VARIANCE | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    unsigned m_uBorderToRemove = BORDER_EDGE_LEFT | BORDER_EDGE_RIGHT | BORDER_EDGE_TOP | BORDER_EDGE_BOTTOM;
    int m_nBorderPercent = 1;
    int m_nVariance = 0;
    int m_nWhiteNoiseLength = 0;
};
