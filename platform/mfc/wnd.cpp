// wnd.cpp - CWnd binding, dispatch, reflection and the thin wrappers.
#include "wnd.h"

#include "caught_exceptions.h"
#include "module_state.h"
#include "subclass_chain.h"

#include <memory>
#include <new>
#include <unordered_map>

namespace {

// Subclass id of bound objects.
constexpr UINT_PTR kBoundSubclassId = 0x4B5357u;  // "KSW"

// Temporary wrappers: one per window and thread, kept in a table of the
// thread and never attached to the window itself (no subclass, no
// property), so a host's window carries nothing of the library once a call
// returns. The outermost call scope deletes them (CWnd::DeleteTempMap).
struct TempTable {
    // FromHandle can leave a null entry here when the wrapper's allocation fails after the key was
    // inserted, so a later lookup of that window finds the slot empty and tries again.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> byWindow;
};
// Null until FromHandle first needs a temporary, and null again after DeleteTempMap.
thread_local TempTable *t_temps = nullptr;

// When the table cannot grow (out of memory): a small ring per thread,
// never destroyed (a temporary owns nothing), valid until several further
// lookups.
constexpr int kTempRingSize = 16;
struct TempRing {
    // Raw aligned bytes, so no CWnd is constructed before its slot is first used.
    alignas(CWnd) unsigned char storage[kTempRingSize][sizeof(CWnd)];
    bool built[kTempRingSize];
    int next;
};
thread_local TempRing t_ring{};

// Slots are handed out in turn, not looked up by handle. With 16 slots, next goes 14, 15, 0, so
// the 17th call overwrites the handle in the wrapper that the first call returned. Placement new
// runs once per slot, and later turns only change m_hWnd.
CWnd *RingTemporary(HWND hwnd) {
    TempRing &r = t_ring;
    const int i = r.next;
    r.next = (r.next + 1) % kTempRingSize;
    CWnd *w = r.built[i] ? reinterpret_cast<CWnd *>(r.storage[i]) : new (r.storage[i]) CWnd();
    r.built[i] = true;
    w->m_hWnd = hwnd;
    return w;
}

// The object CreateEx / CDialog binds at the next window creation of this
// thread.
thread_local CWnd *t_pendingBind = nullptr;
// Travels with t_pendingBind and is copied to m_bOwnsWindow once the bind has succeeded.
thread_local bool t_pendingOwns = false;

}  // namespace

// Binds the pending object from the CBT hook (a friend, so it may call Bind).
struct CWndBinding {
    static void BindPending(HWND hwnd) {
        CWnd *w = t_pendingBind;
        // Cleared before binding, so windows created later in the same hook scope, such as the
        // children of a dialog, are not bound to the same object.
        t_pendingBind = nullptr;
        if (w != nullptr && w->Bind(hwnd, true)) w->m_bOwnsWindow = t_pendingOwns;
    }
};

namespace {

// Windows calls this with the new handle in wp before the window gets its first message, which is
// why a subclass set here sees WM_NCCREATE. The next hook's result is passed on, since a nonzero
// answer would cancel the creation.
LRESULT CALLBACK CreateHookProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND && t_pendingBind != nullptr) CWndBinding::BindPending(reinterpret_cast<HWND>(wp));
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

// The pending pair of an enclosing scope is saved first, so hook scopes can nest. The hook covers
// the calling thread only, matching the thread_local pending object.
CWndCreateHook::CWndCreateHook(CWnd *wnd, bool owns) : previous_(t_pendingBind), previousOwns_(t_pendingOwns) {
    t_pendingBind = wnd;
    t_pendingOwns = owns;
    hook_ = SetWindowsHookExW(WH_CBT, &CreateHookProc, nullptr, GetCurrentThreadId());
}

CWndCreateHook::~CWndCreateHook() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    // A creation nested in another (a control made during WM_INITDIALOG)
    // leaves the outer one's pending object as it was.
    t_pendingBind = previous_ != nullptr && previous_->m_hWnd == nullptr ? previous_ : nullptr;
    t_pendingOwns = previousOwns_;
}

// ---- Binding ---------------------------------------------------------------

CWnd::CWnd() = default;

// Returning early for temporaries is what lets DeleteTempMap delete wrappers without touching the
// windows they name. The handle and the ownership flag are copied first because Unbind clears
// both. Unsubclassing before DestroyWindow keeps the teardown messages away from an object whose
// derived parts are already gone.
CWnd::~CWnd() {
    if (m_hWnd == nullptr || m_bTemporary) return;
    HWND h = m_hWnd;
    const bool owns = m_bOwnsWindow;
    m_bRoute = false;  // stop dispatch, then unsubclass, then destroy
    Unbind();
    if (owns && ::IsWindow(h)) ::DestroyWindow(h);
}

BOOL CWnd::Bind(HWND hwnd, bool route) {
    if (hwnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hwnd) != nullptr) return FALSE;
    if (!KsSetWindowSubclass(hwnd, &CWnd::SubclassProc, kBoundSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        return FALSE;
    }
    m_hWnd = hwnd;
    m_bRoute = route;
    return TRUE;
}

void CWnd::Unbind() {
    if (m_hWnd != nullptr) KsRemoveWindowSubclass(m_hWnd, &CWnd::SubclassProc, kBoundSubclassId);
    m_hWnd = nullptr;
    m_bRoute = false;
    m_bOwnsWindow = false;
}

CWnd *CWnd::FromHandlePermanent(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    DWORD_PTR ref = 0;
    if (KsGetWindowSubclass(hwnd, &CWnd::SubclassProc, kBoundSubclassId, &ref) && ref != 0) {
        return reinterpret_cast<CWnd *>(ref);
    }
    return nullptr;
}

// A bound object takes precedence over a temporary. The table gives the same wrapper for the same
// window until DeleteTempMap runs; running out of memory switches to the ring instead of letting
// the exception out.
CWnd *CWnd::FromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    if (CWnd *bound = FromHandlePermanent(hwnd)) return bound;
    try {
        if (t_temps == nullptr) t_temps = new TempTable();
        // operator[] inserts an empty entry for a new window, and the null test below fills it.
        std::unique_ptr<CWnd> &slot = t_temps->byWindow[hwnd];
        if (slot == nullptr) {
            slot.reset(new CWnd());
            slot->m_hWnd = hwnd;
            slot->m_bTemporary = true;
        }
        return slot.get();
    } catch (const std::bad_alloc &) {
        CWnd *ring = RingTemporary(hwnd);
        // Set here because the flag is private and RingTemporary is not a member of CWnd.
        ring->m_bTemporary = true;
        return ring;
    }
}

void CWnd::DeleteTempMap() {
    delete t_temps;
    t_temps = nullptr;
}

BOOL CWnd::BindToDlgItem(CWnd *parent, int id) {
    return SubclassDlgItem(static_cast<UINT>(id), parent);
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd *parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    // A missing item gives a null handle, which Bind turns into FALSE.
    return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

BOOL CWnd::SubclassWindow(HWND hwnd) { return Bind(hwnd, true); }

// The window lives on without the object. Unbind also drops ownership, so the destructor will not
// destroy a window released this way, even one made by CreateEx.
HWND CWnd::UnsubclassWindow() {
    HWND h = m_hWnd;
    Unbind();
    return h;
}

// With routing off, SubclassProc passes messages straight on, but it still unbinds the object at
// WM_NCDESTROY.
BOOL CWnd::Attach(HWND hwnd) { return Bind(hwnd, false); }

HWND CWnd::Detach() { return UnsubclassWindow(); }

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR cls, LPCWSTR text, DWORD style, const RECT &rc, CWnd *parent,
                    UINT id, LPVOID param) {
    if (m_hWnd != nullptr) return FALSE;
    HWND created = nullptr;
    {
        // The inner block removes the hook as soon as creation ends, so the checks below run with
        // the pending state restored.
        CWndCreateHook hook(this, true);
        if (!hook.Ok()) return FALSE;
        // CreateWindowExW takes a child's control id through the menu argument. For a window
        // without WS_CHILD the id is ignored and no menu is given.
        HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
        created = ::CreateWindowExW(exStyle, cls, text, style, rc.left, rc.top, rc.right - rc.left,
                                    rc.bottom - rc.top, parent != nullptr ? parent->m_hWnd : nullptr, menu,
                                    AfxGetInstanceHandle(), param);
    }
    if (created == nullptr) {
        // Creation failed after binding: WM_NCDESTROY has unbound already.
        m_hWnd = nullptr;
        return FALSE;
    }
    if (m_hWnd == nullptr) {  // the hook did not see it (should not happen): bind now
        if (!Bind(created, true)) {
            ::DestroyWindow(created);
            return FALSE;
        }
        // Ownership is normally set by BindPending, which did not run on this path.
        m_bOwnsWindow = true;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    // A bound object is unbound at WM_NCDESTROY; a temporary stays in its
    // table until the call scope ends.
    return ::DestroyWindow(m_hWnd);
}

// ---- Dispatch --------------------------------------------------------------

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    CWnd *self = reinterpret_cast<CWnd *>(ref);
    if (self == nullptr || !self->m_bRoute) {
        if (msg == WM_NCDESTROY && self != nullptr) {
            const LRESULT r = KsDefSubclassProc(hwnd, msg, wp, lp);
            self->Unbind();
            self->PostNcDestroy();
            return r;
        }
        return KsDefSubclassProc(hwnd, msg, wp, lp);
    }
    MSG current{hwnd, msg, wp, lp, 0, {0, 0}};
    const MSG *saved = self->m_pCurrentMsg;
    self->m_pCurrentMsg = &current;
    LRESULT result = 0;
    try {
        result = self->WindowProc(msg, wp, lp);
    } catch (...) {
        // A handler failed: let the window's own procedure answer instead.
        KsReportCaughtException("a message handler");
        result = KsDefSubclassProc(hwnd, msg, wp, lp);
    }
    self->m_pCurrentMsg = saved;
    if (msg == WM_NCDESTROY) {
        self->Unbind();
        self->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::Default() {
    if (m_pCurrentMsg == nullptr || m_hWnd == nullptr) return 0;
    const MSG &m = *m_pCurrentMsg;
    return KsDefSubclassProc(m.hwnd, m.message, m.wParam, m.lParam);
}

const AFX_MSGMAP *CWnd::GetThisMessageMap() {
    // Holds only the terminator, so a walk up the chain ends here, where the base function is null
    // too.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP *CWnd::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT *result) {
    for (const AFX_MSGMAP *map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e->pfn != nullptr; ++e) {
            // Requiring a zero code and id keeps command and notification entries out of this
            // walk; DispatchCommand serves those.
            if (e->nMessage == msg && e->nCode == 0 && e->nID == 0) {
                LRESULT r = 0;
                // A thunk that returns FALSE does not stop the search: later entries and then the
                // base maps are still tried, and *result stays untouched.
                if (e->pfn(this, wp, lp, &r)) {
                    *result = r;
                    return TRUE;
                }
            }
        }
    }
    return FALSE;
}

BOOL CWnd::DispatchCommand(UINT msg, UINT code, UINT id, WPARAM wp, LPARAM lp, LRESULT *result) {
    // Reflected values lie at 0xBC00 and above: WM_COMMAND (0x0111) becomes 0xBD11 and WM_NOTIFY
    // (0x004E) becomes 0xBC4E.
    const bool reflected = msg >= WM_REFLECT_BASE;
    for (const AFX_MSGMAP *map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e->pfn != nullptr; ++e) {
            if (e->nMessage != msg || e->nCode != code) continue;
            // The range includes both ends: an entry for 100 to 105 takes 105 but not 106. A
            // reflected message is already at the control it concerns, so its id is not compared.
            if (!reflected && (id < e->nID || id > e->nLastID)) continue;
            LRESULT r = 0;
            if (e->pfn(this, wp, lp, &r)) {
                *result = r;
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CWnd::ReflectToChild(HWND child, UINT msg, WPARAM wp, LPARAM lp, LRESULT *result) {
    CWnd *w = FromHandlePermanent(child);
    // Children that are unbound, or bound by Attach without routing, are left to the parent.
    if (w == nullptr || !w->m_bRoute) return FALSE;
    try {
        return w->OnChildNotify(msg, wp, lp, result);
    } catch (...) {
        KsReportCaughtException("a reflected notification");
        // Caught here rather than in SubclassProc, so that after a failing child handler the
        // parent's own map still gets its turn.
        return FALSE;
    }
}

BOOL CWnd::OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT *result) {
    if (msg == WM_COMMAND) return DispatchCommand(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wp), 0, wp, lp, result);
    if (msg == WM_NOTIFY) {
        const NMHDR *nm = reinterpret_cast<const NMHDR *>(lp);
        return DispatchCommand(WM_REFLECT_BASE + WM_NOTIFY, nm->code, 0, wp, lp, result);
    }
    return OnWndMsg(WM_REFLECT_BASE + msg, wp, lp, result);
}

BOOL CWnd::OnCommand(WPARAM wp, LPARAM lp) {
    LRESULT r = 0;
    HWND child = reinterpret_cast<HWND>(lp);
    if (child != nullptr && ReflectToChild(child, WM_COMMAND, wp, lp, &r)) return TRUE;
    if (OnControlNotification(WM_COMMAND, HIWORD(wp), LOWORD(wp), lp, &r)) return TRUE;
    return DispatchCommand(WM_COMMAND, HIWORD(wp), LOWORD(wp), wp, lp, &r);
}

BOOL CWnd::OnNotify(WPARAM wp, LPARAM lp, LRESULT *result) {
    const NMHDR *nm = reinterpret_cast<const NMHDR *>(lp);
    if (nm == nullptr) return FALSE;
    if (nm->hwndFrom != nullptr && ReflectToChild(nm->hwndFrom, WM_NOTIFY, wp, lp, result)) return TRUE;
    if (OnControlNotification(WM_NOTIFY, nm->code, static_cast<UINT>(nm->idFrom), lp, result)) return TRUE;
    return DispatchCommand(WM_NOTIFY, nm->code, static_cast<UINT>(nm->idFrom), wp, lp, result);
}

BOOL CWnd::OnControlNotification(UINT, UINT, UINT, LPARAM, LRESULT *) { return FALSE; }

BOOL CWnd::PreTranslateMessage(MSG *) { return FALSE; }

// The order is the child's object, then the command or notification maps, then plain map entries,
// then Default(). A command or notification that nobody handled still passes through OnWndMsg.
LRESULT CWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    switch (msg) {
    case WM_COMMAND:
        if (OnCommand(wp, lp)) return 0;
        break;
    case WM_NOTIFY:
        if (OnNotify(wp, lp, &result)) return result;
        break;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *di = reinterpret_cast<const DRAWITEMSTRUCT *>(lp);
        // For menu items hwndItem holds a menu handle, not a window, so those are not reflected.
        if (di != nullptr && di->CtlType != ODT_MENU && ReflectToChild(di->hwndItem, msg, wp, lp, &result)) return result;
        break;
    }
    case WM_MEASUREITEM: {
        const MEASUREITEMSTRUCT *mi = reinterpret_cast<const MEASUREITEMSTRUCT *>(lp);
        // This structure carries no window handle, so the control is found through its id.
        if (mi != nullptr && mi->CtlType != ODT_MENU &&
            ReflectToChild(::GetDlgItem(m_hWnd, static_cast<int>(mi->CtlID)), msg, wp, lp, &result)) {
            return result;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
        if (ReflectToChild(reinterpret_cast<HWND>(lp), msg, wp, lp, &result)) return result;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // lp is zero when the window's own scroll bars send the message, and then there is no
        // child to ask.
        if (lp != 0 && ReflectToChild(reinterpret_cast<HWND>(lp), msg, wp, lp, &result)) return result;
        break;
    default:
        break;
    }
    if (OnWndMsg(msg, wp, lp, &result)) return result;
    return Default();
}

// ---- Wrappers --------------------------------------------------------------

void CWnd::GetWindowText(CString &text) const {
    const int n = ::GetWindowTextLengthW(m_hWnd);
    if (n <= 0) {
        text.Empty();
        return;
    }
    // One extra character for the terminator. The reported length may exceed the real one, so the
    // buffer is cut to the count actually copied.
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    const int got = ::GetWindowTextW(m_hWnd, &buf[0], n + 1);
    buf.resize(got > 0 ? static_cast<size_t>(got) : 0);
    text = CString(buf);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    const DWORD old = GetExStyle();
    const DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(now));
    if (swpFlags != 0) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | swpFlags);
    }
    return TRUE;
}

void CWnd::CenterWindow(CWnd *alternate) {
    RECT me;
    ::GetWindowRect(m_hWnd, &me);
    HWND over = alternate != nullptr ? alternate->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child window has no owner, so its parent takes that place.
    if (over == nullptr && (GetStyle() & WS_CHILD)) over = ::GetParent(m_hWnd);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoW(::MonitorFromWindow(over != nullptr ? over : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    RECT target = mi.rcWork;
    // A hidden or minimised window has no useful position, so the work area stays the target.
    if (over != nullptr && ::IsWindowVisible(over) && !::IsIconic(over)) ::GetWindowRect(over, &target);
    const int w = me.right - me.left, h = me.bottom - me.top;
    // With a target from 100 to 900 and a width of 300, x is (1000 - 300) / 2 = 350, which puts
    // both centres at 500.
    int x = (target.left + target.right - w) / 2;
    int y = (target.top + target.bottom - h) / 2;
    // Right and bottom are limited before left and top, so a window larger than the work area
    // keeps its top left corner visible. At width 1200 on an area from 0 to 1000, x goes from -100
    // to -200 and then to 0.
    if (x + w > mi.rcWork.right) x = mi.rcWork.right - w;
    if (y + h > mi.rcWork.bottom) y = mi.rcWork.bottom - h;
    if (x < mi.rcWork.left) x = mi.rcWork.left;
    if (y < mi.rcWork.top) y = mi.rcWork.top;
    // The sums above are in screen coordinates, but SetWindowPos places a child relative to its
    // parent's client area.
    if (GetStyle() & WS_CHILD) {
        POINT p{x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Device contexts (dc.h) that need CWnd ----------------------------------

CPaintDC::CPaintDC(CWnd *wnd) : CPaintDC(wnd != nullptr ? wnd->m_hWnd : nullptr) {}
// The handle is kept because EndPaint needs the same window and m_ps again.
CPaintDC::CPaintDC(HWND wnd) : hwnd_(wnd) { m_hDC = ::BeginPaint(wnd, &m_ps); }
CPaintDC::~CPaintDC() { ::EndPaint(hwnd_, &m_ps); }
CClientDC::CClientDC(CWnd *wnd) : CClientDC(wnd != nullptr ? wnd->m_hWnd : nullptr) {}
// A null window gives the device context of the whole screen.
CClientDC::CClientDC(HWND wnd) : hwnd_(wnd) { m_hDC = ::GetDC(wnd); }
CClientDC::~CClientDC() {
    if (m_hDC != nullptr) ::ReleaseDC(hwnd_, m_hDC);
}
