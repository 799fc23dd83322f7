// hole_punch_dlg.cpp - the hole-punch removal dialog.
#include "dialogs/hole_punch_removal/hole_punch_dlg.h"

#include "dialogs/hole_punch_removal/hole_punch_ids.h"

namespace {

// The bits a hole-punch record may carry: the unit, the display pair, the
// one that passes through, and the three custom bits.
constexpr unsigned kAcceptedFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 |
                                    HOLE_CUSTOM_SIZE | HOLE_CUSTOM_COUNT | HOLE_CUSTOM_LOCATION;

// Item 0 of the location combo leaves the edge to the effect: its data
// clears HOLE_CUSTOM_LOCATION (all bits but that one); items 1 to 4 carry
// the location codes.
constexpr DWORD_PTR kAnyEdgeItemData = ~static_cast<DWORD_PTR>(HOLE_CUSTOM_LOCATION) & 0xFFFFFFFFu;
// Entry i belongs to the string names[i] in InitOwnControls and lands on combo item i + 1, so both
// arrays must keep the same order and length.
constexpr unsigned kLocationCodes[] = {HOLE_LOCATION_LEFT, HOLE_LOCATION_RIGHT, HOLE_LOCATION_TOP,
                                       HOLE_LOCATION_BOTTOM};

// The count slider: 2 to 10 holes, ten tick intervals, two markers on
// white segments.
constexpr int kCountTicks = 10;
// The ends come from the same limits that LoadOwnFields checks, so the slider covers just the
// counts a record may hold. Ten intervals over a span of 8 make 0.8 of a hole each, so most ticks
// lie between whole counts.
constexpr CKsMarkerPair::Scale kCountScale = {static_cast<double>(ks::kHolePunchLimits.count.lower),
                                              static_cast<double>(ks::kHolePunchLimits.count.upper),
                                              kCountTicks,
                                              {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}};

}  // namespace

using namespace ks_dialogs;

// Messages without an entry here go on to the map of CKsDocumentDlg, not to one of CKsRecordDlg. A
// base written with two template arguments could not be named directly in this macro, because the
// preprocessor would split it at the comma.
BEGIN_MESSAGE_MAP(CHolePunchRemoveDlg, CKsDocumentDlg)
    ON_CBN_SELCHANGE(IDC_HOLE_LOCATION, &CHolePunchRemoveDlg::OnLocationChanged)
END_MESSAGE_MAP()

CHolePunchRemoveDlg::CHolePunchRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_HOLE_PUNCH_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_HOLE_PUNCH_REMOVE, passThrough,
                   {&HOLEPUNCHREMOVEDLGINFO::HolePunch, true, kAcceptedFlags, &CKsBitmap::HolePunchRemoveBitmap,
                    &KsHolePunchRemove, &HOLEPUNCHREMOVEDLGINFO::crBlackArea, &HOLEPUNCHREMOVEDLGINFO::crWhiteArea}),
      m_counts(m_wndCount, m_nMinCount, m_nMaxCount, IDC_HOLE_MIN_COUNT, IDC_HOLE_MAX_COUNT, kCountScale) {
    // The location bit starts set, unlike the size and count bits. With the initial code
    // HOLE_LOCATION_LEFT the combo therefore opens on the left edge, while sizes and counts are
    // left to the effect.
    m_uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | HOLE_CUSTOM_LOCATION;
    // Shared by the record table and the edits, so that both apply the same bounds to all four
    // sizes.
    const ks::ParamRange &size = ks::kHolePunchLimits.size;
    // The zoom state is the last thing a hole-punch record gives.
    SetZoomAfterChecks();
    // In the order the record is checked (after the pairs); the counts and
    // the location follow in LoadOwnFields.
    SetEffectFields({
        {&tagHOLEPUNCH::nMinHoleWidth, &m_nMinWidth, size, CKsDimensionUnits::kLeastWidth},
        {&tagHOLEPUNCH::nMinHoleHeight, &m_nMinHeight, size, CKsDimensionUnits::kLeastHeight},
        {&tagHOLEPUNCH::nMaxHoleWidth, &m_nMaxWidth, size, CKsDimensionUnits::kGreatestWidth},
        {&tagHOLEPUNCH::nMaxHoleHeight, &m_nMaxHeight, size, CKsDimensionUnits::kGreatestHeight},
    });
    // "Use default" boxes: checked clears the custom bit and disables what
    // the bit makes apply.
    const std::vector<int> sizeEdits = {IDC_HOLE_MIN_WIDTH, IDC_HOLE_MIN_HEIGHT, IDC_HOLE_MAX_WIDTH,
                                        IDC_HOLE_MAX_HEIGHT};
    // The count has no edits: its numbers stand in statics, so labels, numbers and slider are all
    // listed to be switched together.
    const std::vector<int> countControls = {IDC_HOLE_COUNT_SLIDER, IDC_HOLE_MIN_COUNT_LABEL, IDC_HOLE_MIN_COUNT,
                                            IDC_HOLE_MAX_COUNT_LABEL, IDC_HOLE_MAX_COUNT};
    using Sizes = CKsDimensionUnits;
    // The location combo is bound without a string because InitOwnControls fills it. The count
    // labels use Bound rather than Text, as they need a window member to be enabled and disabled
    // through.
    SetControls(
        {IDS_HOLE_CAPTION, IDC_HOLE_BEFORE_LABEL, IDC_HOLE_AFTER_LABEL},
        {Text(IDC_HOLE_SIZE_GROUP, IDS_HOLE_SIZE_GROUP),
         Text(IDC_HOLE_MIN_HEIGHT_LABEL, IDS_HOLE_MIN_HEIGHT),
         SizeEdit(IDC_HOLE_MIN_HEIGHT, m_wndMinHeight, m_nMinHeight, SizeRangePlace(Sizes::kLeastHeight, size)),
         Text(IDC_HOLE_MIN_WIDTH_LABEL, IDS_HOLE_MIN_WIDTH),
         SizeEdit(IDC_HOLE_MIN_WIDTH, m_wndMinWidth, m_nMinWidth, SizeRangePlace(Sizes::kLeastWidth, size)),
         Text(IDC_HOLE_MAX_HEIGHT_LABEL, IDS_HOLE_MAX_HEIGHT),
         SizeEdit(IDC_HOLE_MAX_HEIGHT, m_wndMaxHeight, m_nMaxHeight, SizeRangePlace(Sizes::kGreatestHeight, size)),
         Text(IDC_HOLE_MAX_WIDTH_LABEL, IDS_HOLE_MAX_WIDTH),
         SizeEdit(IDC_HOLE_MAX_WIDTH, m_wndMaxWidth, m_nMaxWidth, SizeRangePlace(Sizes::kGreatestWidth, size)),
         DefaultBox(IDC_HOLE_DEFAULT_SIZE, m_wndDefaultSize, IDS_HOLE_DEFAULT_SIZE, m_uFlags, HOLE_CUSTOM_SIZE,
                    sizeEdits),
         Text(IDC_HOLE_COUNT_GROUP, IDS_HOLE_COUNT_GROUP),
         DefaultBox(IDC_HOLE_DEFAULT_COUNT, m_wndDefaultCount, IDS_HOLE_DEFAULT_COUNT, m_uFlags, HOLE_CUSTOM_COUNT,
                    countControls),
         Text(IDC_HOLE_UNIT_GROUP, IDS_HOLE_UNIT_GROUP),
         Text(IDC_HOLE_RESOLUTION_LABEL, IDS_HOLE_RESOLUTION),
         Resolution(IDC_HOLE_RESOLUTION, m_wndResolution, IDC_HOLE_RESOLUTION_TEXT),
         UnitCombo(IDC_HOLE_UNIT, m_wndUnit, IDS_HOLE_INCHES, IDS_HOLE_PIXELS),
         Text(IDC_HOLE_LOCATION_GROUP, IDS_HOLE_LOCATION_GROUP),
         Bound(IDC_HOLE_LOCATION, m_wndLocation),
         Text(IDC_HOLE_MOD_GROUP, IDS_HOLE_MOD_GROUP),
         ShowModification(IDC_HOLE_SHOW_MOD, m_wndShowModification, IDS_HOLE_SHOW_MOD),
         MarkerPair(IDC_HOLE_COUNT_SLIDER, m_wndCount, m_counts),
         Text(IDC_HOLE_BLACK_LABEL, IDS_HOLE_BLACK_AREA),
         BlackArea(IDC_HOLE_BLACK_PICKER, m_wndBlackArea),
         Text(IDC_HOLE_WHITE_LABEL, IDS_HOLE_WHITE_AREA),
         WhiteArea(IDC_HOLE_WHITE_PICKER, m_wndWhiteArea),
         Bound(IDC_HOLE_MIN_COUNT_LABEL, m_wndMinCountLabel, IDS_HOLE_MIN_COUNT),
         Bound(IDC_HOLE_MIN_COUNT, m_wndMinCount),
         Bound(IDC_HOLE_MAX_COUNT_LABEL, m_wndMaxCountLabel, IDS_HOLE_MAX_COUNT),
         Bound(IDC_HOLE_MAX_COUNT, m_wndMaxCount)});
}

// Each count is stored as soon as it passes, so a false result does not mean that nothing changed.
// With counts 1 and 5 the pair holds, 5 is stored as the greatest, and then 1 is refused because
// the range starts at 2.
bool CHolePunchRemoveDlg::LoadOwnFields(const tagHOLEPUNCH &hole) {
    const ks::ParamRange &count = ks::kHolePunchLimits.count;
    // The pair is tested before either range: counts 6 and 4 are refused here with both members
    // untouched, although each lies within 2 to 10.
    if (!ks_units::PairHolds(ks_units::PairRole::kLeast, hole.nMinHoleCount, hole.nMaxHoleCount)) return false;
    if (!count.Contains(hole.nMaxHoleCount)) return false;
    m_nMaxCount = hole.nMaxHoleCount;
    if (!count.Contains(hole.nMinHoleCount)) return false;
    m_nMinCount = hole.nMinHoleCount;
    // This also applies when HOLE_CUSTOM_LOCATION is clear, so a record that leaves the edge to
    // the effect must still carry a valid code. The comparison with the two end codes relies on
    // the four codes being consecutive.
    if (hole.uLocation < HOLE_LOCATION_LEFT || hole.uLocation > HOLE_LOCATION_BOTTOM) return false;
    m_nLocation = static_cast<int>(hole.uLocation);
    return true;
}

// The code is written even while any edge is chosen. The flag bit alone says whether it applies,
// and the stored record still passes the location check of LoadOwnFields.
void CHolePunchRemoveDlg::StoreOwnFields(tagHOLEPUNCH &hole) const {
    hole.uLocation = static_cast<unsigned>(m_nLocation);
    hole.nMinHoleCount = m_nMinCount;
    hole.nMaxHoleCount = m_nMaxCount;
}

void CHolePunchRemoveDlg::InitOwnControls() {
    // Emptying the list first makes the indexes start at 0, which the selection at the end depends
    // on.
    m_wndLocation.ResetContent();
    // Item data is set through the index AddString returns, so it stays with its string. The final
    // SetCurSel, however, counts on the items standing in the order they are added, with this one
    // at 0.
    m_wndLocation.SetItemData(m_wndLocation.AddString(GetDlgString(IDS_HOLE_ANY_EDGE)), kAnyEdgeItemData);
    const unsigned long names[] = {IDS_HOLE_LEFT, IDS_HOLE_RIGHT, IDS_HOLE_TOP, IDS_HOLE_BOTTOM};
    // The left edge, i = 0, becomes item 1, and the bottom edge, i = 3, becomes item 4.
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        m_wndLocation.SetItemData(m_wndLocation.AddString(GetDlgString(names[i])), kLocationCodes[i]);
    // The item of code n is item n.
    m_wndLocation.SetCurSel((m_uFlags & HOLE_CUSTOM_LOCATION) ? m_nLocation : 0);
}

// Windows sends CBN_SELCHANGE for a choice by the user, not for SetCurSel, so filling the combo
// does not come through here. The choice is read from the item data, and Refresh runs only when
// the code or the bit really changes.
void CHolePunchRemoveDlg::OnLocationChanged() {
    const DWORD_PTR data = m_wndLocation.GetItemData(m_wndLocation.GetCurSel());
    if (data == kAnyEdgeItemData) {
        // The code stays as it was: choosing its item again brings it back.
        if (!(m_uFlags & HOLE_CUSTOM_LOCATION)) return;
        // Only the bit is dropped. InitOwnControls and this handler both take a clear bit to mean
        // item 0, whatever m_nLocation holds.
        m_uFlags &= ~HOLE_CUSTOM_LOCATION;
        Refresh();
        return;
    }
    const int location = static_cast<int>(data);
    // This also catches an empty selection: GetCurSel and then GetItemData give CB_ERR, which is
    // -1 as an int and lies below the first code.
    if (location < static_cast<int>(HOLE_LOCATION_LEFT) || location > static_cast<int>(HOLE_LOCATION_BOTTOM)) return;
    // The same code counts as a change when the bit is clear. Going from left to any edge and back
    // to left must set the bit again and refresh, although m_nLocation was left all along.
    if (location == m_nLocation && (m_uFlags & HOLE_CUSTOM_LOCATION)) return;
    m_nLocation = location;
    m_uFlags |= HOLE_CUSTOM_LOCATION;
    // Refresh comes last so that it works with both the new code and the new bit.
    Refresh();
}
