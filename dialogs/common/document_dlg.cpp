// document_dlg.cpp - region copy, Cancel, the modification display, value
// entries and flag boxes of the document dialogs.
#include "dialogs/common/document_dlg.h"

#include "controls/ks_messages.h"
#include "dialogs/common/marker_pair.h"
#include "imaging/display.h"

namespace {

// The depth the preview is given before the modification display colours it.
constexpr int kColouredPreviewDepth = 24;

// Only BST_CHECKED counts, so an indeterminate box reads as off.
bool Checked(CButton &box) { return box.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The argument may be a mask of several bits: the modification box passes two, and both are set or
// cleared in one step.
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
    if (chosen == working) return false;
    working = chosen;
    return true;
}

}  // namespace

// If the bitmap has no region, m_hRgn stays null and the destructor has nothing to delete.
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

// The cancel code is set after the base's Cancel, so it is the one that remains whatever the base
// set.
void CKsDocumentDlg::OnCancel() {
    CKsEffectDlg::OnCancel();
    SetLastErrorCode(KSDLG_RESULT_CANCEL);
}

void CKsDocumentDlg::SetDocumentViewRegionSettings() {
    VIEWREGIONSETTINGS settings = {kDocumentViewRegionFlags, 0, 0, 0};
    m_wndBefore.SetViewRegionSettings(&settings);
    m_wndAfter.SetViewRegionSettings(&settings);
}

// Returns the 0 that a failed load hands back, so a check can refuse with a single return
// statement.
int CKsDocumentDlg::RefuseLoad() {
    SetLastErrorCode(KSDLG_ERR_INVALID);
    return 0;
}

using ks_dialogs::ControlRow;
using ks_dialogs::Role;

// The downcast holds because the ShowModification builder accepts only a CButton. Null means the
// table has no such row.
CButton *CKsDocumentDlg::ModificationBox() const {
    const ControlRow *row = ks_dialogs::FindRole(Controls(), Role::kShowModification);
    return row != nullptr ? static_cast<CButton *>(row->member) : nullptr;
}

CKsColorPickerCtrl *CKsDocumentDlg::PickerOf(Role area) const {
    const ControlRow *row = ks_dialogs::FindRole(Controls(), area);
    return row != nullptr ? static_cast<CKsColorPickerCtrl *>(row->member) : nullptr;
}

// The table alone decides this: adding a white-area row to a dialog turns on the second picker and
// the second fill.
bool CKsDocumentDlg::TwoColours() const { return PickerOf(Role::kWhiteArea) != nullptr; }

std::vector<CKsColorPickerCtrl *> CKsDocumentDlg::Pickers() const {
    std::vector<CKsColorPickerCtrl *> pickers{PickerOf(Role::kBlackArea)};
    if (TwoColours()) pickers.push_back(PickerOf(Role::kWhiteArea));
    return pickers;
}

// The table must hold a modification box and a black-area picker, since both are used here without
// a null test.
void CKsDocumentDlg::InitModificationDisplay() {
    PickerOf(Role::kBlackArea)->SetRGB(m_crBlackArea);
    if (TwoColours()) PickerOf(Role::kWhiteArea)->SetRGB(m_crWhiteArea);
    const bool on = ModificationShown(m_uFlags);
    ModificationBox()->SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    for (CKsColorPickerCtrl *picker : Pickers()) picker->EnableWindow(on ? TRUE : FALSE);
}

void CKsDocumentDlg::OnShowModificationClicked() {
    const bool on = Checked(*ModificationBox());
    // Both bits move together, so a click never leaves EFFECT_MARK_COLORS without
    // EFFECT_MARK_REGION, a pair LoadEffectFrame refuses.
    SetBit(m_uFlags, EFFECT_MARK_REGION | EFFECT_MARK_COLORS, on);
    for (CKsColorPickerCtrl *picker : Pickers()) picker->EnableWindow(on ? TRUE : FALSE);
    Refresh();
}

void CKsDocumentDlg::OnBlackAreaChosen(NMHDR *, LRESULT *result) {
    if (TakePickerColor(PickerOf(Role::kBlackArea), m_crBlackArea, result)) Refresh();
}

void CKsDocumentDlg::OnWhiteAreaChosen(NMHDR *, LRESULT *result) {
    if (TakePickerColor(PickerOf(Role::kWhiteArea), m_crWhiteArea, result)) Refresh();
}

// The effect leaves its changed pixels as the bitmap's region. Each pass selects all pixels of one
// colour, narrows them to that region and fills what is left.
void CKsDocumentDlg::PaintModifications(CKsBitmap &bitmap) const {
    if (!bitmap.HasRgn() || !ModificationShown(m_uFlags)) return;
    bitmap.ColorRes(kColouredPreviewDepth, KS_COLORRES_KEEP_LOOK, nullptr, 0);
    // The handle is fetched before any SetRgnColor call, because KS_RGN_REPLACE overwrites the
    // bitmap's region. It belongs to this function, which deletes it at the end.
    HRGN changed = nullptr;
    if (!bitmap.GetRgnHandle(nullptr, &changed) || changed == nullptr) return;
    if (TwoColours()) {
        // Black pixels are painted before white ones. In the other order, with the default black
        // m_crBlackArea, removed pixels would turn black, be selected again as filled pixels and
        // end up in the white area's colour.
        bitmap.SetRgnColor(RGB(0, 0, 0), KS_RGN_REPLACE);
        bitmap.SetRgnHandle(nullptr, changed, KS_RGN_INTERSECT);
        bitmap.Fill(m_crWhiteArea);
    }
    bitmap.SetRgnColor(RGB(255, 255, 255), KS_RGN_REPLACE);
    // Without this intersection every white pixel of the preview would take the colour, not just
    // the changed ones.
    bitmap.SetRgnHandle(nullptr, changed, KS_RGN_INTERSECT);
    bitmap.Fill(m_crBlackArea);
    DeleteObject(changed);
}

void CKsDocumentDlg::ShowValueEntries() {
    for (const ControlRow &row : Controls()) {
        if (row.role != Role::kValueEntry) continue;
        auto *entry = static_cast<CKsValueCombo *>(row.member);
        entry->SetValue(*row.working);
        entry->SetComputationMethod(0);
    }
}

namespace {

void EnableAll(CWnd &dialog, const std::vector<int> &ids, bool on) {
    // An id with no control in the dialog is skipped.
    for (int id : ids)
        if (CWnd *w = dialog.GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

}  // namespace

void CKsDocumentDlg::ShowFlagBoxes() {
    for (const ControlRow &row : Controls()) {
        if (row.role != Role::kFlagBox) continue;
        const bool on = (*row.flag.flags & row.flag.bit) != 0;
        // The comparison flips the sense for "use default" boxes. With the bit set, a plain box
        // gives true != false and is checked, while a default box gives true != true and is
        // unchecked.
        static_cast<CButton *>(row.member)->SetCheck(on != row.flag.checkedClearsBit ? BST_CHECKED : BST_UNCHECKED);
        EnableAll(*this, row.flag.follows, on);
    }
}

void CKsDocumentDlg::OnValueEntryChosen(const ControlRow &row) {
    const int value = static_cast<CKsValueCombo *>(row.member)->GetValue();
    // Choosing the value already in use does not run the effect again.
    if (value == *row.working) return;
    *row.working = value;
    Refresh();
}

void CKsDocumentDlg::OnFlagBoxClicked(const ControlRow &row) {
    // The same comparison as in ShowFlagBoxes, read backwards from check state to bit; the two
    // must change together. The following controls track the bit, not the check mark.
    const bool on = Checked(*static_cast<CButton *>(row.member)) != row.flag.checkedClearsBit;
    SetBit(*row.flag.flags, row.flag.bit, on);
    EnableAll(*this, row.flag.follows, on);
    Refresh();
}

BOOL CKsDocumentDlg::OnControlRow(const ControlRow &row, UINT msg, UINT code, LPARAM lp, LRESULT *result) {
    // Only WM_NOTIFY carries an NMHDR in lp. For WM_COMMAND it is a window handle, so notify stays
    // null and the notification cases return FALSE.
    NMHDR *notify = msg == WM_NOTIFY ? reinterpret_cast<NMHDR *>(lp) : nullptr;
    *result = 0;
    switch (row.role) {
    case Role::kFlagBox:
        if (msg != WM_COMMAND || code != BN_CLICKED) return FALSE;
        OnFlagBoxClicked(row);
        return TRUE;
    case Role::kShowModification:
        if (msg != WM_COMMAND || code != BN_CLICKED) return FALSE;
        OnShowModificationClicked();
        return TRUE;
    case Role::kValueEntry:
        if (notify == nullptr || code != KSN_CHOSEN) return FALSE;
        OnValueEntryChosen(row);
        return TRUE;
    case Role::kBlackArea:
    case Role::kWhiteArea:
        if (notify == nullptr || code != KSN_CHOSEN) return FALSE;
        if (row.role == Role::kBlackArea) OnBlackAreaChosen(notify, result);
        else OnWhiteAreaChosen(notify, result);
        return TRUE;
    case Role::kMarkerPair:
        if (notify == nullptr || code != KSN_MARKERSMOVED) return FALSE;
        row.markers->TakeMarkers(*this);
        Refresh();
        return TRUE;
    default:
        // Roles not run here, such as size edits and the unit combo, fall to the base, which
        // answers FALSE; a dialog that uses them must handle them in its own override.
        return CKsEffectDlg::OnControlRow(row, msg, code, lp, result);
    }
}
