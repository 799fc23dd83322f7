// freed_memory_trap.cpp - replacement operators new and delete for the
// test program, and the page-per-block heap they use inside a trap.
#include "freed_memory_trap.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace trap {
namespace {

// One reserved stretch of address space, handed out a run of pages per
// block; a block ends where its last page ends, so an overrun faults too.
constexpr size_t kArenaBytes = 256u << 20;
constexpr size_t kPage = 4096;
constexpr size_t kPages = kArenaBytes / kPage;
constexpr size_t kAlign = 16;

char *g_arena = nullptr;
size_t g_usedPages = 0;
volatile LONG g_trapDepth = 0;
volatile LONG g_allocated = 0;
volatile LONG g_freed = 0;
// For the page a block starts on: the first page of its run; for a run's
// first page: how many pages it has.
uint32_t g_runOfPage[kPages];
uint32_t g_pagesOfRun[kPages];
CRITICAL_SECTION g_lock;
INIT_ONCE g_lockOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK InitLock(PINIT_ONCE, PVOID, PVOID *) {
    InitializeCriticalSection(&g_lock);
    return TRUE;
}

bool InArena(const void *p) {
    const char *c = static_cast<const char *>(p);
    return g_arena != nullptr && c >= g_arena && c < g_arena + kArenaBytes;
}

void *TrapAllocate(size_t n) {
    const size_t rounded = (n + kAlign - 1) / kAlign * kAlign;
    const size_t pages = (rounded + kPage - 1) / kPage;
    char *block = nullptr;
    EnterCriticalSection(&g_lock);
    if (g_arena == nullptr)
        g_arena = static_cast<char *>(VirtualAlloc(nullptr, kArenaBytes, MEM_RESERVE, PAGE_NOACCESS));
    if (g_arena != nullptr && g_usedPages + pages <= kPages) {
        char *run = g_arena + g_usedPages * kPage;
        if (VirtualAlloc(run, pages * kPage, MEM_COMMIT, PAGE_READWRITE) != nullptr) {
            block = run + pages * kPage - rounded;
            g_runOfPage[static_cast<size_t>(block - g_arena) / kPage] = static_cast<uint32_t>(g_usedPages);
            g_pagesOfRun[g_usedPages] = static_cast<uint32_t>(pages);
            g_usedPages += pages;
            InterlockedIncrement(&g_allocated);
        }
    }
    LeaveCriticalSection(&g_lock);
    return block;
}

void TrapFree(void *p) {
    const uint32_t first = g_runOfPage[static_cast<size_t>(static_cast<char *>(p) - g_arena) / kPage];
    VirtualFree(g_arena + static_cast<size_t>(first) * kPage, g_pagesOfRun[first] * kPage, MEM_DECOMMIT);
    InterlockedIncrement(&g_freed);
}

void *Allocate(size_t n) {
    InitOnceExecuteOnce(&g_lockOnce, InitLock, nullptr, nullptr);
    if (g_trapDepth > 0) return TrapAllocate(n == 0 ? 1 : n);
    return std::malloc(n == 0 ? 1 : n);
}

void Release(void *p) {
    if (p == nullptr) return;
    if (InArena(p))
        TrapFree(p);
    else
        std::free(p);
}

}  // namespace

FreedMemoryTrap::FreedMemoryTrap() { InterlockedIncrement(&g_trapDepth); }
FreedMemoryTrap::~FreedMemoryTrap() { InterlockedDecrement(&g_trapDepth); }
long FreedMemoryTrap::Allocated() { return g_allocated; }
long FreedMemoryTrap::Freed() { return g_freed; }

}  // namespace trap

void *operator new(size_t n) {
    if (void *p = trap::Allocate(n)) return p;
    throw std::bad_alloc();
}
void *operator new[](size_t n) { return operator new(n); }
void *operator new(size_t n, const std::nothrow_t &) noexcept { return trap::Allocate(n); }
void *operator new[](size_t n, const std::nothrow_t &) noexcept { return trap::Allocate(n); }
void operator delete(void *p) noexcept { trap::Release(p); }
void operator delete[](void *p) noexcept { trap::Release(p); }
void operator delete(void *p, size_t) noexcept { trap::Release(p); }
void operator delete[](void *p, size_t) noexcept { trap::Release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { trap::Release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { trap::Release(p); }
