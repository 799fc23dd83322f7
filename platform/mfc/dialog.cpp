// dialog.cpp - CDialog, DDX_Control.
#include "dialog.h"

#include "caught_exceptions.h"
#include "module_state.h"

namespace {

// The modal dialogs running on this thread, innermost first (each DoModal
// keeps the outer one and restores it).
thread_local CDialog *t_modalDialog = nullptr;

// Activates the library's manifest (resource 2 of the library's module) for
// one scope, so the dialog's controls are the common controls v6. Without
// it (no manifest, or the system refuses) the dialog still runs.
class ActivationScope {
public:
    ActivationScope() {
        ACTCTXW ctx{};
        ctx.cbSize = sizeof ctx;
        ctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        ctx.hModule = AfxGetInstanceHandle();
        ctx.lpResourceName = MAKEINTRESOURCEW(2);
        context_ = CreateActCtxW(&ctx);
        if (context_ != INVALID_HANDLE_VALUE && !ActivateActCtx(context_, &cookie_)) cookie_ = 0;
    }
    ~ActivationScope() {
        if (cookie_ != 0) DeactivateActCtx(0, cookie_);
        if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
    }
    ActivationScope(const ActivationScope &) = delete;
    ActivationScope &operator=(const ActivationScope &) = delete;

private:
    HANDLE context_ = INVALID_HANDLE_VALUE;
    ULONG_PTR cookie_ = 0;
};

// A thread hook for the length of one modal loop.
class ScopedHook {
public:
    ScopedHook(int kind, HOOKPROC proc) : hook_(SetWindowsHookExW(kind, proc, nullptr, GetCurrentThreadId())) {}
    ~ScopedHook() {
        if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    }
    ScopedHook(const ScopedHook &) = delete;
    ScopedHook &operator=(const ScopedHook &) = delete;

private:
    HHOOK hook_;
};

}  // namespace

void DDX_Control(CDataExchange *dx, int id, CWnd &ctrl) {
    if (dx == nullptr || dx->m_pDlgWnd == nullptr || ctrl.m_hWnd != nullptr) return;
    ctrl.BindToDlgItem(dx->m_pDlgWnd, id);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd *parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    if (m_hWnd != nullptr) return -1;  // running already
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(m_nIDHelp), MAKEINTRESOURCEW(5));  // RT_DIALOG
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const auto *tmpl = loaded != nullptr ? static_cast<const DLGTEMPLATE *>(LockResource(loaded)) : nullptr;
    if (tmpl == nullptr) return -1;

    m_bInitDone = false;
    m_bEndCalled = false;
    m_initFailure = InitFailure::kNone;
    CDialog *outer = t_modalDialog;
    t_modalDialog = this;
    INT_PTR result = -1;
    {
        ActivationScope activation;
        ScopedHook filter(WH_MSGFILTER, &CDialog::MsgFilterProc);
        CWndCreateHook bind(this, false);
        m_hOwner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
        m_bOwnerWasEnabled = m_hOwner != nullptr && ::IsWindowEnabled(m_hOwner);
        result = DialogBoxIndirectParamW(module, tmpl, m_hOwner, &CDialog::StaticDlgProc, reinterpret_cast<LPARAM>(this));
    }
    // However the loop ended (EndDialog, a window destroyed from outside, a
    // creation that failed half-way), an owner that was enabled before the
    // dialog is enabled again.
    ReEnableOwner();
    t_modalDialog = outer;
    if (m_hWnd != nullptr) Unbind();  // normally unbound at WM_NCDESTROY already
    if (!m_bInitDone || m_initFailure != InitFailure::kNone) return -1;  // never created, or not set up
    if (EndedByQuit()) return IDCANCEL;
    return result;
}

bool CDialog::EndedByQuit() const {
    // The system's loop ends on WM_QUIT with the template's default result
    // (IDOK) and posts the quit again. Only OK's own EndDialog may count as
    // OK: a loop that ended on a quit before any EndDialog of ours is a
    // Cancel. The quit is taken to read its exit code and posted again, so
    // the host's own loop still ends as it asked.
    MSG quit;
    if (!::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    ::PostQuitMessage(static_cast<int>(quit.wParam));
    return !m_bEndCalled;
}

INT_PTR CALLBACK CDialog::StaticDlgProc(HWND hwnd, UINT msg, WPARAM, LPARAM lp) {
    if (msg != WM_INITDIALOG) return FALSE;
    // Reached only when the creation hook could not bind the object (the
    // bound object answers WM_INITDIALOG before the dialog procedure).
    CDialog *self = reinterpret_cast<CDialog *>(lp);
    if (self == nullptr || !self->Bind(hwnd, true)) return TRUE;
    return self->RunInitDialog();
}

BOOL CDialog::RunInitDialog() {
    m_bInitDone = true;
    try {
        return OnInitDialog();
    } catch (...) {
        // A dialog set up half-way is not shown: the loop ends at once and
        // DoModal reports the failure.
        m_initFailure = KsReportCaughtException("OnInitDialog") ? InitFailure::kOutOfMemory : InitFailure::kFailed;
        ::EndDialog(m_hWnd, IDCANCEL);
        return FALSE;
    }
}

LRESULT CALLBACK CDialog::MsgFilterProc(int code, WPARAM wp, LPARAM lp) {
    if (code == MSGF_DIALOGBOX && t_modalDialog != nullptr && t_modalDialog->m_hWnd != nullptr) {
        MSG *msg = reinterpret_cast<MSG *>(lp);
        HWND dlg = t_modalDialog->m_hWnd;
        if (msg != nullptr && (msg->hwnd == dlg || ::IsChild(dlg, msg->hwnd))) {
            try {
                for (HWND h = msg->hwnd; h != nullptr; h = ::GetParent(h)) {
                    CWnd *w = CWnd::FromHandlePermanent(h);
                    if (w != nullptr && w->PreTranslateMessage(msg)) return 1;
                    if (h == dlg) break;
                }
            } catch (...) {
                KsReportCaughtException("PreTranslateMessage");
            }
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) return RunInitDialog();
    // Destroyed without EndDialog (DestroyWindow from a host's timer or help
    // callback): the owner is enabled before this window goes, so that the
    // system hands activation back to it as EndDialog would.
    if (msg == WM_DESTROY) ReEnableOwner();
    return CWnd::WindowProc(msg, wp, lp);
}

void CDialog::ReEnableOwner() {
    if (m_bOwnerWasEnabled && ::IsWindow(m_hOwner) && !::IsWindowEnabled(m_hOwner)) ::EnableWindow(m_hOwner, TRUE);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange *) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
    if (m_hWnd == nullptr) return;
    m_bEndCalled = true;
    ::EndDialog(m_hWnd, result);
}
