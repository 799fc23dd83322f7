// ks_base_dialog.cpp - CKsBaseDialog.
#include "ks_base_dialog.h"

#include "mfc/module_state.h"
#include "resources/ids/framework_ids.h"

// Routes the help requests of a dialog to one callback and runs the common start of every derived
// dialog. The Help button, the caption's help and F1 all end in CallHelp, and each first reduces
// its source to a control id, with 0 standing for the dialog. OnInitDialog binds the controls
// before the virtual SetDialogStrings writes to them.
BEGIN_MESSAGE_MAP(CKsBaseDialog, CDialog)
    ON_BN_CLICKED(IDC_KS_HELP, &CKsBaseDialog::OnHelpButton)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CKsBaseDialog::CKsBaseDialog(UINT templateId, CWnd *owner, struct_VORX_Bitmap *bitmap, unsigned dialogNumber,
                             unsigned long, int)
    : CDialog(templateId, owner), m_pBitmap(bitmap), m_nDialogNumber(dialogNumber) {}

CKsBaseDialog::~CKsBaseDialog() = default;

CString CKsBaseDialog::GetDlgString(unsigned long id) {
    CString s;
    // Ids in a string table are 16 bits wide; a larger one is not looked up and gives the empty
    // string.
    if (id <= 0xFFFFu) s.LoadString(AfxGetInstanceHandle(), static_cast<UINT>(id));
    return s;
}

int CKsBaseDialog::UnLockResourcesHandle() { return 1; }

void CKsBaseDialog::SetDialogStrings() {}

void CKsBaseDialog::BeginModalState() { ::EnableWindow(m_hWnd, FALSE); }
void CKsBaseDialog::EndModalState() { ::EnableWindow(m_hWnd, TRUE); }

BOOL CKsBaseDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogStrings();
    return TRUE;
}

void CKsBaseDialog::CallHelp(int controlId) {
    if (m_pfnHelpCallback != nullptr) m_pfnHelpCallback(m_nDialogNumber, controlId, m_pHelpCallBackUserData);
}

void CKsBaseDialog::OnHelpButton() { CallHelp(0); }

BOOL CKsBaseDialog::OnHelpInfo(HELPINFO *info) {
    int id = 0;
    if (info != nullptr && info->iContextType == HELPINFO_WINDOW) {
        HWND item = static_cast<HWND>(info->hItemHandle);
        // The help button itself, or the dialog: the dialog's help.
        if (item != nullptr && item != m_hWnd && ::IsChild(m_hWnd, item) && info->iCtrlId != IDC_KS_HELP) id = info->iCtrlId;
        // Controls without an id of their own, such as static texts with -1, get the dialog's
        // help.
        if (id < 0) id = 0;
    }
    CallHelp(id);
    return TRUE;
}

BOOL CKsBaseDialog::PreTranslateMessage(MSG *msg) {
    // GetKeyState is negative while a key is down, so F1 with Ctrl or Shift goes on to the base
    // class.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
        // F1: help for the control with the focus (a control's inner window,
        // e.g. a combo's edit, counts as the control).
        HWND focus = ::GetFocus();
        while (focus != nullptr && ::GetParent(focus) != m_hWnd && focus != m_hWnd) focus = ::GetParent(focus);
        // The climb ends at a direct child, at the dialog or at null; the last two ask for the
        // dialog's help.
        const int id = focus != nullptr && focus != m_hWnd ? ::GetDlgCtrlID(focus) : 0;
        CallHelp(id == IDC_KS_HELP || id < 0 ? 0 : id);
        // Consuming the key keeps F1 from also raising WM_HELP, which would call the callback a
        // second time.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
