// export_frame.cpp - the bitmap tests and the outcome mapping of the exports.
#include "frame/export_frame.h"

#include "processing/color_page.h"
#include "processing/effect_common.h"

namespace ks_frame {

int CheckBitmapPass(const struct_VORX_Bitmap *bitmap, bool documentDialog) {
    // An unreadable record counts as no bitmap at all.
    if (bitmap == nullptr || !AfxIsValidAddress(bitmap, VORX_BITMAP_SIZE, FALSE))
        return KSDLG_ERR_NO_BITMAP;
    if ((bitmap->uFlags & BITMAP_ALLOCATED) == 0) return KSDLG_ERR_NO_BITMAP;
    if (bitmap->hRgn != nullptr && GetObjectType(bitmap->hRgn) != OBJ_REGION) return KSDLG_ERR_NO_BITMAP;
    if (documentDialog && bitmap->nBitsPerPixel != 1) return KSDLG_ERR_INVALID;
    if (bitmap->uFlags & BITMAP_COMPRESSED) return KSDLG_ERR_COMPRESSED;
    // The processing's own row-layout test, so that a page it would refuse
    // on OK (a negative row distance of a bottom-up bitmap, rows shorter
    // than their pixels) is refused before an empty preview shows. A bitmap
    // without rows has no layout to test: its sides are left to the preview
    // and the processing, as before.
    const uint64_t rowBytes = ks::ColorRowBytes(bitmap->nWidth, bitmap->nBitsPerPixel);
    if (bitmap->nHeight >= 1 &&
        ks::CheckRowLayout(bitmap->nBytesPerLine, bitmap->nHeight, static_cast<int64_t>(rowBytes)) != ks::kDone)
        return KSDLG_ERR_NO_BITMAP;
    return 0;
}

int CheckBitmapForFlags(unsigned dlgFlags, const struct_VORX_Bitmap *bitmap, bool documentDialog) {
    if (dlgFlags & DLG_PROCESS_BITMAP)
        if (const int code = CheckBitmapPass(bitmap, documentDialog)) return code;
    if (dlgFlags & DLG_SHOW_PREVIEW)
        if (const int code = CheckBitmapPass(bitmap, documentDialog)) return code;
    return 0;
}

bool IsUsableOwner(HWND owner) {
    if (owner == nullptr || !::IsWindow(owner)) return false;
    // Message-only windows are children of the message root, which is what
    // GetAncestor reports as their parent; a top-level window's parent is
    // the desktop.
    HWND parent = ::GetAncestor(owner, GA_PARENT);
    return parent == nullptr || parent == ::GetDesktopWindow() || (::GetWindowLongW(owner, GWL_STYLE) & WS_CHILD) != 0;
}

int MapDocumentOutcome(INT_PTR modalResult, int lastErrorCode) {
    if (modalResult == IDOK) return lastErrorCode == 1 ? KSDLG_RESULT_OK : lastErrorCode;
    if (modalResult == IDCANCEL) return KSDLG_RESULT_CANCEL;
    return KSDLG_ERR_NO_DIALOG;
}

}  // namespace ks_frame
