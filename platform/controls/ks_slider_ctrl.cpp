// ks_slider_ctrl.cpp - CKsSliderCtrl, a thin wrapper over the slider window
// class of slider_window.cpp.
#include "controls/ks_slider_ctrl.h"

#include <algorithm>

#include "controls/control_windows.h"

// Forwards a slider's settings to its window and keeps a copy of them, so the object can be
// configured before or after a window exists. Init stores range, markers, colours and style, and
// sends them on at once if a window is bound. Otherwise BindToDlgItem sends them when it creates
// the window. Later moves are not written back to the members, so GetMarkers asks the window once
// there is one.
CKsSliderCtrl::CKsSliderCtrl(int style) : m_nStyle(style) {}

BOOL CKsSliderCtrl::BindToDlgItem(CWnd *parent, int id) {
    if (m_hWnd || !parent || !parent->m_hWnd) return FALSE;
    HWND placeholder = ::GetDlgItem(parent->m_hWnd, id);
    if (!placeholder) return FALSE;
    HWND created = KsReplacePlaceholder(placeholder, KS_SLIDER_CLASS, WS_TABSTOP, 0, FALSE, nullptr);
    if (!created) return FALSE;
    // Until Attach succeeds nothing else owns the new window, so a failure must destroy it here.
    if (!Attach(created)) {
        ::DestroyWindow(created);
        return FALSE;
    }
    m_bOwnsWindow = true;
    if (m_bInitialised) {
        // The setup holds bare pointers into the vectors. That is enough because SendMessage
        // returns only after the window has handled the message.
        const KsSliderSetup setup = {m_dMin, m_dMax, m_nTickCount, static_cast<int>(m_markers.size()),
                                     m_markers.data(), m_colors.empty() ? nullptr : m_colors.data(), m_nStyle};
        SendMessage(KSM_SL_SETUP, 0, reinterpret_cast<LPARAM>(&setup));
    } else {
        // Without an earlier Init only the style is sent, so the window keeps its own default
        // range and markers.
        SendMessage(KSM_SL_SETSTYLE, static_cast<WPARAM>(m_nStyle), 0);
    }
    return TRUE;
}

BOOL CKsSliderCtrl::Init(double minValue, double maxValue, int tickCount, int markerCount, const double *markers,
                         const unsigned long *colors, int style, void * /*reserved*/) {
    // Only NaN differs from itself. The test comes before any member changes, so a refused call
    // leaves the old settings whole.
    if (!(minValue == minValue) || !(maxValue == maxValue)) return FALSE;
    // A count of 0 becomes 1 and 20 becomes 16. The caller's arrays must hold n markers and n + 1
    // colours after this limit.
    const int n = std::min(16, std::max(1, markerCount));
    m_dMin = minValue;
    m_dMax = maxValue;
    m_nTickCount = tickCount;
    m_nStyle = style;
    m_markers.clear();
    if (markers) m_markers.assign(markers, markers + n);
    else for (int i = 0; i < n; ++i) m_markers.push_back(n == 1 ? minValue : minValue + (maxValue - minValue) * i / (n - 1));
    m_colors.clear();
    if (colors) m_colors.assign(colors, colors + n + 1);
    m_bInitialised = true;
    if (!m_hWnd) return TRUE;
    const KsSliderSetup setup = {m_dMin, m_dMax, m_nTickCount, n, m_markers.data(),
                                 m_colors.empty() ? nullptr : m_colors.data(), m_nStyle};
    return SendMessage(KSM_SL_SETUP, 0, reinterpret_cast<LPARAM>(&setup)) ? TRUE : FALSE;
}

int CKsSliderCtrl::GetMarkers(double *markers) const {
    if (m_hWnd) {
        // The first call passes no buffer and only learns the count; the second fills the caller's
        // array.
        const int n = static_cast<int>(SendMessage(KSM_GETMARKERS, 0, 0));
        return static_cast<int>(SendMessage(KSM_GETMARKERS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(markers)));
    }
    std::vector<double> sorted = m_markers;
    // Gives the unbound object the same answer as the window's own clamping and sorting, working
    // on a copy. The inner min and max allow a range stored the wrong way round.
    for (double &m : sorted) m = std::min(std::max(m, std::min(m_dMin, m_dMax)), std::max(m_dMin, m_dMax));
    std::sort(sorted.begin(), sorted.end());
    if (markers) std::copy(sorted.begin(), sorted.end(), markers);
    return static_cast<int>(sorted.size());
}
