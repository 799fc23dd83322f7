// exports.cpp - the seven exported functions of cleandlg.dll.
//
// Each export makes the library's module current for the whole call, then
// runs the common steps of export_frame.h. A dialog that is not part of
// this build answers -150 after all argument checks, as a dialog that
// cannot be created does.
#include <windows.h>

#include "dialogs/border_removal/border_removal_dlg.h"
#include "dialogs/inverted_text/inverted_text_dlg.h"
#include "dialogs/line_removal/line_removal_dlg.h"
#include "dialogs/remove_redeye/remove_redeye_dlg.h"
#include "dialogs/smooth/smooth_dlg.h"
#include "frame/export_frame.h"

namespace {

// Until a dialog class exists the export stops after the checks.
template <class Record>
int NoDialogYet(HWND owner, Record *record, bool documentDialog) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (const int code = ks_frame::CheckCall(owner, record, documentDialog)) return code;
    return KSDLG_ERR_NO_DIALOG;
}

}  // namespace

extern "C" {

int WINAPI K_DlgRemoveRedeye(HWND hWndOwner, REMOVEREDEYEDLGINFO *pInfo) {
    return ks_frame::RunStoreAfterCloseExport<CRemoveRedeyeDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgSmooth(HWND hWndOwner, SMOOTHDLGINFO *pInfo) {
    return ks_frame::RunDocumentExport<CSmoothDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgLineRemove(HWND hWndOwner, LINEREMOVEDLGINFO *pInfo) {
    return ks_frame::RunDocumentExport<CLineRemoveDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgBorderRemove(HWND hWndOwner, BORDERREMOVEDLGINFO *pInfo) {
    return ks_frame::RunDocumentExport<CBorderRemoveDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgInvertedText(HWND hWndOwner, INVERTEDTEXTDLGINFO *pInfo) {
    return ks_frame::RunDocumentExport<CInvertedTextDlg>(hWndOwner, pInfo);
}

int WINAPI K_DlgDotRemove(HWND hWndOwner, DOTREMOVEDLGINFO *pInfo) {
    return NoDialogYet(hWndOwner, pInfo, true);
}

int WINAPI K_DlgHolePunchRemove(HWND hWndOwner, HOLEPUNCHREMOVEDLGINFO *pInfo) {
    return NoDialogYet(hWndOwner, pInfo, true);
}

}  // extern "C"
