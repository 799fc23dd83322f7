// load_cycles_test.cpp - a host that loads the library, calls it and
// unloads it again, over and over: the process keeps its TLS indexes and
// its heap stays flat. KS_HOST_CYCLES sets the number of cycles (the suite
// runs a few hundred; tools/host-stress.sh runs 10,000).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host_library.h"

namespace {

// TLS indexes the process can still allocate.
int FreeTlsIndexes() {
    std::vector<DWORD> taken;
    for (DWORD i; (i = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(i);
    for (DWORD i : taken) TlsFree(i);
    return static_cast<int>(taken.size());
}

// Bytes in use in all heaps of the process.
size_t HeapBytesInUse() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    size_t busy = 0;
    for (DWORD h = 0; h < count && h < 256; ++h) {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[h]);
        while (HeapWalk(heaps[h], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
        HeapUnlock(heaps[h]);
    }
    return busy;
}

int Cycles() {
    const char *text = std::getenv("KS_HOST_CYCLES");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 300;
}

// One cycle: load, call one export (refused at the owner check, after the
// readiness query and the record checks), unload. False when the load
// failed.
bool LoadCallUnload(int cycle) {
    host::Library library;
    if (!library.Loaded()) return false;
    test::Page page;
    test::Records records(&page.bitmap, DLG_SHOW_PREVIEW);
    const host::ExportInfo &e = host::kExports[cycle % host::kExportCount];
    EXPECT_EQ(library.Call(e, nullptr, e.record(records)), KSDLG_ERR_NO_DIALOG) << e.name;
    return true;
}

TEST(LoadCycles, TlsIndexesAndHeapStayFlat) {
    ASSERT_TRUE(LoadCallUnload(0));  // what the first load keeps is not a leak of the cycles
    const int tlsBefore = FreeTlsIndexes();
    const size_t heapBefore = HeapBytesInUse();
    const int cycles = Cycles();
    for (int i = 1; i <= cycles; ++i) ASSERT_TRUE(LoadCallUnload(i)) << "load failed at cycle " << i;
    const int tlsAfter = FreeTlsIndexes();
    const size_t heapAfter = HeapBytesInUse();
    std::printf("%d load cycles: free TLS indexes %d -> %d, heap in use %zu -> %zu bytes\n", cycles, tlsBefore,
                tlsAfter, heapBefore, heapAfter);
    EXPECT_EQ(tlsAfter, tlsBefore);
    // Room for the test's own bookkeeping, far below one cycle's 19 KB.
    EXPECT_LT(heapAfter, heapBefore + 16 * 1024) << cycles << " cycles: " << heapBefore << " -> " << heapAfter;
}

}  // namespace
