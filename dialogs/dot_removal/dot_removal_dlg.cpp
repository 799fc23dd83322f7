// dot_removal_dlg.cpp - the dot removal dialog.
#include "dialogs/dot_removal/dot_removal_dlg.h"

#include "dialogs/dot_removal/dot_removal_ids.h"

namespace {

// The bits a dot removal record may carry: the unit, the display pair, the
// one that passes through, and the two of the effect.
constexpr unsigned kAcceptedFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 |
                                    DOT_USE_SIZE | DOT_USE_DIAGONALS;

}  // namespace

using namespace ks_dialogs;

// Nothing is overridden in this class, so all that is particular to the dialog is said here: the
// accepted flag bits, the two entry points of the effect, a table that ties record members to
// working values, and a table that ties controls to the same working values. A new size needs a
// row in both tables.
CDotRemoveDlg::CDotRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_DOT_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_DOT_REMOVE, passThrough,
                   {&DOTREMOVEDLGINFO::DotRemove, true, kAcceptedFlags, &CKsBitmap::DotRemoveBitmap, &KsDotRemove,
                    &DOTREMOVEDLGINFO::crBlackArea, &DOTREMOVEDLGINFO::crWhiteArea}) {
    // With the thousandths bit set, the starting sizes 1 and 2 mean 0.001 and 0.002 inch.
    // DOT_USE_SIZE and DOT_USE_DIAGONALS start clear, so the size range does not apply until its
    // bit is set.
    m_uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    // One range bounds all four sizes, and it goes to both tables so that loading and typing judge
    // a value by the same limits.
    const ks::ParamRange &size = ks::kDotRemoveLimits.size;
    // In the order the record is checked (after the pairs).
    SetEffectFields({
        {&tagDOTREMOVE::nMinWidth, &m_nMinWidth, size, CKsDimensionUnits::kLeastWidth},
        {&tagDOTREMOVE::nMinHeight, &m_nMinHeight, size, CKsDimensionUnits::kLeastHeight},
        {&tagDOTREMOVE::nMaxWidth, &m_nMaxWidth, size, CKsDimensionUnits::kGreatestWidth},
        {&tagDOTREMOVE::nMaxHeight, &m_nMaxHeight, size, CKsDimensionUnits::kGreatestHeight},
    });
    // The edits that go with DOT_USE_SIZE, handed to its box below. An edit added to the size
    // range belongs in this list too.
    const std::vector<int> sizeEdits = {IDC_DOT_MIN_WIDTH, IDC_DOT_MIN_HEIGHT, IDC_DOT_MAX_WIDTH, IDC_DOT_MAX_HEIGHT};
    // The rows put height before width while the record table puts width first. That is harmless
    // because the enum index, not the row order, ties an edit to its size: 0 and 2 are the least
    // and greatest width, 1 and 3 the heights.
    SetControls(
        {IDS_DOT_CAPTION, IDC_DOT_BEFORE_LABEL, IDC_DOT_AFTER_LABEL},
        {Text(IDC_DOT_SIZE_GROUP, IDS_DOT_SIZE_GROUP),
         Text(IDC_DOT_MIN_HEIGHT_LABEL, IDS_DOT_MIN_HEIGHT),
         SizeEdit(IDC_DOT_MIN_HEIGHT, m_wndMinHeight, m_nMinHeight, SizeRangePlace(CKsDimensionUnits::kLeastHeight, size)),
         Text(IDC_DOT_MIN_WIDTH_LABEL, IDS_DOT_MIN_WIDTH),
         SizeEdit(IDC_DOT_MIN_WIDTH, m_wndMinWidth, m_nMinWidth, SizeRangePlace(CKsDimensionUnits::kLeastWidth, size)),
         Text(IDC_DOT_MAX_HEIGHT_LABEL, IDS_DOT_MAX_HEIGHT),
         SizeEdit(IDC_DOT_MAX_HEIGHT, m_wndMaxHeight, m_nMaxHeight,
                  SizeRangePlace(CKsDimensionUnits::kGreatestHeight, size)),
         Text(IDC_DOT_MAX_WIDTH_LABEL, IDS_DOT_MAX_WIDTH),
         SizeEdit(IDC_DOT_MAX_WIDTH, m_wndMaxWidth, m_nMaxWidth, SizeRangePlace(CKsDimensionUnits::kGreatestWidth, size)),
         FlagBox(IDC_DOT_USE_DIAGONALS, m_wndUseDiagonals, IDS_DOT_USE_DIAGONALS, m_uFlags, DOT_USE_DIAGONALS),
         FlagBox(IDC_DOT_USE_SIZE, m_wndUseSize, IDS_DOT_USE_SIZE, m_uFlags, DOT_USE_SIZE, sizeEdits),
         Text(IDC_DOT_UNIT_GROUP, IDS_DOT_UNIT_GROUP),
         Text(IDC_DOT_RESOLUTION_LABEL, IDS_DOT_RESOLUTION),
         Resolution(IDC_DOT_RESOLUTION, m_wndResolution, IDC_DOT_RESOLUTION_TEXT),
         UnitCombo(IDC_DOT_UNIT, m_wndUnit, IDS_DOT_INCHES, IDS_DOT_PIXELS),
         Text(IDC_DOT_MOD_GROUP, IDS_DOT_MOD_GROUP),
         ShowModification(IDC_DOT_SHOW_MOD, m_wndShowModification, IDS_DOT_SHOW_MOD),
         Text(IDC_DOT_BLACK_LABEL, IDS_DOT_BLACK_AREA),
         BlackArea(IDC_DOT_BLACK_PICKER, m_wndBlackArea),
         Text(IDC_DOT_WHITE_LABEL, IDS_DOT_WHITE_AREA),
         WhiteArea(IDC_DOT_WHITE_PICKER, m_wndWhiteArea)});
}
