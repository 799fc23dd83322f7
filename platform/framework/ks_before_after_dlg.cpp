// ks_before_after_dlg.cpp - CKsBeforeAfterDlg.
#include "ks_before_after_dlg.h"

#include <vector>

#include "controls/control_windows.h"
#include "controls/ks_edit_ctrl.h"
#include "mfc/caught_exceptions.h"
#include "mfc/module_state.h"
#include "mfc/perf_clock.h"
#include "processing/effect_common.h"
#include "resources/ids/framework_ids.h"

namespace {

// Posted from OnInitDialog: the first preview, once the dialog has applied
// its option flags.
constexpr UINT kMsgFirstUpdate = WM_APP + 0x3A0;

// The screen resolution the glyphs are drawn for, and their size there.
constexpr int kStandardDpi = 96;
constexpr int kGlyphPixels = 16;
// Enough for the class name "Edit" and a longer one to differ.
constexpr int kClassNameLength = 16;

// The comparison ignores case, and a failed GetClassNameW leaves the buffer empty, which counts as
// not an edit.
bool IsEditWindow(HWND hwnd) {
    wchar_t cls[kClassNameLength] = {};
    GetClassNameW(hwnd, cls, kClassNameLength);
    return lstrcmpiW(cls, L"Edit") == 0;
}

CString WindowText(HWND hwnd) {
    CWnd *w = CWnd::FromHandle(hwnd);
    return w != nullptr ? w->GetWindowText() : CString();
}

// EnumChildWindows also visits the children of children, so the list holds every descendant;
// CreateToolbar filters it by parent.
BOOL CALLBACK CollectDirectChild(HWND hwnd, LPARAM lp) {
    auto *out = reinterpret_cast<std::vector<HWND> *>(lp);
    out->push_back(hwnd);
    return TRUE;
}

}  // namespace

// The toolbar's commands and the zoom keys share the same handlers. A refresh runs through
// DoUpdateValues: the caller's bitmap is copied once into m_originalBitmap, each refresh copies
// that into m_previewBitmap, ApplyEffect changes the preview, and DoUpdateViews shows it.
BEGIN_MESSAGE_MAP(CKsBeforeAfterDlg, CKsBaseDialog)
    ON_COMMAND(ID_KS_ZOOM_ACTUAL, &CKsBeforeAfterDlg::OnZoomToNormalBtnClicked)
    ON_COMMAND(ID_KS_ZOOM_FIT, &CKsBeforeAfterDlg::OnZoomToFitBtnClicked)
    ON_COMMAND(ID_KS_ZOOM_IN, &CKsBeforeAfterDlg::OnZoomInBtnClicked)
    ON_COMMAND(ID_KS_ZOOM_OUT, &CKsBeforeAfterDlg::OnZoomOutBtnClicked)
    ON_COMMAND(ID_KS_PAN_TOOL, &CKsBeforeAfterDlg::OnPanBtnClicked)
    ON_MESSAGE(kMsgFirstUpdate, &CKsBeforeAfterDlg::OnFirstUpdate)
    ON_MESSAGE(KSM_GETREFRESHTIMES, &CKsBeforeAfterDlg::OnGetRefreshTimes)
END_MESSAGE_MAP()

CKsBeforeAfterDlg::CKsBeforeAfterDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap, unsigned dialogNumber,
                                     unsigned long passThrough, int option)
    : CKsBaseDialog(templateId, owner, bitmap, dialogNumber, passThrough, option) {}

// Members are destroyed after this body has run, so the viewers let go while the bitmaps still
// exist.
CKsBeforeAfterDlg::~CKsBeforeAfterDlg() {
    // The viewers borrow the bitmaps below: unhook them first.
    if (m_wndBefore.m_hWnd != nullptr) m_wndBefore.SetBitmap(nullptr);
    if (m_wndAfter.m_hWnd != nullptr) m_wndAfter.SetBitmap(nullptr);
}

void CKsBeforeAfterDlg::DoDataExchange(CDataExchange *dx) {
    CKsBaseDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_KS_BEFORE_VIEW, m_wndBefore);
    DDX_Control(dx, IDC_KS_AFTER_VIEW, m_wndAfter);
}

BOOL CKsBeforeAfterDlg::OnInitDialog() {
    CKsBaseDialog::OnInitDialog();  // binds the controls, sets the texts
    CreateToolbar();
    // Pairing comes before SetZoomToFit, which speaks to only one viewer when "Before" exists.
    if (m_wndBefore.m_hWnd != nullptr && m_wndAfter.m_hWnd != nullptr) m_wndBefore.SetPartner(&m_wndAfter);
    SetZoomToFit(m_bZoomToFit);
    // Posted, not called, so that the rest of a derived class's OnInitDialog runs before the first
    // preview.
    PostMessage(kMsgFirstUpdate);
    return TRUE;
}

void CKsBeforeAfterDlg::CreateToolbar() {
    HDC screen = GetDC(nullptr);
    // Without a screen DC the standard 96 is assumed. At 144 dpi a glyph is 16 * 144 / 96 = 24
    // pixels; at 72 it stays 16.
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kStandardDpi;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    // The glyphs grow with the screen's resolution, never shrink.
    const int glyph = dpi > kStandardDpi ? kGlyphPixels * dpi / kStandardDpi : kGlyphPixels;
    // A placeholder: the real size is known only once the buttons are in, and is set at the end.
    RECT rc{0, 0, 10, 10};
    const DWORD style = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE |
                        CCS_NOPARENTALIGN | CCS_TOP;
    // Without a toolbar the layout stays as the template has it, since no band has been added yet.
    if (!m_wndToolbar.CreateEx(0, TOOLBARCLASSNAMEW, nullptr, style, rc, this, IDC_KS_TOOLBAR)) return;
    // A toolbar does not destroy its image list, so m_toolbarImages keeps it.
    m_toolbarImages.Reset(KsCreateZoomGlyphs(glyph));
    // The control has to know the structure's size before any button is added.
    m_wndToolbar.SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    m_wndToolbar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_toolbarImages.Get()));
    TBBUTTON buttons[IDC_KS_TOOL_COUNT] = {};
    const int images[IDC_KS_TOOL_COUNT] = {kGlyphActualSize, kGlyphZoomToFit, 0, kGlyphZoomIn, kGlyphZoomOut, kGlyphPan};
    for (int i = 0; i < IDC_KS_TOOL_COUNT; ++i) {
        buttons[i].iBitmap = images[i];
        // Ids follow the position, and the separator at index 2 uses one up too, so `images` must
        // keep the order of the ids.
        buttons[i].idCommand = IDC_KS_TOOL_FIRST + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
        // -1 means no text; 0 would refer to the first string of the toolbar's own list.
        buttons[i].iString = -1;
    }
    buttons[2].fsStyle = BTNS_SEP;
    buttons[2].iBitmap = 6;  // separator width
    // A check button toggles itself when clicked; OnPanBtnClicked only reads the state it has
    // reached.
    buttons[5].fsStyle = BTNS_CHECK;
    m_wndToolbar.SendMessage(TB_ADDBUTTONSW, IDC_KS_TOOL_COUNT, reinterpret_cast<LPARAM>(buttons));

    // Tooltips are the strings of the command ids.
    if (HWND tips = reinterpret_cast<HWND>(m_wndToolbar.SendMessage(TB_GETTOOLTIPS))) {
        for (int i = 0; i < IDC_KS_TOOL_COUNT; ++i) {
            if (i == 2) continue;
            CString text = GetDlgString(static_cast<unsigned long>(IDC_KS_TOOL_FIRST + i));
            TOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.hwnd = m_wndToolbar.m_hWnd;
            // The toolbar registers each button's tip under its own window and the command id, so
            // this pair finds the tip to change.
            ti.uId = static_cast<UINT_PTR>(IDC_KS_TOOL_FIRST + i);
            // The structure wants a non-const pointer. `text` outlives the send, which returns
            // only when the message has been handled.
            ti.lpszText = const_cast<wchar_t *>(text.GetString());
            ::SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }

    // A band of the toolbar's height is added above everything else.
    RECT last{0, 0, 0, 0};
    // The last button's right and bottom edges give the extent of the whole row. With a bottom of
    // 22 the band is 24 pixels high, and the toolbar sits in it at y = 1, 23 high.
    m_wndToolbar.SendMessage(TB_GETITEMRECT, IDC_KS_TOOL_COUNT - 1, reinterpret_cast<LPARAM>(&last));
    const int width = last.right + 4;
    const int height = last.bottom + 2;
    std::vector<HWND> children;
    EnumChildWindows(m_hWnd, &CollectDirectChild, reinterpret_cast<LPARAM>(&children));
    // All moved in one batch: one by one, each move repaints (4 ms of the
    // dialog's opening under Wine). Should the batch fail, one by one.
    struct Move {
        HWND child;
        POINT to;
    };
    // The targets are all worked out before anything moves. The fallback can therefore repeat the
    // full list after a partly done batch without shifting a child twice.
    std::vector<Move> moves;
    for (HWND child : children) {
        // Deeper windows move along with their parents; moving them as well would shift them
        // twice.
        if (child == m_wndToolbar.m_hWnd || ::GetParent(child) != m_hWnd) continue;
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT *>(&r), 2);
        moves.push_back(Move{child, POINT{r.left, r.top + height}});
    }
    constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // DeferWindowPos may return a different handle, so each call's result replaces `batch`. A null
    // result skips the remaining calls and leads to the one-by-one moves.
    HDWP batch = BeginDeferWindowPos(static_cast<int>(moves.size()));
    for (const Move &m : moves)
        if (batch != nullptr) batch = DeferWindowPos(batch, m.child, nullptr, m.to.x, m.to.y, 0, 0, kMoveOnly);
    if (batch == nullptr || !EndDeferWindowPos(batch))
        for (const Move &m : moves) ::SetWindowPos(m.child, nullptr, m.to.x, m.to.y, 0, 0, kMoveOnly);
    RECT wr;
    GetWindowRect(&wr);
    // The dialog grows by the same band, so the lowest controls stay inside it.
    SetWindowPos(nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top + height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    int left = 0;
    // The toolbar lines up with the left edge of the "Before" view, or with the dialog's edge when
    // there is none.
    if (m_wndBefore.m_hWnd != nullptr) {
        RECT vr;
        m_wndBefore.GetWindowRect(&vr);
        ScreenToClient(&vr);
        left = vr.left;
    }
    m_wndToolbar.SetWindowPos(nullptr, left, 1, width, height - 1, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Preview --------------------------------------------------------------------

int CKsBeforeAfterDlg::ApplyEffect(CKsBitmap &) { return 1; }

// Each refresh starts from the untouched original, so effects do not pile up on the previous
// result. An override must return 0 on failure, which DoUpdateValues reports as lack of memory.
int CKsBeforeAfterDlg::PrepareEffectBitmap() { return m_previewBitmap.CopyFrom(m_originalBitmap); }

void CKsBeforeAfterDlg::UpdateUserDocBitmap() {
    // The caller's bitmap is copied once, and the "Before" view is given it
    // once: redrawing an unchanged view on every refresh cost a 12-megapixel
    // photo a third of its refresh time.
    if (m_originalBitmap.IsEmpty()) {
        m_originalBitmap.CopyFrom(m_pBitmap);
        // A new copy has not been displayed yet, whatever the flag said about the old one.
        m_bBeforeShown = false;
    }
    if (m_wndBefore.m_hWnd != nullptr && !m_bBeforeShown) {
        m_wndBefore.SetBitmap(m_originalBitmap.IsEmpty() ? nullptr : m_originalBitmap.ViewRecord());
        m_wndBefore.Refresh();
        // With no image the flag stays false, so the next refresh tries again.
        m_bBeforeShown = !m_originalBitmap.IsEmpty();
    }
}

void CKsBeforeAfterDlg::DoUpdateViews() {
    if (m_wndAfter.m_hWnd == nullptr) return;
    if (m_previewBitmap.IsEmpty()) {
        m_wndAfter.SetBitmap(nullptr);
        m_wndAfter.Refresh();
        return;
    }
    // A preview coloured by the modification display is drawn from its
    // 1-bit page and colour layers, never expanded to 24 bits. The same
    // objects hold every refresh's preview, so the view is given them once.
    const struct_VORX_Bitmap *record = m_previewBitmap.ViewRecord();
    const ks::LayeredPage *layered = m_previewBitmap.Layered();
    // The view borrows these objects; they belong to m_previewBitmap, which lives as long as the
    // dialog.
    if (!m_wndAfter.Shows(record, layered)) m_wndAfter.SetBitmap(record, layered);
    // Outside the rows the effect and the colouring changed, the preview is
    // the caller's bitmap as "Before" shows it: only those rows are drawn
    // again (a photo's eyes, a hole punch, a block of inverted text).
    if (m_wndBefore.m_hWnd != nullptr && m_bBeforeShown &&
        m_previewBitmap.ChangedRowsSince(m_originalBitmap, m_changedRows))
        m_wndAfter.RefreshChangedRows(m_wndBefore, m_changedRows);
    else
        m_wndAfter.Refresh();
}

void CKsBeforeAfterDlg::DoUpdateValues() {
    // A call that arrives while a refresh is running is dropped, not queued; it would otherwise
    // overwrite the preview ApplyEffect is working on.
    if (!m_bProcessing || m_hWnd == nullptr || m_bInUpdate) return;
    m_bInUpdate = true;
    HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    UpdateUserDocBitmap();
    UINT message = 0;
    // Cleared first, so a refresh that ends early does not report the times of the one before.
    m_lastTimes = KsRefreshTimes{0, 0, 0, 0};
    LONGLONG start = ks::PerfCount();
    if (m_originalBitmap.IsEmpty()) {
        m_previewBitmap.Clear();
        message = IDS_KS_PREVIEW_NOBITMAP;
    } else if (!PrepareEffectBitmap()) {
        message = IDS_KS_PREVIEW_MEMORY;
    } else {
        m_lastTimes.copyMs = ks::PerfMsSince(start);
        start = ks::PerfCount();
        // Counts attempts, including those that fail.
        ++m_nApplyCount;
        int ok = 0;
        int thrown = 0;  // the code an exception out of ApplyEffect stands for, or 0
        // An exception must not leave this function: m_bInUpdate would stay set and block every
        // later refresh, and the wait cursor would remain.
        try {
            ok = ApplyEffect(m_previewBitmap);
        } catch (...) {
            thrown = KsReportCaughtException("ApplyEffect") ? ks::kOutOfMemory : ks::kInternalError;
        }
        m_lastTimes.applyMs = ks::PerfMsSince(start);
        // applyMs is measured around the whole call, while effectMs is the figure the bitmap
        // itself recorded.
        m_lastTimes.effectMs = m_previewBitmap.GetLastEffectMs();
        if (!ok) {
            // A caught exception takes precedence, because the bitmap's last result may come from
            // a step that finished before the throw.
            const int code = thrown != 0 ? thrown : m_previewBitmap.GetLastResult();
            message = code == ks::kOutOfMemory ? IDS_KS_PREVIEW_MEMORY
                      : code == ks::kStopped   ? IDS_KS_PREVIEW_STOPPED
                                               : IDS_KS_PREVIEW_FAILED;
            // A failed effect may have changed part of the preview already.
            m_previewBitmap.CopyFrom(m_originalBitmap);  // the unchanged image
        }
    }
    start = ks::PerfCount();
    // Set before the views are redrawn, so that the redraw already has the new text; null removes
    // an earlier one.
    if (m_wndAfter.m_hWnd != nullptr) m_wndAfter.SetMessage(message != 0 ? GetDlgString(message).GetString() : nullptr);
    DoUpdateViews();
    m_lastTimes.viewsMs = ks::PerfMsSince(start);
    ::SetCursor(previous);
    m_bInUpdate = false;
}

LRESULT CKsBeforeAfterDlg::OnFirstUpdate(WPARAM, LPARAM) {
    if (m_bProcessing) DoUpdateValues();
    return 0;
}

// For use within the process, as `lp` is a plain pointer to the caller's record. Returns 1 when it
// was filled, 0 for null.
LRESULT CKsBeforeAfterDlg::OnGetRefreshTimes(WPARAM, LPARAM lp) {
    auto *out = reinterpret_cast<KsRefreshTimes *>(lp);
    if (out == nullptr) return 0;
    *out = m_lastTimes;
    return 1;
}

// Switching on only sets the flag; the preview appears with the next DoUpdateValues. Switching off
// empties the "After" view at once.
void CKsBeforeAfterDlg::EnableProcessing(BOOL enable) {
    m_bProcessing = enable;
    if (!enable && m_wndAfter.m_hWnd != nullptr) m_wndAfter.SetBitmap(nullptr);
}

// ---- Zoom -------------------------------------------------------------------------

void CKsBeforeAfterDlg::SetZoomToFit(BOOL fit) {
    // Kept even while no view exists, so a choice made before the dialog opens is applied by
    // OnInitDialog.
    m_bZoomToFit = fit ? TRUE : FALSE;
    const auto mode = fit ? CKsImageViewer::ZoomMode::kFit : CKsImageViewer::ZoomMode::kActual;
    if (m_wndBefore.m_hWnd != nullptr) m_wndBefore.SetZoomMode(mode);
    else if (m_wndAfter.m_hWnd != nullptr) m_wndAfter.SetZoomMode(mode);
}

BOOL CKsBeforeAfterDlg::GetZoomToFit() const {
    // The view's own mode is the answer whenever there is a view; the flag serves only until then.
    if (m_wndBefore.m_hWnd != nullptr) return m_wndBefore.GetZoomMode() == CKsImageViewer::ZoomMode::kFit;
    return m_bZoomToFit;
}

void CKsBeforeAfterDlg::OnZoomToNormalBtnClicked() { SetZoomToFit(FALSE); }
void CKsBeforeAfterDlg::OnZoomToFitBtnClicked() { SetZoomToFit(TRUE); }

void CKsBeforeAfterDlg::OnZoomInBtnClicked() {
    if (m_wndBefore.m_hWnd != nullptr) m_wndBefore.ZoomIn();
    // A stepped zoom ends fitting, so the remembered choice follows.
    m_bZoomToFit = FALSE;
}

void CKsBeforeAfterDlg::OnZoomOutBtnClicked() {
    if (m_wndBefore.m_hWnd != nullptr) m_wndBefore.ZoomOut();
    m_bZoomToFit = FALSE;
}

void CKsBeforeAfterDlg::OnPanBtnClicked() {
    // Unlike the zoom, the pan tool is set on both viewers directly. Without a toolbar it counts
    // as off.
    const bool on = m_wndToolbar.m_hWnd != nullptr && m_wndToolbar.IsButtonChecked(ID_KS_PAN_TOOL);
    if (m_wndBefore.m_hWnd != nullptr) m_wndBefore.SetPanTool(on);
    if (m_wndAfter.m_hWnd != nullptr) m_wndAfter.SetPanTool(on);
}

BOOL CKsBeforeAfterDlg::PreTranslateMessage(MSG *msg) {
    // WM_CHAR carries the character rather than the key, so the main keys and the numeric keypad
    // both work.
    if (m_bZoomKeys && msg->message == WM_CHAR) {
        HWND focus = ::GetFocus();
        // In an edit field these characters are input, for instance the minus of a negative
        // number. A combo's inner edit has the same class name and is spared too.
        if (focus == nullptr || !IsEditWindow(focus)) {
            switch (msg->wParam) {
            case L'+': OnZoomInBtnClicked(); return TRUE;
            case L'-': OnZoomOutBtnClicked(); return TRUE;
            case L'*': OnZoomToFitBtnClicked(); return TRUE;
            case L'/': OnZoomToNormalBtnClicked(); return TRUE;
            default: break;
            }
        }
    }
    return CKsBaseDialog::PreTranslateMessage(msg);
}

// ---- Closing and layout --------------------------------------------------------

int CKsBeforeAfterDlg::PreEndDialog(int mode) {
    // Returns 1 when the dialog may close and 0 when it should stay open; only mode 1 has the text
    // verified.
    if (mode != 1 || m_hWnd == nullptr) return 1;
    HWND focus = ::GetFocus();
    if (focus == nullptr || !::IsChild(m_hWnd, focus)) return 1;
    // Only the library's numeric edits verify their text.
    if (!CKsEditCtrl::IsNumericEdit(focus)) return 1;
    // A changed text shows that verification corrected it. If KSM_VERIFY turns 150 into 100, the
    // result is 0 and the user sees the new value before closing; an unchanged text gives 1.
    const CString before = WindowText(focus);
    ::SendMessageW(focus, KSM_VERIFY, 0, 0);
    // Handling the message may have destroyed the edit, and then there is no text left to compare.
    if (!::IsWindow(focus)) return 1;
    return WindowText(focus) == before ? 1 : 0;
}

void CKsBeforeAfterDlg::ShiftOkCancelBtns(int mode) {
    // The flag makes this a one-time move. A second run would find Cancel already in Help's place
    // and put OK on top of it.
    if (mode != 0 || m_bButtonsShifted || m_hWnd == nullptr) return;
    HWND ok = GetDlgItemHwnd(IDOK), cancel = GetDlgItemHwnd(IDCANCEL), help = GetDlgItemHwnd(IDC_KS_HELP);
    // All three buttons must exist before the first one moves, so the row is never left half
    // rearranged.
    if (ok == nullptr || cancel == nullptr || help == nullptr) return;
    // OK takes Cancel's place and Cancel takes Help's, so both places are noted before either
    // button moves.
    RECT rCancel, rHelp;
    ::GetWindowRect(cancel, &rCancel);
    ::GetWindowRect(help, &rHelp);
    // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's client
    // coordinates.
    ScreenToClient(&rCancel);
    ScreenToClient(&rHelp);
    ::ShowWindow(help, SW_HIDE);
    ::MoveWindow(ok, rCancel.left, rCancel.top, rCancel.right - rCancel.left, rCancel.bottom - rCancel.top, TRUE);
    ::MoveWindow(cancel, rHelp.left, rHelp.top, rHelp.right - rHelp.left, rHelp.bottom - rHelp.top, TRUE);
    m_bButtonsShifted = true;
}
