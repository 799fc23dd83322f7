// ks_image_viewer.cpp - CKsImageViewer, a thin wrapper over the viewer
// window class of image_viewer_window.cpp. It keeps the settings so that
// they can be made before the window exists.
#include "controls/ks_image_viewer.h"

#include "controls/control_windows.h"

// Settings live in members and are forwarded as KSM_VIEW messages once a window exists;
// BindToDlgItem creates that window and replays what was stored. From then on the zoom getters ask
// the window, not the members. Partner links are held by both objects and passed to a window as a
// handle. Zoom modes cross this boundary as plain integers, so both enums must keep equal values.
static_assert(static_cast<int>(CKsImageViewer::ZoomMode::kFit) == static_cast<int>(KsZoomMode::kFit) &&
                  static_cast<int>(CKsImageViewer::ZoomMode::kActual) == static_cast<int>(KsZoomMode::kActual) &&
                  static_cast<int>(CKsImageViewer::ZoomMode::kCustom) == static_cast<int>(KsZoomMode::kCustom),
              "the wrapper's zoom modes are the window's");

CKsImageViewer::~CKsImageViewer() { Unlink(); }

// Clears both ends, so a destroyed viewer leaves no dangling pointer in its partner. The back
// pointer is checked first, so a partner linked elsewhere keeps its link.
void CKsImageViewer::Unlink() {
    if (m_pPartner && m_pPartner->m_pPartner == this) m_pPartner->m_pPartner = nullptr;
    m_pPartner = nullptr;
}

BOOL CKsImageViewer::BindToDlgItem(CWnd *parent, int id) {
    if (m_hWnd || !parent || !parent->m_hWnd) return FALSE;
    HWND placeholder = ::GetDlgItem(parent->m_hWnd, id);
    if (!placeholder) return FALSE;
    HWND created = KsReplacePlaceholder(placeholder, KS_IMAGEVIEWER_CLASS, 0, 0, TRUE, nullptr);
    if (!created) return FALSE;
    if (!Attach(created)) {
        ::DestroyWindow(created);
        return FALSE;
    }
    m_bOwnsWindow = true;
    SendMessage(KSM_VIEW_SETREGIONSETTINGS, 0, reinterpret_cast<LPARAM>(&m_regionSettings));
    SendMessage(KSM_VIEW_SETPANTOOL, m_bPanTool ? 1 : 0, 0);
    // The mode alone would not carry a custom factor, so a factor of 2.5 set before binding is
    // sent itself.
    if (m_zoomMode == ZoomMode::kCustom) SendMessage(KSM_VIEW_SETZOOMFACTOR, 0, reinterpret_cast<LPARAM>(&m_dZoomFactor));
    else SendMessage(KSM_VIEW_SETZOOMMODE, static_cast<WPARAM>(m_zoomMode), 0);
    if (!m_message.IsEmpty()) SendMessage(KSM_VIEW_SETMESSAGE, 0, reinterpret_cast<LPARAM>(m_message.GetString()));
    SendMessage(KSM_VIEW_SETBITMAP, reinterpret_cast<WPARAM>(m_pLayered), reinterpret_cast<LPARAM>(m_pBitmap));
    // If the partner has no window yet, nothing is sent; its own binding makes the link later.
    if (m_pPartner && m_pPartner->m_hWnd)  // the partner bound first leads
        m_pPartner->SendMessage(KSM_VIEW_SETPARTNER, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return TRUE;
}

void CKsImageViewer::SetBitmap(const struct_VORX_Bitmap *bmp, const ks::LayeredPage *layered) {
    m_pBitmap = bmp;
    // A layered page without a bitmap is dropped, the same rule Shows applies when comparing.
    m_pLayered = bmp != nullptr ? layered : nullptr;
    if (m_hWnd) SendMessage(KSM_VIEW_SETBITMAP, reinterpret_cast<WPARAM>(m_pLayered), reinterpret_cast<LPARAM>(bmp));
}

void CKsImageViewer::Refresh() {
    if (m_hWnd) SendMessage(KSM_VIEW_REFRESH, 0, 0);
}

void CKsImageViewer::RefreshChangedRows(const CKsImageViewer &same, const std::vector<int> &spans) {
    if (!m_hWnd) return;
    // Spans are pairs: {10, 20, 35, 40} gives a count of 2. The record only borrows the vector's
    // data, which suffices because SendMessage returns after the message is handled.
    const KsImageRows rows{spans.data(), static_cast<int>(spans.size() / 2)};
    SendMessage(KSM_VIEW_REFRESHROWS, reinterpret_cast<WPARAM>(same.m_hWnd), reinterpret_cast<LPARAM>(&rows));
}

void CKsImageViewer::SetMessage(const wchar_t *text) {
    m_message = text;
    if (m_hWnd) SendMessage(KSM_VIEW_SETMESSAGE, 0, reinterpret_cast<LPARAM>(text));
}

void CKsImageViewer::SetPartner(CKsImageViewer *other) {
    if (other == this) other = nullptr;
    if (m_pPartner == other) return;
    // Both old pairs are dissolved before the new link: with A-B and C-D linked, A.SetPartner(&C)
    // frees B, then D, and joins A-C.
    if (m_pPartner) m_pPartner->Unlink();
    Unlink();
    if (other) {
        other->Unlink();
        m_pPartner = other;
        other->m_pPartner = this;
    }
    if (m_hWnd) SendMessage(KSM_VIEW_SETPARTNER, reinterpret_cast<WPARAM>(other ? other->m_hWnd : nullptr), 0);
}

void CKsImageViewer::SetZoomMode(ZoomMode mode) {
    m_zoomMode = mode;
    if (m_hWnd) SendMessage(KSM_VIEW_SETZOOMMODE, static_cast<WPARAM>(mode), 0);
    // Keeps the partner's stored mode in step, so a partner bound later starts with it.
    if (m_pPartner) m_pPartner->m_zoomMode = mode;
}

CKsImageViewer::ZoomMode CKsImageViewer::GetZoomMode() const {
    // ZoomIn and ZoomOut do not update m_zoomMode, so a bound viewer must ask its window.
    return m_hWnd ? static_cast<ZoomMode>(SendMessage(KSM_VIEW_GETZOOMMODE, 0, 0)) : m_zoomMode;
}

double CKsImageViewer::GetZoomFactor() const {
    // Without a window there is no size to fit to, so every mode but custom reports 1.0.
    if (!m_hWnd) return m_zoomMode == ZoomMode::kCustom ? m_dZoomFactor : 1.0;
    double f = 1.0;
    SendMessage(KSM_VIEW_GETZOOMFACTOR, 0, reinterpret_cast<LPARAM>(&f));
    return f;
}

void CKsImageViewer::SetZoomFactor(double factor) {
    m_zoomMode = ZoomMode::kCustom;
    m_dZoomFactor = factor;
    if (m_hWnd) SendMessage(KSM_VIEW_SETZOOMFACTOR, 0, reinterpret_cast<LPARAM>(&factor));
}

void CKsImageViewer::ZoomIn() {
    if (m_hWnd) SendMessage(KSM_VIEW_ZOOMSTEP, 1, 0);
}

void CKsImageViewer::ZoomOut() {
    if (m_hWnd) SendMessage(KSM_VIEW_ZOOMSTEP, 0, 0);
}

void CKsImageViewer::SetPanTool(bool on) {
    m_bPanTool = on;
    if (m_hWnd) SendMessage(KSM_VIEW_SETPANTOOL, on ? 1 : 0, 0);
}

int CKsImageViewer::SetViewRegionSettings(const VIEWREGIONSETTINGS *settings) {
    // Null keeps the stored settings, which are then sent again.
    if (settings) m_regionSettings = *settings;
    if (m_hWnd) SendMessage(KSM_VIEW_SETREGIONSETTINGS, 0, reinterpret_cast<LPARAM>(&m_regionSettings));
    return 1;
}
