// remove_redeye_dlg.h - the red-eye dialog: threshold and lightness, each a
// trackbar kept in step with a numeric edit, and the new colour, on a
// colour photo of any depth. K_DlgRemoveRedeye runs it.
//
// It differs from the document dialogs: its LoadDlgInfo never refuses
// (out-of-range values fall back), it keeps a copy of the option flags
// instead of the record, the export writes the chosen values with
// StoreDlgInfo after the dialog closed with OK, and the outcome of OK is
// kept in m_nResult. No modification display, no region copy of its own:
// the preview is limited by the caller's region as the processing on OK
// is, so the user sees what the caller gets.
#pragma once

#include "controls/ks_edit_ctrl.h"
#include "controls/ks_messages.h"
#include "dialogs/common/effect_dlg.h"
#include "mfc/std_controls.h"
#include "processing/bit_image.h"

class CRemoveRedeyeDlg : public CKsEffectDlg {
public:
    CRemoveRedeyeDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough);
    ~CRemoveRedeyeDlg() override;

    // Copies the record into the working members; always 1. A threshold
    // above 255 (as unsigned) loads as 0, a lightness outside 0 to 500 as
    // 500.
    virtual int LoadDlgInfo(REMOVEREDEYEDLGINFO *record);
    // Writes threshold, lightness, colour and zoom state into the record;
    // returns the outcome of OK (1, or the processing's result).
    int StoreDlgInfo(REMOVEREDEYEDLGINFO *record);

protected:
    BOOL OnInitDialog() override;
    int ApplyEffect(CKsBitmap &bitmap) override;
    unsigned DlgFlags() const override { return m_uDlgFlags; }
    int ProcessCallerBitmap() override;
    void KeepOutcome(int result) override { m_nResult = result; }

    void OnHScroll(UINT code, UINT position, CScrollBar *bar);
    void OnThresholdEditChange();
    void OnLightnessEditChange();
    void OnThresholdVerify(NMHDR *notify, LRESULT *result);
    void OnLightnessVerify(NMHDR *notify, LRESULT *result);
    void OnNewColorChosen(NMHDR *notify, LRESULT *result);

    DECLARE_MESSAGE_MAP()

private:
    // One value shown twice: a trackbar and a numeric edit.
    struct ValuePair {
        CSliderCtrl &slider;
        CKsEditCtrl &edit;
        int &live;  // 0 while the dialog writes into the edit itself
        int maximum;
    };
    ValuePair Threshold();
    ValuePair Lightness();
    // The trackbar moved: store, show in the edit (not taken as typing), refresh.
    template <class Value>
    void FollowSlider(const ValuePair &pair, Value &working);
    // The edit changed: a value in range is stored and moves the trackbar.
    template <class Value>
    void TakeTypedValue(const ValuePair &pair, Value &working);
    // Notification 1: an entry out of range is corrected in the edit.
    static void CorrectEntry(const ValuePair &pair);
    // The picker's palettes: the photo's own for 8 bits or fewer, a
    // display palette for gray photos, else none first and the screen's.
    void SetPickerPalettes();
    // Reads the caller's region into m_callerRegion (std::bad_alloc when
    // there is not the memory for it).
    void ReadCallerRegion();

    CKsColorPickerCtrl m_wndNewColor;
    CKsEditCtrl m_wndThresholdEdit;
    CKsEditCtrl m_wndLightnessEdit;
    CSliderCtrl m_wndThresholdSlider;
    CSliderCtrl m_wndLightnessSlider;
    int m_nLightness = 500;
    unsigned m_uThreshold = 0;
    int m_bThresholdEditLive = 1;
    int m_bLightnessEditLive = 1;
    COLORREF m_crNewColor = 0;
    unsigned m_uDlgFlags = 0;
    int m_nResult = 1;
    // The caller's region as a mask, read once, so the preview changes the
    // pixels OK will change; empty when the bitmap has none.
    ks::Mask m_callerRegion;
    bool m_bHasCallerRegion = false;
    bool m_bCallerRegionUnread = false;  // the dialog's set-up lacked the memory to read it
};
