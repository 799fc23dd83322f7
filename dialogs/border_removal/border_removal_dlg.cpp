// border_removal_dlg.cpp - the border removal dialog.
#include "dialogs/border_removal/border_removal_dlg.h"

#include "dialogs/border_removal/border_removal_ids.h"
#include "imaging/ks_effects.h"

namespace {

// The bits a border removal record may carry (it has no unit bit).
constexpr unsigned kAcceptedFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 | BORDER_USE_VARIANCE;

}  // namespace

BEGIN_MESSAGE_MAP(CBorderRemoveDlg, CKsDocumentDlg)
    ON_NOTIFY(KSN_CHOSEN, IDC_BORDER_PERCENT, &CBorderRemoveDlg::OnPercentChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_BORDER_VARIANCE, &CBorderRemoveDlg::OnVarianceChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_BORDER_NOISE, &CBorderRemoveDlg::OnNoiseChosen)
    ON_BN_CLICKED(IDC_BORDER_USE_VARIANCE, &CBorderRemoveDlg::OnUseVarianceClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_BORDER_LEFT, IDC_BORDER_BOTTOM, &CBorderRemoveDlg::OnEdgeClicked)
    ON_BN_CLICKED(IDC_BORDER_SHOW_MOD, &CBorderRemoveDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_BORDER_PICKER, &CBorderRemoveDlg::OnColorChosen)
END_MESSAGE_MAP()

CBorderRemoveDlg::CBorderRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsDocumentDlg(IDD_BORDER_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_BORDER_REMOVE, passThrough) {}

CBorderRemoveDlg::~CBorderRemoveDlg() = default;

unsigned CBorderRemoveDlg::DlgFlags() const { return m_pDlgInfo ? m_pDlgInfo->uDlgFlags : 0; }

int CBorderRemoveDlg::LoadDlgInfo(BORDERREMOVEDLGINFO *record) {
    if (!LoadRecordFrame(record)) return 0;
    m_pDlgInfo = record;
    const tagBORDERREMOVE &border = record->BorderRemove;
    if (!LoadEffectFrame(border, true, kAcceptedFlags)) return 0;
    // Variance is checked and kept before white noise, though the structure
    // holds white noise first: each goes to its own field.
    if (border.nBorderPercent < 1 || border.nBorderPercent > 100) return RefuseLoad();
    m_nBorderPercent = border.nBorderPercent;
    if (border.nVariance < 0 || border.nVariance > 10) return RefuseLoad();
    m_nVariance = border.nVariance;
    if (border.nWhiteNoiseLength < 0 || border.nWhiteNoiseLength > 10) return RefuseLoad();
    m_nWhiteNoiseLength = border.nWhiteNoiseLength;
    m_uFlags = border.uFlags;
    // Not tested: bits beyond the four edges pass through unchanged.
    m_uBorderToRemove = border.uBorderToRemove;
    m_crBlackArea = record->crBlackArea;
    SetLastErrorCode(1);
    return 1;
}

void CBorderRemoveDlg::DoDataExchange(CDataExchange *dx) {
    CKsDocumentDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_BORDER_PERCENT, m_wndPercent);
    DDX_Control(dx, IDC_BORDER_VARIANCE, m_wndVariance);
    DDX_Control(dx, IDC_BORDER_NOISE, m_wndNoise);
    DDX_Control(dx, IDC_BORDER_USE_VARIANCE, m_wndUseVariance);
    DDX_Control(dx, IDC_BORDER_LEFT, m_wndLeft);
    DDX_Control(dx, IDC_BORDER_TOP, m_wndTop);
    DDX_Control(dx, IDC_BORDER_RIGHT, m_wndRight);
    DDX_Control(dx, IDC_BORDER_BOTTOM, m_wndBottom);
    DDX_Control(dx, IDC_BORDER_SHOW_MOD, m_wndShowModification);
    DDX_Control(dx, IDC_BORDER_PICKER, m_wndPicker);
}

BOOL CBorderRemoveDlg::OnInitDialog() {
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();

    m_wndPicker.SetRGB(m_crBlackArea);
    InitModificationDisplay(m_wndShowModification, {&m_wndPicker}, m_uFlags);

    m_wndPercent.SetValue(m_nBorderPercent);
    m_wndPercent.SetComputationMethod(0);
    m_wndVariance.SetValue(m_nVariance);
    m_wndVariance.SetComputationMethod(0);
    m_wndNoise.SetValue(m_nWhiteNoiseLength);
    m_wndNoise.SetComputationMethod(0);

    const bool useVariance = (m_uFlags & BORDER_USE_VARIANCE) != 0;
    m_wndUseVariance.SetCheck(useVariance ? BST_CHECKED : BST_UNCHECKED);
    m_wndVariance.EnableWindow(useVariance ? TRUE : FALSE);

    for (UINT id : {IDC_BORDER_LEFT, IDC_BORDER_TOP, IDC_BORDER_RIGHT, IDC_BORDER_BOTTOM})
        EdgeBoxOf(id)->SetCheck((m_uBorderToRemove & EdgeBitOf(id)) ? BST_CHECKED : BST_UNCHECKED);

    ApplyDlgFlags(IDC_BORDER_BEFORE_LABEL, IDC_BORDER_AFTER_LABEL, {&m_wndPicker});
    return FinishInitDialog();
}

unsigned CBorderRemoveDlg::EdgeBitOf(UINT id) {
    switch (id) {
    case IDC_BORDER_LEFT: return BORDER_EDGE_LEFT;
    case IDC_BORDER_RIGHT: return BORDER_EDGE_RIGHT;
    case IDC_BORDER_TOP: return BORDER_EDGE_TOP;
    case IDC_BORDER_BOTTOM: return BORDER_EDGE_BOTTOM;
    default: return 0;
    }
}

CButton *CBorderRemoveDlg::EdgeBoxOf(UINT id) {
    switch (id) {
    case IDC_BORDER_LEFT: return &m_wndLeft;
    case IDC_BORDER_RIGHT: return &m_wndRight;
    case IDC_BORDER_TOP: return &m_wndTop;
    case IDC_BORDER_BOTTOM: return &m_wndBottom;
    default: return nullptr;
    }
}

void CBorderRemoveDlg::OnPercentChosen(NMHDR *, LRESULT *) {
    // The entries keep their values within their ranges themselves.
    const int percent = m_wndPercent.GetValue();
    if (percent == m_nBorderPercent) return;
    m_nBorderPercent = percent;
    Refresh();
}

void CBorderRemoveDlg::OnVarianceChosen(NMHDR *, LRESULT *) {
    const int variance = m_wndVariance.GetValue();
    if (variance == m_nVariance) return;
    m_nVariance = variance;
    Refresh();
}

void CBorderRemoveDlg::OnNoiseChosen(NMHDR *, LRESULT *) {
    const int noise = m_wndNoise.GetValue();
    if (noise == m_nWhiteNoiseLength) return;
    m_nWhiteNoiseLength = noise;
    Refresh();
}

void CBorderRemoveDlg::OnUseVarianceClicked() {
    const bool on = m_wndUseVariance.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (on)
        m_uFlags |= BORDER_USE_VARIANCE;
    else
        m_uFlags &= ~BORDER_USE_VARIANCE;
    m_wndVariance.EnableWindow(on ? TRUE : FALSE);  // the entry keeps its value
    Refresh();
}

void CBorderRemoveDlg::OnEdgeClicked(UINT id) {
    CButton *box = EdgeBoxOf(id);
    if (box == nullptr) return;
    const unsigned bit = EdgeBitOf(id);
    if (box->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED)
        m_uBorderToRemove |= bit;
    else
        m_uBorderToRemove &= ~bit;
    Refresh();
}

void CBorderRemoveDlg::OnShowModificationClicked() {
    TakeModificationBox(m_wndShowModification, {&m_wndPicker}, m_uFlags);
    Refresh();
}

void CBorderRemoveDlg::OnColorChosen(NMHDR *, LRESULT *result) {
    if (TakePickerColor(m_wndPicker, m_crBlackArea, result)) Refresh();
}

int CBorderRemoveDlg::ApplyEffect(CKsBitmap &bitmap) {
    struct_VORX_Bitmap aux;
    tagBORDERREMOVE border;
    PreparePreviewEffect(border, aux);
    border.uFlags = m_uFlags;
    border.uBorderToRemove = m_uBorderToRemove;
    border.nBorderPercent = m_nBorderPercent;
    border.nWhiteNoiseLength = m_nWhiteNoiseLength;
    border.nVariance = m_nVariance;
    if (!bitmap.BorderRemoveBitmap(&border, m_hRgn)) return 0;
    // One colour: only the removed black pixels are painted.
    PaintModifications(bitmap, m_uFlags, nullptr, m_crBlackArea);
    return 1;
}

void CBorderRemoveDlg::OnOK() {
    if (!PreEndDialog(1)) return;
    tagBORDERREMOVE &border = m_pDlgInfo->BorderRemove;
    border.uFlags = m_uFlags;
    border.nBorderPercent = m_nBorderPercent;
    border.nVariance = m_nVariance;
    border.nWhiteNoiseLength = m_nWhiteNoiseLength;
    border.uBorderToRemove = m_uBorderToRemove;
    m_pDlgInfo->crBlackArea = m_crBlackArea;
    m_pDlgInfo->bZoomToFit = GetZoomToFit();
    if (m_pDlgInfo->uDlgFlags & DLG_PROCESS_BITMAP)
        SetLastErrorCode(KsBorderRemove(m_pBitmap, &m_pDlgInfo->BorderRemove, nullptr, nullptr));
    else
        SetLastErrorCode(1);
    CKsDocumentDlg::OnOK();
}

void CBorderRemoveDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    SetWindowText(GetDlgString(IDS_BORDER_CAPTION));
    // Strings 3794 to 3804, in this order.
    const int labelled[] = {IDC_BORDER_PERCENT_LABEL, IDC_BORDER_USE_VARIANCE, IDC_BORDER_NOISE_LABEL,
                            IDC_BORDER_SETTINGS_GROUP, IDC_BORDER_EDGES_GROUP, IDC_BORDER_MOD_GROUP,
                            IDC_BORDER_LEFT,           IDC_BORDER_RIGHT,       IDC_BORDER_TOP,
                            IDC_BORDER_BOTTOM,         IDC_BORDER_SHOW_MOD};
    unsigned long id = IDS_BORDER_PERCENT;
    for (int control : labelled) SetDlgItemText(control, GetDlgString(id++));
    SetSharedDialogStrings(IDC_BORDER_BEFORE_LABEL, IDC_BORDER_AFTER_LABEL);
}
