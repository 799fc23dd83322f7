// smooth_dlg.cpp - the smooth dialog.
#include "dialogs/smooth/smooth_dlg.h"

#include "dialogs/smooth/smooth_ids.h"

using namespace ks_dialogs;

BEGIN_MESSAGE_MAP(CSmoothDlg, CKsDocumentDlg)
    ON_CBN_SELCHANGE(IDC_SMOOTH_FAVOR, &CSmoothDlg::OnFavorChanged)
END_MESSAGE_MAP()

CSmoothDlg::CSmoothDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_SMOOTH, owner, bitmap, KS_DIALOG_NUMBER_SMOOTH, passThrough,
                   // Smooth tests no bit of its own: every other bit is passed through.
                   {&SMOOTHDLGINFO::Smooth, false, 0, &CKsBitmap::SmoothBitmap, &KsSmooth,
                    &SMOOTHDLGINFO::crBlackArea, &SMOOTHDLGINFO::crWhiteArea}) {
    m_uFlags = SMOOTH_FAVOR | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    m_crBlackArea = RGB(255, 255, 255);
    m_crWhiteArea = RGB(0, 0, 0);
    SetEffectFields({{&tagSMOOTH::nLength, &m_nLength, ks::kSmoothLimits.length}});
    SetControls({IDS_SMOOTH_CAPTION, IDC_SMOOTH_BEFORE_LABEL, IDC_SMOOTH_AFTER_LABEL},
                {Text(IDC_SMOOTH_LENGTH_LABEL, IDS_SMOOTH_LENGTH),
                 ValueEntry(IDC_SMOOTH_LENGTH, m_wndLength, m_nLength),
                 Text(IDC_SMOOTH_FAVOR_LABEL, IDS_SMOOTH_FAVOR),
                 Bound(IDC_SMOOTH_FAVOR, m_wndFavor),
                 ShowModification(IDC_SMOOTH_SHOW_MOD, m_wndShowModification, IDS_SMOOTH_SHOW_MOD),
                 Text(IDC_SMOOTH_MOD_GROUP, IDS_SMOOTH_MOD_GROUP),
                 Text(IDC_SMOOTH_BLACK_LABEL, IDS_SMOOTH_BLACK_AREA),
                 BlackArea(IDC_SMOOTH_BLACK_PICKER, m_wndBlackArea),
                 Text(IDC_SMOOTH_WHITE_LABEL, IDS_SMOOTH_WHITE_AREA),
                 WhiteArea(IDC_SMOOTH_WHITE_PICKER, m_wndWhiteArea)});
}

void CSmoothDlg::InitOwnControls() {
    m_wndFavor.ResetContent();
    const int nicks = m_wndFavor.AddString(GetDlgString(IDS_SMOOTH_FAVOR_NICKS));
    m_wndFavor.SetItemData(nicks, SMOOTH_FAVOR);
    const int bumps = m_wndFavor.AddString(GetDlgString(IDS_SMOOTH_FAVOR_BUMPS));
    m_wndFavor.SetItemData(bumps, 0);
    m_wndFavor.SetCurSel((m_uFlags & SMOOTH_FAVOR) ? 0 : 1);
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
