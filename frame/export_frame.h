// export_frame.h - the steps every export takes, written once.
//
// Each K_Dlg* export is RunExport<Traits>(owner, record): make the library's
// module current, ask the kernel whether dialogs may run, check the record
// (address, size) and, when the flags need it, the bitmap, turn the owner
// handle into a window object, then build, load and run the dialog and map
// its outcome. The first failing step returns its code; the record and the
// bitmap are not touched before the dialog runs, nor on Cancel.
#pragma once

#include <windows.h>

#include "frame/dialog_records.h"
#include "frame/kernel_ready.h"
#include "mfc/dialog.h"
#include "mfc/module_state.h"
#include "processing/effect_common.h"
#include "mfc/valid_address.h"
#include "mfc/wnd.h"

namespace ks_frame {

// Bitmap tests of one pass: -2 for a null or unreadable record, a clear
// allocated bit, or an hRgn that is not a region (deleted, made up, another
// kind of GDI object: the preview could not show it and the processing on
// OK would refuse it, so the call is refused before the dialog), -13 for a
// document dialog's bitmap of other than 1 bit per pixel, -1360 for a
// compressed bitmap, then -2 for a row layout the processing refuses (a row
// distance below 1 or below the bytes a row needs, rows beyond the address
// space); 0 when the bitmap passes.
// Reads only the bitmap record, never the pixels.
int CheckBitmapPass(const struct_VORX_Bitmap *bitmap, bool documentDialog);

// Both passes: the first when DLG_PROCESS_BITMAP is set, the second when
// DLG_SHOW_PREVIEW is set (the same tests, so a failure shows in the first
// pass already). 0 when the bitmap need not be examined or passes.
int CheckBitmapForFlags(unsigned dlgFlags, const struct_VORX_Bitmap *bitmap, bool documentDialog);

// TRUE when `owner` is a window that can own a dialog: not null, a live
// window (IsWindow), and not a message-only window.
bool IsUsableOwner(HWND owner);

// Outcome of a document dialog's modal run turned into the export's result.
int MapDocumentOutcome(INT_PTR modalResult, int lastErrorCode);

// The export's result for a dialog whose modal run gave `modalResult`: -1
// when its set-up ran out of memory (the dialog ended unseen), else the
// mapping above.
inline int OutcomeOf(const CDialog &dialog, INT_PTR modalResult, int lastErrorCode) {
    if (modalResult == -1 && dialog.InitRanOutOfMemory()) return ks::kOutOfMemory;
    return MapDocumentOutcome(modalResult, lastErrorCode);
}

// Steps 1 to 6 for a record type; returns 0 when the dialog may be built.
template <class Record>
int CheckCall(HWND owner, Record *record, bool documentDialog) {
    if (KsDlgKernelReady() != 1) return KSDLG_ERR_NOT_READY;
    if (record == nullptr || !AfxIsValidAddress(record, sizeof(Record), TRUE))
        return KSDLG_ERR_INVALID;
    if (record->uStructSize != sizeof(Record)) return KSDLG_ERR_STRUCT_SIZE;
    if (const int code = CheckBitmapForFlags(record->uDlgFlags, record->pBitmap, documentDialog))
        return code;
    // Only a window can own a dialog: a null handle, HWND_MESSAGE (which
    // would make an unreachable message-only dialog that never returns), a
    // destroyed or made-up handle are all refused here.
    if (!IsUsableOwner(owner) || CWnd::FromHandle(owner) == nullptr) return KSDLG_ERR_NO_DIALOG;
    return 0;
}

// Steps 7 to 11 for a document dialog class: build it on the stack, hand it
// the help fields, load the record (a refusal returns the dialog's code,
// -13), run it, and map the outcome.
template <class Dialog, class Record>
int RunDocumentDialog(HWND owner, Record *record) {
    Dialog dialog(record->pBitmap, CWnd::FromHandle(owner), 0);
    dialog.SetHelpCallback(record->pfnHelpCallback);
    dialog.SetHelpCallBackUserData(record->pHelpCallBackUserData);
    if (!dialog.LoadDlgInfo(record)) return dialog.GetLastErrorCode();
    const INT_PTR result = dialog.DoModal();
    return OutcomeOf(dialog, result, dialog.GetLastErrorCode());
}

// A whole document export.
template <class Dialog, class Record>
int RunDocumentExport(HWND owner, Record *record) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (const int code = CheckCall(owner, record, true)) return code;
    return RunDocumentDialog<Dialog>(owner, record);
}

// The red-eye export: the same checks without the depth test; its load
// never refuses and is not consulted; after the dialog closed with OK it
// writes the record itself (StoreDlgInfo), whose result is the outcome.
template <class Dialog, class Record>
int RunStoreAfterCloseExport(HWND owner, Record *record) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (const int code = CheckCall(owner, record, false)) return code;
    Dialog dialog(record->pBitmap, CWnd::FromHandle(owner), 0);
    dialog.SetHelpCallback(record->pfnHelpCallback);
    dialog.SetHelpCallBackUserData(record->pHelpCallBackUserData);
    dialog.LoadDlgInfo(record);
    const INT_PTR result = dialog.DoModal();
    return OutcomeOf(dialog, result, result == IDOK ? dialog.StoreDlgInfo(record) : 1);
}

}  // namespace ks_frame
