// units.h - CKsDimensionUnits: the measurement units of a document dialog
// (pixels or thousandths of an inch) applied to its controls: the unit
// combo, the resolution entry and text, and a table of dimension edits.
//
// CKsRecordDlg makes one for a dialog whose control table has size edits,
// from the table's size, unit and resolution rows (control_table.h), with
// the caller's bitmap and the dialog's working flags. The arithmetic is
// unit_conversion.h.
//
// The dialog forwards its notifications:
//     EN_CHANGE of a dimension edit     -> if (OnTyped(id)) refresh
//     notification 1 of a dimension edit -> OnVerify(id)
//     CBN_SELCHANGE of the unit combo    -> if (OnUnitChanged()) refresh
//     notification 1 of the resolution entry -> OnResolutionChosen()
// and calls, in OnInitDialog, InitControls, and ShowResolutionControls
// with its option flags.
#pragma once

#include <vector>

#include "controls/ks_edit_ctrl.h"
#include "controls/ks_value_combo.h"
#include "dialogs/common/unit_conversion.h"
#include "frame/dialog_records.h"
#include "mfc/std_controls.h"

class CKsDimensionUnits {
public:
    struct Field {
        int id = 0;                       // the edit's control id
        CKsEditCtrl *edit = nullptr;
        int *working = nullptr;           // the dialog's working value, in the current unit
        ks_units::DimensionRule rule;     // bounds and pair role
        int partner = -1;                 // index of the pair partner in the table, or -1
    };

    struct Controls {
        CWnd *dialog = nullptr;
        CComboBox *unitCombo = nullptr;
        CKsValueCombo *resolutionEntry = nullptr;
        int resolutionTextId = 0;         // the static that shows "(x, y)"
    };

    // Reads the bitmap's validity and resolution once. `flags` is the
    // dialog's working uFlags, whose UNIT_THOUSANDTHS bit is the unit.
    CKsDimensionUnits(const struct_VORX_Bitmap *bitmap, unsigned &flags, const Controls &controls);
    CKsDimensionUnits(const CKsDimensionUnits &) = delete;
    CKsDimensionUnits &operator=(const CKsDimensionUnits &) = delete;

    // Usable for units: the 164 bytes readable and the allocated bit set.
    static bool IsBitmapValid(const struct_VORX_Bitmap *bitmap);

    // The dimension fields, in the order they are converted and shown.
    void SetFields(std::vector<Field> fields) { m_fields = std::move(fields); }

    // The indexes of a range of sizes (dot and hole-punch removal) in the
    // table: least width, least height, greatest width, greatest height.
    enum SizeRangeIndex : int { kLeastWidth, kLeastHeight, kGreatestWidth, kGreatestHeight };

    bool Thousandths() const { return (m_flags & UNIT_THOUSANDTHS) != 0; }

    // Load check of field `index`: within its bounds in the given unit.
    bool InBounds(size_t index, int value, bool thousandths) const;
    // Load check of the pair rules: `values` holds a value for each field,
    // by index in the table; true when no least value lies above its
    // greatest partner. The same rule the typing and correction apply.
    bool PairsHold(const std::vector<int> &values) const;
    size_t FieldCount() const { return m_fields.size(); }

    // ---- OnInitDialog ----
    // The unit combo's items, inches (item data 1) and pixels (item data 0),
    // the current unit selected; every edit numeric, without minus,
    // fractions with 3 digits, 8 characters; every dimension shown (with the
    // guard up); the resolution text for a usable bitmap, else the entry's
    // value.
    void InitControls(int inchesStringId, int pixelsStringId);
    // Shows the text and hides the entry for a usable bitmap, else the opposite.
    void ShowResolutionControls();

    // ---- Handlers ----
    // EN_CHANGE of `id`: takes the value when it passes; true when taken.
    bool OnTyped(int id);
    // Notification 1 of `id`: shows the corrections (each raises EN_CHANGE).
    void OnVerify(int id);
    // CBN_SELCHANGE of the unit combo: true when the unit changed (the
    // dimensions are converted and shown).
    bool OnUnitChanged();
    // Notification 1 of the resolution entry: takes a new resolution when
    // the bitmap is not usable. Nothing is converted or refreshed.
    void OnResolutionChosen();

private:
    void FillUnitCombo(int inchesStringId, int pixelsStringId);
    void SetUpEdits();
    void ShowAll();
    void InitResolution();
    bool IsUpdating() const { return m_bUpdating != 0; }
    Field *FindField(int id);
    int PartnerValue(const Field &field) const;
    int ReadEdit(const Field &field) const;
    void Show(const Field &field, int value);

    unsigned &m_flags;
    Controls m_controls;
    std::vector<Field> m_fields;
    const struct_VORX_Bitmap *m_pBitmap;
    bool m_bBitmapValid;
    int m_nResolution;
    int m_bUpdating = 0;
};
