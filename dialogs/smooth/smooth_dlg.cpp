// smooth_dlg.cpp - the smooth dialog.
#include "dialogs/smooth/smooth_dlg.h"

#include "dialogs/smooth/smooth_ids.h"
#include "imaging/ks_effects.h"

BEGIN_MESSAGE_MAP(CSmoothDlg, CKsDocumentDlg)
    ON_NOTIFY(KSN_CHOSEN, IDC_SMOOTH_LENGTH, &CSmoothDlg::OnLengthChosen)
    ON_CBN_SELCHANGE(IDC_SMOOTH_FAVOR, &CSmoothDlg::OnFavorChanged)
    ON_BN_CLICKED(IDC_SMOOTH_SHOW_MOD, &CSmoothDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_SMOOTH_BLACK_PICKER, &CSmoothDlg::OnBlackAreaChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_SMOOTH_WHITE_PICKER, &CSmoothDlg::OnWhiteAreaChosen)
END_MESSAGE_MAP()

CSmoothDlg::CSmoothDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsDocumentDlg(IDD_SMOOTH, owner, bitmap, KS_DIALOG_NUMBER_SMOOTH, passThrough) {}

CSmoothDlg::~CSmoothDlg() = default;

unsigned CSmoothDlg::DlgFlags() const { return m_pDlgInfo ? m_pDlgInfo->uDlgFlags : 0; }

int CSmoothDlg::LoadDlgInfo(SMOOTHDLGINFO *record) {
    if (!LoadRecordFrame(record)) return 0;
    m_pDlgInfo = record;
    const tagSMOOTH &smooth = record->Smooth;
    // Smooth tests no bit of its own: every other bit is passed through.
    if (!LoadEffectFrame(smooth, false, 0)) return 0;
    if (smooth.nLength < 1 || smooth.nLength > 32767) return RefuseLoad();
    m_nLength = smooth.nLength;
    m_uFlags = smooth.uFlags;
    m_crBlackArea = record->crBlackArea;
    m_crWhiteArea = record->crWhiteArea;
    SetLastErrorCode(1);
    return 1;
}

void CSmoothDlg::DoDataExchange(CDataExchange *dx) {
    CKsDocumentDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_SMOOTH_LENGTH, m_wndLength);
    DDX_Control(dx, IDC_SMOOTH_FAVOR, m_wndFavor);
    DDX_Control(dx, IDC_SMOOTH_SHOW_MOD, m_wndShowModification);
    DDX_Control(dx, IDC_SMOOTH_BLACK_PICKER, m_wndBlackArea);
    DDX_Control(dx, IDC_SMOOTH_WHITE_PICKER, m_wndWhiteArea);
    DDX_Control(dx, IDOK, m_wndOk);
    DDX_Control(dx, IDCANCEL, m_wndCancel);
}

BOOL CSmoothDlg::OnInitDialog() {
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();

    m_wndLength.SetComputationMethod(0);
    m_wndLength.SetValue(m_nLength);

    m_wndFavor.ResetContent();
    const int nicks = m_wndFavor.AddString(GetDlgString(IDS_SMOOTH_FAVOR_NICKS));
    m_wndFavor.SetItemData(nicks, SMOOTH_FAVOR);
    const int bumps = m_wndFavor.AddString(GetDlgString(IDS_SMOOTH_FAVOR_BUMPS));
    m_wndFavor.SetItemData(bumps, 0);
    m_wndFavor.SetCurSel((m_uFlags & SMOOTH_FAVOR) ? 0 : 1);

    m_wndBlackArea.SetRGB(m_crBlackArea);
    m_wndWhiteArea.SetRGB(m_crWhiteArea);
    InitModificationDisplay(m_wndShowModification, {&m_wndBlackArea, &m_wndWhiteArea}, m_uFlags);

    ApplyDlgFlags(IDC_SMOOTH_BEFORE_LABEL, IDC_SMOOTH_AFTER_LABEL, {&m_wndBlackArea, &m_wndWhiteArea});
    return FinishInitDialog();
}

void CSmoothDlg::OnLengthChosen(NMHDR *, LRESULT *) {
    // The entry keeps its value within 1 to 32767 itself.
    const int length = m_wndLength.GetValue();
    if (length == m_nLength) return;
    m_nLength = length;
    Refresh();
}

void CSmoothDlg::OnFavorChanged() {
    const int sel = m_wndFavor.GetCurSel();
    const DWORD_PTR data = m_wndFavor.GetItemData(sel);
    const bool favor = (data & SMOOTH_FAVOR) != 0;
    if (favor == ((m_uFlags & SMOOTH_FAVOR) != 0)) return;
    if (favor)
        m_uFlags |= SMOOTH_FAVOR;
    else
        m_uFlags &= ~SMOOTH_FAVOR;
    Refresh();
}

void CSmoothDlg::OnShowModificationClicked() {
    TakeModificationBox(m_wndShowModification, {&m_wndBlackArea, &m_wndWhiteArea}, m_uFlags);
    Refresh();
}

void CSmoothDlg::OnBlackAreaChosen(NMHDR *, LRESULT *result) {
    if (TakePickerColor(m_wndBlackArea, m_crBlackArea, result)) Refresh();
}

void CSmoothDlg::OnWhiteAreaChosen(NMHDR *, LRESULT *result) {
    if (TakePickerColor(m_wndWhiteArea, m_crWhiteArea, result)) Refresh();
}

int CSmoothDlg::ApplyEffect(CKsBitmap &bitmap) {
    struct_VORX_Bitmap aux;
    tagSMOOTH smooth;
    PreparePreviewEffect(smooth, aux);
    smooth.uFlags = m_uFlags;
    smooth.nLength = m_nLength;
    if (!bitmap.SmoothBitmap(&smooth, m_hRgn)) return 0;
    PaintModifications(bitmap, m_uFlags, &m_crWhiteArea, m_crBlackArea);
    return 1;
}

void CSmoothDlg::OnOK() {
    if (!PreEndDialog(1)) return;
    m_pDlgInfo->Smooth.uFlags = m_uFlags;
    m_pDlgInfo->Smooth.nLength = m_nLength;
    m_pDlgInfo->crWhiteArea = m_crWhiteArea;
    m_pDlgInfo->crBlackArea = m_crBlackArea;
    m_pDlgInfo->bZoomToFit = GetZoomToFit();
    if (m_pDlgInfo->uDlgFlags & DLG_PROCESS_BITMAP)
        SetLastErrorCode(KsSmooth(m_pBitmap, &m_pDlgInfo->Smooth, nullptr, nullptr));
    else
        SetLastErrorCode(1);
    CKsDocumentDlg::OnOK();
}

void CSmoothDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    SetWindowText(GetDlgString(IDS_SMOOTH_CAPTION));
    SetDlgItemText(IDC_SMOOTH_LENGTH_LABEL, GetDlgString(IDS_SMOOTH_LENGTH));
    SetDlgItemText(IDC_SMOOTH_FAVOR_LABEL, GetDlgString(IDS_SMOOTH_FAVOR));
    SetDlgItemText(IDC_SMOOTH_SHOW_MOD, GetDlgString(IDS_SMOOTH_SHOW_MOD));
    SetDlgItemText(IDC_SMOOTH_MOD_GROUP, GetDlgString(IDS_SMOOTH_MOD_GROUP));
    SetDlgItemText(IDC_SMOOTH_BLACK_LABEL, GetDlgString(IDS_SMOOTH_BLACK_AREA));
    SetDlgItemText(IDC_SMOOTH_WHITE_LABEL, GetDlgString(IDS_SMOOTH_WHITE_AREA));
    SetSharedDialogStrings(IDC_SMOOTH_BEFORE_LABEL, IDC_SMOOTH_AFTER_LABEL);
}
