// document_dlg.cpp - region copy, Cancel, and the modification display of
// the document dialogs.
#include "dialogs/common/document_dlg.h"

#include "imaging/display.h"

CKsDocumentDlg::CKsDocumentDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap,
                               unsigned dialogNumber, unsigned long passThrough)
    : CKsEffectDlg(templateId, owner, bitmap, dialogNumber, passThrough) {
    SetLastErrorCode(1);
    if (KsDisplayHasRgn(bitmap)) KsDisplayGetRgn(bitmap, nullptr, &m_hRgn);
}

CKsDocumentDlg::~CKsDocumentDlg() {
    UnLockResourcesHandle();
    if (m_hRgn) DeleteObject(m_hRgn);
}

void CKsDocumentDlg::OnCancel() {
    CKsEffectDlg::OnCancel();
    SetLastErrorCode(KSDLG_RESULT_CANCEL);
}

void CKsDocumentDlg::SetDocumentViewRegionSettings() {
    VIEWREGIONSETTINGS settings = {7, 0, 0, 0};
    m_wndBefore.SetViewRegionSettings(&settings);
    m_wndAfter.SetViewRegionSettings(&settings);
}

int CKsDocumentDlg::RefuseLoad() {
    SetLastErrorCode(KSDLG_ERR_INVALID);
    return 0;
}

void CKsDocumentDlg::InitModificationDisplay(CButton &box, std::initializer_list<CKsColorPickerCtrl *> pickers,
                                             unsigned flags) {
    const bool on = ModificationShown(flags);
    box.SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    for (CKsColorPickerCtrl *picker : pickers) picker->EnableWindow(on ? TRUE : FALSE);
}

void CKsDocumentDlg::TakeModificationBox(CButton &box, std::initializer_list<CKsColorPickerCtrl *> pickers,
                                         unsigned &flags) {
    const bool on = box.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (on)
        flags |= EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    else
        flags &= ~(EFFECT_MARK_REGION | EFFECT_MARK_COLORS);
    for (CKsColorPickerCtrl *picker : pickers) picker->EnableWindow(on ? TRUE : FALSE);
}

bool CKsDocumentDlg::TakePickerColor(CKsColorPickerCtrl &picker, COLORREF &working, LRESULT *result) {
    if (result) *result = 0;
    const COLORREF chosen = picker.GetRGBColorRef();
    if (chosen == working) return false;
    working = chosen;
    return true;
}

void CKsDocumentDlg::PaintModifications(CKsBitmap &bitmap, unsigned flags, const COLORREF *whiteArea,
                                        COLORREF blackArea) {
    if (!bitmap.HasRgn() || !ModificationShown(flags)) return;
    bitmap.ColorRes(24, 4, nullptr, 0);
    HRGN changed = nullptr;
    if (!bitmap.GetRgnHandle(nullptr, &changed) || changed == nullptr) return;
    if (whiteArea) {
        bitmap.SetRgnColor(RGB(0, 0, 0), 1);
        bitmap.SetRgnHandle(nullptr, changed, 0);
        bitmap.Fill(*whiteArea);
    }
    bitmap.SetRgnColor(RGB(255, 255, 255), 1);
    bitmap.SetRgnHandle(nullptr, changed, 0);
    bitmap.Fill(blackArea);
    DeleteObject(changed);
}
