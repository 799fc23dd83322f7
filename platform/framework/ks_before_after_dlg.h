// ks_before_after_dlg.h - CKsBeforeAfterDlg: the effect dialog with the
// "Before" and "After" views of the caller's bitmap and a zoom toolbar.
//
// The views (CKsImageViewer) take the places of the hidden statics 21205
// ("Before") and 21204 ("After") and always show the same part at the same
// zoom. The toolbar (id 21206) is put in a band added above the views;
// its buttons, by index: 0 actual size, 1 zoom to fit, 2 separator, 3 zoom
// in, 4 zoom out, 5 pan tool (drag scrolls both views); button i has
// command id 21210 + i. The dialogs delete buttons by index; when they hide
// the toolbar, AutoFitControls removes the band again.
//
// The preview: at the start the caller's bitmap is copied once (checked
// with AfxIsValidAddress) and shown in "Before". DoUpdateValues copies
// that copy, at full resolution, into the preview bitmap (row by row with
// memcpy, reusing its memory, and only the rows the last effect changed:
// a recoloured page keeps its colours apart from its pixels), runs
// ApplyEffect and shows the result in "After"; the
// viewers render only their visible part, and "After" draws again only the
// rows the effect changed, taking the others from the drawing of "Before"
// (CKsImageViewer::RefreshChangedRows). When ApplyEffect
// returns 0, "After" shows the unchanged image with a one-line message.
// The first preview is built once the dialog has applied its option flags
// (posted from OnInitDialog, it runs before the dialog first shows).
#pragma once

#include <vector>

#include "controls/ks_image_viewer.h"
#include "framework/ks_base_dialog.h"
#include "framework/toolbar_glyphs.h"
#include "imaging/ks_bitmap.h"
#include "mfc/std_controls.h"

// Where the last preview refresh spent its time, in milliseconds, for the
// benchmarks: the copy of the page, ApplyEffect (of which the effect method
// itself), and handing the result to the "After" view (drawing follows at
// the next paint; the viewer reports that with KSM_VIEW_GETRENDERTIME).
struct KsRefreshTimes {
    double copyMs;
    double applyMs;
    double effectMs;
    double viewsMs;
};
// (0, KsRefreshTimes*): fills the times of the last refresh; returns 1.
#define KSM_GETREFRESHTIMES (WM_USER + 0x261)

class CKsBeforeAfterDlg : public CKsBaseDialog {
public:
    CKsBeforeAfterDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap, unsigned dialogNumber,
                      unsigned long passThrough, int option);
    ~CKsBeforeAfterDlg() override;

    // Rebuilds the "After" view now (nothing when processing is off or the
    // dialog is not shown).
    void DoUpdateValues();
    // mode 1: when the focused control is a numeric edit of the library,
    // asks it to verify its text (KSM_VERIFY, which raises its notification
    // 1); returns 0 when that changed the shown text, else 1. Other modes
    // return 1.
    int PreEndDialog(int mode);
    void SetZoomToFit(BOOL fit);
    BOOL GetZoomToFit() const;
    // FALSE: the views are never processed (ApplyEffect is not called).
    void EnableProcessing(BOOL enable);
    // + and - zoom in and out, * zoom to fit, / actual size (not while an
    // edit has the focus, where they are text).
    void SetZoomKeyEnabled(BOOL enable) { m_bZoomKeys = enable; }
    // 0: hides Help and moves OK and Cancel into the places of Cancel and
    // Help, so the buttons keep the bottom edge (once). Other values: none.
    void ShiftOkCancelBtns(int mode);

    // Runs the effect on the preview bitmap; 0 means it failed.
    virtual int ApplyEffect(CKsBitmap &bitmap);
    // The framework's steps, in this order after ApplyEffect; not meant to
    // be overridden by the effect dialogs.
    virtual void DoUpdateViews();
    virtual void UpdateUserDocBitmap();
    virtual int PrepareEffectBitmap();
    virtual void OnZoomToNormalBtnClicked();
    virtual void OnZoomToFitBtnClicked();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    BOOL PreTranslateMessage(MSG *msg) override;

    // The preview as last shown in "After" (for tests and the dialogs).
    const CKsBitmap &GetPreviewBitmap() const { return m_previewBitmap; }
    int GetApplyCount() const { return m_nApplyCount; }

    CKsImageViewer m_wndAfter;   // 21204
    CKsImageViewer m_wndBefore;  // 21205
    CToolBarCtrl m_wndToolbar;   // 21206

protected:
    void OnZoomInBtnClicked();
    void OnZoomOutBtnClicked();
    void OnPanBtnClicked();
    LRESULT OnFirstUpdate(WPARAM, LPARAM);
    LRESULT OnGetRefreshTimes(WPARAM, LPARAM);
    void CreateToolbar();

    BOOL m_bZoomToFit = TRUE;
    BOOL m_bProcessing = TRUE;
    BOOL m_bZoomKeys = FALSE;
    bool m_bButtonsShifted = false;
    bool m_bInUpdate = false;
    bool m_bBeforeShown = false;  // the "Before" view holds m_originalBitmap
    int m_nApplyCount = 0;
    KsRefreshTimes m_lastTimes = {0, 0, 0, 0};
    CKsBitmap m_originalBitmap;  // the caller's bitmap, copied once
    CKsBitmap m_previewBitmap;   // what "After" shows
    std::vector<int> m_changedRows;  // the rows it differs in from m_originalBitmap
    CKsImageList m_toolbarImages;

    DECLARE_MESSAGE_MAP()
};
