// line_removal_dlg.cpp - the line removal dialog.
#include "dialogs/line_removal/line_removal_dlg.h"

#include <algorithm>

#include "dialogs/line_removal/line_removal_ids.h"

namespace {

// The bits a line removal record may carry.
constexpr unsigned kAcceptedFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 |
                                    LINE_REMOVE_ENTIRE | LINE_USE_GAP | LINE_USE_VARIANCE;

}  // namespace

using namespace ks_dialogs;

// The chain goes straight to CKsDocumentDlg, which gets every message that has no entry here.
BEGIN_MESSAGE_MAP(CLineRemoveDlg, CKsDocumentDlg)
    ON_CBN_SELCHANGE(IDC_LINE_REMOVE_TYPE, &CLineRemoveDlg::OnRemoveTypeChanged)
END_MESSAGE_MAP()

CLineRemoveDlg::CLineRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_LINE_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_LINE_REMOVE, passThrough,
                   {&LINEREMOVEDLGINFO::LineRemove, true, kAcceptedFlags, &CKsBitmap::LineRemoveBitmap,
                    &KsLineRemove, &LINEREMOVEDLGINFO::crBlackArea, nullptr}) {
    // The three line options start clear, so variance and gap hold values from the start but do
    // not apply until their boxes set the bits.
    m_uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    // The validity test must come first, because it guards the reads of the bitmap's size. A
    // usable bitmap of 1700 by 2200 gives a limit of 2200, the longer side; otherwise the limit
    // keeps the value it had.
    if (CKsDimensionUnits::IsBitmapValid(bitmap)) m_nMaxLengthLimit = std::max(bitmap->nWidth, bitmap->nHeight);
    // Rows with an index are sizes that follow the unit. The greatest line width and the wall
    // percentage have none: they are plain value entries and are not converted when the unit
    // changes.
    const ks::LineRemoveLimits &limits = ks::kLineRemoveLimits;
    // In the order the record is checked.
    SetEffectFields({
        {&tagLINEREMOVE::nMinLineLength, &m_nMinLineLength, limits.minLineLength, kMinLength},
        {&tagLINEREMOVE::nMaxLineWidth, &m_nMaxLineWidth, limits.maxLineWidth},
        {&tagLINEREMOVE::nGapLength, &m_nGapLength, limits.gapLength, kGap},
        {&tagLINEREMOVE::nVariance, &m_nVariance, limits.variance, kVariance},
        {&tagLINEREMOVE::nMaxWallPercent, &m_nMaxWallPercent, limits.maxWallPercent},
        {&tagLINEREMOVE::nWallHeight, &m_nWallHeight, limits.wallHeight, kWallHeight},
    });
    // The edit's upper bound is the limit found above, not the one in the record table, so that
    // line has to run before this one. Loading a record still checks the length against
    // limits.minLineLength.
    const SizePlace minLength{kMinLength, {limits.minLineLength.lower, m_nMaxLengthLimit}};
    // There is a single colour picker, which matches the null member pointer given to the base
    // class in place of a white area colour.
    SetControls(
        {IDS_LINE_CAPTION, IDC_LINE_BEFORE_LABEL, IDC_LINE_AFTER_LABEL},
        {Text(IDC_LINE_DIMENSIONS_GROUP, IDS_LINE_DIMENSIONS_GROUP),
         Text(IDC_LINE_MIN_LENGTH_LABEL, IDS_LINE_MIN_LENGTH),
         SizeEdit(IDC_LINE_MIN_LENGTH, m_wndMinLength, m_nMinLineLength, minLength),
         Text(IDC_LINE_WALL_HEIGHT_LABEL, IDS_LINE_WALL_HEIGHT),
         SizeEdit(IDC_LINE_WALL_HEIGHT, m_wndWallHeight, m_nWallHeight, OwnSizePlace(kWallHeight, limits.wallHeight)),
         Text(IDC_LINE_MAX_WIDTH_LABEL, IDS_LINE_MAX_WIDTH),
         ValueEntry(IDC_LINE_MAX_WIDTH, m_wndLineWidth, m_nMaxLineWidth),
         Text(IDC_LINE_WALL_PERCENT_LABEL, IDS_LINE_WALL_PERCENT),
         ValueEntry(IDC_LINE_WALL_PERCENT, m_wndWallPercent, m_nMaxWallPercent),
         SizeEdit(IDC_LINE_VARIANCE, m_wndVariance, m_nVariance, OwnSizePlace(kVariance, limits.variance)),
         SizeEdit(IDC_LINE_GAP, m_wndGap, m_nGapLength, OwnSizePlace(kGap, limits.gapLength)),
         Text(IDC_LINE_UNIT_GROUP, IDS_LINE_UNIT_GROUP),
         Text(IDC_LINE_RESOLUTION_LABEL, IDS_LINE_RESOLUTION),
         Resolution(IDC_LINE_RESOLUTION, m_wndResolution, IDC_LINE_RESOLUTION_TEXT),
         UnitCombo(IDC_LINE_UNIT, m_wndUnit, IDS_LINE_INCHES, IDS_LINE_PIXELS),
         Text(IDC_LINE_REMOVE_LABEL, IDS_LINE_REMOVE),
         Bound(IDC_LINE_REMOVE_TYPE, m_wndRemoveType),
         Text(IDC_LINE_OPTIONAL_GROUP, IDS_LINE_OPTIONAL_GROUP),
         FlagBox(IDC_LINE_USE_VARIANCE, m_wndUseVariance, IDS_LINE_USE_VARIANCE, m_uFlags, LINE_USE_VARIANCE,
                 {IDC_LINE_VARIANCE}),
         FlagBox(IDC_LINE_USE_GAP, m_wndUseGap, IDS_LINE_USE_GAP, m_uFlags, LINE_USE_GAP, {IDC_LINE_GAP}),
         FlagBox(IDC_LINE_ENTIRE, m_wndEntire, IDS_LINE_ENTIRE, m_uFlags, LINE_REMOVE_ENTIRE),
         Text(IDC_LINE_MOD_GROUP, IDS_LINE_MOD_GROUP),
         ShowModification(IDC_LINE_SHOW_MOD, m_wndShowModification, IDS_LINE_SHOW_MOD),
         BlackArea(IDC_LINE_PICKER, m_wndPicker)});
}

// This never refuses a record; whether one is turned down depends on the other checks. After it
// m_uRemoveType holds one of the two known types, which the combo's two-way selection relies on.
bool CLineRemoveDlg::LoadOwnFields(const tagLINEREMOVE &line) {
    // An unknown remove type is not refused: it loads as horizontal.
    m_uRemoveType = (line.uRemoveType == LINE_REMOVE_HORIZONTAL || line.uRemoveType == LINE_REMOVE_VERTICAL)
                        ? line.uRemoveType
                        : LINE_REMOVE_HORIZONTAL;
    return true;
}

// The type written is the working one, so a record that came in with an unknown type goes out as
// horizontal.
void CLineRemoveDlg::StoreOwnFields(tagLINEREMOVE &line) const { line.uRemoveType = m_uRemoveType; }

void CLineRemoveDlg::InitOwnControls() {
    // The list is emptied so that the two items get the indexes 0 and 1.
    m_wndRemoveType.ResetContent();
    const int horizontal = m_wndRemoveType.AddString(GetDlgString(IDS_LINE_HORIZONTAL));
    m_wndRemoveType.SetItemData(horizontal, LINE_REMOVE_HORIZONTAL);
    const int vertical = m_wndRemoveType.AddString(GetDlgString(IDS_LINE_VERTICAL));
    m_wndRemoveType.SetItemData(vertical, LINE_REMOVE_VERTICAL);
    // The selection assumes the order in which the items were added. Anything but horizontal
    // selects item 1, so a third type would need its own case here and in LoadOwnFields.
    m_wndRemoveType.SetCurSel(m_uRemoveType == LINE_REMOVE_HORIZONTAL ? 0 : 1);
}

void CLineRemoveDlg::OnRemoveTypeChanged() {
    // The type comes from the item data rather than the index, so the codes need not equal the
    // item positions.
    const auto type = static_cast<unsigned>(m_wndRemoveType.GetItemData(m_wndRemoveType.GetCurSel()));
    // Choosing the current item again changes nothing and so costs no refresh.
    if (type == m_uRemoveType) return;
    // The new type is stored before Refresh so that the refresh works with it.
    m_uRemoveType = type;
    Refresh();
}
