// control_table.h - a dialog's controls, each described once: its id, the
// member bound to it, the string that is its text and its role.
//
// The rows are given in the order the members are bound (DoDataExchange
// binds them in that order); rows without a member are texts only (labels,
// group boxes). From the table the dialog classes derive the binding, the
// texts, the handlers of each role and the shared steps of OnInitDialog
// (CKsEffectDlg, CKsDocumentDlg, CKsRecordDlg); a dialog keeps only the
// controls whose behaviour is its own, as `Bound` rows with handlers in its
// message map.
#pragma once

#include <vector>

#include "dialogs/common/unit_conversion.h"
#include "mfc/wnd.h"
#include "processing/effect_params.h"

class CButton;
class CComboBox;
class CKsColorPickerCtrl;
class CKsEditCtrl;
class CKsMarkerPair;
class CKsSliderCtrl;
class CKsValueCombo;

namespace ks_dialogs {

enum class Role {
    kText,              // a label or a group: its text only, not bound
    kBound,             // bound; what it does is the dialog's own
    kSizeEdit,          // a size of the units' table: typed, verified, converted
    kValueEntry,        // a value combo over a working whole number
    kFlagBox,           // a check box over one bit of a working word
    kShowModification,  // the modification display's box
    kBlackArea,         // the modification display's pickers
    kWhiteArea,
    kUnitCombo,         // pixels or inches
    kResolution,        // the resolution entry, shown for a bitmap without one, and
                        // the static that shows a bitmap's own resolution instead
    kMarkerPair,        // a slider whose two markers are two working numbers
};

// Where a size edit stands in the units' table (the order the sizes are
// converted and shown in, which need not be the binding order).
struct SizePlace {
    int index = -1;
    ks_units::DimensionRule rule;
    int partner = -1;  // the index of its pair partner, or -1
};

// The place of one size of a range of sizes (dot and hole-punch removal),
// by its index in CKsDimensionUnits::SizeRangeIndex: each within `range`
// (its upper bound the pixel limit), each least width or height paired
// with its greatest, so that a least never lies above it.
SizePlace SizeRangePlace(int index, const ks::ParamRange &range);
// A size of its own: its index and rule, no partner.
inline SizePlace OwnSizePlace(int index, const ks::ParamRange &range) { return {index, {range.lower, range.upper}}; }

// A flag box's bit: a click sets or clears `bit` of `*flags` (checked sets
// it, or clears it with `checkedClearsBit`, as a "use default" box does);
// the controls of `follows` are enabled while the bit is set.
struct FlagBit {
    unsigned *flags = nullptr;
    unsigned bit = 0;
    std::vector<int> follows;
    bool checkedClearsBit = false;
};

struct ControlRow {
    ControlRow(int controlId, CWnd *bound, unsigned long textId, Role controlRole)
        : id(controlId), member(bound), text(textId), role(controlRole) {}

    int id = 0;
    CWnd *member = nullptr;      // null: a text only
    unsigned long text = 0;      // the string id of its text, 0 for none
    Role role = Role::kText;
    int *working = nullptr;      // a size edit's or value entry's working value
    SizePlace size;              // a size edit
    FlagBit flag;                // a flag box
    unsigned long inchesText = 0, pixelsText = 0;  // the unit combo's items
    int resolutionTextId = 0;                      // the resolution entry's static
    CKsMarkerPair *markers = nullptr;              // a marker pair
};

using ControlTable = std::vector<ControlRow>;

// ---- Rows -----------------------------------------------------------------------
inline ControlRow Text(int id, unsigned long text) { return ControlRow{id, nullptr, text, Role::kText}; }
inline ControlRow Bound(int id, CWnd &member, unsigned long text = 0) {
    return ControlRow{id, &member, text, Role::kBound};
}
ControlRow SizeEdit(int id, CKsEditCtrl &edit, int &working, const SizePlace &place);
ControlRow ValueEntry(int id, CKsValueCombo &entry, int &working);
ControlRow FlagBox(int id, CButton &box, unsigned long text, unsigned &flags, unsigned bit,
                   std::vector<int> follows = {});
// A "use default" box: checked clears the bit.
ControlRow DefaultBox(int id, CButton &box, unsigned long text, unsigned &flags, unsigned bit,
                      std::vector<int> follows);
ControlRow ShowModification(int id, CButton &box, unsigned long text);
ControlRow BlackArea(int id, CKsColorPickerCtrl &picker);
ControlRow WhiteArea(int id, CKsColorPickerCtrl &picker);
ControlRow UnitCombo(int id, CComboBox &combo, unsigned long inchesText, unsigned long pixelsText);
// The resolution entry and the static `textId` shown in its place for a
// bitmap with a resolution of its own.
ControlRow Resolution(int id, CKsValueCombo &entry, int textId);
ControlRow MarkerPair(int id, CKsSliderCtrl &slider, CKsMarkerPair &pair);

// The first row of `role`, or null.
const ControlRow *FindRole(const ControlTable &table, Role role);

}  // namespace ks_dialogs
