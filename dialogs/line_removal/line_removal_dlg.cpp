// line_removal_dlg.cpp - the line removal dialog.
#include "dialogs/line_removal/line_removal_dlg.h"

#include <algorithm>

#include "dialogs/line_removal/line_removal_ids.h"
#include "imaging/ks_effects.h"

namespace {

// The bits a line removal record may carry.
constexpr unsigned kAcceptedFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 |
                                    LINE_REMOVE_ENTIRE | LINE_USE_GAP | LINE_USE_VARIANCE;
constexpr int kSizeLimit = 32767;

bool Checked(CButton &box) { return box.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetBit(unsigned &flags, unsigned bit, bool on) {
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLineRemoveDlg, CKsDocumentDlg)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_LINE_MIN_LENGTH, IDC_LINE_MIN_LENGTH, &CLineRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_LINE_WALL_HEIGHT, IDC_LINE_WALL_HEIGHT, &CLineRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_LINE_VARIANCE, IDC_LINE_VARIANCE, &CLineRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_LINE_GAP, IDC_LINE_GAP, &CLineRemoveDlg::OnSizeVerify)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LINE_MIN_LENGTH, IDC_LINE_MIN_LENGTH, &CLineRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LINE_WALL_HEIGHT, IDC_LINE_WALL_HEIGHT, &CLineRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LINE_VARIANCE, IDC_LINE_VARIANCE, &CLineRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LINE_GAP, IDC_LINE_GAP, &CLineRemoveDlg::OnSizeTyped)
    ON_NOTIFY(KSN_CHOSEN, IDC_LINE_MAX_WIDTH, &CLineRemoveDlg::OnLineWidthChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_LINE_WALL_PERCENT, &CLineRemoveDlg::OnWallPercentChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_LINE_RESOLUTION, &CLineRemoveDlg::OnResolutionChosen)
    ON_CBN_SELCHANGE(IDC_LINE_UNIT, &CLineRemoveDlg::OnUnitChanged)
    ON_CBN_SELCHANGE(IDC_LINE_REMOVE_TYPE, &CLineRemoveDlg::OnRemoveTypeChanged)
    ON_BN_CLICKED(IDC_LINE_USE_VARIANCE, &CLineRemoveDlg::OnUseVarianceClicked)
    ON_BN_CLICKED(IDC_LINE_USE_GAP, &CLineRemoveDlg::OnUseGapClicked)
    ON_BN_CLICKED(IDC_LINE_ENTIRE, &CLineRemoveDlg::OnEntireClicked)
    ON_BN_CLICKED(IDC_LINE_SHOW_MOD, &CLineRemoveDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_LINE_PICKER, &CLineRemoveDlg::OnColorChosen)
END_MESSAGE_MAP()

CLineRemoveDlg::CLineRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsDocumentDlg(IDD_LINE_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_LINE_REMOVE, passThrough),
      m_units(bitmap, m_uFlags,
              CKsDimensionUnits::Controls{this, &m_wndUnit, &m_wndResolution, IDC_LINE_RESOLUTION_TEXT}) {
    if (m_units.BitmapValid()) m_nMaxLengthLimit = std::max(bitmap->nWidth, bitmap->nHeight);
    using ks_units::DimensionRule;
    m_units.SetFields({
        {IDC_LINE_MIN_LENGTH, &m_wndMinLength, &m_nMinLineLength, DimensionRule{1, m_nMaxLengthLimit}, -1},
        {IDC_LINE_WALL_HEIGHT, &m_wndWallHeight, &m_nWallHeight, DimensionRule{1, kSizeLimit}, -1},
        {IDC_LINE_VARIANCE, &m_wndVariance, &m_nVariance, DimensionRule{0, kSizeLimit}, -1},
        {IDC_LINE_GAP, &m_wndGap, &m_nGapLength, DimensionRule{0, kSizeLimit}, -1},
    });
}

CLineRemoveDlg::~CLineRemoveDlg() = default;

unsigned CLineRemoveDlg::DlgFlags() const { return m_pDlgInfo ? m_pDlgInfo->uDlgFlags : 0; }

int CLineRemoveDlg::LoadDlgInfo(LINEREMOVEDLGINFO *record) {
    if (!LoadRecordFrame(record)) return 0;
    m_pDlgInfo = record;
    const tagLINEREMOVE &line = record->LineRemove;
    // The sizes are checked in the record's own unit; loading never converts.
    const bool thousandths = (line.uFlags & UNIT_THOUSANDTHS) != 0;
    if (!LoadEffectFrame(line, true, kAcceptedFlags)) return 0;
    m_uFlags = line.uFlags;

    if (!m_units.InBounds(kMinLength, line.nMinLineLength, thousandths)) return RefuseLoad();
    m_nMinLineLength = line.nMinLineLength;
    if (line.nMaxLineWidth < 1 || line.nMaxLineWidth > 100) return RefuseLoad();
    m_nMaxLineWidth = line.nMaxLineWidth;
    if (!m_units.InBounds(kGap, line.nGapLength, thousandths)) return RefuseLoad();
    m_nGapLength = line.nGapLength;
    if (!m_units.InBounds(kVariance, line.nVariance, thousandths)) return RefuseLoad();
    m_nVariance = line.nVariance;
    if (line.nMaxWallPercent < 0 || line.nMaxWallPercent > 100) return RefuseLoad();
    m_nMaxWallPercent = line.nMaxWallPercent;
    if (!m_units.InBounds(kWallHeight, line.nWallHeight, thousandths)) return RefuseLoad();
    m_nWallHeight = line.nWallHeight;

    // An unknown remove type is not refused: it loads as horizontal.
    m_uRemoveType = (line.uRemoveType == LINE_REMOVE_HORIZONTAL || line.uRemoveType == LINE_REMOVE_VERTICAL)
                        ? line.uRemoveType
                        : LINE_REMOVE_HORIZONTAL;
    m_crBlackArea = record->crBlackArea;
    SetLastErrorCode(1);
    return 1;
}

void CLineRemoveDlg::DoDataExchange(CDataExchange *dx) {
    CKsDocumentDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_LINE_MIN_LENGTH, m_wndMinLength);
    DDX_Control(dx, IDC_LINE_WALL_HEIGHT, m_wndWallHeight);
    DDX_Control(dx, IDC_LINE_MAX_WIDTH, m_wndLineWidth);
    DDX_Control(dx, IDC_LINE_WALL_PERCENT, m_wndWallPercent);
    DDX_Control(dx, IDC_LINE_VARIANCE, m_wndVariance);
    DDX_Control(dx, IDC_LINE_GAP, m_wndGap);
    DDX_Control(dx, IDC_LINE_RESOLUTION, m_wndResolution);
    DDX_Control(dx, IDC_LINE_UNIT, m_wndUnit);
    DDX_Control(dx, IDC_LINE_REMOVE_TYPE, m_wndRemoveType);
    DDX_Control(dx, IDC_LINE_USE_VARIANCE, m_wndUseVariance);
    DDX_Control(dx, IDC_LINE_USE_GAP, m_wndUseGap);
    DDX_Control(dx, IDC_LINE_ENTIRE, m_wndEntire);
    DDX_Control(dx, IDC_LINE_SHOW_MOD, m_wndShowModification);
    DDX_Control(dx, IDC_LINE_PICKER, m_wndPicker);
    DDX_Control(dx, IDOK, m_wndOk);
    DDX_Control(dx, IDCANCEL, m_wndCancel);
}

BOOL CLineRemoveDlg::OnInitDialog() {
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();

    m_wndPicker.SetRGB(m_crBlackArea);
    m_units.FillUnitCombo(IDS_LINE_INCHES, IDS_LINE_PIXELS);
    InitModificationDisplay(m_wndShowModification, {&m_wndPicker}, m_uFlags);

    m_wndRemoveType.ResetContent();
    const int horizontal = m_wndRemoveType.AddString(GetDlgString(IDS_LINE_HORIZONTAL));
    m_wndRemoveType.SetItemData(horizontal, LINE_REMOVE_HORIZONTAL);
    const int vertical = m_wndRemoveType.AddString(GetDlgString(IDS_LINE_VERTICAL));
    m_wndRemoveType.SetItemData(vertical, LINE_REMOVE_VERTICAL);
    m_wndRemoveType.SetCurSel(m_uRemoveType == LINE_REMOVE_HORIZONTAL ? 0 : 1);

    m_units.SetUpEdits();
    m_units.ShowAll();

    m_wndLineWidth.SetValue(m_nMaxLineWidth);
    m_wndLineWidth.SetComputationMethod(0);
    m_wndWallPercent.SetValue(m_nMaxWallPercent);
    m_wndWallPercent.SetComputationMethod(0);

    m_units.InitResolution();

    const bool useGap = (m_uFlags & LINE_USE_GAP) != 0;
    m_wndUseGap.SetCheck(useGap ? BST_CHECKED : BST_UNCHECKED);
    m_wndGap.EnableWindow(useGap ? TRUE : FALSE);
    const bool useVariance = (m_uFlags & LINE_USE_VARIANCE) != 0;
    m_wndUseVariance.SetCheck(useVariance ? BST_CHECKED : BST_UNCHECKED);
    m_wndVariance.EnableWindow(useVariance ? TRUE : FALSE);
    m_wndEntire.SetCheck((m_uFlags & LINE_REMOVE_ENTIRE) ? BST_CHECKED : BST_UNCHECKED);

    ApplyDlgFlags(IDC_LINE_BEFORE_LABEL, IDC_LINE_AFTER_LABEL, {&m_wndPicker});
    m_units.ShowResolutionControls();
    return FinishInitDialog();
}

void CLineRemoveDlg::OnSizeTyped(UINT id) {
    if (m_units.OnTyped(static_cast<int>(id))) Refresh();
}

void CLineRemoveDlg::OnSizeVerify(UINT id, NMHDR *, LRESULT *) { m_units.OnVerify(static_cast<int>(id)); }

void CLineRemoveDlg::OnLineWidthChosen(NMHDR *, LRESULT *) {
    // The entry keeps its value within 1 to 100 itself.
    const int width = m_wndLineWidth.GetValue();
    if (width == m_nMaxLineWidth) return;
    m_nMaxLineWidth = width;
    Refresh();
}

void CLineRemoveDlg::OnWallPercentChosen(NMHDR *, LRESULT *) {
    const int percent = m_wndWallPercent.GetValue();
    if (percent == m_nMaxWallPercent) return;
    m_nMaxWallPercent = percent;
    Refresh();
}

void CLineRemoveDlg::OnResolutionChosen(NMHDR *, LRESULT *) { m_units.OnResolutionChosen(); }

void CLineRemoveDlg::OnUnitChanged() {
    if (m_units.OnUnitChanged()) Refresh();
}

void CLineRemoveDlg::OnRemoveTypeChanged() {
    const auto type = static_cast<unsigned>(m_wndRemoveType.GetItemData(m_wndRemoveType.GetCurSel()));
    if (type == m_uRemoveType) return;
    m_uRemoveType = type;
    Refresh();
}

void CLineRemoveDlg::OnUseVarianceClicked() {
    const bool on = Checked(m_wndUseVariance);
    SetBit(m_uFlags, LINE_USE_VARIANCE, on);
    m_wndVariance.EnableWindow(on ? TRUE : FALSE);  // a disabled edit keeps its value
    Refresh();
}

void CLineRemoveDlg::OnUseGapClicked() {
    const bool on = Checked(m_wndUseGap);
    SetBit(m_uFlags, LINE_USE_GAP, on);
    m_wndGap.EnableWindow(on ? TRUE : FALSE);
    Refresh();
}

void CLineRemoveDlg::OnEntireClicked() {
    SetBit(m_uFlags, LINE_REMOVE_ENTIRE, Checked(m_wndEntire));
    Refresh();
}

void CLineRemoveDlg::OnShowModificationClicked() {
    TakeModificationBox(m_wndShowModification, {&m_wndPicker}, m_uFlags);
    Refresh();
}

void CLineRemoveDlg::OnColorChosen(NMHDR *, LRESULT *result) {
    if (TakePickerColor(m_wndPicker, m_crBlackArea, result)) Refresh();
}

int CLineRemoveDlg::ApplyEffect(CKsBitmap &bitmap) {
    struct_VORX_Bitmap aux;
    tagLINEREMOVE line;
    PreparePreviewEffect(line, aux);
    line.uFlags = m_uFlags;
    line.nMinLineLength = m_nMinLineLength;
    line.nMaxLineWidth = m_nMaxLineWidth;
    line.nWallHeight = m_nWallHeight;
    line.nMaxWallPercent = m_nMaxWallPercent;
    line.nGapLength = m_nGapLength;
    line.nVariance = m_nVariance;
    line.uRemoveType = m_uRemoveType;
    if (!bitmap.LineRemoveBitmap(&line, m_hRgn)) return 0;
    // One colour: only the removed black pixels are painted.
    PaintModifications(bitmap, m_uFlags, nullptr, m_crBlackArea);
    return 1;
}

void CLineRemoveDlg::OnOK() {
    if (!PreEndDialog(1)) return;
    tagLINEREMOVE &line = m_pDlgInfo->LineRemove;
    line.uFlags = m_uFlags;
    line.nMinLineLength = m_nMinLineLength;
    line.nMaxLineWidth = m_nMaxLineWidth;
    line.nWallHeight = m_nWallHeight;
    line.nMaxWallPercent = m_nMaxWallPercent;
    line.nGapLength = m_nGapLength;
    line.nVariance = m_nVariance;
    line.uRemoveType = m_uRemoveType;
    m_pDlgInfo->crBlackArea = m_crBlackArea;
    m_pDlgInfo->bZoomToFit = GetZoomToFit();
    if (m_pDlgInfo->uDlgFlags & DLG_PROCESS_BITMAP)
        SetLastErrorCode(KsLineRemove(m_pBitmap, &m_pDlgInfo->LineRemove, nullptr, nullptr));
    else
        SetLastErrorCode(1);
    CKsDocumentDlg::OnOK();
}

void CLineRemoveDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    SetWindowText(GetDlgString(IDS_LINE_CAPTION));
    // Strings 3775 to 3786, in this order.
    const int labelled[] = {IDC_LINE_UNIT_GROUP,        IDC_LINE_RESOLUTION_LABEL,  IDC_LINE_REMOVE_LABEL,
                            IDC_LINE_DIMENSIONS_GROUP,  IDC_LINE_MIN_LENGTH_LABEL,  IDC_LINE_MAX_WIDTH_LABEL,
                            IDC_LINE_WALL_HEIGHT_LABEL, IDC_LINE_WALL_PERCENT_LABEL, IDC_LINE_OPTIONAL_GROUP,
                            IDC_LINE_USE_VARIANCE,      IDC_LINE_USE_GAP,           IDC_LINE_ENTIRE};
    unsigned long id = IDS_LINE_UNIT_GROUP;
    for (int control : labelled) SetDlgItemText(control, GetDlgString(id++));
    SetDlgItemText(IDC_LINE_SHOW_MOD, GetDlgString(IDS_LINE_SHOW_MOD));
    SetDlgItemText(IDC_LINE_MOD_GROUP, GetDlgString(IDS_LINE_MOD_GROUP));
    SetSharedDialogStrings(IDC_LINE_BEFORE_LABEL, IDC_LINE_AFTER_LABEL);
}
