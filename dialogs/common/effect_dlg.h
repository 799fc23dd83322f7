// effect_dlg.h - what all seven effect dialogs share on top of the
// before/after framework: the layout by the option flags (views, labels,
// toolbar, context help, Help button, the pickers' help) and the modal
// state. CKsDocumentDlg (document_dlg.h) adds what the six document
// dialogs share.
#pragma once

#include <initializer_list>

#include "controls/ks_color_picker_ctrl.h"
#include "dialogs/common/dialog_messages.h"
#include "framework/ks_before_after_dlg.h"

class CKsEffectDlg : public CKsBeforeAfterDlg {
public:
    CKsEffectDlg(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap, unsigned dialogNumber,
                 unsigned long passThrough);

    // Disables / enables the dialog's own window (one pair for all seven).
    void BeginModalState() override;
    void EndModalState() override;

protected:
    // Rebuilds the "After" view for a change a handler took, and counts it.
    void Refresh();
    LRESULT OnGetRefreshCount(WPARAM, LPARAM);

    // The option flags as the caller's record holds them now.
    virtual unsigned DlgFlags() const = 0;

    // Applies the option flags to the layout, reading DlgFlags() at each
    // test: with DLG_SHOW_PREVIEW the views and the two labels are shown and
    // the toolbar keeps the buttons the flags name; without it processing
    // is off and views and toolbar are hidden. Then the caption's help
    // button, the Help button and each picker's help, in the order given.
    void ApplyDlgFlags(int beforeLabelId, int afterLabelId,
                       std::initializer_list<CKsColorPickerCtrl *> pickers);

    // Deletes the toolbar buttons the flags do not keep, by index on the
    // toolbar as the deletions so far left it; returns TRUE when the zoom
    // keys are to work.
    BOOL ApplyToolbarFlags();

    // The texts every dialog shares: "After" and "Before" labels, OK,
    // Cancel, Help (string ids 4, 3, 0, 1, 2).
    void SetSharedDialogStrings(int beforeLabelId, int afterLabelId);

    // The last steps of every OnInitDialog: fit the controls, move OK and
    // Cancel down when there is no Help, centre. Returns TRUE.
    BOOL FinishInitDialog();

private:
    int m_nRefreshes = 0;

    DECLARE_MESSAGE_MAP()
};
