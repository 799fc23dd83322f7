// first_calls_test.cpp - a host whose first calls into a freshly loaded
// library come from several threads at once: the dialog kernel's set-up
// runs once, and every caller sees it ready (none gets -152).
#include <gtest/gtest.h>

#include <vector>

#include "host_library.h"

namespace {

struct Caller {
    const host::Library *library = nullptr;
    HANDLE start = nullptr;
    int result = 0;
};

DWORD WINAPI CallWhenStarted(void *param) {
    auto *c = static_cast<Caller *>(param);
    test::Page page;
    test::Records records(&page.bitmap, 0);
    WaitForSingleObject(c->start, INFINITE);
    // A null owner: the call ends right after the readiness query and the
    // record checks.
    c->result = c->library->Call(host::kExports[1], nullptr, &records.smooth);
    return 0;
}

TEST(FirstCalls, FromSeveralThreadsAtOnceAllFindTheKernelReady) {
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    constexpr int kThreads = 8;
    HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<Caller> callers(kThreads);
    std::vector<HANDLE> threads;
    for (Caller &c : callers) {
        c.library = &library;
        c.start = start;
        threads.push_back(CreateThread(nullptr, 0, CallWhenStarted, &c, 0, nullptr));
        ASSERT_NE(threads.back(), nullptr);
    }
    Sleep(50);  // every thread waits at the start line
    SetEvent(start);
    WaitForMultipleObjects(kThreads, threads.data(), TRUE, INFINITE);
    for (HANDLE t : threads) CloseHandle(t);
    CloseHandle(start);
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(callers[i].result, KSDLG_ERR_NO_DIALOG) << "thread " << i;
}

}  // namespace
