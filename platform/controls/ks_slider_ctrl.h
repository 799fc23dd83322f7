// ks_slider_ctrl.h - CKsSliderCtrl: a track with several markers, drawn in
// the place of the template's trackbar (slider_window.cpp has the
// behaviour; the style bits are in ks_messages.h).
#pragma once

#include "controls/ks_messages.h"
#include "mfc/wnd.h"

#include <vector>

class CKsSliderCtrl : public CWnd {
public:
    explicit CKsSliderCtrl(int style);

    // Creates the slider at the rectangle of the dialog's trackbar `id`,
    // takes its id and tab-order place (a tab stop), and destroys the
    // trackbar. Settings made before binding are applied.
    BOOL BindToDlgItem(CWnd *parent, int id) override;

    // Sets the range [minValue, maxValue], the tick count (at most that many
    // tick intervals, whole ones with SHOW_INTEGERS), the number of markers
    // (1 to 16), their values (null: spread evenly; kept within the range
    // and sorted), markerCount + 1 segment colours (null: defaults) and the
    // style bits. The arrays are copied; `reserved` is not used. Never
    // notifies. FALSE when the range is not a number.
    BOOL Init(double minValue, double maxValue, int tickCount, int markerCount, const double *markers,
              const unsigned long *colors, int style, void *reserved);
    // Fills `markers` (room for the marker count given to Init) lowest
    // first; returns the number of markers.
    int GetMarkers(double *markers) const;

private:
    int m_nStyle;
    bool m_bInitialised = false;
    double m_dMin = 0.0, m_dMax = 100.0;
    int m_nTickCount = 10;
    std::vector<double> m_markers;
    std::vector<unsigned long> m_colors;
};
