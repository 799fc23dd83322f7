// marker_pair.cpp - the two markers of one slider over two working numbers.
#include "dialogs/common/marker_pair.h"

#include <cstdio>

#include "dialogs/common/slider_markers.h"

namespace {

// Ticks at whole values, drawn, and the markers' values as whole numbers.
constexpr int kInitStyle = ALLOW_SET_POS | DISPLAY_TICS | PREVENT_CROSSING | DISPLAY_COLORS | SHOW_INTEGERS;
constexpr size_t kValueTextLength = 16;

}  // namespace

void CKsMarkerPair::Init(CWnd &dialog) {
    const double markers[kMarkers] = {static_cast<double>(m_lower), static_cast<double>(m_upper)};
    m_slider.Init(m_scale.lowest, m_scale.highest, m_scale.ticks, kMarkers, markers, m_scale.segmentColors,
                  kInitStyle, nullptr);
    ShowValues(dialog);
}

void CKsMarkerPair::TakeMarkers(CWnd &dialog) {
    double markers[kMarkers] = {static_cast<double>(m_lower), static_cast<double>(m_upper)};
    m_slider.GetMarkers(markers);
    m_lower = ks_dialogs::RoundMarker(markers[0]);
    m_upper = ks_dialogs::RoundMarker(markers[1]);
    ShowValues(dialog);
}

void CKsMarkerPair::ShowValues(CWnd &dialog) const {
    struct Shown {
        int id;
        int value;
    };
    for (const Shown &s : {Shown{m_lowerTextId, m_lower}, Shown{m_upperTextId, m_upper}}) {
        // A static the template lacks is skipped.
        if (dialog.GetDlgItemHwnd(s.id) == nullptr) continue;
        wchar_t text[kValueTextLength];
        std::swprintf(text, kValueTextLength, L"%d", s.value);
        dialog.SetDlgItemText(s.id, text);
    }
}
