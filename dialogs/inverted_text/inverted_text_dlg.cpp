// inverted_text_dlg.cpp - the inverted-text dialog.
#include "dialogs/inverted_text/inverted_text_dlg.h"

#include "dialogs/inverted_text/inverted_text_ids.h"

namespace {

// The bits an inverted-text record may carry: the unit, the display pair
// and the two that pass through.
constexpr unsigned kAcceptedFlags =
    UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 | INVERTED_PASS_1000;

// The slider: 0 to 100 percent, ten tick intervals, two markers; white
// below the lower marker, black between them, white above the upper one.
constexpr int kPercentTicks = 10;
// Each tick interval is 10 percent. The colours run from the low end to the high end, so with
// markers at 20 and 70 the black segment covers the accepted shares from 20 to 70.
constexpr CKsMarkerPair::Scale kPercentScale = {static_cast<double>(ks::kInvertedTextLimits.blackPercent.lower),
                                                static_cast<double>(ks::kInvertedTextLimits.blackPercent.upper),
                                                kPercentTicks,
                                                {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)}};

}  // namespace

using namespace ks_dialogs;

// The marker pair is given the slider and both percentage members, the lower one first. Members
// are initialised in the order of their declaration, so m_percentages has to stay declared after
// them; it then finds the percentages already set to 0 and 100.
CInvertedTextDlg::CInvertedTextDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_INVERTED_TEXT, owner, bitmap, KS_DIALOG_NUMBER_INVERTED_TEXT, passThrough,
                   {&INVERTEDTEXTDLGINFO::InvertedText, true, kAcceptedFlags, &CKsBitmap::InvertedTextBitmap,
                    &KsInvertedText, &INVERTEDTEXTDLGINFO::crBlackArea, &INVERTEDTEXTDLGINFO::crWhiteArea}),
      m_percentages(m_wndBlackPercent, m_nMinPercent, m_nMaxPercent, IDC_INV_MIN_PERCENT, IDC_INV_MAX_PERCENT,
                    kPercentScale) {
    // No bit switches the sizes or the percentages off, so they always apply. The two pass-through
    // bits are accepted from a record but have no control in this dialog.
    m_uFlags = UNIT_THOUSANDTHS | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    // Each size has its own range here. Both are least values with no greatest partner, so they
    // use OwnSizePlace instead of SizeRangePlace, and neither limits the other.
    const ks::InvertedTextLimits &limits = ks::kInvertedTextLimits;
    // In the order the record is checked; the percentages follow in
    // LoadOwnFields.
    SetEffectFields({
        {&tagINVERTEDTEXT::nMinWidth, &m_nMinWidth, limits.minWidth, kMinWidth},
        {&tagINVERTEDTEXT::nMinHeight, &m_nMinHeight, limits.minHeight, kMinHeight},
    });
    // The statics that show the two percentages have no rows of their own: m_percentages knows
    // them by control id. Nothing enables or disables them, so they need no window members, unlike
    // their labels, which need a row for their text.
    SetControls({IDS_INV_CAPTION, IDC_INV_BEFORE_LABEL, IDC_INV_AFTER_LABEL},
                {Text(IDC_INV_SIZE_GROUP, IDS_INV_SIZE_GROUP),
                 Text(IDC_INV_MIN_HEIGHT_LABEL, IDS_INV_MIN_HEIGHT),
                 SizeEdit(IDC_INV_MIN_HEIGHT, m_wndMinHeight, m_nMinHeight, OwnSizePlace(kMinHeight, limits.minHeight)),
                 Text(IDC_INV_MIN_WIDTH_LABEL, IDS_INV_MIN_WIDTH),
                 SizeEdit(IDC_INV_MIN_WIDTH, m_wndMinWidth, m_nMinWidth, OwnSizePlace(kMinWidth, limits.minWidth)),
                 Text(IDC_INV_UNIT_GROUP, IDS_INV_UNIT_GROUP),
                 Text(IDC_INV_RESOLUTION_LABEL, IDS_INV_RESOLUTION),
                 Resolution(IDC_INV_RESOLUTION, m_wndResolution, IDC_INV_RESOLUTION_TEXT),
                 UnitCombo(IDC_INV_UNIT, m_wndUnit, IDS_INV_INCHES, IDS_INV_PIXELS),
                 Text(IDC_INV_MOD_GROUP, IDS_INV_MOD_GROUP),
                 ShowModification(IDC_INV_SHOW_MOD, m_wndShowModification, IDS_INV_SHOW_MOD),
                 Text(IDC_INV_BLACK_LABEL, IDS_INV_BLACK_AREA),
                 BlackArea(IDC_INV_BLACK_PICKER, m_wndBlackArea),
                 Text(IDC_INV_WHITE_LABEL, IDS_INV_WHITE_AREA),
                 WhiteArea(IDC_INV_WHITE_PICKER, m_wndWhiteArea),
                 Text(IDC_INV_PERCENT_GROUP, IDS_INV_PERCENT_GROUP),
                 Text(IDC_INV_MAX_PERCENT_LABEL, IDS_INV_MAX_PERCENT),
                 Text(IDC_INV_MIN_PERCENT_LABEL, IDS_INV_MIN_PERCENT),
                 MarkerPair(IDC_INV_PERCENT_SLIDER, m_wndBlackPercent, m_percentages)});
}

// Every test comes before the first assignment, so a refused record leaves both percentages as
// they were. The sizes are not looked at here, as they have rows in the SetEffectFields table.
bool CInvertedTextDlg::LoadOwnFields(const tagINVERTEDTEXT &inverted) {
    const ks::ParamRange &percent = ks::kInvertedTextLimits.blackPercent;
    const int lower = inverted.nMinBlackPercent, upper = inverted.nMaxBlackPercent;
    // The bounds are inclusive and equal values pass: 40 and 40 is accepted, as is 0 and 100. The
    // pair 70 and 30 is refused by the last test although both values are within range.
    if (lower < percent.lower || upper < percent.lower || lower > percent.upper || upper > percent.upper ||
        lower > upper)
        return false;
    m_nMinPercent = lower;
    m_nMaxPercent = upper;
    return true;
}

// No check is made on the way out. The values are the working ones that LoadOwnFields admitted or
// that the marker pair, which was given the same members, works on.
void CInvertedTextDlg::StoreOwnFields(tagINVERTEDTEXT &inverted) const {
    inverted.nMaxBlackPercent = m_nMaxPercent;
    inverted.nMinBlackPercent = m_nMinPercent;
}
