// document_dlg.h - what the six document dialogs share: the copy of the
// caller's region, the shared Cancel, the frame checks of LoadDlgInfo, the
// preview's effect-structure frame and the modification display.
//
// A document dialog derives from CKsDocumentDlg, keeps its working values,
// and supplies DlgFlags() (read from the caller's record each time), its
// own LoadDlgInfo (calling LoadFrame first), OnInitDialog, handlers,
// ApplyEffect and OnOK.
#pragma once

#include "dialogs/common/effect_dlg.h"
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
    // Both views get the view-region settings 7, 0, 0, 0.
    void SetDocumentViewRegionSettings();

    // Refuses a load: last error code -13, result 0.
    int RefuseLoad();

    // The checks every document record passes before its own fields, in
    // order: readable for its size; (address kept, zoom state taken by the
    // caller of this between the two steps, see LoadDlgInfo); a 1-bit
    // bitmap when the flags need one. Returns 1 or refuses.
    template <class Record>
    int LoadRecordFrame(Record *record) {
        if (KsIsBadReadPtr(record, sizeof(Record))) return RefuseLoad();
        SetZoomToFit(record->bZoomToFit);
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
    // Both bits set means the display is on.
    static bool ModificationShown(unsigned flags) {
        return (flags & (EFFECT_MARK_REGION | EFFECT_MARK_COLORS)) ==
               (EFFECT_MARK_REGION | EFFECT_MARK_COLORS);
    }
    // Checks the box and enables the pickers when the display is on, else
    // the opposite. Call after the pickers got their colours.
    static void InitModificationDisplay(CButton &box, std::initializer_list<CKsColorPickerCtrl *> pickers,
                                        unsigned flags);
    // The box was clicked: sets or clears both bits from its state and
    // enables or disables the pickers; the caller then refreshes.
    static void TakeModificationBox(CButton &box, std::initializer_list<CKsColorPickerCtrl *> pickers,
                                    unsigned &flags);
    // A picker chose a colour: stores it when it differs, returns whether it
    // did; the notification's result is set to 0 either way.
    static bool TakePickerColor(CKsColorPickerCtrl &picker, COLORREF &working, LRESULT *result);
    // Paints the changed pixels the effect left as the preview's region:
    // with `whiteArea` (two-colour dialogs) the filled pixels (now black)
    // first, then the removed pixels (now white) with `blackArea`. Does
    // nothing when the preview has no region or the display is off.
    static void PaintModifications(CKsBitmap &bitmap, unsigned flags, const COLORREF *whiteArea,
                                   COLORREF blackArea);

    HRGN m_hRgn = nullptr;
};
