// inverted_text_dlg.h - the inverted-text dialog: the least width and
// height of an area of white-on-black text, in pixels or inches, and the
// range of its black share, chosen with the two markers of one slider;
// with the two-colour modification display. K_DlgInvertedText runs it.
#pragma once

#include "controls/ks_slider_ctrl.h"
#include "dialogs/common/marker_pair.h"
#include "dialogs/common/record_dlg.h"

class CInvertedTextDlg : public CKsRecordDlg<INVERTEDTEXTDLGINFO, tagINVERTEDTEXT> {
public:
    CInvertedTextDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);

protected:
    // The two percentages: each within 0..100, the lower not above the upper.
    bool LoadOwnFields(const tagINVERTEDTEXT &inverted) override;
    // The upper percentage first, then the lower.
    void StoreOwnFields(tagINVERTEDTEXT &inverted) const override;

private:
    // Index of each size in the units' table.
    enum SizeField : int { kMinWidth, kMinHeight };

    CKsValueCombo m_wndResolution{ks::kResolutionRange};
    CKsEditCtrl m_wndMinWidth;
    CKsEditCtrl m_wndMinHeight;
    CKsColorPickerCtrl m_wndBlackArea;
    CKsColorPickerCtrl m_wndWhiteArea;
    CKsSliderCtrl m_wndBlackPercent{kMarkerPairWindowStyle};
    CComboBox m_wndUnit;
    CButton m_wndShowModification;
    int m_nMinWidth = 1;
    int m_nMinHeight = 1;
    int m_nMaxPercent = 100;
    int m_nMinPercent = 0;
    // The percentages on the slider and in the two percentage statics.
    CKsMarkerPair m_percentages;
};
