// document_dlg.cpp - region copy, Cancel, the modification display, value
// entries and flag boxes of the document dialogs.
#include "dialogs/common/document_dlg.h"

#include "imaging/display.h"

namespace {

// Runs the controls that the document dialogs have in common. A derived constructor registers its
// controls in two tables and a modification set, the Show and Init methods copy working values
// into the controls once these are attached, and the handlers copy user changes back and call
// Refresh. Number and colour handlers refresh just when the value differs, while check boxes
// refresh on each click. The effect leaves its changed pixels as the preview's region, which
// PaintModifications turns into colour.
bool Checked(CButton &box) { return box.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The bit may be a mask of several: with flags 0x0B and mask 0x06, on gives 0x0F and off gives
// 0x09.
void SetBit(unsigned &flags, unsigned bit, bool on) {
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

// A picker chose a colour: stores it when it differs, returns whether it
// did; the notification's result is set to 0 either way.
bool TakePickerColor(CKsColorPickerCtrl *picker, COLORREF &working, LRESULT *result) {
    if (result) *result = 0;
    if (picker == nullptr) return false;
    const COLORREF chosen = picker->GetRGBColorRef();
    // Choosing the same colour again reports no change, which spares a rebuild of the preview.
    if (chosen == working) return false;
    working = chosen;
    return true;
}

}  // namespace

CKsDocumentDlg::CKsDocumentDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap,
                               unsigned dialogNumber, unsigned long passThrough)
    : CKsEffectDlg(templateId, owner, bitmap, dialogNumber, passThrough) {
    SetLastErrorCode(1);
    if (KsDisplayHasRgn(bitmap)) KsDisplayGetRgn(bitmap, nullptr, &m_hRgn);
}

CKsDocumentDlg::~CKsDocumentDlg() {
    UnLockResourcesHandle();
    // The handle stays null when the bitmap had no region to copy.
    if (m_hRgn) DeleteObject(m_hRgn);
}

void CKsDocumentDlg::OnCancel() {
    CKsEffectDlg::OnCancel();
    // Set after the base's Cancel, so that this code is the one that remains.
    SetLastErrorCode(KSDLG_RESULT_CANCEL);
}

void CKsDocumentDlg::SetDocumentViewRegionSettings() {
    VIEWREGIONSETTINGS settings = {7, 0, 0, 0};
    m_wndBefore.SetViewRegionSettings(&settings);
    m_wndAfter.SetViewRegionSettings(&settings);
}

// Returns the failure value itself, so a check can refuse and leave in one statement.
int CKsDocumentDlg::RefuseLoad() {
    SetLastErrorCode(KSDLG_ERR_INVALID);
    return 0;
}

std::vector<CKsColorPickerCtrl *> CKsDocumentDlg::Pickers() const {
    std::vector<CKsColorPickerCtrl *> pickers{m_modification.blackArea};
    if (TwoColours()) pickers.push_back(m_modification.whiteArea);
    return pickers;
}

void CKsDocumentDlg::InitModificationDisplay() {
    m_modification.blackArea->SetRGB(m_crBlackArea);
    if (TwoColours()) m_modification.whiteArea->SetRGB(m_crWhiteArea);
    const bool on = ModificationShown(m_uFlags);
    // BM_SETCHECK sends no BN_CLICKED, so setting the box here does not start a refresh.
    m_modification.box->SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    for (CKsColorPickerCtrl *picker : Pickers()) picker->EnableWindow(on ? TRUE : FALSE);
}

void CKsDocumentDlg::OnShowModificationClicked() {
    const bool on = Checked(*m_modification.box);
    SetBit(m_uFlags, EFFECT_MARK_REGION | EFFECT_MARK_COLORS, on);
    for (CKsColorPickerCtrl *picker : Pickers()) picker->EnableWindow(on ? TRUE : FALSE);
    Refresh();
}

void CKsDocumentDlg::OnBlackAreaChosen(NMHDR *, LRESULT *result) {
    if (TakePickerColor(m_modification.blackArea, m_crBlackArea, result)) Refresh();
}

void CKsDocumentDlg::OnWhiteAreaChosen(NMHDR *, LRESULT *result) {
    if (TakePickerColor(m_modification.whiteArea, m_crWhiteArea, result)) Refresh();
}

void CKsDocumentDlg::PaintModifications(CKsBitmap &bitmap) const {
    if (!bitmap.HasRgn() || !ModificationShown(m_uFlags)) return;
    // A 1-bit page cannot hold the picker colours, so the preview goes to 24 bits before any fill.
    bitmap.ColorRes(24, KS_COLORRES_KEEP_LOOK, nullptr, 0);
    HRGN changed = nullptr;
    // A separate copy of the changed pixels is needed because each colour selection below replaces
    // the bitmap's own region.
    if (!bitmap.GetRgnHandle(nullptr, &changed) || changed == nullptr) return;
    if (TwoColours()) {
        // Selects all black pixels, then keeps those that changed: a pixel that went from white to
        // black gets the white area's colour.
        bitmap.SetRgnColor(RGB(0, 0, 0), KS_RGN_REPLACE);
        bitmap.SetRgnHandle(nullptr, changed, KS_RGN_INTERSECT);
        bitmap.Fill(m_crWhiteArea);
    }
    // The same for pixels that are white now. Those just filled with a colour other than white are
    // not selected again.
    bitmap.SetRgnColor(RGB(255, 255, 255), KS_RGN_REPLACE);
    bitmap.SetRgnHandle(nullptr, changed, KS_RGN_INTERSECT);
    bitmap.Fill(m_crBlackArea);
    DeleteObject(changed);
}

void CKsDocumentDlg::ShowValueEntries() {
    for (const ValueEntry &e : m_valueEntries) {
        e.entry->SetValue(*e.working);
        e.entry->SetComputationMethod(0);
    }
}

namespace {

void EnableAll(const std::vector<CWnd *> &windows, bool on) {
    for (CWnd *w : windows) w->EnableWindow(on ? TRUE : FALSE);
}

}  // namespace

void CKsDocumentDlg::ShowFlagBoxes() {
    for (const FlagBox &b : m_flagBoxes) {
        const bool on = (*b.flags & b.bit) != 0;
        // With checkedClearsBit the box shows the opposite of the bit: a set bit gives true !=
        // true, so the box is unchecked. The led controls still follow the bit, not the box.
        b.box->SetCheck(on != b.checkedClearsBit ? BST_CHECKED : BST_UNCHECKED);
        EnableAll(b.follows, on);
    }
}

void CKsDocumentDlg::OnValueEntryChosen(UINT id, NMHDR *, LRESULT *) {
    for (const ValueEntry &e : m_valueEntries) {
        if (e.id != static_cast<int>(id)) continue;
        const int value = e.entry->GetValue();
        // With 1 stored, choosing 5 stores 5 and refreshes once; choosing 5 again ends here.
        if (value == *e.working) return;
        *e.working = value;
        Refresh();
        return;
    }
}

void CKsDocumentDlg::OnFlagBoxClicked(UINT id) {
    for (const FlagBox &b : m_flagBoxes) {
        if (b.id != static_cast<int>(id)) continue;
        // The reverse of the test in ShowFlagBoxes: a checked box with checkedClearsBit gives
        // false, so the bit is cleared and the led controls are disabled.
        const bool on = Checked(*b.box) != b.checkedClearsBit;
        SetBit(*b.flags, b.bit, on);
        EnableAll(b.follows, on);
        Refresh();
        return;
    }
}
