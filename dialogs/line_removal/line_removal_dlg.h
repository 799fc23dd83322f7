// line_removal_dlg.h - the line removal dialog: how lines are found (least
// length, greatest width, wall height and percentage, optional variance and
// gap) and removed (entire lines, horizontal or vertical), with sizes in
// pixels or inches and the one-colour modification display.
// K_DlgLineRemove runs it.
#pragma once

#include "dialogs/common/record_dlg.h"

class CLineRemoveDlg : public CKsRecordDlg<LINEREMOVEDLGINFO, tagLINEREMOVE> {
public:
    CLineRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);

protected:
    void InitOwnControls() override;
    bool LoadOwnFields(const tagLINEREMOVE &line) override;
    void StoreOwnFields(tagLINEREMOVE &line) const override;

    void OnRemoveTypeChanged();

    DECLARE_MESSAGE_MAP()

private:
    // Index of each size in the units' table (the order sizes are shown in).
    enum SizeField : int { kMinLength, kWallHeight, kVariance, kGap };

    CKsValueCombo m_wndWallPercent{ks::kLineRemoveLimits.maxWallPercent};
    CKsValueCombo m_wndResolution{ks::kResolutionRange};
    CKsValueCombo m_wndLineWidth{ks::kLineRemoveLimits.maxLineWidth};
    CKsEditCtrl m_wndMinLength;
    CKsEditCtrl m_wndWallHeight;
    CKsEditCtrl m_wndVariance;
    CKsEditCtrl m_wndGap;
    CKsColorPickerCtrl m_wndPicker;
    CComboBox m_wndUnit;
    CComboBox m_wndRemoveType;
    CButton m_wndUseVariance;
    CButton m_wndUseGap;
    CButton m_wndEntire;
    CButton m_wndShowModification;
    unsigned m_uRemoveType = LINE_REMOVE_HORIZONTAL;
    int m_nMinLineLength = 1;
    int m_nMaxLineWidth = 1;
    int m_nWallHeight = 1;
    int m_nMaxWallPercent = 0;
    int m_nGapLength = 1;
    int m_nVariance = 1;
    // The pixel limit of the least line length: the larger side of a usable
    // bitmap (not capped at 32767), else 32767.
    int m_nMaxLengthLimit = ks::kLineRemoveLimits.minLineLength.upper;
};
