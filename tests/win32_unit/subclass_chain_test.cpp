// subclass_chain_test.cpp - the controls' subclass chain: the order of its
// procedures, one removed while a message is on its way, a comctl32
// subclass installed above it, and the window's own procedure put back.
#include <gtest/gtest.h>

#include <string>

#include "mfc/subclass_chain.h"

namespace {

HWND PlainWindow() {
    return CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

// Each level writes its id into the log its reference data names; level 2
// removes level 1 on WM_APP + 1 before passing the message on.
LRESULT CALLBACK Logging(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
    if (msg == WM_APP || msg == WM_APP + 1) *reinterpret_cast<std::string *>(ref) += std::to_string(id);
    if (msg == WM_APP + 1 && id == 2) KsRemoveWindowSubclass(hwnd, Logging, 1);
    return KsDefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK CommonControlsLevel(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    if (msg == WM_APP) *reinterpret_cast<std::string *>(ref) += "c";
    return DefSubclassProc(hwnd, msg, wp, lp);
}

TEST(SubclassChain, NewestFirstAndARemovedLevelIsSkippedAtOnce) {
    HWND window = PlainWindow();
    ASSERT_NE(window, nullptr);
    const LONG_PTR own = GetWindowLongPtrW(window, GWLP_WNDPROC);
    std::string log;
    ASSERT_TRUE(KsSetWindowSubclass(window, Logging, 1, reinterpret_cast<DWORD_PTR>(&log)));
    ASSERT_TRUE(KsSetWindowSubclass(window, Logging, 2, reinterpret_cast<DWORD_PTR>(&log)));
    SendMessageW(window, WM_APP, 0, 0);
    EXPECT_EQ(log, "21");
    log.clear();
    SendMessageW(window, WM_APP + 1, 0, 0);  // level 2 removes level 1 on the way
    EXPECT_EQ(log, "2");
    EXPECT_FALSE(KsGetWindowSubclass(window, Logging, 1, nullptr));
    DWORD_PTR ref = 0;
    EXPECT_TRUE(KsGetWindowSubclass(window, Logging, 2, &ref));
    EXPECT_EQ(ref, reinterpret_cast<DWORD_PTR>(&log));
    EXPECT_TRUE(KsRemoveWindowSubclass(window, Logging, 2));
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), own);  // nothing left: the own procedure is back
    EXPECT_EQ(SetWindowTextW(window, L"still works"), TRUE);
    DestroyWindow(window);
}

TEST(SubclassChain, ASubclassAboveKeepsTheChainWholeUntilTheWindowGoes) {
    HWND window = PlainWindow();
    ASSERT_NE(window, nullptr);
    std::string log;
    ASSERT_TRUE(KsSetWindowSubclass(window, Logging, 1, reinterpret_cast<DWORD_PTR>(&log)));
    ASSERT_TRUE(SetWindowSubclass(window, CommonControlsLevel, 1, reinterpret_cast<DWORD_PTR>(&log)));
    SendMessageW(window, WM_APP, 0, 0);
    EXPECT_EQ(log, "c1");
    EXPECT_TRUE(KsRemoveWindowSubclass(window, Logging, 1));
    log.clear();
    SendMessageW(window, WM_APP, 0, 0);  // ours passes the message on to the window's own procedure
    EXPECT_EQ(log, "c");
    ASSERT_TRUE(KsSetWindowSubclass(window, Logging, 3, reinterpret_cast<DWORD_PTR>(&log)));
    log.clear();
    SendMessageW(window, WM_APP, 0, 0);
    EXPECT_EQ(log, "c3");
    DestroyWindow(window);
    EXPECT_FALSE(KsGetWindowSubclass(window, Logging, 3, nullptr));  // gone with the window
}

}  // namespace
