// hole_punch_dlg.cpp - the hole-punch removal dialog.
#include "dialogs/hole_punch_removal/hole_punch_dlg.h"

#include <cstdio>

#include "dialogs/hole_punch_removal/hole_punch_ids.h"
#include "dialogs/common/slider_markers.h"

namespace {

// The bits a hole-punch record may carry: the unit, the display pair, the
// one that passes through, and the three custom bits.
constexpr unsigned kAcceptedFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 |
                                    HOLE_CUSTOM_SIZE | HOLE_CUSTOM_COUNT | HOLE_CUSTOM_LOCATION;

// Item 0 of the location combo leaves the edge to the effect: its data
// clears HOLE_CUSTOM_LOCATION (all bits but that one); items 1 to 4 carry
// the location codes.
constexpr DWORD_PTR kAnyEdgeItemData = ~static_cast<DWORD_PTR>(HOLE_CUSTOM_LOCATION) & 0xFFFFFFFFu;
// Entry i goes into combo item i + 1 beside names[i] in OnInitDialog, so both arrays must keep the
// same order and length. The codes run from 1 to 4 in this order, which lets a code serve as an
// item number: top is entry 2, item 3 and code 3.
constexpr unsigned kLocationCodes[] = {HOLE_LOCATION_LEFT, HOLE_LOCATION_RIGHT, HOLE_LOCATION_TOP,
                                       HOLE_LOCATION_BOTTOM};

// The count slider: 2 to 10 holes, ten tick intervals, two markers on
// white segments.
constexpr int kCountTicks = 10;
// This sizes the marker arrays handed to Init and GetMarkers as well as the segment colours, so
// these cannot drift apart.
constexpr int kMarkerCount = 2;
// OnCountMarkersMoved takes marker 0 as the least and marker 1 as the greatest without comparing
// them. It relies on PREVENT_CROSSING for that order, which LoadOwnFields demands of a record.
constexpr int kSliderStyle = ALLOW_SET_POS | DISPLAY_TICS | PREVENT_CROSSING | DISPLAY_COLORS | SHOW_INTEGERS;
// Two markers cut the track into three segments, hence one colour more than there are markers.
// With counts 3 and 5 the segments are 2 to 3, 3 to 5 and 5 to 10.
constexpr unsigned long kSegmentColors[kMarkerCount + 1] = {RGB(255, 255, 255), RGB(255, 255, 255),
                                                           RGB(255, 255, 255)};

}  // namespace

// The two default boxes share the inherited OnFlagBoxClicked, which finds the bit to change
// through the table given to SetFlagBoxes. The location combo and the count slider have no such
// table and get handlers of their own in this class.
BEGIN_MESSAGE_MAP(CHolePunchRemoveDlg, CKsDocumentDlg)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_HOLE_MIN_WIDTH, IDC_HOLE_MIN_WIDTH, &CHolePunchRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_HOLE_MIN_HEIGHT, IDC_HOLE_MIN_HEIGHT, &CHolePunchRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_HOLE_MAX_WIDTH, IDC_HOLE_MAX_WIDTH, &CHolePunchRemoveDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_HOLE_MAX_HEIGHT, IDC_HOLE_MAX_HEIGHT, &CHolePunchRemoveDlg::OnSizeVerify)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_HOLE_MIN_WIDTH, IDC_HOLE_MIN_WIDTH, &CHolePunchRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_HOLE_MIN_HEIGHT, IDC_HOLE_MIN_HEIGHT, &CHolePunchRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_HOLE_MAX_WIDTH, IDC_HOLE_MAX_WIDTH, &CHolePunchRemoveDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_HOLE_MAX_HEIGHT, IDC_HOLE_MAX_HEIGHT, &CHolePunchRemoveDlg::OnSizeTyped)
    ON_NOTIFY(KSN_CHOSEN, IDC_HOLE_RESOLUTION, &CHolePunchRemoveDlg::OnResolutionChosen)
    ON_CBN_SELCHANGE(IDC_HOLE_UNIT, &CHolePunchRemoveDlg::OnUnitChanged)
    ON_CBN_SELCHANGE(IDC_HOLE_LOCATION, &CHolePunchRemoveDlg::OnLocationChanged)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_HOLE_DEFAULT_SIZE, IDC_HOLE_DEFAULT_SIZE, &CHolePunchRemoveDlg::OnFlagBoxClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_HOLE_DEFAULT_COUNT, IDC_HOLE_DEFAULT_COUNT,
                     &CHolePunchRemoveDlg::OnFlagBoxClicked)
    ON_BN_CLICKED(IDC_HOLE_SHOW_MOD, &CHolePunchRemoveDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_HOLE_BLACK_PICKER, &CHolePunchRemoveDlg::OnBlackAreaChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_HOLE_WHITE_PICKER, &CHolePunchRemoveDlg::OnWhiteAreaChosen)
    ON_NOTIFY(KSN_MARKERSMOVED, IDC_HOLE_COUNT_SLIDER, &CHolePunchRemoveDlg::OnCountMarkersMoved)
END_MESSAGE_MAP()

CHolePunchRemoveDlg::CHolePunchRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_HOLE_PUNCH_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_HOLE_PUNCH_REMOVE, passThrough,
                   {&HOLEPUNCHREMOVEDLGINFO::HolePunch, true, kAcceptedFlags, &CKsBitmap::HolePunchRemoveBitmap,
                    &KsHolePunchRemove, &HOLEPUNCHREMOVEDLGINFO::crBlackArea, &HOLEPUNCHREMOVEDLGINFO::crWhiteArea}),
      m_units(bitmap, m_uFlags,
              CKsDimensionUnits::Controls{this, &m_wndUnit, &m_wndResolution, IDC_HOLE_RESOLUTION_TEXT}) {
    // HOLE_CUSTOM_LOCATION starts set, and with m_nLocation at its default the combo opens on the
    // left edge. The size and count bits start clear, so both "use default" boxes open checked and
    // the controls they govern open disabled.
    m_uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | HOLE_CUSTOM_LOCATION;
    const ks::ParamRange &size = ks::kHolePunchLimits.size;
    // The four sizes share one pair of bounds, and the same range is given to SetEffectFields
    // below, so what the edits accept and what a record may carry come from one place.
    m_units.SetFields(CKsDimensionUnits::SizeRangeFields({{IDC_HOLE_MIN_WIDTH, &m_wndMinWidth, &m_nMinWidth},
                                                          {IDC_HOLE_MIN_HEIGHT, &m_wndMinHeight, &m_nMinHeight},
                                                          {IDC_HOLE_MAX_WIDTH, &m_wndMaxWidth, &m_nMaxWidth},
                                                          {IDC_HOLE_MAX_HEIGHT, &m_wndMaxHeight, &m_nMaxHeight}},
                                                         size.lower, size.upper));
    SetUnits(&m_units);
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
    SetFlagBoxes({{IDC_HOLE_DEFAULT_SIZE, &m_wndDefaultSize, &m_uFlags, HOLE_CUSTOM_SIZE,
                   {&m_wndMinWidth, &m_wndMinHeight, &m_wndMaxWidth, &m_wndMaxHeight}, true},
                  {IDC_HOLE_DEFAULT_COUNT, &m_wndDefaultCount, &m_uFlags, HOLE_CUSTOM_COUNT,
                   {&m_wndCount, &m_wndMinCountLabel, &m_wndMinCount, &m_wndMaxCountLabel, &m_wndMaxCount}, true}});
    SetModificationControls({&m_wndShowModification, &m_wndBlackArea, &m_wndWhiteArea});
}

// Returns false at the first value that fails, and values accepted before it have been taken by
// then. For counts 1 to 5 the pair holds and 5 goes into m_nMaxCount, then 1 is below the lower
// limit of 2 and m_nMinCount keeps its old value.
bool CHolePunchRemoveDlg::LoadOwnFields(const tagHOLEPUNCH &hole) {
    const ks::ParamRange &count = ks::kHolePunchLimits.count;
    // Testing the pair first means that a crossed one, such as 5 to 3, is refused before a member
    // has changed.
    if (!ks_units::PairHolds(ks_units::PairRole::kLeast, hole.nMinHoleCount, hole.nMaxHoleCount)) return false;
    if (!count.Contains(hole.nMaxHoleCount)) return false;
    m_nMaxCount = hole.nMaxHoleCount;
    if (!count.Contains(hole.nMinHoleCount)) return false;
    m_nMinCount = hole.nMinHoleCount;
    // The test is made on the record's own value, before the cast to int. It does not look at
    // HOLE_CUSTOM_LOCATION, so a record that leaves the edge to the effect must still carry a code
    // from 1 to 4; a location of 0 is refused.
    if (hole.uLocation < HOLE_LOCATION_LEFT || hole.uLocation > HOLE_LOCATION_BOTTOM) return false;
    m_nLocation = static_cast<int>(hole.uLocation);
    return true;
}

// The three values are written whether or not their custom bits are set; the flags tell the effect
// which of them apply. The stored location therefore stays a valid code even while "any edge" is
// selected, and LoadOwnFields can take the record back.
void CHolePunchRemoveDlg::StoreOwnFields(tagHOLEPUNCH &hole) const {
    hole.uLocation = static_cast<unsigned>(m_nLocation);
    hole.nMinHoleCount = m_nMinCount;
    hole.nMaxHoleCount = m_nMaxCount;
}

// The slider, the combos and the count statics have to be bound here before OnInitDialog fills or
// enables them. Each line ties one id to one member, so their order does not matter.
void CHolePunchRemoveDlg::DoDataExchange(CDataExchange *dx) {
    CKsDocumentDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_HOLE_MIN_HEIGHT, m_wndMinHeight);
    DDX_Control(dx, IDC_HOLE_MIN_WIDTH, m_wndMinWidth);
    DDX_Control(dx, IDC_HOLE_MAX_HEIGHT, m_wndMaxHeight);
    DDX_Control(dx, IDC_HOLE_MAX_WIDTH, m_wndMaxWidth);
    DDX_Control(dx, IDC_HOLE_DEFAULT_SIZE, m_wndDefaultSize);
    DDX_Control(dx, IDC_HOLE_DEFAULT_COUNT, m_wndDefaultCount);
    DDX_Control(dx, IDC_HOLE_RESOLUTION, m_wndResolution);
    DDX_Control(dx, IDC_HOLE_UNIT, m_wndUnit);
    DDX_Control(dx, IDC_HOLE_LOCATION, m_wndLocation);
    DDX_Control(dx, IDC_HOLE_SHOW_MOD, m_wndShowModification);
    DDX_Control(dx, IDC_HOLE_COUNT_SLIDER, m_wndCount);
    DDX_Control(dx, IDC_HOLE_BLACK_PICKER, m_wndBlackArea);
    DDX_Control(dx, IDC_HOLE_WHITE_PICKER, m_wndWhiteArea);
    DDX_Control(dx, IDC_HOLE_MIN_COUNT_LABEL, m_wndMinCountLabel);
    DDX_Control(dx, IDC_HOLE_MIN_COUNT, m_wndMinCount);
    DDX_Control(dx, IDC_HOLE_MAX_COUNT_LABEL, m_wndMaxCountLabel);
    DDX_Control(dx, IDC_HOLE_MAX_COUNT, m_wndMaxCount);
}

// The base call binds the controls, so it must precede the rest. The slider and the combos are
// then filled from the working members, and these have to hold the loaded record by now or the
// defaults are shown.
BOOL CHolePunchRemoveDlg::OnInitDialog() {
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();
    InitModificationDisplay();

    // Index 0 is the least count and index 1 the greatest; OnCountMarkersMoved reads them back in
    // the same order.
    const double markers[kMarkerCount] = {static_cast<double>(m_nMinCount), static_cast<double>(m_nMaxCount)};
    // The ends of the slider are the limits that LoadOwnFields checks against, so a count taken
    // from a record has a place on the track.
    m_wndCount.Init(static_cast<double>(ks::kHolePunchLimits.count.lower),
                    static_cast<double>(ks::kHolePunchLimits.count.upper), kCountTicks, kMarkerCount, markers,
                    kSegmentColors, kSliderStyle, nullptr);

    m_units.FillUnitCombo(IDS_HOLE_INCHES, IDS_HOLE_PIXELS);

    // Emptying the combo first makes the "any edge" item number 0, on which the selection below
    // depends. The combo must also be unsorted: AddString would otherwise place the items by their
    // text, and the item numbers would no longer equal the codes.
    m_wndLocation.ResetContent();
    // The data of this item has every one of the low 32 bits set but one, so it cannot be mistaken
    // for a location code from 1 to 4.
    m_wndLocation.SetItemData(m_wndLocation.AddString(GetDlgString(IDS_HOLE_ANY_EDGE)), kAnyEdgeItemData);
    // The names stand in the order of kLocationCodes, and the loop below takes its length from
    // this array. A new edge needs an entry in both.
    const unsigned long names[] = {IDS_HOLE_LEFT, IDS_HOLE_RIGHT, IDS_HOLE_TOP, IDS_HOLE_BOTTOM};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        m_wndLocation.SetItemData(m_wndLocation.AddString(GetDlgString(names[i])), kLocationCodes[i]);
    // The item of code n is item n.
    m_wndLocation.SetCurSel((m_uFlags & HOLE_CUSTOM_LOCATION) ? m_nLocation : 0);

    // This comes after the slider is set up and applies the custom bits: with HOLE_CUSTOM_COUNT
    // clear, the slider and its four statics are disabled together.
    ShowFlagBoxes();
    m_units.SetUpEdits();
    m_units.ShowAll();
    m_units.InitResolution();
    // The counts are written even when the default count is in use; the statics are then disabled
    // but still show what unchecking the box brings back.
    ShowCounts();
    ApplyDlgFlags(IDC_HOLE_BEFORE_LABEL, IDC_HOLE_AFTER_LABEL);
    return FinishInitDialog();
}

void CHolePunchRemoveDlg::ShowCounts() {
    struct Shown {
        int id;
        int value;
    };
    for (const Shown &s : {Shown{IDC_HOLE_MIN_COUNT, m_nMinCount}, Shown{IDC_HOLE_MAX_COUNT, m_nMaxCount}}) {
        // A static the template lacks is skipped.
        if (GetDlgItemHwnd(s.id) == nullptr) continue;
        // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes 11 and the
        // terminator one more.
        wchar_t text[16];
        // swprintf wants the size in characters, not bytes, hence the division by the size of one
        // element.
        std::swprintf(text, sizeof text / sizeof text[0], L"%d", s.value);
        SetDlgItemText(s.id, text);
    }
}

// The choice is read from the item's data and not from its position. Refresh is called only when
// the flag or the code really changes, so picking the current item again costs nothing.
void CHolePunchRemoveDlg::OnLocationChanged() {
    const DWORD_PTR data = m_wndLocation.GetItemData(m_wndLocation.GetCurSel());
    if (data == kAnyEdgeItemData) {
        // The code stays as it was: choosing its item again brings it back.
        if (!(m_uFlags & HOLE_CUSTOM_LOCATION)) return;
        m_uFlags &= ~HOLE_CUSTOM_LOCATION;
        Refresh();
        return;
    }
    const int location = static_cast<int>(data);
    // With nothing selected, GetItemData gives CB_ERR, which becomes -1 here and is dropped as
    // below the first code.
    if (location < static_cast<int>(HOLE_LOCATION_LEFT) || location > static_cast<int>(HOLE_LOCATION_BOTTOM)) return;
    // Both tests are needed. After left, any edge and left again, the code still equals
    // m_nLocation but the bit is clear, so the bit has to be set and the display refreshed.
    if (location == m_nLocation && (m_uFlags & HOLE_CUSTOM_LOCATION)) return;
    m_nLocation = location;
    m_uFlags |= HOLE_CUSTOM_LOCATION;
    Refresh();
}

// Refreshes whether or not a count changed: the slider notifies only at
// the end of a move.
void CHolePunchRemoveDlg::OnCountMarkersMoved(NMHDR *, LRESULT *result) {
    // The array starts with the current counts, so an entry that GetMarkers did not write would
    // leave its count as it was.
    double markers[kMarkerCount] = {static_cast<double>(m_nMinCount), static_cast<double>(m_nMaxCount)};
    m_wndCount.GetMarkers(markers);
    // The slider works in doubles while the record carries whole counts, so the markers are
    // rounded before they are stored. The members must be updated before ShowCounts, which reads
    // them.
    m_nMinCount = ks_dialogs::RoundMarker(markers[0]);
    m_nMaxCount = ks_dialogs::RoundMarker(markers[1]);
    ShowCounts();
    Refresh();
    // Notification handlers report through this pointer; the test also allows a call that passes
    // none.
    if (result) *result = 0;
}

// The two default boxes get their text here like the labels do. The count statics are absent from
// the list because ShowCounts writes them.
void CHolePunchRemoveDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    SetDialogTexts(IDS_HOLE_CAPTION,
                   {{IDC_HOLE_UNIT_GROUP, IDS_HOLE_UNIT_GROUP},
                    {IDC_HOLE_RESOLUTION_LABEL, IDS_HOLE_RESOLUTION},
                    {IDC_HOLE_LOCATION_GROUP, IDS_HOLE_LOCATION_GROUP},
                    {IDC_HOLE_SIZE_GROUP, IDS_HOLE_SIZE_GROUP},
                    {IDC_HOLE_DEFAULT_SIZE, IDS_HOLE_DEFAULT_SIZE},
                    {IDC_HOLE_MIN_WIDTH_LABEL, IDS_HOLE_MIN_WIDTH},
                    {IDC_HOLE_MAX_WIDTH_LABEL, IDS_HOLE_MAX_WIDTH},
                    {IDC_HOLE_MIN_HEIGHT_LABEL, IDS_HOLE_MIN_HEIGHT},
                    {IDC_HOLE_MAX_HEIGHT_LABEL, IDS_HOLE_MAX_HEIGHT},
                    {IDC_HOLE_COUNT_GROUP, IDS_HOLE_COUNT_GROUP},
                    {IDC_HOLE_DEFAULT_COUNT, IDS_HOLE_DEFAULT_COUNT},
                    {IDC_HOLE_MIN_COUNT_LABEL, IDS_HOLE_MIN_COUNT},
                    {IDC_HOLE_MAX_COUNT_LABEL, IDS_HOLE_MAX_COUNT},
                    {IDC_HOLE_MOD_GROUP, IDS_HOLE_MOD_GROUP},
                    {IDC_HOLE_SHOW_MOD, IDS_HOLE_SHOW_MOD},
                    {IDC_HOLE_BLACK_LABEL, IDS_HOLE_BLACK_AREA},
                    {IDC_HOLE_WHITE_LABEL, IDS_HOLE_WHITE_AREA}},
                   IDC_HOLE_BEFORE_LABEL, IDC_HOLE_AFTER_LABEL);
}
