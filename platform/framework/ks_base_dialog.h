// ks_base_dialog.h - CKsBaseDialog: what every dialog of the library has
// besides CDialog: its dialog number, the caller's bitmap, the help
// callback, the last error code and the string table.
//
// Help: the Help button (id 9) calls the callback with (dialog number, 0,
// user data); F1, or the caption's help button over a control, with (dialog
// number, that control's id, user data). Without a callback help does
// nothing.
#pragma once

#include "frame/dialog_records.h"
#include "mfc/dialog.h"

class CKsBaseDialog : public CDialog {
public:
    // `passThrough` and the last argument are accepted for the callers'
    // sake; nothing reads them, so they are not kept.
    CKsBaseDialog(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap, unsigned dialogNumber,
                  unsigned long passThrough, int option);
    ~CKsBaseDialog() override;

    void SetHelpCallback(KSHELPCALLBACK callback) { m_pfnHelpCallback = callback; }
    void SetHelpCallBackUserData(void *data) { m_pHelpCallBackUserData = data; }
    KSHELPCALLBACK GetHelpCallback() const { return m_pfnHelpCallback; }
    void *GetHelpCallBackUserData() const { return m_pHelpCallBackUserData; }
    void SetLastErrorCode(int code) { m_nLastErrorCode = code; }
    int GetLastErrorCode() const { return m_nLastErrorCode; }
    unsigned GetDialogNumber() const { return m_nDialogNumber; }

    // The text of string `id` of the library's own string table (whatever
    // resource module is current); an unknown id gives an empty string.
    static CString GetDlgString(unsigned long id);
    // Templates and strings are read from the module image, which stays
    // mapped while the library is loaded: nothing is locked, so there is
    // nothing to release. Returns 1.
    static int UnLockResourcesHandle();

    // Sets the texts of the dialog's controls; called by OnInitDialog after
    // the controls are bound. Overrides call the base first.
    virtual void SetDialogStrings();
    // Disable and enable the dialog's own window while a nested modal
    // window (e.g. the colour dialog) runs.
    virtual void BeginModalState();
    virtual void EndModalState();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG *msg) override;

protected:
    // Calls the help callback, when there is one, for control `controlId`
    // (0: the dialog itself).
    void CallHelp(int controlId);
    void OnHelpButton();
    BOOL OnHelpInfo(HELPINFO *info);

    struct_VORX_Bitmap *m_pBitmap;  // the caller's, borrowed
    unsigned m_nDialogNumber;
    KSHELPCALLBACK m_pfnHelpCallback = nullptr;
    void *m_pHelpCallBackUserData = nullptr;
    int m_nLastErrorCode = 1;

    DECLARE_MESSAGE_MAP()
};
