// remove_redeye_dlg.cpp - the red-eye dialog.
#include "dialogs/remove_redeye/remove_redeye_dlg.h"

#include <commctrl.h>

#include <cmath>
#include <new>

#include "dialogs/remove_redeye/remove_redeye_ids.h"
#include "imaging/display.h"
#include "imaging/ks_effects.h"
#include "imaging/region.h"
#include "mfc/gdi.h"
#include "mfc/valid_address.h"
#include "processing/redeye.h"

namespace {

// Characters a value may have in either edit ("500").
constexpr int kEditDigits = 3;

// An edit's number truncated toward zero, kept within int first so a long
// typed number cannot overflow the conversion.
int TruncatedValue(const CKsEditCtrl &edit) {
    // A fraction is dropped, so 12.9 gives 12 and -0.5 gives 0, which counts as in range.
    const double v = edit.GetValue();
    // The test is negated because every ordered comparison with NaN is false. The callers read the
    // resulting -1 as below range: TakeTypedValue ignores it and CorrectEntry replaces it with 0.
    if (!(v > -1e9)) return -1;  // also NaN
    // One billion fits in an int and is still far above both maximums, so a huge entry is seen as
    // too large.
    if (v > 1e9) return 1000000000;
    return static_cast<int>(std::trunc(v));
}

}  // namespace

BEGIN_MESSAGE_MAP(CRemoveRedeyeDlg, CKsEffectDlg)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_REDEYE_THRESHOLD_EDIT, &CRemoveRedeyeDlg::OnThresholdEditChange)
    ON_NOTIFY(KSN_VERIFY, IDC_REDEYE_THRESHOLD_EDIT, &CRemoveRedeyeDlg::OnThresholdVerify)
    ON_EN_CHANGE(IDC_REDEYE_LIGHTNESS_EDIT, &CRemoveRedeyeDlg::OnLightnessEditChange)
    ON_NOTIFY(KSN_VERIFY, IDC_REDEYE_LIGHTNESS_EDIT, &CRemoveRedeyeDlg::OnLightnessVerify)
    ON_NOTIFY(KSN_CHOSEN, IDC_REDEYE_COLOR_PICKER, &CRemoveRedeyeDlg::OnNewColorChosen)
END_MESSAGE_MAP()

CRemoveRedeyeDlg::CRemoveRedeyeDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsEffectDlg(IDD_REMOVE_REDEYE, owner, bitmap, KS_DIALOG_NUMBER_REMOVE_REDEYE, passThrough) {
    using namespace ks_dialogs;
    SetControls({IDS_REDEYE_CAPTION, IDC_REDEYE_BEFORE_LABEL, IDC_REDEYE_AFTER_LABEL},
                {Text(IDC_REDEYE_THRESHOLD_GROUP, IDS_REDEYE_THRESHOLD),
                 Bound(IDC_REDEYE_THRESHOLD_EDIT, m_wndThresholdEdit),
                 Bound(IDC_REDEYE_THRESHOLD_SLIDER, m_wndThresholdSlider),
                 Text(IDC_REDEYE_LIGHTNESS_GROUP, IDS_REDEYE_LIGHTNESS),
                 Bound(IDC_REDEYE_LIGHTNESS_EDIT, m_wndLightnessEdit),
                 Bound(IDC_REDEYE_LIGHTNESS_SLIDER, m_wndLightnessSlider),
                 Text(IDC_REDEYE_COLOR_LABEL, IDS_REDEYE_NEW_COLOR),
                 Bound(IDC_REDEYE_COLOR_PICKER, m_wndNewColor)});
}

CRemoveRedeyeDlg::~CRemoveRedeyeDlg() { UnLockResourcesHandle(); }

int CRemoveRedeyeDlg::LoadDlgInfo(REMOVEREDEYEDLGINFO *record) {
    // The field is unsigned, so one comparison also covers negative input: a caller's -1 arrives
    // as 4294967295 and loads as 0.
    m_uThreshold = record->uThreshold <= ks::kMaxRedeyeThreshold ? record->uThreshold : 0;
    // A bad lightness is not moved to the nearest limit: -5 loads as 500, just as 501 does.
    m_nLightness = record->nLightness >= ks::kMinRedeyeLightness && record->nLightness <= ks::kMaxRedeyeLightness
                       ? record->nLightness
                       : ks::kMaxRedeyeLightness;
    m_crNewColor = record->crNewColor;
    SetZoomToFit(record->bZoomToFit);
    m_uDlgFlags = record->uDlgFlags;
    return 1;
}

int CRemoveRedeyeDlg::StoreDlgInfo(REMOVEREDEYEDLGINFO *record) {
    record->uThreshold = m_uThreshold;
    record->nLightness = m_nLightness;
    record->crNewColor = m_crNewColor;
    record->bZoomToFit = GetZoomToFit();
    // The value is 1 unless KeepOutcome has stored another result. The option flags are not
    // written back.
    return m_nResult;
}

// The pair holds references to the members, so it is cheap to build for each call, and clearing
// its live flag changes the member even through a const pair.
CRemoveRedeyeDlg::ValuePair CRemoveRedeyeDlg::Threshold() {
    return {m_wndThresholdSlider, m_wndThresholdEdit, m_bThresholdEditLive, static_cast<int>(ks::kMaxRedeyeThreshold)};
}

CRemoveRedeyeDlg::ValuePair CRemoveRedeyeDlg::Lightness() {
    return {m_wndLightnessSlider, m_wndLightnessEdit, m_bLightnessEditLive, ks::kMaxRedeyeLightness};
}

BOOL CRemoveRedeyeDlg::OnInitDialog() {
    CKsEffectDlg::OnInitDialog();
    m_wndThresholdSlider.SetRange(0, static_cast<int>(ks::kMaxRedeyeThreshold), TRUE);
    m_wndThresholdSlider.SendMessage(TBM_SETPOS, TRUE, static_cast<LPARAM>(m_uThreshold));
    m_wndLightnessSlider.SetRange(ks::kMinRedeyeLightness, ks::kMaxRedeyeLightness, TRUE);
    m_wndLightnessSlider.SendMessage(TBM_SETPOS, TRUE, m_nLightness);
    for (CKsEditCtrl *edit : {&m_wndThresholdEdit, &m_wndLightnessEdit}) {
        edit->SetNumericsOnly(1);
        edit->SetAcceptNegative(0);
        edit->SendMessage(EM_LIMITTEXT, kEditDigits, 0);
    }
    m_bThresholdEditLive = 0;
    m_wndThresholdEdit.SetValue(static_cast<int>(m_uThreshold));
    m_bThresholdEditLive = 1;
    m_bLightnessEditLive = 0;
    m_wndLightnessEdit.SetValue(m_nLightness);
    m_bLightnessEditLive = 1;
    if (m_pBitmap != nullptr && AfxIsValidAddress(m_pBitmap, VORX_BITMAP_SIZE, FALSE)) SetPickerPalettes();
    m_wndNewColor.SetRGB(m_crNewColor);
    ApplyDlgFlags({&m_wndNewColor});

    // The caller's region, for the preview (the effect on OK reads it
    // itself). Without the memory for it now, the first preview tries again
    // and, failing, says so instead of changing the whole photo.
    try {
        ReadCallerRegion();
    } catch (const std::bad_alloc &) {
        m_bCallerRegionUnread = true;
    }
    return FinishInitDialog();
}

void CRemoveRedeyeDlg::SetPickerPalettes() {
    CPalette own, screen;
    const int bpp = m_pBitmap->nBitsPerPixel;
    // A depth of 16 bits can be gray or colour, so the pixel kind decides; 12 bits always counts
    // as gray.
    const bool gray = bpp == 12 || (bpp == 16 && m_pBitmap->nPixelKind == VORX_PIXEL_KIND_GRAY);
    const auto fromScreen = [this](CPalette &palette) {
        HDC dc = ::GetDC(nullptr);
        palette.Attach(KsDisplayCreatePalette(dc, m_pBitmap));
        ::ReleaseDC(nullptr, dc);
    };
    if (bpp <= 8) own.Attach(KsCreateBitmapPalette(m_pBitmap));
    else if (gray) fromScreen(own);
    // This covers colour photos above 8 bits, for which nothing was attached, and also a palette
    // that could not be created above.
    if (own.GetSafeHandle() == nullptr) fromScreen(screen);
    // The picker copies both; they are deleted when this function returns.
    m_wndNewColor.SetPalette(&own, &screen);
}

// A template, because the threshold is unsigned and the lightness is an int.
template <class Value>
void CRemoveRedeyeDlg::FollowSlider(const ValuePair &pair, Value &working) {
    const int position = pair.slider.GetPos();
    // OnHScroll calls this for both trackbars, and the one that did not move stops here.
    if (position == static_cast<int>(working)) return;
    // The flag stays 0 while the edit is rewritten, or the EN_CHANGE would come back as typing.
    // The working value is stored before Refresh so that the preview uses it.
    pair.live = 0;
    working = static_cast<Value>(position);
    pair.edit.SetValue(position);
    Refresh();
    pair.live = 1;
}

// Both trackbars send the same message. Rather than look at which one sent it, this compares both
// positions with their working values.
void CRemoveRedeyeDlg::OnHScroll(UINT, UINT, CScrollBar *) {
    FollowSlider(Threshold(), m_uThreshold);
    FollowSlider(Lightness(), m_nLightness);
}

template <class Value>
void CRemoveRedeyeDlg::TakeTypedValue(const ValuePair &pair, Value &working) {
    if (pair.live != 1) return;
    const int typed = TruncatedValue(pair.edit);
    // An entry out of range is left in the edit so that the user can go on typing. Typing 300 as
    // the threshold passes through 3 and 30, which are taken; at 300 the working value and the
    // trackbar stay at 30 until CorrectEntry runs.
    if (typed == static_cast<int>(working) || typed < 0 || typed > pair.maximum) return;
    working = static_cast<Value>(typed);
    // Setting the position by message raises no WM_HSCROLL, so the trackbar does not answer back.
    pair.slider.SendMessage(TBM_SETPOS, TRUE, typed);
    Refresh();
}

void CRemoveRedeyeDlg::OnThresholdEditChange() { TakeTypedValue(Threshold(), m_uThreshold); }

void CRemoveRedeyeDlg::OnLightnessEditChange() { TakeTypedValue(Lightness(), m_nLightness); }

// Unlike FollowSlider, this leaves the live flag at 1 on purpose: 300 in the threshold edit
// becomes 255, and the resulting change message stores 255 and moves the trackbar. An entry in
// range is not touched.
void CRemoveRedeyeDlg::CorrectEntry(const ValuePair &pair) {
    const int typed = TruncatedValue(pair.edit);
    // The new text raises EN_CHANGE, which takes the value.
    if (typed < 0) pair.edit.SetValue(0);
    else if (typed > pair.maximum) pair.edit.SetValue(pair.maximum);
}

void CRemoveRedeyeDlg::OnThresholdVerify(NMHDR *, LRESULT *) { CorrectEntry(Threshold()); }

void CRemoveRedeyeDlg::OnLightnessVerify(NMHDR *, LRESULT *) { CorrectEntry(Lightness()); }

void CRemoveRedeyeDlg::OnNewColorChosen(NMHDR *, LRESULT *result) {
    const COLORREF chosen = m_wndNewColor.GetRGBColorRef();
    if (chosen != m_crNewColor) {
        m_crNewColor = chosen;
        Refresh();
    }
    if (result) *result = 0;
}

void CRemoveRedeyeDlg::ReadCallerRegion() {
    HRGN handle = nullptr;
    if (!KsDisplayGetRgn(m_pBitmap, nullptr, &handle) || handle == nullptr) return;
    CRgn region;  // deleted however this ends
    region.Attach(handle);
    m_bHasCallerRegion = KsRegionToMask(region, m_pBitmap->nWidth, m_pBitmap->nHeight, m_callerRegion) != FALSE;
}

// Running out of memory here leaves the exception to the framework, which
// shows the preview's low-memory message as for any other effect.
int CRemoveRedeyeDlg::ApplyEffect(CKsBitmap &bitmap) {
    if (m_bCallerRegionUnread) {
        ReadCallerRegion();
        m_bCallerRegionUnread = false;
    }
    if (m_bHasCallerRegion) bitmap.SetRegion(m_callerRegion);
    const int done = bitmap.RemoveRedeyeBitmap(m_crNewColor, m_uThreshold, m_nLightness);
    // The region only limited the effect; the view shows no selection.
    bitmap.ClearRgn();
    return done;
}

// This works on the caller's own bitmap with the same three values the preview uses.
int CRemoveRedeyeDlg::ProcessCallerBitmap() {
    return KsRemoveRedeye(m_pBitmap, m_crNewColor, m_uThreshold, m_nLightness, nullptr, nullptr);
}
