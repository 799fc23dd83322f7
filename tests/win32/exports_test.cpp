// exports_test.cpp - the seven exports as a host sees them: the export
// table, and every refusal the exports give before a dialog runs, in the
// order the checks are made.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "test_records.h"

extern "C" unsigned RecordSizeSeenFromC(int which);
typedef int(WINAPI *SmoothProc)(HWND, SMOOTHDLGINFO *);
extern "C" SmoothProc SmoothExportSeenFromC(void);

namespace {

using test::Page;
using test::Records;

// One export, called on the matching record of a Records set.
struct Export {
    const char *name;
    int ordinal;
    bool document;
    unsigned size;
    unsigned dlgFlagsOffset;
    std::function<void *(Records &)> record;
    std::function<int(HWND, void *)> call;
};

template <class Record>
std::function<int(HWND, void *)> Caller(int(WINAPI *fn)(HWND, Record *)) {
    return [fn](HWND owner, void *record) { return fn(owner, static_cast<Record *>(record)); };
}

const Export kExports[] = {
    {"K_DlgRemoveRedeye", 100, false, test::ByBuild(36, 56), offsetof(REMOVEREDEYEDLGINFO, uDlgFlags),
     [](Records &r) -> void * { return &r.redeye; }, Caller(K_DlgRemoveRedeye)},
    {"K_DlgSmooth", 101, true, test::ByBuild(56, 88), offsetof(SMOOTHDLGINFO, uDlgFlags),
     [](Records &r) -> void * { return &r.smooth; }, Caller(K_DlgSmooth)},
    {"K_DlgLineRemove", 102, true, test::ByBuild(76, 104), offsetof(LINEREMOVEDLGINFO, uDlgFlags),
     [](Records &r) -> void * { return &r.line; }, Caller(K_DlgLineRemove)},
    {"K_DlgBorderRemove", 103, true, test::ByBuild(64, 96), offsetof(BORDERREMOVEDLGINFO, uDlgFlags),
     [](Records &r) -> void * { return &r.border; }, Caller(K_DlgBorderRemove)},
    {"K_DlgInvertedText", 104, true, test::ByBuild(68, 96), offsetof(INVERTEDTEXTDLGINFO, uDlgFlags),
     [](Records &r) -> void * { return &r.inverted; }, Caller(K_DlgInvertedText)},
    {"K_DlgDotRemove", 105, true, test::ByBuild(68, 96), offsetof(DOTREMOVEDLGINFO, uDlgFlags),
     [](Records &r) -> void * { return &r.dot; }, Caller(K_DlgDotRemove)},
    {"K_DlgHolePunchRemove", 106, true, test::ByBuild(80, 112), offsetof(HOLEPUNCHREMOVEDLGINFO, uDlgFlags),
     [](Records &r) -> void * { return &r.hole; }, Caller(K_DlgHolePunchRemove)},
};

unsigned &DlgFlagsOf(void *record, unsigned offset) {
    return *reinterpret_cast<unsigned *>(static_cast<char *>(record) + offset);
}

TEST(ExportTable, ExactlyTheSevenByNameAndOrdinal) {
    HMODULE dll = GetModuleHandleW(L"cleandlg.dll");
    ASSERT_NE(dll, nullptr);
    for (const Export &e : kExports) {
        FARPROC byName = GetProcAddress(dll, e.name);
        FARPROC byOrdinal = GetProcAddress(dll, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(e.ordinal)));
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name;
        EXPECT_EQ(GetProcAddress(dll, (std::string(e.name) + "@8").c_str()), nullptr) << e.name;
    }
    // The export directory holds these seven and nothing else.
    auto *base = reinterpret_cast<const unsigned char *>(dll);
    auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto *exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + dir.VirtualAddress);
    EXPECT_EQ(exp->Base, 100u);
    EXPECT_EQ(exp->NumberOfFunctions, 7u);
    EXPECT_EQ(exp->NumberOfNames, 7u);
}

TEST(PublicHeader, SameLayoutInCAndCpp) {
    const unsigned expected[] = {test::ByBuild(36, 56), test::ByBuild(56, 88), test::ByBuild(76, 104),
                                 test::ByBuild(64, 96), test::ByBuild(68, 96), test::ByBuild(68, 96),
                                 test::ByBuild(80, 112), test::ByBuild(164, 184)};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(RecordSizeSeenFromC(i), expected[i]) << i;
    EXPECT_EQ(SmoothExportSeenFromC(), &K_DlgSmooth);
}

TEST(RecordChecks, NullOrUnusableRecordIsRefusedBeforeTheOwner) {
    // Memory that can be read but not written, and a record running into a
    // page that cannot be touched at all.
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    auto *pages = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, 2 * si.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
    auto *readOnly = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, si.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(readOnly, nullptr);

    for (const Export &e : kExports) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.call(nullptr, nullptr), KSDLG_ERR_INVALID);

        Page page;
        Records records(&page.bitmap, 0);
        // The record ends 4 bytes into the page that cannot be read.
        unsigned char *straddling = pages + si.dwPageSize - (e.size - 4);
        std::memcpy(straddling, e.record(records), e.size - 4);
        EXPECT_EQ(e.call(nullptr, straddling), KSDLG_ERR_INVALID);

        std::memcpy(readOnly, e.record(records), e.size);
        ASSERT_TRUE(VirtualProtect(readOnly, si.dwPageSize, PAGE_READONLY, &old));
        EXPECT_EQ(e.call(nullptr, readOnly), KSDLG_ERR_INVALID);
        ASSERT_TRUE(VirtualProtect(readOnly, si.dwPageSize, PAGE_READWRITE, &old));
    }
    VirtualFree(pages, 0, MEM_RELEASE);
    VirtualFree(readOnly, 0, MEM_RELEASE);
}

TEST(RecordChecks, WrongStructSizeGives789) {
    for (const Export &e : kExports) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        void *record = e.record(records);
        for (unsigned size : {0u, e.size - 4, e.size + 1}) {
            *static_cast<unsigned *>(record) = size;
            EXPECT_EQ(e.call(nullptr, record), KSDLG_ERR_STRUCT_SIZE) << e.name << " size " << size;
        }
    }
    Page page;
    Records records(&page.bitmap, 0);
    records.smooth.uStructSize = 57;
    EXPECT_EQ(K_DlgSmooth(nullptr, &records.smooth), KSDLG_ERR_STRUCT_SIZE);
}

// What the bitmap tests answer, with a null owner so that a bitmap that
// passes ends at the owner check (-150).
struct BitmapCase {
    const char *what;
    unsigned dlgFlags;
    int bitsPerPixel;
    unsigned bitmapFlags;
    bool nullBitmap;
    int documentResult;
    int redeyeResult;
};

const BitmapCase kBitmapCases[] = {
    {"no flags, null bitmap: not examined", 0, 1, 0, true, -150, -150},
    {"no flags, broken bitmap: not examined", DLG_CONTEXT_HELP | DLG_ZOOM_TOOLS, 8, BITMAP_COMPRESSED, false, -150, -150},
    {"process, null bitmap", DLG_PROCESS_BITMAP, 1, 0, true, -2, -2},
    {"preview, null bitmap", DLG_SHOW_PREVIEW, 1, 0, true, -2, -2},
    {"preview, not allocated", DLG_SHOW_PREVIEW, 1, 0, false, -2, -2},
    {"not allocated and compressed: -2 first", DLG_PROCESS_BITMAP, 1, BITMAP_COMPRESSED, false, -2, -2},
    {"8 bits: documents refuse, red-eye takes it", DLG_SHOW_PREVIEW, 8, BITMAP_ALLOCATED, false, -13, -150},
    {"8 bits and compressed: depth first", DLG_PROCESS_BITMAP, 8, BITMAP_ALLOCATED | BITMAP_COMPRESSED, false, -13, -1360},
    {"compressed", DLG_PROCESS_BITMAP, 1, BITMAP_ALLOCATED | BITMAP_COMPRESSED, false, -1360, -1360},
    {"both passes, compressed", DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW, 1, BITMAP_ALLOCATED | BITMAP_COMPRESSED, false, -1360, -1360},
    {"both passes, null", DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW, 1, 0, true, -2, -2},
    {"usable 1-bit page", DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW, 1, BITMAP_ALLOCATED, false, -150, -150},
    {"usable 24-bit photo", DLG_SHOW_PREVIEW, 24, BITMAP_ALLOCATED, false, -13, -150},
};

TEST(BitmapChecks, EveryExportInOrder) {
    for (const BitmapCase &c : kBitmapCases) {
        for (const Export &e : kExports) {
            Page page(32, 8, c.bitsPerPixel);
            page.bitmap.uFlags = c.bitmapFlags;
            Records records(c.nullBitmap ? nullptr : &page.bitmap, c.dlgFlags);
            const int expected = e.document ? c.documentResult : c.redeyeResult;
            EXPECT_EQ(e.call(nullptr, e.record(records)), expected) << c.what << ": " << e.name;
        }
    }
}

TEST(BitmapChecks, UnreadableBitmapRecordCountsAsNull) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    void *noAccess = VirtualAlloc(nullptr, si.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    ASSERT_NE(noAccess, nullptr);
    for (const Export &e : kExports) {
        Records records(static_cast<struct_VORX_Bitmap *>(noAccess), DLG_SHOW_PREVIEW);
        EXPECT_EQ(e.call(nullptr, e.record(records)), KSDLG_ERR_NO_BITMAP) << e.name;
    }
    VirtualFree(noAccess, 0, MEM_RELEASE);
}

TEST(OwnerCheck, NullOwnerGives150AfterAllRecordTests) {
    for (const Export &e : kExports) {
        Page page;
        Records records(&page.bitmap, DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS);
        void *record = e.record(records);
        EXPECT_EQ(e.call(nullptr, record), KSDLG_ERR_NO_DIALOG) << e.name;
        // Only the flags word was read, nothing written.
        EXPECT_EQ(DlgFlagsOf(record, e.dlgFlagsOffset), DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS);
    }
}

TEST(RecordChecks, RefusalsLeaveRecordAndBitmapUntouched) {
    for (const Export &e : kExports) {
        Page page;
        page.bitmap.uFlags = BITMAP_ALLOCATED | BITMAP_COMPRESSED;
        Records records(&page.bitmap, DLG_PROCESS_BITMAP);
        std::vector<unsigned char> before(static_cast<unsigned char *>(e.record(records)),
                                          static_cast<unsigned char *>(e.record(records)) + e.size);
        struct_VORX_Bitmap bitmapBefore;
        test::CopyBytes(bitmapBefore, page.bitmap);
        EXPECT_EQ(e.call(nullptr, e.record(records)), KSDLG_ERR_COMPRESSED) << e.name;
        EXPECT_EQ(std::memcmp(before.data(), e.record(records), e.size), 0) << e.name;
        EXPECT_EQ(std::memcmp(&bitmapBefore, &page.bitmap, sizeof bitmapBefore), 0) << e.name;
    }
}

}  // namespace
