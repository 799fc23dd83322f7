// border_removal_dlg.cpp - the border removal dialog.
#include "dialogs/border_removal/border_removal_dlg.h"

#include "dialogs/border_removal/border_removal_ids.h"

namespace {

// The bits a border removal record may carry (it has no unit bit).
constexpr unsigned kAcceptedFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 | BORDER_USE_VARIANCE;

}  // namespace

// Both value and box ranges rely on the numeric order of the control ids: a value combo or edge
// box whose id falls outside its range would never reach its handler. An id inside a range without
// a table entry is ignored, because the handlers look ids up in the tables set by the constructor.
// The single-id range for the variance box is there because OnFlagBoxClicked needs the id, which
// ON_BN_CLICKED does not pass. CKsDocumentDlg declares no map of its own, so unhandled messages go
// on to CKsEffectDlg's.
BEGIN_MESSAGE_MAP(CBorderRemoveDlg, CKsDocumentDlg)
    ON_NOTIFY_RANGE(KSN_CHOSEN, IDC_BORDER_VARIANCE, IDC_BORDER_PERCENT, &CBorderRemoveDlg::OnValueEntryChosen)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_BORDER_USE_VARIANCE, IDC_BORDER_USE_VARIANCE, &CBorderRemoveDlg::OnFlagBoxClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_BORDER_LEFT, IDC_BORDER_BOTTOM, &CBorderRemoveDlg::OnFlagBoxClicked)
    ON_BN_CLICKED(IDC_BORDER_SHOW_MOD, &CBorderRemoveDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_BORDER_PICKER, &CBorderRemoveDlg::OnBlackAreaChosen)
END_MESSAGE_MAP()

CBorderRemoveDlg::CBorderRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_BORDER_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_BORDER_REMOVE, passThrough,
                   {&BORDERREMOVEDLGINFO::BorderRemove, true, kAcceptedFlags, &CKsBitmap::BorderRemoveBitmap,
                    &KsBorderRemove, &BORDERREMOVEDLGINFO::crBlackArea, nullptr}) {
    // Starting values for a dialog opened without a loaded record. Both mark bits are needed:
    // ModificationShown treats one alone as off.
    m_uFlags = BORDER_USE_VARIANCE | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    // The header builds the three combos from these same limits, so what a user can enter and what
    // a record may hold stay in step.
    const ks::BorderRemoveLimits &limits = ks::kBorderRemoveLimits;
    // Variance is checked before white noise, though the structure holds
    // white noise first.
    SetEffectFields({{&tagBORDERREMOVE::nBorderPercent, &m_nBorderPercent, limits.borderPercent},
                     {&tagBORDERREMOVE::nVariance, &m_nVariance, limits.variance},
                     {&tagBORDERREMOVE::nWhiteNoiseLength, &m_nWhiteNoiseLength, limits.whiteNoiseLength}});
    // The tables keep the addresses of members, so the dialog object must stay where it was
    // constructed.
    SetValueEntries({{IDC_BORDER_PERCENT, &m_wndPercent, &m_nBorderPercent},
                     {IDC_BORDER_VARIANCE, &m_wndVariance, &m_nVariance},
                     {IDC_BORDER_NOISE, &m_wndNoise, &m_nWhiteNoiseLength}});
    // The variance box works on the effect flags, the four edge boxes share one separate word.
    // Only the variance box leads another control: clearing it disables the variance combo, which
    // keeps its number.
    SetFlagBoxes({{IDC_BORDER_USE_VARIANCE, &m_wndUseVariance, &m_uFlags, BORDER_USE_VARIANCE, {&m_wndVariance}},
                  {IDC_BORDER_LEFT, &m_wndLeft, &m_uBorderToRemove, BORDER_EDGE_LEFT},
                  {IDC_BORDER_TOP, &m_wndTop, &m_uBorderToRemove, BORDER_EDGE_TOP},
                  {IDC_BORDER_RIGHT, &m_wndRight, &m_uBorderToRemove, BORDER_EDGE_RIGHT},
                  {IDC_BORDER_BOTTOM, &m_wndBottom, &m_uBorderToRemove, BORDER_EDGE_BOTTOM}});
    // The white-area picker stays null, which makes TwoColours() false: only removed pixels are
    // painted, in one colour.
    SetModificationControls({&m_wndShowModification, &m_wndPicker});
}

// Takes the one field that the shared tables of numbers and flags do not carry. It has no value to
// refuse, so it cannot make a load fail.
bool CBorderRemoveDlg::LoadOwnFields(const tagBORDERREMOVE &border) {
    // Not tested: bits beyond the four edges pass through unchanged.
    m_uBorderToRemove = border.uBorderToRemove;
    return true;
}

// Writes the whole word back. A box click changes just its own bit, so unknown bits that came in
// with the record also go out with it.
void CBorderRemoveDlg::StoreOwnFields(tagBORDERREMOVE &border) const { border.uBorderToRemove = m_uBorderToRemove; }

// MFC calls this from CDialog::OnInitDialog. A control missing here has no window behind its
// member, and the table loops that show values and boxes would then work on an unattached control.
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

// The base goes first because it attaches the controls that the later steps fill. The display, the
// combos and the boxes are then set from the working values, and the layout comes last, when texts
// and visibility are settled.
BOOL CBorderRemoveDlg::OnInitDialog() {
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();
    InitModificationDisplay();
    ShowValueEntries();
    // This also disables the variance combo when the working flags have the variance bit clear.
    ShowFlagBoxes();
    ApplyDlgFlags(IDC_BORDER_BEFORE_LABEL, IDC_BORDER_AFTER_LABEL);
    return FinishInitDialog();
}

// The variance combo has no label of its own in this list; the text of its check box serves as
// one.
void CBorderRemoveDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    SetDialogTexts(IDS_BORDER_CAPTION,
                   {{IDC_BORDER_PERCENT_LABEL, IDS_BORDER_PERCENT},
                    {IDC_BORDER_USE_VARIANCE, IDS_BORDER_USE_VARIANCE},
                    {IDC_BORDER_NOISE_LABEL, IDS_BORDER_NOISE},
                    {IDC_BORDER_SETTINGS_GROUP, IDS_BORDER_SETTINGS_GROUP},
                    {IDC_BORDER_EDGES_GROUP, IDS_BORDER_EDGES_GROUP},
                    {IDC_BORDER_MOD_GROUP, IDS_BORDER_MOD_GROUP},
                    {IDC_BORDER_LEFT, IDS_BORDER_LEFT},
                    {IDC_BORDER_RIGHT, IDS_BORDER_RIGHT},
                    {IDC_BORDER_TOP, IDS_BORDER_TOP},
                    {IDC_BORDER_BOTTOM, IDS_BORDER_BOTTOM},
                    {IDC_BORDER_SHOW_MOD, IDS_BORDER_SHOW_MOD}},
                   IDC_BORDER_BEFORE_LABEL, IDC_BORDER_AFTER_LABEL);
}
