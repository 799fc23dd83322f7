// effect_dlg.h - what all seven effect dialogs share on top of the
// before/after framework: the outline of OK, the layout by the option flags
// (views, labels, toolbar, context help, Help button, the pickers' help),
// the texts, and the modal state. CKsDocumentDlg (document_dlg.h) adds what
// the six document dialogs share, CKsRecordDlg (record_dlg.h) their record.
//
// OK runs the same steps in every dialog: PreEndDialog(1) (a focused edit
// verifies its text; 0 keeps the dialog open and nothing is written), then
// WriteBackOnOK, then, when the option flags ask for it, ProcessCallerBitmap
// with its result handed to KeepOutcome (else 1), then the base's OK. A
// dialog whose record is written after it closed (StoreDlgInfo called by
// its export) leaves WriteBackOnOK empty; one that keeps its outcome in a
// member of its own overrides KeepOutcome.
#pragma once

#include <vector>

#include "controls/ks_color_picker_ctrl.h"
#include "dialogs/common/control_table.h"
#include "dialogs/common/dialog_messages.h"
#include "framework/ks_before_after_dlg.h"

class CKsEffectDlg : public CKsBeforeAfterDlg {
public:
    CKsEffectDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap, unsigned dialogNumber,
                 unsigned long passThrough);
    // Releases the page-sized buffers the effects kept between preview runs
    // (processing/working_buffers.h): nothing of a dialog outlives it.
    ~CKsEffectDlg() override;

    // Disables / enables the dialog's own window (one pair for all seven).
    void BeginModalState() override;
    void EndModalState() override;

    // What a dialog's texts need beyond its control table: the caption's
    // string and the ids of its "Before" and "After" labels.
    struct DialogTexts {
        unsigned long captionId;
        int beforeLabelId;
        int afterLabelId;
    };

protected:
    // The dialog's control table (control_table.h) and texts; call in the
    // constructor. DoDataExchange binds the table's members in its order,
    // SetDialogStrings sets the caption, each row's text and the shared
    // texts, and every notification of a row's control is offered to
    // OnControlRow before the message map.
    void SetControls(const DialogTexts &texts, ks_dialogs::ControlTable rows);
    const ks_dialogs::ControlTable &Controls() const { return m_controls; }
    const DialogTexts &Texts() const { return m_texts; }
    void DoDataExchange(CDataExchange *dx) override;
    void SetDialogStrings() override;
    BOOL OnControlNotification(UINT msg, UINT code, UINT id, LPARAM lp, LRESULT *result) override;
    // A notification (`msg` WM_COMMAND or WM_NOTIFY, with `code`) of the
    // control of `row`; TRUE when the row's role handles it.
    virtual BOOL OnControlRow(const ks_dialogs::ControlRow &row, UINT msg, UINT code, LPARAM lp, LRESULT *result);

    void OnOK() override;
    // The record gets the working values (nothing by default).
    virtual void WriteBackOnOK() {}
    // Applies the effect with the working values to the caller's bitmap;
    // the image processing library's result.
    virtual int ProcessCallerBitmap() = 0;
    // Where the outcome of OK goes: the last error code by default.
    virtual void KeepOutcome(int result) { SetLastErrorCode(result); }

    // Rebuilds the "After" view for a change a handler took, and counts it.
    void Refresh();
    LRESULT OnGetRefreshCount(WPARAM, LPARAM);
    LRESULT OnGetApplyCount(WPARAM, LPARAM);

    // The option flags as the caller's record holds them now.
    virtual unsigned DlgFlags() const = 0;

    // Applies the option flags to the layout, reading DlgFlags() at each
    // test: with DLG_SHOW_PREVIEW the views and the two labels are shown and
    // the toolbar keeps the buttons the flags name; without it processing
    // is off and views and toolbar are hidden. Then the caption's help
    // button, the Help button and each picker's help, in the order given.
    void ApplyDlgFlags(const std::vector<CKsColorPickerCtrl *> &pickers);

    // Deletes the toolbar buttons the flags do not keep, by index on the
    // toolbar as the deletions so far left it; returns TRUE when the zoom
    // keys are to work.
    BOOL ApplyToolbarFlags();

    // The last steps of every OnInitDialog: fit the controls, move OK and
    // Cancel down when there is no Help, centre. Returns TRUE.
    BOOL FinishInitDialog();

private:
    // The texts every dialog shares: "After" and "Before" labels, OK,
    // Cancel, Help.
    void SetSharedDialogStrings();

    int m_nRefreshes = 0;
    DialogTexts m_texts{};
    ks_dialogs::ControlTable m_controls;

    DECLARE_MESSAGE_MAP()
};
