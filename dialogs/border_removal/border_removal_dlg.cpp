// border_removal_dlg.cpp - the border removal dialog.
#include "dialogs/border_removal/border_removal_dlg.h"

#include "dialogs/border_removal/border_removal_ids.h"

namespace {

// The bits a border removal record may carry (it has no unit bit).
constexpr unsigned kAcceptedFlags = EFFECT_MARK_REGION | EFFECT_MARK_COLORS | EFFECT_PASS_10 | BORDER_USE_VARIANCE;

}  // namespace

using namespace ks_dialogs;

// The dialog holds no run logic of its own: the braced argument names the record's effect, the
// accepted bits, the bitmap method and the effect function. The control table below has a
// black-area row but no white-area row, so TwoColours() is false and PaintModifications fills
// once, with m_crBlackArea.
CBorderRemoveDlg::CBorderRemoveDlg(struct_VORX_Bitmap *bitmap, CWnd *owner, unsigned long passThrough)
    : CKsRecordDlg(IDD_BORDER_REMOVE, owner, bitmap, KS_DIALOG_NUMBER_BORDER_REMOVE, passThrough,
                   {&BORDERREMOVEDLGINFO::BorderRemove, true, kAcceptedFlags, &CKsBitmap::BorderRemoveBitmap,
                    &KsBorderRemove, &BORDERREMOVEDLGINFO::crBlackArea, nullptr}) {
    // These are the flags until a successful load replaces them. Both mark bits are set together
    // because ModificationShown needs the pair, so the display starts on.
    m_uFlags = BORDER_USE_VARIANCE | EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    const ks::BorderRemoveLimits &limits = ks::kBorderRemoveLimits;
    // Variance is checked before white noise, though the structure holds
    // white noise first.
    SetEffectFields({{&tagBORDERREMOVE::nBorderPercent, &m_nBorderPercent, limits.borderPercent},
                     {&tagBORDERREMOVE::nVariance, &m_nVariance, limits.variance},
                     {&tagBORDERREMOVE::nWhiteNoiseLength, &m_nWhiteNoiseLength, limits.whiteNoiseLength}});
    // Rows keep the addresses of the members, so a click or a chosen value writes straight into
    // m_uFlags, m_uBorderToRemove or a number. Clearing the variance box disables
    // IDC_BORDER_VARIANCE through its follows list, but m_nVariance keeps its value for when the
    // box is checked again.
    SetControls({IDS_BORDER_CAPTION, IDC_BORDER_BEFORE_LABEL, IDC_BORDER_AFTER_LABEL},
                {Text(IDC_BORDER_SETTINGS_GROUP, IDS_BORDER_SETTINGS_GROUP),
                 Text(IDC_BORDER_PERCENT_LABEL, IDS_BORDER_PERCENT),
                 ValueEntry(IDC_BORDER_PERCENT, m_wndPercent, m_nBorderPercent),
                 ValueEntry(IDC_BORDER_VARIANCE, m_wndVariance, m_nVariance),
                 Text(IDC_BORDER_NOISE_LABEL, IDS_BORDER_NOISE),
                 ValueEntry(IDC_BORDER_NOISE, m_wndNoise, m_nWhiteNoiseLength),
                 FlagBox(IDC_BORDER_USE_VARIANCE, m_wndUseVariance, IDS_BORDER_USE_VARIANCE, m_uFlags,
                         BORDER_USE_VARIANCE, {IDC_BORDER_VARIANCE}),
                 Text(IDC_BORDER_EDGES_GROUP, IDS_BORDER_EDGES_GROUP),
                 FlagBox(IDC_BORDER_LEFT, m_wndLeft, IDS_BORDER_LEFT, m_uBorderToRemove, BORDER_EDGE_LEFT),
                 FlagBox(IDC_BORDER_TOP, m_wndTop, IDS_BORDER_TOP, m_uBorderToRemove, BORDER_EDGE_TOP),
                 FlagBox(IDC_BORDER_RIGHT, m_wndRight, IDS_BORDER_RIGHT, m_uBorderToRemove, BORDER_EDGE_RIGHT),
                 FlagBox(IDC_BORDER_BOTTOM, m_wndBottom, IDS_BORDER_BOTTOM, m_uBorderToRemove, BORDER_EDGE_BOTTOM),
                 Text(IDC_BORDER_MOD_GROUP, IDS_BORDER_MOD_GROUP),
                 ShowModification(IDC_BORDER_SHOW_MOD, m_wndShowModification, IDS_BORDER_SHOW_MOD),
                 BlackArea(IDC_BORDER_PICKER, m_wndPicker)});
}

// The four edge boxes share this one word, and each changes just its own bit through SetBit, so a
// click on one edge leaves the rest of the loaded word as it was.
bool CBorderRemoveDlg::LoadOwnFields(const tagBORDERREMOVE &border) {
    // Not tested: bits beyond the four edges pass through unchanged.
    m_uBorderToRemove = border.uBorderToRemove;
    // No value of the edge word makes this step refuse the record.
    return true;
}

// The whole word is written, so clearing all four boxes stores a word with no edge bit set; no
// edge is put back in its place.
void CBorderRemoveDlg::StoreOwnFields(tagBORDERREMOVE &border) const { border.uBorderToRemove = m_uBorderToRemove; }
