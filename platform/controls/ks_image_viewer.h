// ks_image_viewer.h - CKsImageViewer: a view of a borrowed bitmap record
// with zoom and scroll bars (image_viewer_window.cpp has the behaviour).
//
// The viewer takes the place and id of a hidden static of the template.
// Partners: two viewers linked with SetPartner always show the same part at
// the same zoom - every zoom or scroll change of one is taken over by the
// other. Zoom state is a mode plus a factor (1.0 = actual size): in fit
// mode the factor follows the window size (the whole image fits, small
// images are enlarged), actual size is 1.0, custom keeps its factor.
#pragma once

#include <vector>

#include "controls/view_region_settings.h"
#include "frame/dialog_records.h"
#include "mfc/wnd.h"
#include "processing/scale_view.h"

class CKsImageViewer : public CWnd {
public:
    enum class ZoomMode { kFit = 0, kActual = 1, kCustom = 2 };

    CKsImageViewer() = default;
    ~CKsImageViewer() override;

    // Creates the viewer at the rectangle of the dialog's placeholder `id`
    // (a hidden static; a sunken one gives the viewer a sunken edge), takes
    // its id and tab-order place, and destroys the placeholder. The viewer
    // is visible; the dialog hides it when it shows no preview. Settings
    // made before binding are applied.
    BOOL BindToDlgItem(CWnd *parent, int id) override;

    // The bitmap to show; borrowed: it must stay valid until another one is
    // set, the viewer is destroyed, or null is set. Checked before every
    // render; one that cannot be read shows nothing. `layered`, when given
    // (borrowed likewise), is drawn instead of the record's pixels whenever
    // its base has pixels: a 1-bit page with colour layers drawn straight
    // into the view's scale (CKsBitmap::Layered).
    void SetBitmap(const struct_VORX_Bitmap *bmp, const ks::LayeredPage *layered = nullptr);
    // The pixels (or the record) changed: draw again.
    void Refresh();
    // The pixels changed, but the picture is the one `same` shows except in
    // the image rows `spans` ([first, last) pairs in ascending order): only
    // the view rows those fall in are drawn again, the others are taken
    // from `same`'s drawing, and only rows that came out different are
    // painted. As Refresh when the two do not show the same part at the
    // same zoom.
    void RefreshChangedRows(const CKsImageViewer &same, const std::vector<int> &spans);
    // Whether SetBitmap was last given these two.
    bool Shows(const struct_VORX_Bitmap *bmp, const ks::LayeredPage *layered) const {
        return m_pBitmap == bmp && m_pLayered == (bmp != nullptr ? layered : nullptr);
    }
    // A one-line message drawn over the image (the text is copied; only its
    // first line is used); null or empty clears it.
    void SetMessage(const wchar_t *text);
    // Links this viewer and `other` both ways (null unlinks); `other`
    // starts from this viewer's zoom and scroll.
    void SetPartner(CKsImageViewer *other);
    CKsImageViewer *GetPartner() const { return m_pPartner; }

    void SetZoomMode(ZoomMode mode);
    ZoomMode GetZoomMode() const;
    double GetZoomFactor() const;
    // Custom zoom at `factor` (clamped to 0.001 .. 32).
    void SetZoomFactor(double factor);
    // The next step of the zoom ladder (2 % ... 1600 %) above or below the
    // current factor, keeping the centre of the view; custom mode.
    void ZoomIn();
    void ZoomOut();
    // On: dragging with the left button scrolls the image.
    void SetPanTool(bool on);
    // Stored and given back; returns 1.
    int SetViewRegionSettings(const VIEWREGIONSETTINGS *settings);
    const VIEWREGIONSETTINGS &GetViewRegionSettings() const { return m_regionSettings; }

private:
    void Unlink();

    const struct_VORX_Bitmap *m_pBitmap = nullptr;
    const ks::LayeredPage *m_pLayered = nullptr;
    CString m_message;
    CKsImageViewer *m_pPartner = nullptr;
    ZoomMode m_zoomMode = ZoomMode::kFit;
    double m_dZoomFactor = 1.0;
    bool m_bPanTool = false;
    VIEWREGIONSETTINGS m_regionSettings = {0, 0, 0, 0};
};
