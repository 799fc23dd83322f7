// msgmap.h - the message map macros and the typed handler thunks.
//
//   class CMyDlg : public CDialog { ... DECLARE_MESSAGE_MAP() };
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_BN_CLICKED(IDC_X, &CMyDlg::OnX)          // void ()
//       ON_NOTIFY(1, IDC_Y, &CMyDlg::OnY)           // void (NMHDR*, LRESULT*)
//       ON_MESSAGE(WM_APP, &CMyDlg::OnApp)          // LRESULT (WPARAM, LPARAM)
//       ON_WM_HSCROLL()                             // void OnHScroll(UINT, UINT, CScrollBar*)
//   END_MESSAGE_MAP()
//
// Each entry stores a function generated from the handler's member pointer
// (a template argument), so a handler of the wrong signature does not
// compile and no member pointer is ever cast. Dispatch takes the first
// matching entry of the class, then of its base (GetMessageMap chain).
#pragma once

#include "wnd.h"

namespace afx_detail {

// Splits a member function pointer type to name its class. The primary template has no body, so a
// handler that is not a plain member function, such as a const or noexcept one, fails to compile.
template <class>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
// This is the class that declares the handler. For an inherited handler that is the base, even
// when the pointer is written with the derived class's name.
template <auto F>
using ClassOf = typename MemberClass<decltype(F)>::type;
// The cast is not checked at run time: w must be an object of the class whose map holds the entry.
// A handler class not derived from CWnd is rejected by the compiler.
template <auto F>
ClassOf<F> *Self(CWnd *w) {
    return static_cast<ClassOf<F> *>(w);
}
// No coordinate conversion happens here: button and move messages carry client coordinates, wheel
// and context menu messages carry screen coordinates.
inline CPoint PointOf(LPARAM lp) { return CPoint(lp); }

// void ()
template <auto F>
BOOL Cmd(CWnd *w, WPARAM, LPARAM, LRESULT *) {
    (Self<F>(w)->*F)();
    // The thunk's return value says whether the message was handled. *r is not written, so the
    // caller's initial value stands.
    return TRUE;
}
// BOOL (): handled when the handler says so
template <auto F>
BOOL CmdEx(CWnd *w, WPARAM, LPARAM, LRESULT *) {
    // FALSE from the handler reports the notification as not handled; *r stays untouched here too.
    return (Self<F>(w)->*F)();
}
// void (UINT id)
template <auto F>
BOOL CmdRange(CWnd *w, WPARAM wp, LPARAM, LRESULT *) {
    (Self<F>(w)->*F)(LOWORD(wp));
    // The low word of wp is the command id and the high word the notification code, which is
    // dropped. The id lets one handler tell the members of its range apart.
    return TRUE;
}
// void (NMHDR*, LRESULT*)
template <auto F>
BOOL Notify(CWnd *w, WPARAM, LPARAM lp, LRESULT *r) {
    (Self<F>(w)->*F)(reinterpret_cast<NMHDR *>(lp), r);
    // Nothing here sets *r: a handler whose notification needs an answer must write it through the
    // pointer.
    return TRUE;
}
// BOOL (NMHDR*, LRESULT*)
template <auto F>
BOOL NotifyEx(CWnd *w, WPARAM, LPARAM lp, LRESULT *r) {
    // Two separate answers: the return value says whether the notification was handled, *r is the
    // result for the control that sent it.
    return (Self<F>(w)->*F)(reinterpret_cast<NMHDR *>(lp), r);
}
// LRESULT (WPARAM, LPARAM)
template <auto F>
BOOL Message(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    *r = (Self<F>(w)->*F)(wp, lp);
    // The handler's return value is the message result, so returning 0 does not decline the
    // message.
    return TRUE;
}
// void (UINT code, UINT pos, CScrollBar*)
template <auto F>
BOOL Scroll(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    (Self<F>(w)->*F)(LOWORD(wp), HIWORD(wp), static_cast<CScrollBar *>(CWnd::FromHandle(reinterpret_cast<HWND>(lp))));
    *r = 0;
    // The position has only 16 bits: 70000 arrives as 4464, so long ranges need GetScrollInfo. lp
    // is null when the window's own scroll bar sent the message.
    return TRUE;
}
// void (UINT flags, CPoint)
template <auto F>
BOOL Mouse(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    (Self<F>(w)->*F)(static_cast<UINT>(wp), PointOf(lp));
    *r = 0;
    return TRUE;
}
// BOOL (UINT flags, short delta, CPoint screen)
template <auto F>
BOOL MouseWheel(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    *r = (Self<F>(w)->*F)(LOWORD(wp), static_cast<short>(HIWORD(wp)), PointOf(lp));
    // The high word must go through short to keep its sign: 0xFF88 is a delta of -120, not 65416.
    // A FALSE from the handler becomes the result, but the message still counts as handled.
    return TRUE;
}
// void (UINT ch, UINT repeat, UINT flags)
template <auto F>
BOOL Key(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    (Self<F>(w)->*F)(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
    *r = 0;
    // For WM_KEYDOWN and WM_KEYUP the first argument is a virtual key code, for WM_CHAR a
    // character code. The high word of lp holds the scan code and the key state bits.
    return TRUE;
}
// void (CWnd* other)
template <auto F>
BOOL Focus(CWnd *w, WPARAM wp, LPARAM, LRESULT *r) {
    (Self<F>(w)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(wp)));
    *r = 0;
    // For WM_SETFOCUS wp is the window that lost the focus, for WM_KILLFOCUS the one receiving it;
    // either may be null.
    return TRUE;
}
// void ()
template <auto F>
BOOL Void(CWnd *w, WPARAM, LPARAM, LRESULT *r) {
    (Self<F>(w)->*F)();
    *r = 0;
    // Unlike Cmd, this sets the result to 0. An OnPaint called from here has to validate the
    // window, as BeginPaint in CPaintDC does, or Windows keeps sending WM_PAINT.
    return TRUE;
}
// void (UINT type, int cx, int cy)
template <auto F>
BOOL Size(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    (Self<F>(w)->*F)(static_cast<UINT>(wp), static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
    *r = 0;
    // The sizes are those of the client area, not the whole window. Minimizing sends 0 by 0, so
    // layout code must cope with an empty area.
    return TRUE;
}
// void (UINT_PTR id)
template <auto F>
BOOL Timer(CWnd *w, WPARAM wp, LPARAM, LRESULT *r) {
    (Self<F>(w)->*F)(static_cast<UINT_PTR>(wp));
    *r = 0;
    // The id keeps its full pointer width, since a timer id may be larger than 32 bits on 64-bit
    // Windows.
    return TRUE;
}
// BOOL (CDC*)
template <auto F>
BOOL EraseBkgnd(CWnd *w, WPARAM wp, LPARAM, LRESULT *r) {
    // CDC does not own the handle, so leaving this scope does not release the system's DC. The
    // handler must not keep the pointer.
    CDC dc(reinterpret_cast<HDC>(wp));
    *r = (Self<F>(w)->*F)(&dc);
    // A nonzero *r tells Windows the background is erased; with 0 it stays marked for erasing.
    return TRUE;
}
// HBRUSH (CDC*, CWnd*, UINT ctlColor)
template <auto F, UINT kCtlColor>
BOOL CtlColor(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    // The thunk does not receive the message number, so the control kind is fixed as a template
    // argument. Colors the handler sets go straight to the HDC and outlast this wrapper.
    CDC dc(reinterpret_cast<HDC>(wp));
    *r = reinterpret_cast<LRESULT>((Self<F>(w)->*F)(&dc, CWnd::FromHandle(reinterpret_cast<HWND>(lp)), kCtlColor));
    // Windows uses the returned brush after the handler ends and does not free it, so the brush
    // must outlive the call and stay owned by the window's code.
    return TRUE;
}
// UINT ()
template <auto F>
BOOL GetDlgCode(CWnd *w, WPARAM, LPARAM, LRESULT *r) {
    *r = static_cast<LRESULT>((Self<F>(w)->*F)());
    // The arguments are dropped, so the handler cannot see the key message that lp may point to.
    return TRUE;
}
// BOOL (HELPINFO*)
template <auto F>
BOOL HelpInfo(CWnd *w, WPARAM, LPARAM lp, LRESULT *r) {
    *r = (Self<F>(w)->*F)(reinterpret_cast<HELPINFO *>(lp));
    return TRUE;
}
// void (CWnd*, CPoint screen)
template <auto F>
BOOL ContextMenu(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    (Self<F>(w)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(wp)), PointOf(lp));
    *r = 0;
    // A menu asked for from the keyboard comes with lp of -1, which is no real position; the
    // handler must choose one.
    return TRUE;
}
// BOOL (CWnd*, UINT hitTest, UINT message)
template <auto F>
BOOL SetCursor(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    *r = (Self<F>(w)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(wp)), LOWORD(lp), HIWORD(lp));
    // The low word of lp is the hit-test code, the high word the mouse message that caused this.
    // TRUE stops further cursor processing.
    return TRUE;
}
// void (int id, DRAWITEMSTRUCT*)
template <auto F>
BOOL DrawItem(CWnd *w, WPARAM wp, LPARAM lp, LRESULT *r) {
    (Self<F>(w)->*F)(static_cast<int>(wp), reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
    *r = TRUE;
    // wp is the control's id, or 0 when a menu item is to be drawn. The result TRUE tells Windows
    // the item was processed.
    return TRUE;
}
// void (BOOL)
template <auto F>
BOOL Enable(CWnd *w, WPARAM wp, LPARAM, LRESULT *r) {
    (Self<F>(w)->*F)(static_cast<BOOL>(wp));
    *r = 0;
    // WM_ENABLE is sent after the window's enabled state has changed, so the handler can already
    // query the new state.
    return TRUE;
}
// int (CREATESTRUCT*)
template <auto F>
BOOL Create(CWnd *w, WPARAM, LPARAM lp, LRESULT *r) {
    *r = (Self<F>(w)->*F)(reinterpret_cast<LPCREATESTRUCT>(lp));
    // A handler result of 0 lets creation go on; -1 makes Windows destroy the window and the
    // create call return null.
    return TRUE;
}

}  // namespace afx_detail

// GetThisMessageMap is static so that a derived class's map can link to it without an object, and
// protected so that the derived class can reach it. The macro ends in private, so members declared
// after it are private unless another specifier follows.
#define DECLARE_MESSAGE_MAP()                             \
protected:                                                \
    static const AFX_MSGMAP *GetThisMessageMap();         \
    const AFX_MSGMAP *GetMessageMap() const override;     \
                                                          \
private:

// Opens a function and an array that END_MESSAGE_MAP closes, so only entries may stand between
// them. As the array sits inside a member function, entries can name private handlers. ThisClass
// serves the ON_WM_ macros and may go unused.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
    const AFX_MSGMAP *theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP *theClass::GetThisMessageMap() {                            \
        using ThisClass [[maybe_unused]] = theClass;                             \
        using TheBaseClass = baseClass;                                          \
        static const AFX_MSGMAP_ENTRY entries[] = {
// The entry with a null function ends the list and keeps the array valid when a map has no other
// entries. The base is linked by function address, so its map is fetched only when asked for,
// without depending on initialization order.
#define END_MESSAGE_MAP()                                                   \
    { 0, 0, 0, 0, nullptr }                                                 \
    }                                                                       \
    ;                                                                       \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
    return &map;                                                            \
    }

// ---- Commands and notifications ----
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, (UINT)(id), (UINT)(id), &afx_detail::Cmd<fn>},
// The fields are message, code, first id, last id and thunk. Both ends belong to the range, as
// single-id entries repeat one id. The trailing comma is part of the macro, so map lines need no
// separator.
#define ON_COMMAND_RANGE(id1, id2, fn) {WM_COMMAND, 0, (UINT)(id1), (UINT)(id2), &afx_detail::CmdRange<fn>},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), &afx_detail::Cmd<fn>},
// BN_CLICKED is 0, so this makes the same entry as ON_COMMAND.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
// The casts allow negative constants in the braces, where narrowing would not compile: a code of
// -2 is stored as 0xFFFFFFFE, the unsigned form NMHDR carries.
#define ON_NOTIFY(code, id, fn) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), &afx_detail::Notify<fn>},
#define ON_NOTIFY_EX(code, id, fn) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), &afx_detail::NotifyEx<fn>},
#define ON_MESSAGE(msg, fn) {(UINT)(msg), 0, 0, 0, &afx_detail::Message<fn>},

// ---- Reflected to the control's own object ----
#define ON_CONTROL_REFLECT(code, fn) {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, &afx_detail::Cmd<fn>},
// The offset keeps a control's own notification apart from WM_COMMAND sent by its children. The
// ids are 0 because the receiver is the control itself.
#define ON_CONTROL_REFLECT_EX(code, fn) {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, &afx_detail::CmdEx<fn>},
#define ON_NOTIFY_REFLECT(code, fn) {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, &afx_detail::Notify<fn>},
#define ON_NOTIFY_REFLECT_EX(code, fn) {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, &afx_detail::NotifyEx<fn>},

// ---- Window messages (the handler has the MFC name) ----
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, &afx_detail::Create<&ThisClass::OnCreate>},
// Handler names are fixed in this group: the class must have or inherit a member of exactly this
// name and signature, and an overloaded name does not compile.
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, &afx_detail::Void<&ThisClass::OnDestroy>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, &afx_detail::Void<&ThisClass::OnPaint>},
#define ON_WM_ERASEBKGND() {WM_ERASEBKGND, 0, 0, 0, &afx_detail::EraseBkgnd<&ThisClass::OnEraseBkgnd>},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, &afx_detail::Size<&ThisClass::OnSize>},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, &afx_detail::Timer<&ThisClass::OnTimer>},
#define ON_WM_HSCROLL() {WM_HSCROLL, 0, 0, 0, &afx_detail::Scroll<&ThisClass::OnHScroll>},
#define ON_WM_VSCROLL() {WM_VSCROLL, 0, 0, 0, &afx_detail::Scroll<&ThisClass::OnVScroll>},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, &afx_detail::Mouse<&ThisClass::OnLButtonDown>},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, &afx_detail::Mouse<&ThisClass::OnLButtonUp>},
#define ON_WM_LBUTTONDBLCLK() {WM_LBUTTONDBLCLK, 0, 0, 0, &afx_detail::Mouse<&ThisClass::OnLButtonDblClk>},
#define ON_WM_RBUTTONDOWN() {WM_RBUTTONDOWN, 0, 0, 0, &afx_detail::Mouse<&ThisClass::OnRButtonDown>},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, &afx_detail::Mouse<&ThisClass::OnMouseMove>},
#define ON_WM_MOUSEWHEEL() {WM_MOUSEWHEEL, 0, 0, 0, &afx_detail::MouseWheel<&ThisClass::OnMouseWheel>},
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, &afx_detail::Key<&ThisClass::OnKeyDown>},
#define ON_WM_KEYUP() {WM_KEYUP, 0, 0, 0, &afx_detail::Key<&ThisClass::OnKeyUp>},
#define ON_WM_CHAR() {WM_CHAR, 0, 0, 0, &afx_detail::Key<&ThisClass::OnChar>},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, &afx_detail::Focus<&ThisClass::OnSetFocus>},
#define ON_WM_KILLFOCUS() {WM_KILLFOCUS, 0, 0, 0, &afx_detail::Focus<&ThisClass::OnKillFocus>},
#define ON_WM_CAPTURECHANGED() {WM_CAPTURECHANGED, 0, 0, 0, &afx_detail::Focus<&ThisClass::OnCaptureChanged>},
#define ON_WM_GETDLGCODE() {WM_GETDLGCODE, 0, 0, 0, &afx_detail::GetDlgCode<&ThisClass::OnGetDlgCode>},
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, 0, &afx_detail::HelpInfo<&ThisClass::OnHelpInfo>},
#define ON_WM_CONTEXTMENU() {WM_CONTEXTMENU, 0, 0, 0, &afx_detail::ContextMenu<&ThisClass::OnContextMenu>},
#define ON_WM_SETCURSOR() {WM_SETCURSOR, 0, 0, 0, &afx_detail::SetCursor<&ThisClass::OnSetCursor>},
#define ON_WM_DRAWITEM() {WM_DRAWITEM, 0, 0, 0, &afx_detail::DrawItem<&ThisClass::OnDrawItem>},
#define ON_WM_ENABLE() {WM_ENABLE, 0, 0, 0, &afx_detail::Enable<&ThisClass::OnEnable>},
#define ON_WM_SYSCOLORCHANGE() {WM_SYSCOLORCHANGE, 0, 0, 0, &afx_detail::Void<&ThisClass::OnSysColorChange>},
// One handler serves five messages and tells them apart by its last argument. Read-only and
// disabled edit controls arrive as CTLCOLOR_STATIC; scroll bars are not covered.
#define ON_WM_CTLCOLOR()                                                                         \
    {WM_CTLCOLORSTATIC, 0, 0, 0, &afx_detail::CtlColor<&ThisClass::OnCtlColor, CTLCOLOR_STATIC>}, \
    {WM_CTLCOLOREDIT, 0, 0, 0, &afx_detail::CtlColor<&ThisClass::OnCtlColor, CTLCOLOR_EDIT>},     \
    {WM_CTLCOLORBTN, 0, 0, 0, &afx_detail::CtlColor<&ThisClass::OnCtlColor, CTLCOLOR_BTN>},       \
    {WM_CTLCOLORLISTBOX, 0, 0, 0, &afx_detail::CtlColor<&ThisClass::OnCtlColor, CTLCOLOR_LISTBOX>}, \
    {WM_CTLCOLORDLG, 0, 0, 0, &afx_detail::CtlColor<&ThisClass::OnCtlColor, CTLCOLOR_DLG>},
