// valid_address.cpp - VirtualQuery-based address checks.
#include "valid_address.h"

namespace {

// Tells whether a whole range of bytes is committed with the wanted access, walking it region by
// region through VirtualQuery without touching the memory. The answer holds only for the moment of
// the query.
bool ProtectionAllows(DWORD protect, bool writable) {
    if (protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
    // The low byte is the basic protection; modifiers such as PAGE_NOCACHE lie above it.
    const DWORD kind = protect & 0xFFu;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const DWORD canWrite = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE |
                           PAGE_EXECUTE_WRITECOPY;
    return (kind & (writable ? canWrite : readable)) != 0;
}

}  // namespace

BOOL AfxIsValidAddress(const void *p, UINT_PTR size, BOOL writable) {
    if (p == nullptr) return FALSE;
    UINT_PTR start = reinterpret_cast<UINT_PTR>(p);
    // An empty range passes without a query.
    if (size == 0) return TRUE;
    const UINT_PTR end = start + size;
    if (end < start) return FALSE;  // wraps around the address space
    while (start < end) {
        MEMORY_BASIC_INFORMATION mbi;
        if (VirtualQuery(reinterpret_cast<const void *>(start), &mbi, sizeof mbi) == 0) return FALSE;
        if (mbi.State != MEM_COMMIT || !ProtectionAllows(mbi.Protect, writable != FALSE)) return FALSE;
        const UINT_PTR regionEnd = reinterpret_cast<UINT_PTR>(mbi.BaseAddress) + mbi.RegionSize;
        if (regionEnd <= start) return FALSE;
        // Continues in the next region: 0x20 bytes at 0x1FF0 may need a second query at 0x2000.
        start = regionEnd;
    }
    return TRUE;
}
