// window_bindings.cpp - the process's table of bound windows.
#include "window_bindings.h"

#include <new>
#include <unordered_map>

namespace ks_mfc {

namespace {

// Messages of any thread read it (each window's on its own thread), so
// reads share the lock and changes take it alone.
struct BindingTable {
    SRWLOCK lock = SRWLOCK_INIT;
    std::unordered_map<HWND, WindowBinding> byWindow;
};

BindingTable &Table() {
    static BindingTable table;
    return table;
}

// The lock held for one scope, shared or alone.
template <void(WINAPI *Acquire)(PSRWLOCK), void(WINAPI *Release)(PSRWLOCK)>
class HeldLock {
public:
    explicit HeldLock(SRWLOCK &lock) : lock_(lock) { Acquire(&lock_); }
    ~HeldLock() { Release(&lock_); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

private:
    SRWLOCK &lock_;
};
using SharedLock = HeldLock<AcquireSRWLockShared, ReleaseSRWLockShared>;
using ExclusiveLock = HeldLock<AcquireSRWLockExclusive, ReleaseSRWLockExclusive>;

}  // namespace

bool AddWindowBinding(HWND hwnd, CWnd *object, WNDPROC next) {
    BindingTable &t = Table();
    ExclusiveLock hold(t.lock);
    try {
        return t.byWindow.emplace(hwnd, WindowBinding{object, next}).second;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

bool FindWindowBinding(HWND hwnd, WindowBinding &found) {
    BindingTable &t = Table();
    SharedLock hold(t.lock);
    const auto it = t.byWindow.find(hwnd);
    if (it == t.byWindow.end()) return false;
    found = it->second;
    return true;
}

void SetWindowBindingObject(HWND hwnd, CWnd *object) {
    BindingTable &t = Table();
    ExclusiveLock hold(t.lock);
    const auto it = t.byWindow.find(hwnd);
    if (it != t.byWindow.end()) it->second.object = object;
}

void RemoveWindowBinding(HWND hwnd) {
    BindingTable &t = Table();
    ExclusiveLock hold(t.lock);
    t.byWindow.erase(hwnd);
}

}  // namespace ks_mfc
