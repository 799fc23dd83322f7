// control_table.cpp - the rows of a dialog's control table.
#include "dialogs/common/control_table.h"

#include "controls/ks_color_picker_ctrl.h"
#include "controls/ks_edit_ctrl.h"
#include "controls/ks_slider_ctrl.h"
#include "controls/ks_value_combo.h"
#include "dialogs/common/units.h"
#include "mfc/std_controls.h"

namespace ks_dialogs {

// Builds the rows of a control table and finds a row by its role. Each builder sets the id,
// control, text and role, then only the extra fields that its role reads; the others keep their
// defaults. Rows hold addresses of controls and working values, not copies, so both must outlive
// the table. The role also stands for the control's type: handlers cast the stored CWnd pointer by
// it, so a role must stay paired with the class its builder takes.
SizePlace SizeRangePlace(int index, const ks::ParamRange &range) {
    using ks_units::PairRole;
    const int lowerBound = range.lower, pixelLimit = range.upper;
    // Partners name each other: least width points to greatest width and greatest width points
    // back, so a check can start from either edit.
    switch (index) {
    case CKsDimensionUnits::kLeastWidth:
        return {index, {lowerBound, pixelLimit, PairRole::kLeast}, CKsDimensionUnits::kGreatestWidth};
    case CKsDimensionUnits::kLeastHeight:
        return {index, {lowerBound, pixelLimit, PairRole::kLeast}, CKsDimensionUnits::kGreatestHeight};
    case CKsDimensionUnits::kGreatestWidth:
        return {index, {lowerBound, pixelLimit, PairRole::kGreatest}, CKsDimensionUnits::kLeastWidth};
    // Any index other than the three above lands here and is treated as the greatest height, so
    // callers must pass one of the four range indexes.
    default:
        return {index, {lowerBound, pixelLimit, PairRole::kGreatest}, CKsDimensionUnits::kLeastHeight};
    }
}

ControlRow SizeEdit(int id, CKsEditCtrl &edit, int &working, const SizePlace &place) {
    ControlRow row{id, &edit, 0, Role::kSizeEdit};
    row.working = &working;
    row.size = place;
    return row;
}

ControlRow ValueEntry(int id, CKsValueCombo &entry, int &working) {
    ControlRow row{id, &entry, 0, Role::kValueEntry};
    row.working = &working;
    return row;
}

ControlRow FlagBox(int id, CButton &box, unsigned long text, unsigned &flags, unsigned bit, std::vector<int> follows) {
    ControlRow row{id, &box, text, Role::kFlagBox};
    // The final false is checkedClearsBit: a checked box means a set bit.
    row.flag = FlagBit{&flags, bit, std::move(follows), false};
    return row;
}

// A flag box with the sense turned round. When it is checked, OnFlagBoxClicked computes true !=
// true, which is false, so the bit is cleared and the following controls are disabled.
ControlRow DefaultBox(int id, CButton &box, unsigned long text, unsigned &flags, unsigned bit,
                      std::vector<int> follows) {
    ControlRow row = FlagBox(id, box, text, flags, bit, std::move(follows));
    row.flag.checkedClearsBit = true;
    return row;
}

ControlRow ShowModification(int id, CButton &box, unsigned long text) {
    return ControlRow{id, &box, text, Role::kShowModification};
}

ControlRow BlackArea(int id, CKsColorPickerCtrl &picker) { return ControlRow{id, &picker, 0, Role::kBlackArea}; }

ControlRow WhiteArea(int id, CKsColorPickerCtrl &picker) { return ControlRow{id, &picker, 0, Role::kWhiteArea}; }

// The row's own text stays 0, so SetDialogStrings leaves the combo alone; the two item strings
// travel in their own fields.
ControlRow UnitCombo(int id, CComboBox &combo, unsigned long inchesText, unsigned long pixelsText) {
    ControlRow row{id, &combo, 0, Role::kUnitCombo};
    row.inchesText = inchesText;
    row.pixelsText = pixelsText;
    return row;
}

// textId is a control's id, not a string's, so it must not go into the row's text, which
// SetDialogStrings would load as a string.
ControlRow Resolution(int id, CKsValueCombo &entry, int textId) {
    ControlRow row{id, &entry, 0, Role::kResolution};
    row.resolutionTextId = textId;
    return row;
}

ControlRow MarkerPair(int id, CKsSliderCtrl &slider, CKsMarkerPair &pair) {
    ControlRow row{id, &slider, 0, Role::kMarkerPair};
    row.markers = &pair;
    return row;
}

// Later rows of the same role are not seen. The result points into the table and is invalid once
// the table is replaced.
const ControlRow *FindRole(const ControlTable &table, Role role) {
    for (const ControlRow &row : table)
        if (row.role == role) return &row;
    return nullptr;
}

}  // namespace ks_dialogs
