// document_dlg.h - what the six document dialogs share, whatever their
// record: the copy of the caller's region, the shared Cancel, the frame
// checks of LoadDlgInfo, the working flags and colours, the modification
// display, and the roles of the control table that run the plain controls:
// value entries (a number into a working value), flag boxes (a check box
// into a bit) and marker pairs.
//
// CKsRecordDlg (record_dlg.h) puts the record on top of this; a document
// dialog derives from that.
#pragma once

#include <vector>

#include "controls/ks_value_combo.h"
#include "dialogs/common/effect_dlg.h"
#include "mfc/std_controls.h"
#include "mfc/valid_address.h"

class CKsDocumentDlg : public CKsEffectDlg {
public:
    // Sets the last error code to 1 and copies the caller's bitmap region
    // (none for a null or unusable bitmap) into m_hRgn, which the dialog owns.
    CKsDocumentDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap, unsigned dialogNumber,
                   unsigned long passThrough);
    ~CKsDocumentDlg() override;

    // The base's Cancel, then the outcome 101.
    void OnCancel() override;

protected:
    // Both views get the document dialogs' view-region settings.
    void SetDocumentViewRegionSettings();

    // Refuses a load: last error code -13, result 0.
    int RefuseLoad();

    // The checks every document record passes before its own fields, in
    // order: readable for its size; the zoom state taken (unless the dialog
    // takes it only once every check passed); a 1-bit bitmap when the flags
    // need one. Returns 1 or refuses.
    template <class Record>
    int LoadRecordFrame(Record *record, bool takeZoom = true) {
        if (KsIsBadReadPtr(record, sizeof(Record))) return RefuseLoad();
        if (takeZoom) SetZoomToFit(record->bZoomToFit);
        if ((record->uDlgFlags & (DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW)) &&
            (record->pBitmap == nullptr || record->pBitmap->nBitsPerPixel != 1))
            return RefuseLoad();
        return 1;
    }

    // The effect structure's own checks: its size; when `testBits`, bit 0x08
    // clear and no bit outside `acceptedBits`; 0x04 only with 0x02; the aux
    // bitmap's size 164 and its pointer set. Returns 1 or refuses.
    template <class Effect>
    int LoadEffectFrame(const Effect &effect, bool testBits, unsigned acceptedBits) {
        if (effect.uStructSize != sizeof(Effect)) return RefuseLoad();
        if (testBits && ((effect.uFlags & EFFECT_RESERVED_08) || (effect.uFlags & ~acceptedBits)))
            return RefuseLoad();
        if ((effect.uFlags & EFFECT_MARK_COLORS) && !(effect.uFlags & EFFECT_MARK_REGION))
            return RefuseLoad();
        if (effect.uAuxBitmapStructSize != VORX_BITMAP_SIZE || effect.pAuxBitmap == nullptr)
            return RefuseLoad();
        return 1;
    }

    // A fresh effect structure for one preview run: zeroed, its size set,
    // the aux bitmap pointing at `aux` (zeroed, size 164).
    template <class Effect>
    static void PreparePreviewEffect(Effect &effect, struct_VORX_Bitmap &aux) {
        aux = struct_VORX_Bitmap{};
        aux.uStructSize = VORX_BITMAP_SIZE;
        effect = Effect{};
        effect.uStructSize = sizeof(Effect);
        effect.pAuxBitmap = &aux;
        effect.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    }

    // ---- Modification display ----
    // The display's controls are the table's kShowModification, kBlackArea
    // and (two-colour dialogs) kWhiteArea rows.
    bool TwoColours() const;
    // The pickers in member order (black area first), for the help settings.
    std::vector<CKsColorPickerCtrl *> Pickers() const;
    // Both bits set means the display is on.
    static bool ModificationShown(unsigned flags) {
        return (flags & (EFFECT_MARK_REGION | EFFECT_MARK_COLORS)) ==
               (EFFECT_MARK_REGION | EFFECT_MARK_COLORS);
    }
    // The pickers get their colours; the box is checked and the pickers
    // enabled when the display is on, else the opposite.
    void InitModificationDisplay();
    // Handlers: the box (sets or clears both bits, enables or disables the
    // pickers, refreshes even when nothing changed) and the pickers (take a
    // colour that differs and refresh; the notification's result is 0).
    void OnShowModificationClicked();
    void OnBlackAreaChosen(NMHDR *notify, LRESULT *result);
    void OnWhiteAreaChosen(NMHDR *notify, LRESULT *result);
    // Paints the changed pixels the effect left as the preview's region:
    // in two-colour dialogs the filled pixels (now black) with the white
    // area's colour first, then the removed pixels (now white) with the
    // black area's. Does nothing when the preview has no region or the
    // display is off.
    void PaintModifications(CKsBitmap &bitmap) const;

    // ---- Value entries and flag boxes (the table's kValueEntry and
    // kFlagBox rows) ----
    // Each entry shows its working value (and fills its list).
    void ShowValueEntries();
    // Each box shows its bit; the controls it leads are enabled with it.
    void ShowFlagBoxes();

    // The roles of the document dialogs: a value entry's notification 1
    // takes the entry's value into its working value when it differs and
    // refreshes (the entry keeps its value within its own range); a flag
    // box's click sets or clears its bit, enables or disables the controls
    // it leads (a disabled control keeps its value) and refreshes; the
    // display's box and pickers as above; a marker pair's move takes the
    // markers and refreshes, moved or not (the slider notifies only at the
    // end of a move).
    BOOL OnControlRow(const ks_dialogs::ControlRow &row, UINT msg, UINT code, LPARAM lp, LRESULT *result) override;

    // The working copy of the effect's uFlags; the dialog gives the initial
    // value, a successful load replaces it.
    unsigned m_uFlags = 0;
    COLORREF m_crBlackArea = RGB(0, 0, 0);
    COLORREF m_crWhiteArea = RGB(0, 0, 0);  // two-colour dialogs only
    HRGN m_hRgn = nullptr;

private:
    CButton *ModificationBox() const;
    CKsColorPickerCtrl *PickerOf(ks_dialogs::Role area) const;
    void OnValueEntryChosen(const ks_dialogs::ControlRow &row);
    void OnFlagBoxClicked(const ks_dialogs::ControlRow &row);
};
