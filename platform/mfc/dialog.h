// dialog.h - CDialog (modal dialogs from a template of the resource
// module), CDataExchange and DDX_Control.
//
// DoModal finds the template in AfxGetResourceHandle(), activates an
// activation context made from the library's manifest (resource 2, so the
// dialog gets the common controls v6), binds this object to the dialog
// window as it is created (before WM_INITDIALOG), and runs the system's
// modal loop. A message filter hook gives PreTranslateMessage of the dialog
// and its bound children a look at every message of that loop. However the
// loop ends - EndDialog, or the dialog destroyed from outside - an owner
// that was enabled before is enabled again.
#pragma once

#include "wnd.h"

class CDialog;

class CDataExchange {
public:
    CDataExchange(CWnd *dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    CWnd *m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds `ctrl` to dialog item `id` (its BindToDlgItem) the first time; later
// exchanges leave a bound control as it is.
void DDX_Control(CDataExchange *dx, int id, CWnd &ctrl);

class CDialog : public CWnd {
public:
    CDialog(UINT templateId, CWnd *parent = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL (or what EndDialog was given), or -1 when the template
    // is missing, the dialog could not be created (e.g. no display) or its
    // OnInitDialog failed (an exception: the dialog ends unseen). A
    // loop ended by WM_QUIT gives IDCANCEL, and the quit is posted again
    // for the caller's own loop, as the system's modal loops do.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange *dx);
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Whether the last DoModal gave -1 because OnInitDialog ran out of memory.
    bool InitRanOutOfMemory() const { return m_initFailure == InitFailure::kOutOfMemory; }

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    UINT m_nIDHelp;        // the template id
    CWnd *m_pParentWnd;    // owner, or null

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK StaticDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK MsgFilterProc(int code, WPARAM wp, LPARAM lp);
    // OnInitDialog with its failure kept: an exception ends the dialog.
    BOOL RunInitDialog();
    // Enables the owner again when it was enabled before the modal loop.
    void ReEnableOwner();
    // Whether the modal loop ended on a WM_QUIT rather than an EndDialog of
    // this object; the quit is posted again either way.
    bool EndedByQuit() const;
    bool m_bInitDone = false;
    bool m_bEndCalled = false;         // EndDialog ran during this modal loop
    enum class InitFailure { kNone, kFailed, kOutOfMemory };
    InitFailure m_initFailure = InitFailure::kNone;
    HWND m_hOwner = nullptr;           // the owner of the running modal loop
    bool m_bOwnerWasEnabled = false;   // ... and whether it was enabled then
};
