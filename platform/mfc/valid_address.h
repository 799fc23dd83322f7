// valid_address.h - memory tests for pointers a caller hands in.
//
// AfxIsValidAddress and IsBadReadPtr are answered with VirtualQuery: the
// range must lie in committed pages whose protection allows the access.
// Unlike probing the memory, this never faults and never trips a guard
// page.
#pragma once

#include <windows.h>

// TRUE when [p, p + size) is committed memory that can be read and, when
// `writable` is TRUE, written. A null pointer is never valid; size 0 is
// valid for any non-null pointer.
BOOL AfxIsValidAddress(const void *p, UINT_PTR size, BOOL writable = TRUE);

// The inverse sense, as the Win32 function it replaces: TRUE when the range
// cannot be read.
inline BOOL KsIsBadReadPtr(const void *p, UINT_PTR size) {
    return !AfxIsValidAddress(p, size, FALSE);
}
