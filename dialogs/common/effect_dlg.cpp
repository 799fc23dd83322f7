// effect_dlg.cpp - layout by the option flags and the modal state, shared by
// all effect dialogs.
#include "dialogs/common/effect_dlg.h"

#include <commctrl.h>

#include "framework/ks_general.h"
#include "processing/working_buffers.h"
#include "resources/ids/framework_ids.h"

// Runs what the effect dialogs share, driven by a control table. A derived dialog hands its rows
// to SetControls, which must happen before binding, since DoDataExchange, SetDialogStrings and
// OnControlNotification all walk that table. A notification is matched to a row by id and passed
// to the virtual OnControlRow, whose handlers change a working value and call Refresh.
// ApplyDlgFlags shapes the views and toolbar from the option flags, and OnOK writes the values
// back and, if asked, processes the caller's bitmap.
BEGIN_MESSAGE_MAP(CKsEffectDlg, CKsBeforeAfterDlg)
    ON_MESSAGE(KSM_GETREFRESHCOUNT, &CKsEffectDlg::OnGetRefreshCount)
    ON_MESSAGE(KSM_GETAPPLYCOUNT, &CKsEffectDlg::OnGetApplyCount)
END_MESSAGE_MAP()

CKsEffectDlg::CKsEffectDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap,
                           unsigned dialogNumber, unsigned long passThrough)
    : CKsBeforeAfterDlg(templateId, owner, bitmap, dialogNumber, passThrough, 1) {}

// The working buffers last until the dialog object is destroyed, not just until its window closes.
CKsEffectDlg::~CKsEffectDlg() { ks::ReleaseWorkingBuffers(); }

// Counting comes first, so a request is counted whatever DoUpdateValues then does with it.
void CKsEffectDlg::Refresh() {
    ++m_nRefreshes;
    DoUpdateValues();
}

LRESULT CKsEffectDlg::OnGetRefreshCount(WPARAM, LPARAM) { return m_nRefreshes; }

LRESULT CKsEffectDlg::OnGetApplyCount(WPARAM, LPARAM) { return GetApplyCount(); }

// A refusal by PreEndDialog returns before anything is written back. After that the order is write
// back, process, keep the outcome, and only then the base's OnOK. Without DLG_PROCESS_BITMAP the
// outcome is 1 and the caller's bitmap is not processed here.
void CKsEffectDlg::OnOK() {
    if (!PreEndDialog(1)) return;
    WriteBackOnOK();
    KeepOutcome((DlgFlags() & DLG_PROCESS_BITMAP) ? ProcessCallerBitmap() : 1);
    CKsBeforeAfterDlg::OnOK();
}

// Disabling is a state, not a count: a single EndModalState enables the dialog again however many
// times this was called.
void CKsEffectDlg::BeginModalState() { ::EnableWindow(m_hWnd, FALSE); }

void CKsEffectDlg::EndModalState() { ::EnableWindow(m_hWnd, TRUE); }

namespace {

// A toolbar button's index, from its command id.
constexpr int ToolIndex(int commandId) { return commandId - IDC_KS_TOOL_FIRST; }

}  // namespace

// Returns TRUE when the zoom tools stay; ApplyDlgFlags uses the result to switch the zoom keys.
BOOL CKsEffectDlg::ApplyToolbarFlags() {
    const auto has = [this](unsigned bits) { return (DlgFlags() & bits) != 0; };
    const auto deleteAt = [this](int index) {
        // An index with no button left is simply nothing to delete.
        m_wndToolbar.SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index), 0);
    };
    // From the last button to the first, so that each index still names
    // the button it was made for.
    if (!(has(DLG_TOOL_5) && (has(DLG_TOOL_3) || has(DLG_TOOL_4)))) deleteAt(ToolIndex(ID_KS_PAN_TOOL));
    if (!has(DLG_TOOL_4)) deleteAt(ToolIndex(ID_KS_ZOOM_OUT));
    if (!has(DLG_TOOL_3)) deleteAt(ToolIndex(ID_KS_ZOOM_IN));
    // The separator goes when neither zoom button is left to follow it. The pan button needs one
    // of the same two flags, so by now nothing stands behind the separator, and the second delete
    // at its index below finds no button.
    if (!has(DLG_TOOL_3) && !has(DLG_TOOL_4)) deleteAt(ToolIndex(ID_KS_TOOL_SEPARATOR));
    if (has(DLG_ZOOM_TOOLS)) return TRUE;
    // Without the zoom tools the first three go: the separator (still at
    // its index when it is left), zoom to fit and actual size.
    deleteAt(ToolIndex(ID_KS_TOOL_SEPARATOR));
    deleteAt(ToolIndex(ID_KS_ZOOM_FIT));
    deleteAt(ToolIndex(ID_KS_ZOOM_ACTUAL));
    // With both flags clear every button has been deleted, so the empty bar is hidden.
    if (!has(DLG_TOOL_3) && !has(DLG_TOOL_4)) m_wndToolbar.ShowWindow(SW_HIDE);
    return FALSE;
}

void CKsEffectDlg::ApplyDlgFlags(const std::vector<CKsColorPickerCtrl *> &pickers) {
    if (DlgFlags() & DLG_SHOW_PREVIEW) {
        m_wndBefore.ShowWindow(SW_SHOW);
        m_wndAfter.ShowWindow(SW_SHOW);
        if (CWnd *label = GetDlgItem(m_texts.beforeLabelId)) label->ShowWindow(SW_SHOW);
        if (CWnd *label = GetDlgItem(m_texts.afterLabelId)) label->ShowWindow(SW_SHOW);
        SetZoomKeyEnabled(ApplyToolbarFlags());
    } else {
        // Without a preview the toolbar is hidden whole, its buttons left in place, and the zoom
        // keys are turned off.
        EnableProcessing(FALSE);
        m_wndToolbar.ShowWindow(SW_HIDE);
        m_wndBefore.ShowWindow(SW_HIDE);
        m_wndAfter.ShowWindow(SW_HIDE);
        SetZoomKeyEnabled(FALSE);
    }
    if (DlgFlags() & DLG_CONTEXT_HELP) ModifyStyleEx(0, WS_EX_CONTEXTHELP, 0);
    // The Help button depends on the callback alone, not on DLG_CONTEXT_HELP.
    if (CWnd *help = GetDlgItem(IDC_KS_HELP)) help->ShowWindow(GetHelpCallback() ? SW_SHOW : SW_HIDE);
    for (CKsColorPickerCtrl *picker : pickers) {
        // The colour dialog's Help button names this dialog, as F1 does.
        picker->SetHelpContext(GetDialogNumber());
        picker->SetHelp(static_cast<int>(DlgFlags() & DLG_CONTEXT_HELP), GetHelpCallback(),
                        GetHelpCallBackUserData());
    }
}

BOOL CKsEffectDlg::FinishInitDialog() {
    CKsGeneral::AutoFitControls(m_hWnd, nullptr, nullptr, 0, 1, nullptr, 0, 0);
    // This is the condition that hides the Help button in ApplyDlgFlags, so OK and Cancel are
    // moved exactly when that button is missing.
    if (GetHelpCallback() == nullptr) ShiftOkCancelBtns(0);
    // Centring comes last, so that it works from the layout the two steps above leave.
    CenterWindow();
    return TRUE;
}

void CKsEffectDlg::SetControls(const DialogTexts &texts, ks_dialogs::ControlTable rows) {
    m_texts = texts;
    // The previous table is replaced, so row pointers obtained earlier from FindRole no longer
    // hold.
    m_controls = std::move(rows);
}

void CKsEffectDlg::DoDataExchange(CDataExchange *dx) {
    CKsBeforeAfterDlg::DoDataExchange(dx);
    for (const ks_dialogs::ControlRow &row : m_controls)
        if (row.member != nullptr) DDX_Control(dx, row.id, *row.member);
}

// A row with text 0 keeps whatever text its control already has. The shared texts are set last, so
// they win if a row also names OK, Cancel, Help or one of the two view labels.
void CKsEffectDlg::SetDialogStrings() {
    CKsBeforeAfterDlg::SetDialogStrings();
    SetWindowText(GetDlgString(m_texts.captionId));
    for (const ks_dialogs::ControlRow &row : m_controls)
        if (row.text != 0) SetDlgItemText(row.id, GetDlgString(row.text));
    SetSharedDialogStrings();
}

void CKsEffectDlg::SetSharedDialogStrings() {
    SetDlgItemText(m_texts.afterLabelId, GetDlgString(IDS_KS_AFTER));
    SetDlgItemText(m_texts.beforeLabelId, GetDlgString(IDS_KS_BEFORE));
    SetDlgItemText(IDOK, GetDlgString(IDS_KS_OK));
    SetDlgItemText(IDCANCEL, GetDlgString(IDS_KS_CANCEL));
    SetDlgItemText(IDC_KS_HELP, GetDlgString(IDS_KS_HELP));
}

BOOL CKsEffectDlg::OnControlNotification(UINT msg, UINT code, UINT id, LPARAM lp, LRESULT *result) {
    // The first bound row with the id decides, and its answer is final even when it is FALSE. Text
    // rows are passed over, so a label never takes a notification.
    for (const ks_dialogs::ControlRow &row : m_controls)
        if (row.member != nullptr && static_cast<UINT>(row.id) == id) return OnControlRow(row, msg, code, lp, result);
    return FALSE;
}

// The end of the chain: an override passes on the roles it does not know, and FALSE reports them
// as not handled. The result value is left untouched here.
BOOL CKsEffectDlg::OnControlRow(const ks_dialogs::ControlRow &, UINT, UINT, LPARAM, LRESULT *) { return FALSE; }
