// exports.cpp - the seven exported functions of cleandlg.dll.
//
// Each export makes the library's module current for the whole call, then
// runs the common steps of export_frame.h.
#include <windows.h>

#include "dialogs/border_removal/border_removal_dlg.h"
#include "dialogs/dot_removal/dot_removal_dlg.h"
#include "dialogs/hole_punch_removal/hole_punch_dlg.h"
#include "dialogs/inverted_text/inverted_text_dlg.h"
#include "dialogs/line_removal/line_removal_dlg.h"
#include "dialogs/remove_redeye/remove_redeye_dlg.h"
#include "dialogs/smooth/smooth_dlg.h"
#include "frame/export_frame.h"

extern "C" {

int WINAPI K_DlgRemoveRedeye(HWND hWndOwner, REMOVEREDEYEDLGINFO *pInfo) {
    // A 24-bit bitmap with DLG_PROCESS_BITMAP set passes the checks here, while the document
    // exports below return KSDLG_ERR_INVALID for it.
    return ks_frame::RunStoreAfterCloseExport<CRemoveRedeyeDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgSmooth(HWND hWndOwner, SMOOTHDLGINFO *pInfo) {
    // The record type is deduced from pInfo, and uStructSize must equal its sizeof, so growing the
    // record refuses callers built with the old size.
    return ks_frame::RunDocumentExport<CSmoothDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgLineRemove(HWND hWndOwner, LINEREMOVEDLGINFO *pInfo) {
    return ks_frame::RunDocumentExport<CLineRemoveDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgBorderRemove(HWND hWndOwner, BORDERREMOVEDLGINFO *pInfo) {
    // Checks run record first, owner last: null for both gives KSDLG_ERR_INVALID, not
    // KSDLG_ERR_NO_DIALOG.
    return ks_frame::RunDocumentExport<CBorderRemoveDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgInvertedText(HWND hWndOwner, INVERTEDTEXTDLGINFO *pInfo) {
    return ks_frame::RunDocumentExport<CInvertedTextDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgDotRemove(HWND hWndOwner, DOTREMOVEDLGINFO *pInfo) {
    // After IDOK a last error code of 1 becomes KSDLG_RESULT_OK and another value is returned
    // unchanged; a modal result of -1 gives KSDLG_ERR_NO_DIALOG.
    return ks_frame::RunDocumentExport<CDotRemoveDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgHolePunchRemove(HWND hWndOwner, HOLEPUNCHREMOVEDLGINFO *pInfo) {
    return ks_frame::RunDocumentExport<CHolePunchRemoveDlg>(hWndOwner, pInfo);
}

}  // extern "C"
