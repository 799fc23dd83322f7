// smooth_dlg.cpp - the smooth dialog.
#include "dialogs/smooth/smooth_dlg.h"

#include "dialogs/smooth/smooth_ids.h"

// There is no units helper and no size edit here: the length is a plain value combo, and the two
// pickers have one handler each.
BEGIN_MESSAGE_MAP(CSmoothDlg, CKsDocumentDlg)
    ON_NOTIFY_RANGE(KSN_CHOSEN, IDC_SMOOTH_LENGTH, IDC_SMOOTH_LENGTH, &CSmoothDlg::OnValueEntryChosen)
    ON_CBN_SELCHANGE(IDC_SMOOTH_FAVOR, &CSmoothDlg::OnFavorChanged)
    ON_BN_CLICKED(IDC_SMOOTH_SHOW_MOD, &CSmoothDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_SMOOTH_BLACK_PICKER, &CSmoothDlg::OnBlackAreaChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_SMOOTH_WHITE_PICKER, &CSmoothDlg::OnWhiteAreaChosen)
END_MESSAGE_MAP()

CSmoothDlg::CSmoothDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_SMOOTH, owner, bitmap, KS_DIALOG_NUMBER_SMOOTH, passThrough,
                   // Smooth tests no bit of its own: every other bit is passed through.
                   {&SMOOTHDLGINFO::Smooth, false, 0, &CKsBitmap::SmoothBitmap, &KsSmooth,
                    &SMOOTHDLGINFO::crBlackArea, &SMOOTHDLGINFO::crWhiteArea}) {
    // The starting value is 0x106: nicks favoured and both marking bits on. The unit bit is off,
    // as the length is in pixels.
    m_uFlags = SMOOTH_FAVOR | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    m_crBlackArea = RGB(255, 255, 255);
    m_crWhiteArea = RGB(0, 0, 0);
    // The record table and the combo table share m_nLength, so a length chosen in the combo is the
    // one that goes into the record.
    SetEffectFields({{&tagSMOOTH::nLength, &m_nLength, ks::kSmoothLimits.length}});
    SetValueEntries({{IDC_SMOOTH_LENGTH, &m_wndLength, &m_nLength}});
    SetModificationControls({&m_wndShowModification, &m_wndBlackArea, &m_wndWhiteArea});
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
    // This comes first because the controls filled below are attached during the base class's
    // initialisation.
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();
    ShowValueEntries();

    m_wndFavor.ResetContent();
    const int nicks = m_wndFavor.AddString(GetDlgString(IDS_SMOOTH_FAVOR_NICKS));
    // The item data is the flag bit itself, 0x100 for nicks and 0 for bumps, which OnFavorChanged
    // tests directly.
    m_wndFavor.SetItemData(nicks, SMOOTH_FAVOR);
    const int bumps = m_wndFavor.AddString(GetDlgString(IDS_SMOOTH_FAVOR_BUMPS));
    m_wndFavor.SetItemData(bumps, 0);
    // The index depends on nicks having been added first, so the combo must not sort its items.
    m_wndFavor.SetCurSel((m_uFlags & SMOOTH_FAVOR) ? 0 : 1);

    InitModificationDisplay();
    ApplyDlgFlags(IDC_SMOOTH_BEFORE_LABEL, IDC_SMOOTH_AFTER_LABEL);
    return FinishInitDialog();
}

void CSmoothDlg::OnFavorChanged() {
    const bool favor = (m_wndFavor.GetItemData(m_wndFavor.GetCurSel()) & SMOOTH_FAVOR) != 0;
    // This return is needed for more than saving a refresh: the XOR below flips the bit blindly,
    // so picking the current item again would otherwise reverse the choice.
    if (favor == ((m_uFlags & SMOOTH_FAVOR) != 0)) return;
    // The bit is known to differ here, so flipping it sets the chosen state: 0x106 becomes 0x006
    // when bumps is picked, and the other bits stay as they were.
    m_uFlags ^= SMOOTH_FAVOR;
    Refresh();
}

void CSmoothDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    // The texts of the two favour items are not in this list; OnInitDialog adds them to the combo.
    SetDialogTexts(IDS_SMOOTH_CAPTION,
                   {{IDC_SMOOTH_LENGTH_LABEL, IDS_SMOOTH_LENGTH},
                    {IDC_SMOOTH_FAVOR_LABEL, IDS_SMOOTH_FAVOR},
                    {IDC_SMOOTH_SHOW_MOD, IDS_SMOOTH_SHOW_MOD},
                    {IDC_SMOOTH_MOD_GROUP, IDS_SMOOTH_MOD_GROUP},
                    {IDC_SMOOTH_BLACK_LABEL, IDS_SMOOTH_BLACK_AREA},
                    {IDC_SMOOTH_WHITE_LABEL, IDS_SMOOTH_WHITE_AREA}},
                   IDC_SMOOTH_BEFORE_LABEL, IDC_SMOOTH_AFTER_LABEL);
}
