// units.cpp - the measurement units of a document dialog on its controls.
#include "dialogs/common/units.h"

#include <cwchar>

#include "framework/ks_base_dialog.h"
#include "mfc/valid_address.h"

namespace {

constexpr int kEditTextLimit = 8;
constexpr int kFractionalDigits = 3;
// Stored as item data so that OnUnitChanged can tell the unit from the entry itself, whatever its
// text or place in the list.
constexpr DWORD_PTR kInchesItemData = 1;
constexpr DWORD_PTR kPixelsItemData = 0;

}  // namespace

// The resolution's initializer reads m_bBitmapValid, and members initialize in declaration order,
// so the class must keep declaring that flag before m_nResolution.
CKsDimensionUnits::CKsDimensionUnits(const struct_VORX_Bitmap *bitmap, unsigned &flags, const Controls &controls)
    : m_flags(flags),
      m_controls(controls),
      m_pBitmap(bitmap),
      m_bBitmapValid(IsBitmapValid(bitmap)),
      m_nResolution(ks_units::UnitResolution(m_bBitmapValid, m_bBitmapValid ? bitmap->nXResolution : 0)) {}

// The order matters: uFlags is read only after the null and readability tests have passed.
bool CKsDimensionUnits::IsBitmapValid(const struct_VORX_Bitmap *bitmap) {
    return bitmap != nullptr && !KsIsBadReadPtr(bitmap, VORX_BITMAP_SIZE) && (bitmap->uFlags & BITMAP_ALLOCATED) != 0;
}

// The caller names the unit because a record is checked in its own. With a limit of 32767 pixels
// at 300 dpi, a size in thousandths may reach 109223; the lower bound is the same number in both
// units.
bool CKsDimensionUnits::InBounds(size_t index, int value, bool thousandths) const {
    const ks_units::DimensionRule &rule = m_fields.at(index).rule;
    return value >= rule.lowerBound && value <= ks_units::LimitIn(rule.pixelLimit, thousandths, m_nResolution);
}

bool CKsDimensionUnits::PairsHold(const std::vector<int> &values) const {
    for (size_t i = 0; i < m_fields.size() && i < values.size(); ++i) {
        const Field &field = m_fields[i];
        // A field without a partner, or whose partner has no entry in `values`, has nothing to be
        // compared with and passes.
        if (field.partner < 0 || static_cast<size_t>(field.partner) >= values.size()) continue;
        if (!ks_units::PairHolds(field.rule.role, values[i], values[static_cast<size_t>(field.partner)]))
            return false;
    }
    return true;
}

// Needs the fields set and the controls already bound to their windows.
void CKsDimensionUnits::InitControls(int inchesStringId, int pixelsStringId) {
    FillUnitCombo(inchesStringId, pixelsStringId);
    SetUpEdits();
    ShowAll();
    InitResolution();
}

void CKsDimensionUnits::FillUnitCombo(int inchesStringId, int pixelsStringId) {
    CComboBox &combo = *m_controls.unitCombo;
    combo.ResetContent();
    const int inches = combo.AddString(CKsBaseDialog::GetDlgString(static_cast<unsigned long>(inchesStringId)));
    combo.SetItemData(inches, kInchesItemData);
    const int pixels = combo.AddString(CKsBaseDialog::GetDlgString(static_cast<unsigned long>(pixelsStringId)));
    combo.SetItemData(pixels, kPixelsItemData);
    // Selects by position, so it relies on inches having been added first.
    combo.SetCurSel(Thousandths() ? 0 : 1);
}

void CKsDimensionUnits::SetUpEdits() {
    for (Field &field : m_fields) {
        field.edit->SetNumericsOnly(1);
        field.edit->SetAcceptNegative(0);
        // Decimals are accepted in pixels too, as the edits are not set up again when the unit
        // changes; ReadDimension then truncates, so 12.7 pixels counts as 12.
        field.edit->SetAcceptFloat(1);
        field.edit->SetFractionalDigitCount(kFractionalDigits);
        // Bounds what the user types, not what the dialog writes.
        field.edit->SendMessage(EM_LIMITTEXT, kEditTextLimit, 0);
    }
}

void CKsDimensionUnits::Show(const Field &field, int value) {
    if (Thousandths())
        field.edit->SetValue(ks_units::InchesOf(value));
    else
        field.edit->SetValue(value);
}

void CKsDimensionUnits::ShowAll() {
    // Keeps OnTyped from taking back what is being shown: 1001 thousandths appears as 1.001, which
    // reads back as 1000 and would alter the working value.
    m_bUpdating = 1;
    for (const Field &field : m_fields) Show(field, *field.working);
    m_bUpdating = 0;
}

void CKsDimensionUnits::InitResolution() {
    if (m_bBitmapValid) {
        // The text gives both resolutions as the bitmap states them; conversions use m_nResolution
        // alone.
        wchar_t text[32];
        swprintf(text, 32, L"(%d, %d)", m_pBitmap->nXResolution, m_pBitmap->nYResolution);
        m_controls.dialog->SetDlgItemText(m_controls.resolutionTextId, text);
    } else {
        m_controls.resolutionEntry->SetValue(m_nResolution);
        m_controls.resolutionEntry->SetComputationMethod(0);
    }
}

void CKsDimensionUnits::ShowResolutionControls() {
    if (CWnd *text = m_controls.dialog->GetDlgItem(m_controls.resolutionTextId))
        text->ShowWindow(m_bBitmapValid ? SW_SHOW : SW_HIDE);
    m_controls.resolutionEntry->ShowWindow(m_bBitmapValid ? SW_HIDE : SW_SHOW);
}

CKsDimensionUnits::Field *CKsDimensionUnits::FindField(int id) {
    for (Field &field : m_fields)
        if (field.id == id) return &field;
    return nullptr;
}

int CKsDimensionUnits::PartnerValue(const Field &field) const {
    // The 0 is only a filler, ignored when the field's role is kNone.
    return field.partner >= 0 ? *m_fields.at(static_cast<size_t>(field.partner)).working : 0;
}

int CKsDimensionUnits::ReadEdit(const Field &field) const {
    return ks_units::ReadDimension(field.edit->GetValue(), Thousandths());
}

// A refused value stays in the edit while the working value keeps the last accepted one. True
// tells the dialog to refresh its preview.
bool CKsDimensionUnits::OnTyped(int id) {
    Field *field = FindField(id);
    if (field == nullptr) return false;
    const int value = ReadEdit(*field);
    if (!ks_units::TypedValueTaken(value, field->rule, Thousandths(), m_nResolution, PartnerValue(*field),
                                   *field->working, IsUpdating()))
        return false;
    *field->working = value;
    return true;
}

// m_bUpdating stays clear here so that a corrected value can pass the typing test and become the
// working value. For a least size of 40000 pixels with limit 32767 and partner 50, 32767 is shown
// first, then 50, which remains.
void CKsDimensionUnits::OnVerify(int id) {
    Field *field = FindField(id);
    if (field == nullptr) return;
    const int value = ReadEdit(*field);
    // Every step is decided on this first reading; showing a step changes
    // only this field's working value, never the partner's.
    for (int shown :
         ks_units::CorrectionSteps(value, field->rule, Thousandths(), m_nResolution, PartnerValue(*field)))
        Show(*field, shown);
}

bool CKsDimensionUnits::OnUnitChanged() {
    CComboBox &combo = *m_controls.unitCombo;
    const DWORD_PTR data = combo.GetItemData(combo.GetCurSel());
    const bool wantThousandths = data == kInchesItemData;
    // Choosing the current unit again must not convert, since each conversion truncates.
    if (wantThousandths == Thousandths()) return false;
    if (wantThousandths)
        m_flags |= UNIT_THOUSANDTHS;
    else
        m_flags &= ~UNIT_THOUSANDTHS;
    // The unit flag is already switched at this point because Show formats by the current unit. At
    // 300 dpi, 300 pixels become 1000 thousandths, shown as 1 inch.
    m_bUpdating = 1;
    for (Field &field : m_fields)
        *field.working = ks_units::ConvertForUnitChange(*field.working, wantThousandths, m_nResolution, field.rule);
    for (const Field &field : m_fields) Show(field, *field.working);
    m_bUpdating = 0;
    return true;
}

// Existing sizes keep their numbers; the new resolution counts from the next limit test or unit
// change. For example, 2 pixels turned into 2000 thousandths at resolution 1 come back as 200
// pixels once 100 is entered.
void CKsDimensionUnits::OnResolutionChosen() {
    const int value = m_controls.resolutionEntry->GetValue();
    if (!m_bBitmapValid && value != m_nResolution) m_nResolution = value;
}
