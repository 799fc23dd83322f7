// wnd.h - CWnd: a C++ object bound to one window.
//
// Binding: an object is bound to its HWND by a comctl32 subclass
// (SetWindowSubclass), either at creation (CreateEx installs a CBT hook so
// the object sees WM_NCCREATE onwards), by subclassing an existing window
// (SubclassWindow, SubclassDlgItem, BindToDlgItem) or by Attach (bound for
// FromHandle, messages not routed). Windows the library does not own (a
// host's owner window above all) are never bound: FromHandle wraps them in
// a temporary held in a per-thread table, not on the window. The subclass's reference data is the
// object, so FromHandle needs no table. Every message of a routed window
// goes to WindowProc, which dispatches through the message map chain (the
// class's entries, then its base's) and hands the rest to Default(), the
// next procedure of the chain. No exception leaves a window procedure.
//
// Notifications of a child (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
// WM_MEASUREITEM, WM_CTLCOLOR*, WM_HSCROLL/WM_VSCROLL from a control) are
// first offered to the child's own object as WM_REFLECT_BASE + message
// (OnChildNotify); when the child handles them the parent's map does not
// see them.
//
// Teardown: at WM_NCDESTROY the object is unbound (m_hWnd null) and then
// PostNcDestroy runs. The destructor stops dispatch, removes the subclass
// and destroys the window only when this object created it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "afx_types.h"
#include "cstring.h"
#include "dc.h"

class CWnd;
class CScrollBar;

// ---- Message maps ----------------------------------------------------------

// One generated function per entry: calls the handler with the message's
// parameters; returns TRUE when the message counts as handled, with the
// window procedure's result in *result.
using AFX_PMSGTHUNK = BOOL (*)(CWnd *self, WPARAM wp, LPARAM lp, LRESULT *result);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message (WM_COMMAND / WM_NOTIFY use nCode and the id range)
    UINT nCode;     // control notification code, or 0
    UINT nID;       // first control id, or 0
    UINT nLastID;   // last control id of the range
    AFX_PMSGTHUNK pfn;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP *(*pfnGetBaseMap)();  // null for CWnd's own map
    const AFX_MSGMAP_ENTRY *lpEntries;
};

// Messages reflected to a child's object are dispatched as this plus the
// original message.
#define WM_REFLECT_BASE 0xBC00

// ---- CWnd ------------------------------------------------------------------

class CWnd {
public:
    HWND m_hWnd = nullptr;

    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The object bound to `hwnd`; otherwise a temporary wrapper of this
    // thread (the same one for the same window) that is never attached to
    // the window and lives until DeleteTempMap. Null for null.
    static CWnd *FromHandle(HWND hwnd);
    // Deletes this thread's temporary wrappers. The outermost call scope
    // of the library (AFX_MANAGE_STATE) calls it, so no pointer that
    // FromHandle gave may be kept past the call that got it.
    static void DeleteTempMap();
    // Only a bound object, else null.
    static CWnd *FromHandlePermanent(HWND hwnd);

    // Binds this object to dialog item `id` of `parent`. The default
    // subclasses the item; controls that replace a placeholder override it
    // to create themselves at the placeholder's rectangle with its id.
    virtual BOOL BindToDlgItem(CWnd *parent, int id);
    BOOL SubclassDlgItem(UINT id, CWnd *parent);
    // FALSE when this object is bound already, the window is bound to
    // another object, or belongs to another thread.
    BOOL SubclassWindow(HWND hwnd);
    HWND UnsubclassWindow();
    // Bound for FromHandle, messages not routed.
    BOOL Attach(HWND hwnd);
    HWND Detach();

    // Creates a window of a registered class bound to this object from its
    // first message on; this object owns it (destroyed with the object).
    BOOL CreateEx(DWORD exStyle, LPCWSTR cls, LPCWSTR text, DWORD style, const RECT &rc, CWnd *parent,
                  UINT id, LPVOID param = nullptr);
    BOOL DestroyWindow();

    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // The next procedure in the chain for the message being handled.
    LRESULT Default();
    virtual const AFX_MSGMAP *GetMessageMap() const;
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);
    virtual BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT *result);
    // A child's WM_COMMAND or WM_NOTIFY (`code`, `id`), offered after the
    // child's own object and before the message map, to a window that
    // routes its controls by a table of its own. TRUE when handled (*result
    // is then the answer).
    virtual BOOL OnControlNotification(UINT msg, UINT code, UINT id, LPARAM lp, LRESULT *result);
    // A notification of this window sent to its parent, offered first to
    // this object. TRUE when handled (*result is then the answer).
    virtual BOOL OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT *result);
    // Called by the modal loop of CDialog for every message of the dialog's
    // windows before it is dispatched; TRUE swallows it.
    virtual BOOL PreTranslateMessage(MSG *msg);
    // After WM_NCDESTROY, when the object is unbound.
    virtual void PostNcDestroy() {}

    // Walks this object's map chain for a plain message (not WM_COMMAND or
    // WM_NOTIFY). TRUE when an entry handled it.
    BOOL OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT *result);

    // ---- Thin wrappers ----
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessageW(m_hWnd, msg, wp, lp); }
    BOOL PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::PostMessageW(m_hWnd, msg, wp, lp); }
    CWnd *GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    HWND GetDlgItemHwnd(int id) const { return ::GetDlgItem(m_hWnd, id); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd *GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd *GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    BOOL IsWindow() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    void SetWindowText(const wchar_t *text) { ::SetWindowTextW(m_hWnd, text); }
    void GetWindowText(CString &text) const;
    CString GetWindowText() const { CString s; GetWindowText(s); return s; }
    void SetDlgItemText(int id, const wchar_t *text) { ::SetDlgItemTextW(m_hWnd, id, text); }
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    void GetWindowRect(LPRECT rc) const { ::GetWindowRect(m_hWnd, rc); }
    void GetClientRect(LPRECT rc) const { ::GetClientRect(m_hWnd, rc); }
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT rc) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rc), 2); }
    void MapWindowPoints(CWnd *to, LPRECT rc) const {
        ::MapWindowPoints(m_hWnd, to != nullptr ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rc), 2);
    }
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
    void MoveWindow(const RECT &rc, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, repaint);
    }
    BOOL SetWindowPos(const CWnd *after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after != nullptr ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
    }
    void InvalidateRect(const RECT *rc, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rc, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(const RECT *rc = nullptr, HRGN rgn = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, rc, rgn, flags);
    }
    CWnd *SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd *GetFocus() { return FromHandle(::GetFocus()); }
    CWnd *SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
    // Removes then adds style bits; with `swpFlags`, applies the frame change.
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    // Centres over the owner (or `alternate`), kept on the work area.
    void CenterWindow(CWnd *alternate = nullptr);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    CWnd *GetNextDlgTabItem(CWnd *ctl, BOOL previous = FALSE) const {
        return FromHandle(::GetNextDlgTabItem(m_hWnd, ctl != nullptr ? ctl->m_hWnd : nullptr, previous));
    }

protected:
    static const AFX_MSGMAP *GetThisMessageMap();
    // Dispatches WM_COMMAND / WM_NOTIFY entries of this object's map chain
    // with message `msg` (WM_COMMAND, WM_NOTIFY or their reflected values).
    BOOL DispatchCommand(UINT msg, UINT code, UINT id, WPARAM wp, LPARAM lp, LRESULT *result);
    // Offers a child's notification to the child's object.
    static BOOL ReflectToChild(HWND child, UINT msg, WPARAM wp, LPARAM lp, LRESULT *result);

    // Set when this object created the window (CreateEx): the destructor
    // destroys it.
    bool m_bOwnsWindow = false;

private:
    friend class CDialog;
    friend struct CWndBinding;
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    BOOL Bind(HWND hwnd, bool route);
    void Unbind();

    bool m_bRoute = false;          // messages go to WindowProc
    bool m_bTemporary = false;      // a FromHandle wrapper
    const MSG *m_pCurrentMsg = nullptr;
};

// Installs a CBT hook for one scope: the next window created on this thread
// is bound to `wnd` (routed) from its first message; `owns` makes `wnd`
// destroy it. Used by CreateEx and CDialog::DoModal.
class CWndCreateHook {
public:
    CWndCreateHook(CWnd *wnd, bool owns);
    ~CWndCreateHook();
    CWndCreateHook(const CWndCreateHook &) = delete;
    CWndCreateHook &operator=(const CWndCreateHook &) = delete;
    bool Ok() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
    CWnd *previous_;
    bool previousOwns_;
};

// A control notification source for ON_WM_HSCROLL / ON_WM_VSCROLL handlers.
class CScrollBar : public CWnd {};

#include "msgmap.h"
