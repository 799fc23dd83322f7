// marker_pair.h - CKsMarkerPair: two working whole numbers shown as the two
// markers of one slider and in two statics beside it (the inverted-text
// dialog's black percentages, the hole-punch dialog's hole counts).
#pragma once

#include "controls/ks_slider_ctrl.h"

// The slider's window style for a marker pair: markers set by clicking,
// never crossing, coloured segments, values shown.
constexpr int kMarkerPairWindowStyle = ALLOW_SET_POS | PREVENT_CROSSING | DISPLAY_COLORS | DISPLAY_VALUES;

class CKsMarkerPair {
public:
    static constexpr int kMarkers = 2;
    // The slider's scale and the colours of its three segments (below,
    // between and above the markers).
    struct Scale {
        double lowest;
        double highest;
        int ticks;  // tick intervals
        unsigned long segmentColors[kMarkers + 1];
    };

    CKsMarkerPair(CKsSliderCtrl &slider, int &lower, int &upper, int lowerTextId, int upperTextId, const Scale &scale)
        : m_slider(slider), m_lower(lower), m_upper(upper), m_lowerTextId(lowerTextId), m_upperTextId(upperTextId),
          m_scale(scale) {}
    CKsMarkerPair(const CKsMarkerPair &) = delete;
    CKsMarkerPair &operator=(const CKsMarkerPair &) = delete;

    // The slider's scale with the markers at the working values, and the
    // values in the statics of `dialog`.
    void Init(CWnd &dialog);
    // The markers moved: the working values from them (rounded to whole
    // numbers) and into the statics.
    void TakeMarkers(CWnd &dialog);

private:
    void ShowValues(CWnd &dialog) const;

    CKsSliderCtrl &m_slider;
    int &m_lower;
    int &m_upper;
    int m_lowerTextId;
    int m_upperTextId;
    Scale m_scale;
};
