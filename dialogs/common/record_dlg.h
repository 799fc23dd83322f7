// record_dlg.h - CKsRecordDlg: the outline of a document dialog over its
// parameter record and effect structure, so that a dialog supplies only its
// template, its tables and its own handlers.
//
// The dialog describes its effect once (EffectCalls: where the record keeps
// the structure, which bits it accepts, the preview method and the
// processing function), its edited whole numbers once (a table of
// EffectField, in the order the record is checked) and its controls once
// (SetControls: the control table of control_table.h; with size edits the
// outline makes the dialog's units from the table's size, unit and
// resolution rows). The outline then does:
//   OnInitDialog  the base's (binding, texts), the view settings, the
//                 modification display, value entries, units, flag boxes,
//                 marker pairs, InitOwnControls, the layout by the option
//                 flags, FinishInitDialog;
//   LoadDlgInfo   the record and structure frames, each field within its
//                 range (a size within its bounds in the record's own unit,
//                 through the dialog's units), LoadOwnFields, the colours;
//   ApplyEffect   a fresh structure from the working values, the preview
//                 method with the region copy, the modification display;
//   OnOK          (CKsEffectDlg) writes the working values, the colours and
//                 the zoom state into the record, then processes the
//                 caller's bitmap when the flags ask.
// Values that are not whole numbers of the table (a combo's item data, a
// set of edge bits) go through LoadOwnFields and StoreOwnFields.
//
// This header brings what a dialog's own header needs: the controls, the
// notification codes, the units and the effect entry points.
#pragma once

#include <memory>
#include <vector>

#include "controls/ks_edit_ctrl.h"
#include "controls/ks_messages.h"
#include "controls/ks_value_combo.h"
#include "dialogs/common/document_dlg.h"
#include "dialogs/common/marker_pair.h"
#include "dialogs/common/units.h"
#include "imaging/ks_effects.h"
#include "mfc/std_controls.h"
#include "processing/effect_params.h"

template <class Record, class Effect>
class CKsRecordDlg : public CKsDocumentDlg {
public:
    struct EffectCalls {
        Effect Record::*effect;                        // the record's effect structure
        bool testFlags;                                // whether uFlags is tested at all
        unsigned acceptedFlags;                        // the bits it may carry, when tested
        int (CKsBitmap::*preview)(Effect *, HRGN);     // runs it on the preview
        int (*process)(struct_VORX_Bitmap *, Effect *, KSPROGRESSPROC, void *);  // on the caller's bitmap
        COLORREF Record::*blackArea;
        COLORREF Record::*whiteArea;                   // null in one-colour records
    };

    // One edited whole number of the effect structure.
    struct EffectField {
        int Effect::*field;
        int *working;
        ks::ParamRange range;  // what a record may hold
        int dimension = -1;    // a size: its index in the units' table (bounds in the record's unit)
    };

    CKsRecordDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap, unsigned dialogNumber,
                 unsigned long passThrough, const EffectCalls &calls)
        : CKsDocumentDlg(templateId, owner, bitmap, dialogNumber, passThrough), m_calls(calls) {}

    // Checks the record in order and copies it into the working members.
    // 1 accepted; 0 refused, with the last error code -13.
    int LoadDlgInfo(Record *record) {
        if (!LoadRecordFrame(record, !m_bZoomAfterChecks)) return 0;
        m_pDlgInfo = record;
        const Effect &effect = record->*m_calls.effect;
        // Sizes are checked in the record's own unit, read before the flags
        // are tested; loading never converts.
        const bool thousandths = (effect.uFlags & UNIT_THOUSANDTHS) != 0;
        if (!LoadEffectFrame(effect, m_calls.testFlags, m_calls.acceptedFlags)) return 0;
        m_uFlags = effect.uFlags;
        if (!SizePairsHold(effect)) return RefuseLoad();
        for (const EffectField &f : m_fields) {
            const int value = effect.*f.field;
            const bool inBounds = f.dimension >= 0 && m_pUnits != nullptr
                                      ? m_pUnits->InBounds(static_cast<size_t>(f.dimension), value, thousandths)
                                      : f.range.Contains(value);
            if (!inBounds) return RefuseLoad();
            *f.working = value;
        }
        if (!LoadOwnFields(effect)) return RefuseLoad();
        if (m_bZoomAfterChecks) SetZoomToFit(record->bZoomToFit);
        m_crBlackArea = record->*m_calls.blackArea;
        if (m_calls.whiteArea) m_crWhiteArea = record->*m_calls.whiteArea;
        SetLastErrorCode(1);
        return 1;
    }

protected:
    // The dialog's fields, in the order the record checks them. Call in
    // the constructor.
    void SetEffectFields(std::vector<EffectField> fields) { m_fields = std::move(fields); }
    // The control table and texts (CKsEffectDlg::SetControls); a table with
    // size edits gives the dialog its units. Call in the constructor, after
    // the working flags have their initial value.
    void SetControls(const DialogTexts &texts, ks_dialogs::ControlTable rows) {
        CKsEffectDlg::SetControls(texts, std::move(rows));
        MakeUnits();
    }
    // The zoom state is taken from the record only once every check passed,
    // instead of right after the record was found readable.
    void SetZoomAfterChecks() { m_bZoomAfterChecks = true; }

    BOOL OnInitDialog() override {
        CKsDocumentDlg::OnInitDialog();
        SetDocumentViewRegionSettings();
        InitModificationDisplay();
        ShowValueEntries();
        if (m_pUnits) {
            const ks_dialogs::ControlRow *unit = ks_dialogs::FindRole(Controls(), ks_dialogs::Role::kUnitCombo);
            m_pUnits->InitControls(static_cast<int>(unit->inchesText), static_cast<int>(unit->pixelsText));
        }
        ShowFlagBoxes();
        for (const ks_dialogs::ControlRow &row : Controls())
            if (row.role == ks_dialogs::Role::kMarkerPair) row.markers->Init(*this);
        InitOwnControls();
        ApplyDlgFlags(Pickers());
        if (m_pUnits) m_pUnits->ShowResolutionControls();
        return FinishInitDialog();
    }
    // What the dialog's own controls need at the start (a combo's items).
    virtual void InitOwnControls() {}

    // The units' roles: a size edit's EN_CHANGE and notification 1, the
    // resolution entry's notification 1 and the unit combo's change.
    BOOL OnControlRow(const ks_dialogs::ControlRow &row, UINT msg, UINT code, LPARAM lp, LRESULT *result) override {
        using ks_dialogs::Role;
        if (m_pUnits) {
            if (row.role == Role::kSizeEdit && msg == WM_COMMAND && code == EN_CHANGE) {
                if (m_pUnits->OnTyped(row.id)) Refresh();
                return TRUE;
            }
            if (row.role == Role::kSizeEdit && msg == WM_NOTIFY && code == KSN_VERIFY) {
                *result = 0;
                m_pUnits->OnVerify(row.id);
                return TRUE;
            }
            if (row.role == Role::kResolution && msg == WM_NOTIFY && code == KSN_CHOSEN) {
                *result = 0;
                m_pUnits->OnResolutionChosen();
                return TRUE;
            }
            if (row.role == Role::kUnitCombo && msg == WM_COMMAND && code == CBN_SELCHANGE) {
                if (m_pUnits->OnUnitChanged()) Refresh();
                return TRUE;
            }
        }
        return CKsDocumentDlg::OnControlRow(row, msg, code, lp, result);
    }

    // What the dialog loads and stores beyond the table; false refuses.
    virtual bool LoadOwnFields(const Effect &) { return true; }
    virtual void StoreOwnFields(Effect &) const {}

    unsigned DlgFlags() const override { return m_pDlgInfo ? m_pDlgInfo->uDlgFlags : 0; }

    int ApplyEffect(CKsBitmap &bitmap) override {
        struct_VORX_Bitmap aux;
        Effect effect;
        PreparePreviewEffect(effect, aux);
        StoreWorkingValues(effect);
        if (!(bitmap.*m_calls.preview)(&effect, m_hRgn)) return 0;
        PaintModifications(bitmap);
        return 1;
    }

    void WriteBackOnOK() override {
        StoreWorkingValues(m_pDlgInfo->*m_calls.effect);
        m_pDlgInfo->*m_calls.blackArea = m_crBlackArea;
        if (m_calls.whiteArea) m_pDlgInfo->*m_calls.whiteArea = m_crWhiteArea;
        m_pDlgInfo->bZoomToFit = GetZoomToFit();
    }

    int ProcessCallerBitmap() override {
        return m_calls.process(m_pBitmap, &(m_pDlgInfo->*m_calls.effect), nullptr, nullptr);
    }

    Record *m_pDlgInfo = nullptr;

private:
    // The units of a table with size edits, a unit combo and a resolution
    // entry: the fields in the order of their places.
    void MakeUnits() {
        using ks_dialogs::Role;
        std::vector<CKsDimensionUnits::Field> fields;
        for (const ks_dialogs::ControlRow &row : Controls()) {
            if (row.role != Role::kSizeEdit) continue;
            const auto place = static_cast<size_t>(row.size.index);
            if (fields.size() <= place) fields.resize(place + 1);
            fields[place] = {row.id, static_cast<CKsEditCtrl *>(row.member), row.working, row.size.rule,
                             row.size.partner};
        }
        const ks_dialogs::ControlRow *unit = ks_dialogs::FindRole(Controls(), Role::kUnitCombo);
        const ks_dialogs::ControlRow *entry = ks_dialogs::FindRole(Controls(), Role::kResolution);
        // Without both unit controls there are no units: the sizes are then
        // checked by their own ranges, in pixels only.
        if (fields.empty() || unit == nullptr || entry == nullptr) return;
        m_pUnits = std::make_unique<CKsDimensionUnits>(
            m_pBitmap, m_uFlags,
            CKsDimensionUnits::Controls{this, static_cast<CComboBox *>(unit->member),
                                        static_cast<CKsValueCombo *>(entry->member), entry->resolutionTextId});
        m_pUnits->SetFields(std::move(fields));
    }

    // The record's sizes keep the units' pair rules (a least size never
    // above its greatest partner); checked before any size's own range.
    bool SizePairsHold(const Effect &effect) const {
        if (m_pUnits == nullptr) return true;
        std::vector<int> sizes(m_pUnits->FieldCount(), 0);
        for (const EffectField &f : m_fields)
            if (f.dimension >= 0 && static_cast<size_t>(f.dimension) < sizes.size())
                sizes[static_cast<size_t>(f.dimension)] = effect.*f.field;
        return m_pUnits->PairsHold(sizes);
    }

    // The working flags, the table's values and the dialog's own, into a
    // structure; its size, aux bitmap and other fields are left alone.
    void StoreWorkingValues(Effect &effect) const {
        effect.uFlags = m_uFlags;
        for (const EffectField &f : m_fields) effect.*f.field = *f.working;
        StoreOwnFields(effect);
    }

    const EffectCalls m_calls;
    std::vector<EffectField> m_fields;
    std::unique_ptr<CKsDimensionUnits> m_pUnits;
    bool m_bZoomAfterChecks = false;
};
