// dot_removal_dlg.cpp - the dot removal dialog.
#include "dialogs/dot_removal/dot_removal_dlg.h"

#include "dialogs/dot_removal/dot_removal_ids.h"

namespace {

// The bits a dot removal record may carry: the unit, the display pair, the
// one that passes through, and the two of the effect.
constexpr unsigned kAcceptedFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 |
                                    DOT_USE_SIZE | DOT_USE_DIAGONALS;

}  // namespace

// The range macros are used with equal first and last ids because their handlers receive the
// control id, so one OnSizeVerify and one OnSizeTyped serve the four edits and can tell which one
// sent the message. The handlers are inherited, and messages not listed here go on to the map of
// CKsDocumentDlg.
BEGIN_MESSAGE_MAP(CDotRemoveDlg, CKsDocumentDlg)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_DOT_MIN_WIDTH, IDC_DOT_MIN_WIDTH, &CDotRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_DOT_MIN_HEIGHT, IDC_DOT_MIN_HEIGHT, &CDotRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_DOT_MAX_WIDTH, IDC_DOT_MAX_WIDTH, &CDotRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_DOT_MAX_HEIGHT, IDC_DOT_MAX_HEIGHT, &CDotRemoveDlg::OnSizeVerify)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DOT_MIN_WIDTH, IDC_DOT_MIN_WIDTH, &CDotRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DOT_MIN_HEIGHT, IDC_DOT_MIN_HEIGHT, &CDotRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DOT_MAX_WIDTH, IDC_DOT_MAX_WIDTH, &CDotRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DOT_MAX_HEIGHT, IDC_DOT_MAX_HEIGHT, &CDotRemoveDlg::OnSizeTyped)
    ON_NOTIFY(KSN_CHOSEN, IDC_DOT_RESOLUTION, &CDotRemoveDlg::OnResolutionChosen)
    ON_CBN_SELCHANGE(IDC_DOT_UNIT, &CDotRemoveDlg::OnUnitChanged)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DOT_USE_DIAGONALS, IDC_DOT_USE_DIAGONALS, &CDotRemoveDlg::OnFlagBoxClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DOT_USE_SIZE, IDC_DOT_USE_SIZE, &CDotRemoveDlg::OnFlagBoxClicked)
    ON_BN_CLICKED(IDC_DOT_SHOW_MOD, &CDotRemoveDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_DOT_BLACK_PICKER, &CDotRemoveDlg::OnBlackAreaChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_DOT_WHITE_PICKER, &CDotRemoveDlg::OnWhiteAreaChosen)
END_MESSAGE_MAP()

CDotRemoveDlg::CDotRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_DOT_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_DOT_REMOVE, passThrough,
                   {&DOTREMOVEDLGINFO::DotRemove, true, kAcceptedFlags, &CKsBitmap::DotRemoveBitmap, &KsDotRemove,
                    &DOTREMOVEDLGINFO::crBlackArea, &DOTREMOVEDLGINFO::crWhiteArea}),
      m_units(bitmap, m_uFlags,
              CKsDimensionUnits::Controls{this, &m_wndUnit, &m_wndResolution, IDC_DOT_RESOLUTION_TEXT}) {
    // Neither DOT_USE_SIZE nor DOT_USE_DIAGONALS is set, so a dialog opened without a record
    // starts with both options off. The flags belong to a base class, which is why they are
    // assigned here and not in the initializer list.
    m_uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    const ks::ParamRange &size = ks::kDotRemoveLimits.size;
    // One range, from lower to upper, bounds the four sizes. Only addresses are handed over at
    // this point: the edits have no windows until DoDataExchange has bound them, so nothing here
    // may rely on a live control.
    m_units.SetFields(CKsDimensionUnits::SizeRangeFields({{IDC_DOT_MIN_WIDTH, &m_wndMinWidth, &m_nMinWidth},
                                                          {IDC_DOT_MIN_HEIGHT, &m_wndMinHeight, &m_nMinHeight},
                                                          {IDC_DOT_MAX_WIDTH, &m_wndMaxWidth, &m_nMaxWidth},
                                                          {IDC_DOT_MAX_HEIGHT, &m_wndMaxHeight, &m_nMaxHeight}},
                                                         size.lower, size.upper));
    // m_units is declared last in the class, so it is built after the controls it points to and
    // destroyed before them. Keep it below them in the header.
    SetUnits(&m_units);
    // In the order the record is checked (after the pairs).
    SetEffectFields({
        {&tagDOTREMOVE::nMinWidth, &m_nMinWidth, size, CKsDimensionUnits::kLeastWidth},
        {&tagDOTREMOVE::nMinHeight, &m_nMinHeight, size, CKsDimensionUnits::kLeastHeight},
        {&tagDOTREMOVE::nMaxWidth, &m_nMaxWidth, size, CKsDimensionUnits::kGreatestWidth},
        {&tagDOTREMOVE::nMaxHeight, &m_nMaxHeight, size, CKsDimensionUnits::kGreatestHeight},
    });
    // The diagonals box governs no other control, while the sizes box lists the four edits that
    // follow it. Here a checked box means that its bit is set, the reverse of the "use default"
    // boxes of the hole-punch dialog.
    SetFlagBoxes({{IDC_DOT_USE_DIAGONALS, &m_wndUseDiagonals, &m_uFlags, DOT_USE_DIAGONALS},
                  {IDC_DOT_USE_SIZE, &m_wndUseSize, &m_uFlags, DOT_USE_SIZE,
                   {&m_wndMinWidth, &m_wndMinHeight, &m_wndMaxWidth, &m_wndMaxHeight}}});
    SetModificationControls({&m_wndShowModification, &m_wndBlackArea, &m_wndWhiteArea});
}

// DDX_Control attaches a member to its window on the first exchange and leaves it alone on later
// ones. The lines may stand in any order, but an id that is absent from the template makes MFC
// throw, so the template and this list have to change together.
void CDotRemoveDlg::DoDataExchange(CDataExchange *dx) {
    CKsDocumentDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_DOT_MIN_HEIGHT, m_wndMinHeight);
    DDX_Control(dx, IDC_DOT_MIN_WIDTH, m_wndMinWidth);
    DDX_Control(dx, IDC_DOT_MAX_HEIGHT, m_wndMaxHeight);
    DDX_Control(dx, IDC_DOT_MAX_WIDTH, m_wndMaxWidth);
    DDX_Control(dx, IDC_DOT_USE_DIAGONALS, m_wndUseDiagonals);
    DDX_Control(dx, IDC_DOT_USE_SIZE, m_wndUseSize);
    DDX_Control(dx, IDC_DOT_RESOLUTION, m_wndResolution);
    DDX_Control(dx, IDC_DOT_UNIT, m_wndUnit);
    DDX_Control(dx, IDC_DOT_SHOW_MOD, m_wndShowModification);
    DDX_Control(dx, IDC_DOT_BLACK_PICKER, m_wndBlackArea);
    DDX_Control(dx, IDC_DOT_WHITE_PICKER, m_wndWhiteArea);
}

// The base call comes first because it runs the data exchange that binds the control members;
// filling the combo or the edits before it would act on controls without windows. The values shown
// are the working members, so a record must have been loaded into them by then.
BOOL CDotRemoveDlg::OnInitDialog() {
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();
    // Colours and the display box; the unit combo; diagonals and sizes (the
    // four edits follow the sizes box); the edits' settings and values; the
    // resolution.
    InitModificationDisplay();
    m_units.FillUnitCombo(IDS_DOT_INCHES, IDS_DOT_PIXELS);
    // The enabled state of the four edits comes from DOT_USE_SIZE. With that bit clear they still
    // receive their values below, so the numbers are in place when the user checks the box.
    ShowFlagBoxes();
    m_units.SetUpEdits();
    m_units.ShowAll();
    m_units.InitResolution();
    ApplyDlgFlags(IDC_DOT_BEFORE_LABEL, IDC_DOT_AFTER_LABEL);
    // The result goes back to Windows, which sets the default keyboard focus on TRUE and leaves
    // the focus alone on FALSE.
    return FinishInitDialog();
}

// Each pair joins a control id to the string that becomes its text. A control with a caption that
// is added to the template needs a pair here to get its text from the string resources.
void CDotRemoveDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    SetDialogTexts(IDS_DOT_CAPTION,
                   {{IDC_DOT_UNIT_GROUP, IDS_DOT_UNIT_GROUP},
                    {IDC_DOT_RESOLUTION_LABEL, IDS_DOT_RESOLUTION},
                    {IDC_DOT_SHOW_MOD, IDS_DOT_SHOW_MOD},
                    {IDC_DOT_MOD_GROUP, IDS_DOT_MOD_GROUP},
                    {IDC_DOT_SIZE_GROUP, IDS_DOT_SIZE_GROUP},
                    {IDC_DOT_MIN_WIDTH_LABEL, IDS_DOT_MIN_WIDTH},
                    {IDC_DOT_MIN_HEIGHT_LABEL, IDS_DOT_MIN_HEIGHT},
                    {IDC_DOT_MAX_WIDTH_LABEL, IDS_DOT_MAX_WIDTH},
                    {IDC_DOT_MAX_HEIGHT_LABEL, IDS_DOT_MAX_HEIGHT},
                    {IDC_DOT_BLACK_LABEL, IDS_DOT_BLACK_AREA},
                    {IDC_DOT_WHITE_LABEL, IDS_DOT_WHITE_AREA},
                    {IDC_DOT_USE_DIAGONALS, IDS_DOT_USE_DIAGONALS},
                    {IDC_DOT_USE_SIZE, IDS_DOT_USE_SIZE}},
                   IDC_DOT_BEFORE_LABEL, IDC_DOT_AFTER_LABEL);
}
