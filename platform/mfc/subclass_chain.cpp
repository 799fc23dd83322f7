// subclass_chain.cpp - the process's table of subclass chains.
#include "mfc/subclass_chain.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct Level {
    SUBCLASSPROC proc;
    UINT_PTR id;
    DWORD_PTR ref;
    bool removed;
};

struct Chain {
    WNDPROC original = nullptr;
    std::vector<Level> levels;  // oldest first; messages go from the back
    int running = 0;            // messages on their way through the chain
    bool destroyed = false;     // WM_NCDESTROY seen: goes when no message uses it
};

// Windows of several threads may have chains, so the table is locked; each
// chain itself is touched only on its window's thread.
SRWLOCK g_lock = SRWLOCK_INIT;

std::unordered_map<HWND, std::unique_ptr<Chain>> &Chains() {
    static std::unordered_map<HWND, std::unique_ptr<Chain>> chains;
    return chains;
}

Chain *FindChain(HWND window) {
    AcquireSRWLockShared(&g_lock);
    const auto it = Chains().find(window);
    Chain *found = it != Chains().end() ? it->second.get() : nullptr;
    ReleaseSRWLockShared(&g_lock);
    return found;
}

void EraseChain(HWND window) {
    AcquireSRWLockExclusive(&g_lock);
    Chains().erase(window);
    ReleaseSRWLockExclusive(&g_lock);
}

// A message on its way down one window's chain: the levels below `below`
// are still to come. Nested messages of this thread stack their frames.
struct Frame {
    HWND window;
    Chain *chain;
    size_t below;
    Frame *outer;
};
thread_local Frame *t_frame = nullptr;

LRESULT CALLBACK ChainProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

bool OursOnTop(HWND window) {
    return GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ChainProc);
}

// Drops removed levels once no message is using the chain; a chain left
// empty goes, with the window's own procedure put back, unless another
// subclass above ours still calls it.
void Tidy(HWND window, Chain &chain) {
    if (chain.running > 0) return;
    std::vector<Level> &levels = chain.levels;
    size_t kept = 0;
    for (const Level &l : levels)
        if (!l.removed) levels[kept++] = l;
    levels.resize(kept);
    if (!levels.empty() || !OursOnTop(window)) return;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.original));
    EraseChain(window);
}

LRESULT CALLBACK ChainProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    Chain *chain = FindChain(window);
    if (chain == nullptr) return DefWindowProcW(window, msg, wp, lp);
    Frame frame{window, chain, chain->levels.size(), t_frame};
    t_frame = &frame;
    ++chain->running;
    const LRESULT result = KsDefSubclassProc(window, msg, wp, lp);
    --chain->running;
    t_frame = frame.outer;
    if (msg == WM_NCDESTROY) chain->destroyed = true;
    if (chain->destroyed && chain->running == 0) EraseChain(window);
    else Tidy(window, *chain);
    return result;
}

Level *FindLevel(Chain &chain, SUBCLASSPROC proc, UINT_PTR id) {
    for (Level &l : chain.levels)
        if (!l.removed && l.proc == proc && l.id == id) return &l;
    return nullptr;
}

}  // namespace

BOOL KsSetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR ref) {
    if (window == nullptr || proc == nullptr || !IsWindow(window)) return FALSE;
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return FALSE;
    try {
        Chain *chain = FindChain(window);
        if (chain == nullptr) {
            auto made = std::make_unique<Chain>();
            made->original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
            if (made->original == nullptr) return FALSE;
            made->levels.reserve(2);
            chain = made.get();
            AcquireSRWLockExclusive(&g_lock);
            try {
                Chains()[window] = std::move(made);
            } catch (const std::bad_alloc &) {
                ReleaseSRWLockExclusive(&g_lock);
                return FALSE;
            }
            ReleaseSRWLockExclusive(&g_lock);
            // No message reaches the window between reading its procedure
            // and replacing it (it is this thread's).
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChainProc));
        }
        if (Level *installed = FindLevel(*chain, proc, id)) {
            installed->ref = ref;
            return TRUE;
        }
        chain->levels.push_back(Level{proc, id, ref, false});
        return TRUE;
    } catch (const std::bad_alloc &) {
        return FALSE;
    }
}

BOOL KsGetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR *ref) {
    Chain *chain = window != nullptr ? FindChain(window) : nullptr;
    const Level *installed = chain != nullptr ? FindLevel(*chain, proc, id) : nullptr;
    if (installed == nullptr) return FALSE;
    if (ref != nullptr) *ref = installed->ref;
    return TRUE;
}

BOOL KsRemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
    Chain *chain = window != nullptr ? FindChain(window) : nullptr;
    Level *installed = chain != nullptr ? FindLevel(*chain, proc, id) : nullptr;
    if (installed == nullptr) return FALSE;
    installed->removed = true;
    Tidy(window, *chain);
    return TRUE;
}

LRESULT KsDefSubclassProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    Frame *frame = t_frame;
    while (frame != nullptr && frame->window != window) frame = frame->outer;
    if (frame == nullptr) {
        // Not called from a procedure of this window's chain: straight to
        // the window's own procedure.
        Chain *chain = FindChain(window);
        return chain != nullptr ? CallWindowProcW(chain->original, window, msg, wp, lp) : 0;
    }
    Chain &chain = *frame->chain;
    size_t next = frame->below;
    while (next > 0 && chain.levels[next - 1].removed) --next;
    if (next == 0) return CallWindowProcW(chain.original, window, msg, wp, lp);
    const Level level = chain.levels[next - 1];
    const size_t saved = frame->below;
    frame->below = next - 1;
    const LRESULT result = level.proc(window, msg, wp, lp, level.id, level.ref);
    frame->below = saved;
    return result;
}
