// mfc_test.cpp - the class layer: message-map chaining and dispatch,
// reflection, FromHandle and binding, CString, the report of a handler's
// exception.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "controls_test_support.h"
#include "mfc/caught_exceptions.h"
#include "mfc/cstring.h"
#include "mfc/module_state.h"
#include "mfc/msgmap.h"
#include "mfc/std_controls.h"

namespace {

// Registers the window class on the first call and hands out its name on later ones. A second
// RegisterClassW for the same name would fail, hence the flag. DefWindowProcW as the class's
// procedure fixes what the tests see when no handler answers: 0 for WM_APP messages, and a stored
// title for WM_SETTEXT.
const wchar_t *TestClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KsMfcTestWindow";
        RegisterClassW(&wc);
        registered = true;
    }
    return L"KsMfcTestWindow";
}

class CBaseWnd : public CWnd {
public:
    // The handlers of this class and of CDerivedWnd append here, so comparing the whole vector
    // checks both the order of the calls and that no unexpected handler ran.
    std::vector<std::string> calls;
    void OnFive() { calls.push_back("base5"); }
    void OnSeven() { calls.push_back("base7"); }
    // Answers wParam + 1, so a caller can tell the handler's result from DefWindowProc's 0: 41
    // sent gives 42.
    LRESULT OnApp(WPARAM wp, LPARAM) { calls.push_back("app"); return static_cast<LRESULT>(wp) + 1; }
    // A notify handler returns its answer through r; 42 arriving at the sender shows that the
    // value was carried back.
    void OnNote(NMHDR *nm, LRESULT *r) { calls.push_back("note" + std::to_string(nm->idFrom)); *r = 42; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_BN_CLICKED(5, &CBaseWnd::OnFive)
    ON_BN_CLICKED(7, &CBaseWnd::OnSeven)
    ON_MESSAGE(WM_APP, &CBaseWnd::OnApp)
    ON_NOTIFY(1, 8, &CBaseWnd::OnNote)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    void OnFiveDerived() { calls.push_back("derived5"); }
    void OnRange(UINT id) { calls.push_back("range" + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};
// Id 5 is in both maps and must be answered here. Id 7, WM_APP and the notification have no entry
// in this map, so they are found through CBaseWnd, named as the next map to search.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_BN_CLICKED(5, &CDerivedWnd::OnFiveDerived)
    ON_COMMAND_RANGE(100, 110, &CDerivedWnd::OnRange)
END_MESSAGE_MAP()

// A child that handles its own click (reflected) and lets its notify code 2
// through to the parent.
class CReflectingButton : public CButton {
public:
    int clicks = 0, notes = 0;
    void OnClickedSelf() { ++clicks; }
    // FALSE means the notification is not finished, so the parent's map is searched as well; TRUE
    // would end it at the child.
    BOOL OnNoteSelf(NMHDR *, LRESULT *) { ++notes; return FALSE; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &CReflectingButton::OnClickedSelf)
    ON_NOTIFY_REFLECT_EX(2, &CReflectingButton::OnNoteSelf)
END_MESSAGE_MAP()

class CNotedParent : public CWnd {
public:
    int clicks = 0, notes = 0;
    void OnChildClicked() { ++clicks; }
    // The 9 marks the answer as the parent's, since the child's handler leaves the result alone.
    void OnChildNote(NMHDR *, LRESULT *r) { ++notes; *r = 9; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotedParent, CWnd)
    ON_BN_CLICKED(20, &CNotedParent::OnChildClicked)
    ON_NOTIFY(2, 20, &CNotedParent::OnChildNote)
END_MESSAGE_MAP()

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// Handlers that fail: WM_APP + 1 with a logic error, WM_APP + 2 out of memory.
class CThrowingWnd : public CWnd {
public:
    LRESULT OnLogicError(WPARAM, LPARAM) { throw std::logic_error("test handler"); }
    LRESULT OnOutOfMemory(WPARAM, LPARAM) { throw std::bad_alloc(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
    ON_MESSAGE(WM_APP + 1, &CThrowingWnd::OnLogicError)
    ON_MESSAGE(WM_APP + 2, &CThrowingWnd::OnOutOfMemory)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesComeFirstAndTheBaseChainAnswersTheRest) {
    CDerivedWnd w;
    ASSERT_TRUE(w.CreateEx(0, TestClass(), L"", WS_POPUP, Rect(0, 0, 50, 50), nullptr, 0));
    // SendMessage returns after the handler has run, so the log grows in the order of these lines.
    // The id is in the low word and the notification code in the high word; BN_CLICKED is 0, the
    // same code as in the range messages below.
    w.SendMessage(WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), 0);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(104, 0), 0);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(111, 0), 0);                 // outside every range
    w.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_DOUBLECLICKED), 0);    // other code: no entry
    EXPECT_EQ(w.SendMessage(WM_APP, 41, 0), 42);
    // A notification with code 1 from id 8, matching the base map's entry; the null window handle
    // means there is no child object to ask first.
    NMHDR nm{nullptr, 8, 1};
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&nm)), 42);
    nm.code = 4;  // no entry for code 4
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&nm)), 0);
    // Five entries for eight messages: id 111, the double click and notify code 4 leave no trace.
    const std::vector<std::string> expected{"derived5", "base7", "range104", "app", "note8"};
    EXPECT_EQ(w.calls, expected);
    // Unhandled messages reach the window's own procedure.
    w.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"kept"));
    EXPECT_EQ(w.GetWindowText(), L"kept");
}

TEST(MessageMap, ReflectedNotificationsReachTheChildFirst) {
    CNotedParent parent;
    ASSERT_TRUE(parent.CreateEx(0, TestClass(), L"", WS_POPUP, Rect(0, 0, 100, 100), nullptr, 0));
    // For a child window the menu argument carries the control id, here the 20 that the parent's
    // map entries name.
    HWND button = CreateWindowExW(0, L"Button", L"b", WS_CHILD | BS_PUSHBUTTON, 0, 0, 20, 20, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(20), GetModuleHandleW(nullptr), nullptr);
    // Declared after parent, so it is destroyed first, while the parent window still exists.
    CReflectingButton child;
    ASSERT_TRUE(child.SubclassWindow(button));
    // Sent to the parent, as a real button does. The button's handle in lParam is what leads from
    // the message to the child object.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(20, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(child.clicks, 1);
    EXPECT_EQ(parent.clicks, 0);  // handled by the child's reflection
    NMHDR nm{button, 20, 2};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 20, reinterpret_cast<LPARAM>(&nm)), 9);
    EXPECT_EQ(child.notes, 1);  // _EX returned FALSE: the parent's entry ran too
    EXPECT_EQ(parent.notes, 1);
}

TEST(CaughtExceptions, AHandlersExceptionIsReportedAndTheWindowAnswersAsItsOwnProcedure) {
    CThrowingWnd w;
    ASSERT_TRUE(w.CreateEx(0, TestClass(), L"", WS_POPUP, Rect(0, 0, 50, 50), nullptr, 0));
    // The tests compare with this starting value, so reports made earlier in the same process do
    // not matter.
    const long before = KsCaughtExceptionCount();
    EXPECT_EQ(w.SendMessage(WM_APP + 1, 0, 0), 0);  // DefWindowProc's answer
    EXPECT_EQ(KsCaughtExceptionCount(), before + 1);
    // Out of memory takes the same way out as the logic error: one more report, and the default
    // answer to the sender.
    EXPECT_EQ(w.SendMessage(WM_APP + 2, 0, 0), 0);
    EXPECT_EQ(KsCaughtExceptionCount(), before + 2);
    EXPECT_TRUE(IsWindow(w.m_hWnd));  // still bound and working
    w.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"after"));
    EXPECT_EQ(w.GetWindowText(), L"after");
}

TEST(CaughtExceptions, OnlyOutOfMemoryIsReportedAsSuch) {
    // Throws through the given callable and reports from inside the catch block.
    // KsReportCaughtException is handed just a text, so it has to look at the exception being
    // handled, which exists there and not after the block.
    const auto reportOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return KsReportCaughtException("test");
        }
        return false;
    };
    EXPECT_TRUE(reportOf([] { throw std::bad_alloc(); }));
    EXPECT_FALSE(reportOf([] { throw std::runtime_error("effect not built"); }));
    // An int has no std::exception base, so the report must cope with a thrown value of any type.
    EXPECT_FALSE(reportOf([] { throw 7; }));
}

TEST(Binding, FromHandleSubclassAndTeardown) {
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    CBaseWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, TestClass(), L"", WS_POPUP, Rect(0, 0, 100, 100), nullptr, 0));
    EXPECT_EQ(CWnd::FromHandle(parent.m_hWnd), &parent);
    HWND child = CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(33), GetModuleHandleW(nullptr), nullptr);
    CWnd *temp = CWnd::FromHandle(child);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, child);
    // The temporary object does not count as bound: the permanent lookup finds nothing until
    // SubclassDlgItem below.
    EXPECT_EQ(CWnd::FromHandlePermanent(child), nullptr);
    EXPECT_EQ(parent.GetDlgItem(33), temp);  // the same temporary while the window lives

    CWnd bound;
    // From here the lookup yields bound in place of the temporary, so temp is not used again.
    ASSERT_TRUE(bound.SubclassDlgItem(33, &parent));
    EXPECT_EQ(CWnd::FromHandle(child), &bound);
    CWnd second;
    EXPECT_FALSE(second.SubclassWindow(child));  // one object per window
    // Returning the child's handle also shows that the refused attempt by second left the first
    // binding intact.
    EXPECT_EQ(bound.UnsubclassWindow(), child);
    EXPECT_EQ(bound.m_hWnd, nullptr);
    ASSERT_TRUE(second.SubclassWindow(child));
    DestroyWindow(child);
    EXPECT_EQ(second.m_hWnd, nullptr);  // unbound at WM_NCDESTROY

    // Kept outside the block because the object, and its m_hWnd, are gone when the window is
    // checked.
    HWND own = nullptr;
    {
        CWnd created;
        ASSERT_TRUE(created.CreateEx(0, TestClass(), L"", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
        own = created.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(own));  // the creating object destroys its window
}

// A comctl32 subclass over a bound window (the colour picker and the number
// entry install theirs on windows an object may be bound to): both see the
// messages, unbinding under it leaves the chain whole, and a new object can
// be bound where the old one was.
LRESULT CALLBACK CountingSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    // The reference data is the address of the test's counter, which must live as long as this
    // subclass can receive messages.
    if (msg == WM_APP) ++*reinterpret_cast<int *>(ref);
    return DefSubclassProc(hwnd, msg, wp, lp);
}

TEST(Binding, ASubclassAboveTheObjectKeepsTheChainWhole) {
    HWND window = CreateWindowExW(0, TestClass(), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // Read before anything is bound, as the value that unbinding has to restore.
    const LONG_PTR ownProcedure = GetWindowLongPtrW(window, GWLP_WNDPROC);
    {
        CBaseWnd alone;
        ASSERT_TRUE(alone.SubclassWindow(window));
        EXPECT_EQ(SendMessageW(window, WM_APP, 4, 0), 5);
        alone.UnsubclassWindow();
        EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), ownProcedure);  // nothing above: put back
    }
    CBaseWnd first;
    ASSERT_TRUE(first.SubclassWindow(window));
    int seen = 0;
    // Installed after the object was bound, so it stands above it and sees each message first; it
    // then passes the message down to the object.
    ASSERT_TRUE(SetWindowSubclass(window, CountingSubclass, 1, reinterpret_cast<DWORD_PTR>(&seen)));
    EXPECT_EQ(SendMessageW(window, WM_APP, 1, 0), 2);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(first.UnsubclassWindow(), window);
    // The answer is 0 and no longer 2, as the object is out of the chain, while seen still rises
    // because the subclass above it stays installed.
    EXPECT_EQ(SendMessageW(window, WM_APP, 1, 0), 0);  // the window's own procedure answers
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);

    CBaseWnd second;
    // Bound while the comctl32 subclass is still there. The next message must pass both: 6 comes
    // back as 7 and seen goes from 2 to 3.
    ASSERT_TRUE(second.SubclassWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &second);
    EXPECT_EQ(SendMessageW(window, WM_APP, 6, 0), 7);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(second.calls.size(), 1u);
    DestroyWindow(window);
    EXPECT_EQ(second.m_hWnd, nullptr);  // unbound at WM_NCDESTROY
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST(CStringTest, FormatLoadAndConvert) {
    CString s;
    s.Format(L"%s=%d (%.3f)", L"width", 12, 0.5);
    EXPECT_EQ(s, L"width=12 (0.500)");
    CString ok;
    EXPECT_TRUE(ok.LoadString(0));
    EXPECT_EQ(ok, L"OK");
    CString none(L"x");
    // A failed load must also empty the string; the earlier "x" may not survive.
    EXPECT_FALSE(none.LoadString(65000));
    EXPECT_TRUE(none.IsEmpty());
    // Each of the two letters outside ASCII takes two bytes in UTF-8, so a round trip that treated
    // bytes as characters would not give the same text.
    EXPECT_EQ(CString::FromUtf8("gr\xc3\xbc\xc3\x9f").ToUtf8(), "gr\xc3\xbc\xc3\x9f");
    CString t(L"  a-b-c ");
    // Trim changes t itself and can be chained; Replace returns the number of replacements, here
    // the two hyphens.
    EXPECT_EQ(t.Trim().Replace(L"-", L"+"), 2);
    EXPECT_EQ(t, L"a+b+c");
}

TEST(ModuleState, ManageStateRestoresTheHostsResourceModule) {
    // A made-up handle, fit for comparison but not for loading resources.
    HINSTANCE host = reinterpret_cast<HINSTANCE>(0x12340000);
    AfxSetResourceHandle(host);
    {
        // The macro's guard object lives until the closing brace, where it puts the previous
        // resource module back; the block exists to end it before the next check.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    }
    EXPECT_EQ(AfxGetResourceHandle(), host);
    // The resource handle outlives the test, so the made-up one is cleared before other tests load
    // resources.
    AfxSetResourceHandle(nullptr);
}

}  // namespace
