// inverted_text_dlg.cpp - the inverted-text dialog.
#include "dialogs/inverted_text/inverted_text_dlg.h"

#include <cstdio>

#include "dialogs/common/slider_markers.h"
#include "dialogs/inverted_text/inverted_text_ids.h"

namespace {

// The bits an inverted-text record may carry: the unit, the display pair
// and the two that pass through.
constexpr unsigned kAcceptedFlags =
    UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 | INVERTED_PASS_1000;

// Carries the bounds of a parameter range over to the rule type of the unit table. The constructor
// uses the same limits for the table and for the record fields, so the edits and the record check
// agree.
ks_units::DimensionRule RuleOf(const ks::ParamRange &range) { return {range.lower, range.upper}; }

// The slider: 0 to 100 percent, ten tick intervals, two markers; white
// below the lower marker, black between them, white above the upper one.
constexpr double kPercentMin = 0.0, kPercentMax = 100.0;
// Ten intervals over 0 to 100 put a tick at each 10 percent.
constexpr int kPercentTicks = 10;
constexpr int kMarkerCount = 2;
// PREVENT_CROSSING matters beyond looks: OnMarkersMoved stores the markers as lower and upper
// without comparing them, and LoadOwnFields refuses a pair in which the lower is above the upper.
constexpr int kSliderStyle = ALLOW_SET_POS | DISPLAY_TICS | PREVENT_CROSSING | DISPLAY_COLORS | SHOW_INTEGERS;
// One colour for each segment between the ends and the markers. With markers at 20 and 70, 0 to 20
// is white, 20 to 70 black and 70 to 100 white, so the black stretch is the accepted share.
constexpr unsigned long kSegmentColors[kMarkerCount + 1] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)};

}  // namespace

// The size, unit, colour and display messages go to inherited handlers, and only the slider needs
// one from this class. The ranges cover a single id each; that form is used because it passes the
// id on to the shared handler.
BEGIN_MESSAGE_MAP(CInvertedTextDlg, CKsDocumentDlg)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_INV_MIN_WIDTH, IDC_INV_MIN_WIDTH, &CInvertedTextDlg::OnSizeVerify)
    ON_NOTIFY_RANGE(KSN_VERIFY, IDC_INV_MIN_HEIGHT, IDC_INV_MIN_HEIGHT, &CInvertedTextDlg::OnSizeVerify)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_INV_MIN_WIDTH, IDC_INV_MIN_WIDTH, &CInvertedTextDlg::OnSizeTyped)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_INV_MIN_HEIGHT, IDC_INV_MIN_HEIGHT, &CInvertedTextDlg::OnSizeTyped)
    ON_NOTIFY(KSN_CHOSEN, IDC_INV_RESOLUTION, &CInvertedTextDlg::OnResolutionChosen)
    ON_CBN_SELCHANGE(IDC_INV_UNIT, &CInvertedTextDlg::OnUnitChanged)
    ON_BN_CLICKED(IDC_INV_SHOW_MOD, &CInvertedTextDlg::OnShowModificationClicked)
    ON_NOTIFY(KSN_CHOSEN, IDC_INV_BLACK_PICKER, &CInvertedTextDlg::OnBlackAreaChosen)
    ON_NOTIFY(KSN_CHOSEN, IDC_INV_WHITE_PICKER, &CInvertedTextDlg::OnWhiteAreaChosen)
    ON_NOTIFY(KSN_MARKERSMOVED, IDC_INV_PERCENT_SLIDER, &CInvertedTextDlg::OnMarkersMoved)
END_MESSAGE_MAP()

CInvertedTextDlg::CInvertedTextDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_INVERTED_TEXT, owner, bitmap, KS_DIALOG_NUMBER_INVERTED_TEXT, passThrough,
                   {&INVERTEDTEXTDLGINFO::InvertedText, true, kAcceptedFlags, &CKsBitmap::InvertedTextBitmap,
                    &KsInvertedText, &INVERTEDTEXTDLGINFO::crBlackArea, &INVERTEDTEXTDLGINFO::crWhiteArea}),
      m_units(bitmap, m_uFlags,
              CKsDimensionUnits::Controls{this, &m_wndUnit, &m_wndResolution, IDC_INV_RESOLUTION_TEXT}) {
    // No bit here turns the sizes or the percentages on or off, so this dialog sets up no flag
    // boxes and its edits and slider do not depend on one.
    m_uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    const ks::InvertedTextLimits &limits = ks::kInvertedTextLimits;
    // The rows must stand in the order of the SizeField enumerators, which index this table: width
    // is row 0 and height row 1. SetEffectFields below names its rows by those enumerators. Unlike
    // the other two dialogs, each size has a range of its own.
    m_units.SetFields({
        {IDC_INV_MIN_WIDTH, &m_wndMinWidth, &m_nMinWidth, RuleOf(limits.minWidth), -1},
        {IDC_INV_MIN_HEIGHT, &m_wndMinHeight, &m_nMinHeight, RuleOf(limits.minHeight), -1},
    });
    SetUnits(&m_units);
    // In the order the record is checked; the percentages follow in
    // LoadOwnFields.
    SetEffectFields({
        {&tagINVERTEDTEXT::nMinWidth, &m_nMinWidth, limits.minWidth, kMinWidth},
        {&tagINVERTEDTEXT::nMinHeight, &m_nMinHeight, limits.minHeight, kMinHeight},
    });
    SetModificationControls({&m_wndShowModification, &m_wndBlackArea, &m_wndWhiteArea});
}

// Both values are checked before either is stored, so a refused record leaves the working
// percentages untouched.
bool CInvertedTextDlg::LoadOwnFields(const tagINVERTEDTEXT &inverted) {
    const ks::ParamRange &percent = ks::kInvertedTextLimits.blackPercent;
    const int lower = inverted.nMinBlackPercent, upper = inverted.nMaxBlackPercent;
    // Equal percentages pass: 40 to 40 is accepted, while 60 to 40 is refused by the last test and
    // -1 to 50 by the first.
    if (lower < percent.lower || upper < percent.lower || lower > percent.upper || upper > percent.upper ||
        lower > upper)
        return false;
    m_nMinPercent = lower;
    m_nMaxPercent = upper;
    return true;
}

// The working percentages are written as they stand, with no check: they come from the defaults,
// from LoadOwnFields or from the slider.
void CInvertedTextDlg::StoreOwnFields(tagINVERTEDTEXT &inverted) const {
    inverted.nMaxBlackPercent = m_nMaxPercent;
    inverted.nMinBlackPercent = m_nMinPercent;
}

// Binds the members to the template's controls, so it has to run before OnInitDialog uses the
// slider or the unit combo. The percentage statics have no members; ShowPercentages reaches them
// by id.
void CInvertedTextDlg::DoDataExchange(CDataExchange *dx) {
    CKsDocumentDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_INV_MIN_HEIGHT, m_wndMinHeight);
    DDX_Control(dx, IDC_INV_MIN_WIDTH, m_wndMinWidth);
    DDX_Control(dx, IDC_INV_RESOLUTION, m_wndResolution);
    DDX_Control(dx, IDC_INV_UNIT, m_wndUnit);
    DDX_Control(dx, IDC_INV_SHOW_MOD, m_wndShowModification);
    DDX_Control(dx, IDC_INV_BLACK_PICKER, m_wndBlackArea);
    DDX_Control(dx, IDC_INV_WHITE_PICKER, m_wndWhiteArea);
    DDX_Control(dx, IDC_INV_PERCENT_SLIDER, m_wndBlackPercent);
    DDX_Control(dx, IDOK, m_wndOk);
    DDX_Control(dx, IDCANCEL, m_wndCancel);
}

// The base call comes first because it runs the exchange that binds the controls. The slider and
// the statics then show the working percentages, which must already hold the values of a loaded
// record.
BOOL CInvertedTextDlg::OnInitDialog() {
    CKsDocumentDlg::OnInitDialog();
    SetDocumentViewRegionSettings();
    InitModificationDisplay();

    const double markers[kMarkerCount] = {static_cast<double>(m_nMinPercent), static_cast<double>(m_nMaxPercent)};
    // The ends of the track are constants of this file, whereas LoadOwnFields checks against
    // kInvertedTextLimits.blackPercent. Change the two together, or a percentage could be accepted
    // that has no place on the slider.
    m_wndBlackPercent.Init(kPercentMin, kPercentMax, kPercentTicks, kMarkerCount, markers, kSegmentColors,
                           kSliderStyle, nullptr);

    // The unit combo, the edits and the resolution are set up in one call here, since no flag
    // boxes have to be shown between those steps as in the other two dialogs.
    m_units.InitControls(IDS_INV_INCHES, IDS_INV_PIXELS);
    ShowPercentages();

    ApplyDlgFlags(IDC_INV_BEFORE_LABEL, IDC_INV_AFTER_LABEL);
    return FinishInitDialog();
}

// Called once when the dialog opens and again after a marker move, each time from the members, so
// these must be up to date first.
void CInvertedTextDlg::ShowPercentages() {
    struct Shown {
        int id;
        int value;
    };
    for (const Shown &s : {Shown{IDC_INV_MIN_PERCENT, m_nMinPercent}, Shown{IDC_INV_MAX_PERCENT, m_nMaxPercent}}) {
        // A static the template lacks is skipped.
        if (GetDlgItemHwnd(s.id) == nullptr) continue;
        wchar_t text[16];
        // The size is given in characters, as swprintf expects; 16 leaves room for any 32-bit int
        // with its sign and terminator.
        std::swprintf(text, sizeof text / sizeof text[0], L"%d", s.value);
        SetDlgItemText(s.id, text);
    }
}

// Refreshes whether or not a percentage changed: the slider notifies only
// at the end of a move.
void CInvertedTextDlg::OnMarkersMoved(NMHDR *, LRESULT *result) {
    // Starting from the current percentages keeps the old value for an entry that GetMarkers did
    // not fill.
    double markers[kMarkerCount] = {static_cast<double>(m_nMinPercent), static_cast<double>(m_nMaxPercent)};
    m_wndBlackPercent.GetMarkers(markers);
    // The markers are doubles and the record holds whole percentages. The statics and the refresh
    // below come after the rounding, so that they use the new whole values.
    m_nMinPercent = ks_dialogs::RoundMarker(markers[0]);
    m_nMaxPercent = ks_dialogs::RoundMarker(markers[1]);
    ShowPercentages();
    Refresh();
    if (result) *result = 0;
}

// Pairs of control id and string id, after the caption. The percentage values are not listed,
// since ShowPercentages writes them as numbers.
void CInvertedTextDlg::SetDialogStrings() {
    CKsDocumentDlg::SetDialogStrings();
    SetDialogTexts(IDS_INV_CAPTION,
                   {{IDC_INV_UNIT_GROUP, IDS_INV_UNIT_GROUP},
                    {IDC_INV_RESOLUTION_LABEL, IDS_INV_RESOLUTION},
                    {IDC_INV_SHOW_MOD, IDS_INV_SHOW_MOD},
                    {IDC_INV_MOD_GROUP, IDS_INV_MOD_GROUP},
                    {IDC_INV_SIZE_GROUP, IDS_INV_SIZE_GROUP},
                    {IDC_INV_MIN_WIDTH_LABEL, IDS_INV_MIN_WIDTH},
                    {IDC_INV_MIN_HEIGHT_LABEL, IDS_INV_MIN_HEIGHT},
                    {IDC_INV_PERCENT_GROUP, IDS_INV_PERCENT_GROUP},
                    {IDC_INV_MAX_PERCENT_LABEL, IDS_INV_MAX_PERCENT},
                    {IDC_INV_MIN_PERCENT_LABEL, IDS_INV_MIN_PERCENT},
                    {IDC_INV_BLACK_LABEL, IDS_INV_BLACK_AREA},
                    {IDC_INV_WHITE_LABEL, IDS_INV_WHITE_AREA}},
                   IDC_INV_BEFORE_LABEL, IDC_INV_AFTER_LABEL);
}
