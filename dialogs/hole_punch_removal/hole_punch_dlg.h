// hole_punch_dlg.h - the hole-punch removal dialog: the range of hole
// sizes (pixels or inches), the range of the number of holes on a page
// (the two markers of one slider) and the edge that holds them, each of
// which can be left to the effect's own defaults; with the two-colour
// modification display. K_DlgHolePunchRemove runs it.
#pragma once

#include "controls/ks_color_picker_ctrl.h"
#include "controls/ks_slider_ctrl.h"
#include "dialogs/common/marker_pair.h"
#include "dialogs/common/record_dlg.h"

class CHolePunchRemoveDlg : public CKsRecordDlg<HOLEPUNCHREMOVEDLGINFO, tagHOLEPUNCH> {
public:
    CHolePunchRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);

protected:
    void InitOwnControls() override;
    // The counts (their pair first, then the greatest, then the least, each
    // within 2..10) and the location code (1..4, whether or not it applies).
    bool LoadOwnFields(const tagHOLEPUNCH &hole) override;
    void StoreOwnFields(tagHOLEPUNCH &hole) const override;

    void OnLocationChanged();

    DECLARE_MESSAGE_MAP()

private:
    CKsValueCombo m_wndResolution{ks::kResolutionRange};
    CKsEditCtrl m_wndMinWidth;
    CKsEditCtrl m_wndMinHeight;
    CKsEditCtrl m_wndMaxWidth;
    CKsEditCtrl m_wndMaxHeight;
    CKsSliderCtrl m_wndCount{kMarkerPairWindowStyle};
    CKsColorPickerCtrl m_wndBlackArea;
    CKsColorPickerCtrl m_wndWhiteArea;
    CComboBox m_wndUnit;
    CComboBox m_wndLocation;
    CButton m_wndShowModification;
    CButton m_wndDefaultSize;
    CButton m_wndDefaultCount;
    // The four statics of the count, bound only so that the default-count
    // box can enable and disable them with the slider.
    CWnd m_wndMinCountLabel;
    CWnd m_wndMinCount;
    CWnd m_wndMaxCountLabel;
    CWnd m_wndMaxCount;
    int m_nMinWidth = 1;
    int m_nMinHeight = 1;
    int m_nMaxWidth = 2;
    int m_nMaxHeight = 2;
    int m_nMinCount = 3;
    int m_nMaxCount = 3;
    int m_nLocation = HOLE_LOCATION_LEFT;
    // The counts on the slider and in the two count statics.
    CKsMarkerPair m_counts;
};
