// line_removal_dlg.cpp - the line removal dialog.
#include "dialogs/line_removal/line_removal_dlg.h"

#include <algorithm>

#include "dialogs/line_removal/line_removal_ids.h"

namespace {

// The bits a line removal record may carry.
constexpr unsigned kAcceptedFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 |
                                    LINE_REMOVE_ENTIRE | LINE_USE_GAP | LINE_USE_VARIANCE;

// Turns one of the fixed limits into the rule type that the units' table takes. The least line
// length has no use for it, because its upper bound comes from the bitmap and its rule is built by
// hand in the constructor.
ks_units::DimensionRule RuleOf(const ks::ParamRange &range) { return {range.lower, range.upper}; }

}  // namespace

// The range macros name the same id as first and last, so each entry covers one control. They are
// used because MFC then passes the control id to the handler, which lets one OnSizeVerify and one
// OnSizeTyped serve all four size edits. Messages not listed here go on to the map of
// CKsDocumentDlg.
BEGIN_MESSAGE_MAP(CLineRemoveDlg, CKsDocumentDlg)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_LINE_MIN_LENGTH, IDC_LINE_MIN_LENGTH, &CLineRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_LINE_WALL_HEIGHT, IDC_LINE_WALL_HEIGHT, &CLineRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_LINE_VARIANCE, IDC_LINE_VARIANCE, &CLineRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_LINE_GAP, IDC_LINE_GAP, &CLineRemoveDlg::OnSizeVerify)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LINE_MIN_LENGTH, IDC_LINE_MIN_LENGTH, &CLineRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LINE_WALL_HEIGHT, IDC_LINE_WALL_HEIGHT, &CLineRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LINE_VARIANCE, IDC_LINE_VARIANCE, &CLineRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LINE_GAP, IDC_LINE_GAP, &CLineRemoveDlg::OnSizeTyped)
    ON_NOTIFY_RANGE(KSN_CHOSEN, IDC_LINE_MAX_WIDTH, IDC_LINE_MAX_WIDTH, &CLineRemoveDlg::OnValueEntryChosen)
    ON_NOTIFY_RANGE(KSN_CHOSEN, IDC_LINE_WALL_PERCENT, IDC_LINE_WALL_PERCENT, &CLineRemoveDlg::OnValueEntryChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_LINE_RESOLUTION, &CLineRemoveDlg::OnResolutionChosen)
    ON_CBN_SELCHANGE(IDC_LINE_UNIT, &CLineRemoveDlg::OnUnitChanged)
    ON_CBN_SELCHANGE(IDC_LINE_REMOVE_TYPE, &CLineRemoveDlg::OnRemoveTypeChanged)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_LINE_USE_VARIANCE, IDC_LINE_USE_VARIANCE, &CLineRemoveDlg::OnFlagBoxClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_LINE_USE_GAP, IDC_LINE_USE_GAP, &CLineRemoveDlg::OnFlagBoxClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_LINE_ENTIRE, IDC_LINE_ENTIRE, &CLineRemoveDlg::OnFlagBoxClicked)
    ON_BN_CLICKED(IDC_LINE_SHOW_MOD, &CLineRemoveDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_LINE_PICKER, &CLineRemoveDlg::OnBlackAreaChosen)
END_MESSAGE_MAP()

CLineRemoveDlg::CLineRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_LINE_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_LINE_REMOVE, passThrough,
                   {&LINEREMOVEDLGINFO::LineRemove, true, kAcceptedFlags, &CKsBitmap::LineRemoveBitmap,
                    &KsLineRemove, &LINEREMOVEDLGINFO::crBlackArea, nullptr}),
      m_units(bitmap, m_uFlags,
              CKsDimensionUnits::Controls{this, &m_wndUnit, &m_wndResolution, IDC_LINE_RESOLUTION_TEXT}) {
    // The starting value is 0x7: sizes in thousandths of an inch and both marking bits. The bits
    // for gap, variance and entire lines start off.
    m_uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    // The check comes first because the bitmap is read here. A bitmap of 2480 by 3508 pixels gives
    // a limit of 3508. This has to stand before SetFields, which takes the limit as the upper
    // bound of the first rule.
    if (m_units.BitmapValid()) m_nMaxLengthLimit = std::max(bitmap->nWidth, bitmap->nHeight);
    const ks::LineRemoveLimits &limits = ks::kLineRemoveLimits;
    // The rows must stand in the order of the SizeField enum, since SetEffectFields below names
    // them by index: kMinLength is 0, kWallHeight 1, kVariance 2 and kGap 3. Moving a row without
    // changing the enum would tie a record field to another size's row. The order differs from
    // that of the record, where the gap comes before the variance.
    m_units.SetFields({
        {IDC_LINE_MIN_LENGTH, &m_wndMinLength, &m_nMinLineLength,
         ks_units::DimensionRule{limits.minLineLength.lower, m_nMaxLengthLimit}, -1},
        {IDC_LINE_WALL_HEIGHT, &m_wndWallHeight, &m_nWallHeight, RuleOf(limits.wallHeight), -1},
        {IDC_LINE_VARIANCE, &m_wndVariance, &m_nVariance, RuleOf(limits.variance), -1},
        {IDC_LINE_GAP, &m_wndGap, &m_nGapLength, RuleOf(limits.gapLength), -1},
    });
    SetUnits(&m_units);
    // In the order the record is checked.
    SetEffectFields({
        {&tagLINEREMOVE::nMinLineLength, &m_nMinLineLength, limits.minLineLength, kMinLength},
        {&tagLINEREMOVE::nMaxLineWidth, &m_nMaxLineWidth, limits.maxLineWidth},
        {&tagLINEREMOVE::nGapLength, &m_nGapLength, limits.gapLength, kGap},
        {&tagLINEREMOVE::nVariance, &m_nVariance, limits.variance, kVariance},
        {&tagLINEREMOVE::nMaxWallPercent, &m_nMaxWallPercent, limits.maxWallPercent},
        {&tagLINEREMOVE::nWallHeight, &m_nWallHeight, limits.wallHeight, kWallHeight},
    });
    // These two have no row in the units' table: the width is a count of pixels and the other a
    // percentage, whatever unit is chosen. The combos work on the same integers that
    // SetEffectFields ties to the record.
    SetValueEntries({{IDC_LINE_MAX_WIDTH, &m_wndLineWidth, &m_nMaxLineWidth},
                     {IDC_LINE_WALL_PERCENT, &m_wndWallPercent, &m_nMaxWallPercent}});
    // Each box stands for one bit of the shared m_uFlags. The gap and variance boxes also name the
    // edit that goes with them, while the box for entire lines has none.
    SetFlagBoxes({{IDC_LINE_USE_GAP, &m_wndUseGap, &m_uFlags, LINE_USE_GAP, {&m_wndGap}},
                  {IDC_LINE_USE_VARIANCE, &m_wndUseVariance, &m_uFlags, LINE_USE_VARIANCE, {&m_wndVariance}},
                  {IDC_LINE_ENTIRE, &m_wndEntire, &m_uFlags, LINE_REMOVE_ENTIRE}});
    // There is one picker, for the black area, which agrees with the null white-area member given
    // to the base class above.
    SetModificationControls({&m_wndShowModification, &m_wndPicker});
}

// The remove type is a choice between two values and has no row in the SetEffectFields table, so
// it is loaded here. A record holding 0 or 7 gives 1, and StoreOwnFields then writes that 1 back
// in place of the caller's number.
bool CLineRemoveDlg::LoadOwnFields(const tagLINEREMOVE &line) {
    // An unknown remove type is not refused: it loads as horizontal.
    m_uRemoveType = (line.uRemoveType == LINE_REMOVE_HORIZONTAL || line.uRemoveType == LINE_REMOVE_VERTICAL)
                        ? line.uRemoveType
                        : LINE_REMOVE_HORIZONTAL;
    return true;
}

void CLineRemoveDlg::StoreOwnFields(tagLINEREMOVE &line) const { line.uRemoveType = m_uRemoveType; }

// This only attaches the control members to their windows; no values are exchanged here, as they
// travel through the tables set up in the constructor. Until it has run, the m_wnd members have no
// window and cannot be filled or read.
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
    // The base call has to come first, because it is during MFC's dialog initialisation that
    // DoDataExchange attaches the controls used by everything below.
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();
    // The units helper got pointers to the unit and resolution controls in the constructor, so it
    // needs nothing here but the texts of its two combo items.
    m_units.InitControls(IDS_LINE_INCHES, IDS_LINE_PIXELS);
    InitModificationDisplay();
    ShowValueEntries();
    ShowFlagBoxes();

    m_wndRemoveType.ResetContent();
    const int horizontal = m_wndRemoveType.AddString(GetDlgString(IDS_LINE_HORIZONTAL));
    // The type is stored with the item at the index AddString returned, so OnRemoveTypeChanged can
    // read the type itself and need not know the item's position.
    m_wndRemoveType.SetItemData(horizontal, LINE_REMOVE_HORIZONTAL);
    const int vertical = m_wndRemoveType.AddString(GetDlgString(IDS_LINE_VERTICAL));
    m_wndRemoveType.SetItemData(vertical, LINE_REMOVE_VERTICAL);
    // This relies on the items standing in the order they were added, horizontal at 0 and vertical
    // at 1, so the combo must not have the sorting style. Selecting from code sends no
    // CBN_SELCHANGE, so OnRemoveTypeChanged does not run.
    m_wndRemoveType.SetCurSel(m_uRemoveType == LINE_REMOVE_HORIZONTAL ? 0 : 1);

    ApplyDlgFlags(IDC_LINE_BEFORE_LABEL, IDC_LINE_AFTER_LABEL);
    return FinishInitDialog();
}

void CLineRemoveDlg::OnRemoveTypeChanged() {
    const auto type = static_cast<unsigned>(m_wndRemoveType.GetItemData(m_wndRemoveType.GetCurSel()));
    // Windows also reports a selection when the user picks the current item again; returning here
    // avoids a needless refresh.
    if (type == m_uRemoveType) return;
    m_uRemoveType = type;
    Refresh();
}

void CLineRemoveDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    // Each pair joins a control to its string. The items of the unit and remove combos are missing
    // from the list because OnInitDialog supplies their texts.
    SetDialogTexts(IDS_LINE_CAPTION,
                   {{IDC_LINE_UNIT_GROUP, IDS_LINE_UNIT_GROUP},
                    {IDC_LINE_RESOLUTION_LABEL, IDS_LINE_RESOLUTION},
                    {IDC_LINE_REMOVE_LABEL, IDS_LINE_REMOVE},
                    {IDC_LINE_DIMENSIONS_GROUP, IDS_LINE_DIMENSIONS_GROUP},
                    {IDC_LINE_MIN_LENGTH_LABEL, IDS_LINE_MIN_LENGTH},
                    {IDC_LINE_MAX_WIDTH_LABEL, IDS_LINE_MAX_WIDTH},
                    {IDC_LINE_WALL_HEIGHT_LABEL, IDS_LINE_WALL_HEIGHT},
                    {IDC_LINE_WALL_PERCENT_LABEL, IDS_LINE_WALL_PERCENT},
                    {IDC_LINE_OPTIONAL_GROUP, IDS_LINE_OPTIONAL_GROUP},
                    {IDC_LINE_USE_VARIANCE, IDS_LINE_USE_VARIANCE},
                    {IDC_LINE_USE_GAP, IDS_LINE_USE_GAP},
                    {IDC_LINE_ENTIRE, IDS_LINE_ENTIRE},
                    {IDC_LINE_SHOW_MOD, IDS_LINE_SHOW_MOD},
                    {IDC_LINE_MOD_GROUP, IDS_LINE_MOD_GROUP}},
                   IDC_LINE_BEFORE_LABEL, IDC_LINE_AFTER_LABEL);
}
