// exports_test.cpp - the seven exports as a host sees them: the export
// table, every refusal the exports give before a dialog runs, in the
// order the checks are made, a quit message ending a running dialog, and
// the one preview a dialog builds as it opens.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "dialog_driver.h"
#include "test_records.h"

// Takes 0 to 7: the first seven answers are the sizes of the records in the order of kExports, the
// eighth that of one more struct, 164 or 184 bytes by build.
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
    // True when the export takes 1-bit pages only. Red-eye is the one row with false and accepts 8
    // and 24 bits. The tests below choose the page depth or the expected result by it.
    bool document;
    unsigned size;
    unsigned dlgFlagsOffset;
    // Gives the address of a record inside the Records passed in, so that set has to live until
    // call has returned. The type is lost on the way: a row must name the same record here and in
    // call, and the compiler does not check it.
    std::function<void *(Records &)> record;
    std::function<int(HWND, void *)> call;
};

// Record is deduced from the export's own signature, so the cast back from void * always names the
// type the export expects. The function pointer is captured by value because the parameter is gone
// by the time the wrapper runs.
template <class Record>
std::function<int(HWND, void *)> Caller(int(WINAPI *fn)(HWND, Record *)) {
    return [fn](HWND owner, void *record) { return fn(owner, static_cast<Record *>(record)); };
}

// The sizes are written as numbers instead of sizeof, so a record that grows fails the tests
// instead of moving the expectation along with it. The list in SameLayoutInCAndCpp repeats them in
// the same order.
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

// Lets one loop reach the flags of seven unrelated record types. The offset has to come from the
// same row as the record, and the reference is good only as long as the record lives.
unsigned &DlgFlagsOf(void *record, unsigned offset) {
    return *reinterpret_cast<unsigned *>(static_cast<char *>(record) + offset);
}

TEST(ExportTable, ExactlyTheSevenByNameAndOrdinal) {
    // Finds the library only if the process has it loaded already, and does not raise its load
    // count, so there is nothing to free.
    HMODULE dll = GetModuleHandleW(L"cleandlg.dll");
    ASSERT_NE(dll, nullptr);
    for (const Export &e : kExports) {
        FARPROC byName = GetProcAddress(dll, e.name);
        // GetProcAddress reads its second argument as an ordinal when only the low word is set.
        // Widening the number to pointer size first keeps the upper bits zero.
        FARPROC byOrdinal = GetProcAddress(dll, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(e.ordinal)));
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name;
        // On 32-bit Windows, @8 is the decoration of a WINAPI function with two 4-byte parameters.
        // The plain name has to work, and the decorated one must not be exported.
        EXPECT_EQ(GetProcAddress(dll, (std::string(e.name) + "@8").c_str()), nullptr) << e.name;
    }
    // The export directory holds these seven and nothing else.
    auto *base = reinterpret_cast<const unsigned char *>(dll);
    // A module handle is the base address of the loaded image, so the headers can be read in
    // place; the offsets found in them count from base.
    auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto *exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + dir.VirtualAddress);
    // Base 100 and 7 functions make the ordinals 100 to 106, and 7 names leave no room for a
    // function exported by ordinal alone once the loop above has found all seven names.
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
    // Only the second page is closed, so a record can begin in readable memory and end in memory
    // that faults. A check of its first bytes alone would let it through.
    ASSERT_TRUE(VirtualProtect(pages + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
    auto *readOnly = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, si.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(readOnly, nullptr);

    for (const Export &e : kExports) {
        SCOPED_TRACE(e.name);
        // The owner is null too, and alone would give KSDLG_ERR_NO_DIALOG. Getting
        // KSDLG_ERR_INVALID here and below shows that the record is judged first.
        EXPECT_EQ(e.call(nullptr, nullptr), KSDLG_ERR_INVALID);

        Page page;
        Records records(&page.bitmap, 0);
        // The record ends 4 bytes into the page that cannot be read.
        unsigned char *straddling = pages + si.dwPageSize - (e.size - 4);
        // Copies just the part that lies in the open page; the last 4 bytes would fault in the
        // test itself. A record of 68 bytes starts 64 bytes before the boundary.
        std::memcpy(straddling, e.record(records), e.size - 4);
        EXPECT_EQ(e.call(nullptr, straddling), KSDLG_ERR_INVALID);

        std::memcpy(readOnly, e.record(records), e.size);
        // The page must be writable for the copy and read-only for the call, so it is switched
        // back at the end of the round for the next record. The contents are complete; only the
        // protection gives cause to refuse.
        ASSERT_TRUE(VirtualProtect(readOnly, si.dwPageSize, PAGE_READONLY, &old));
        EXPECT_EQ(e.call(nullptr, readOnly), KSDLG_ERR_INVALID);
        ASSERT_TRUE(VirtualProtect(readOnly, si.dwPageSize, PAGE_READWRITE, &old));
    }
    // MEM_RELEASE requires a size of 0 and the address VirtualAlloc returned, and frees both pages
    // at once.
    VirtualFree(pages, 0, MEM_RELEASE);
    VirtualFree(readOnly, 0, MEM_RELEASE);
}

TEST(RecordChecks, WrongStructSizeGives789) {
    for (const Export &e : kExports) {
        Page page;
        Records records(&page.bitmap, DLG_SHOW_PREVIEW);
        void *record = e.record(records);
        // The struct size is the first unsigned of each record, so it can be set without knowing
        // the type. For a size of 68 the tries are 0, 64 and 69: a larger size is refused like a
        // smaller one.
        for (unsigned size : {0u, e.size - 4, e.size + 1}) {
            *static_cast<unsigned *>(record) = size;
            EXPECT_EQ(e.call(nullptr, record), KSDLG_ERR_STRUCT_SIZE) << e.name << " size " << size;
        }
    }
    Page page;
    Records records(&page.bitmap, 0);
    // 57 is wrong in either build, where 56 or 88 is right.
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
    // When true the record gets no bitmap at all, and the depth and flags of the row play no part.
    bool nullBitmap;
    int documentResult;
    int redeyeResult;
};

// Together the rows fix the order of the checks: null or unallocated bitmap (-2), depth for the
// document exports (-13), compression (-1360), owner (-150). The 8-bit compressed page shows it:
// documents stop at -13, while red-eye accepts the depth and goes on to -1360.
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
            // Replaces the flags the page was built with, so a row with 0 describes an unallocated
            // bitmap although the pixels exist.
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
    // The address is not null, so a comparison with null alone would go on to read it and fault.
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
        // The page is usable and the record complete, so the missing owner is the only thing left
        // to refuse.
        EXPECT_EQ(e.call(nullptr, record), KSDLG_ERR_NO_DIALOG) << e.name;
        // Only the flags word was read, nothing written.
        EXPECT_EQ(DlgFlagsOf(record, e.dlgFlagsOffset), DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS);
    }
}

TEST(RecordChecks, RefusalsLeaveRecordAndBitmapUntouched) {
    for (const Export &e : kExports) {
        Page page;
        // Compression is the last of the bitmap checks, so the call passes the others before it is
        // refused and has had the chance to write something.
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

// A row distance the processing would refuse (negative: a bottom-up
// bitmap; below the bytes of one row; zero) is refused with -2 before any
// dialog shows, whether the page is to be processed or only previewed.
TEST(BitmapChecks, RowDistanceTheProcessingRefusesIsRefusedBeforeTheDialog) {
    for (const Export &e : kExports) {
        for (unsigned dlgFlags : {DLG_PROCESS_BITMAP, DLG_SHOW_PREVIEW}) {
            Page page(64, 8, e.document ? 1 : 24);
            const int rowBytes = page.bitmap.nBytesPerLine;
            // 64 pixels fill 8 bytes at 1 bit and 192 at 24, so one byte less is too short for a
            // row. For a document page with rows of 8 bytes the distances are -8, 7 and 0.
            for (int distance : {-rowBytes, rowBytes - 1, 0}) {
                page.bitmap.nBytesPerLine = distance;
                // A bottom-up bitmap starts at the row that lies last in memory and steps back.
                // Pointing pBits there keeps all 8 rows inside the buffer, so the refusal is about
                // the sign and not about a bad address.
                if (distance < 0) page.bitmap.pBits = page.pixels.data() + (page.bitmap.nHeight - 1) * rowBytes;
                Records records(&page.bitmap, dlgFlags);
                const struct_VORX_Bitmap bitmapBefore = page.bitmap;
                bool drove = false;
                const int result = test::RunModal([&] { return e.call(test::HostWindow(), e.record(records)); },
                                                  [](HWND d) { test::PressButton(d, IDCANCEL); }, &drove);
                EXPECT_EQ(result, KSDLG_ERR_NO_BITMAP) << e.name << ", row distance " << distance;
                EXPECT_FALSE(drove) << e.name << ", row distance " << distance << ": no dialog shows";
                EXPECT_EQ(std::memcmp(&bitmapBefore, &page.bitmap, sizeof bitmapBefore), 0) << e.name;
            }
        }
    }
}

// A WM_QUIT reaching a running dialog, posted to the dialog or to the
// thread, ends it as Cancel does: 101, the record, the bitmap record and the
// pixels as they were (red-eye writes no record), and the quit with its exit
// code is posted again for the host's own loop.
TEST(QuitMessage, EndsEveryDialogAsCancelAndIsPostedAgain) {
    // Static, so that the lambda below can name it without a capture and still convert to a plain
    // function pointer.
    static constexpr DWORD kQuitPauseMs = 200;
    struct Way {
        const char *what;
        void (*post)(HWND dialog, int exitCode);
    };
    const Way ways[] = {
        {"posted to the dialog", [](HWND d, int code) { PostMessageW(d, WM_QUIT, static_cast<WPARAM>(code), 0); }},
        {"posted to the thread", [](HWND, int code) { PostQuitMessage(code); }},
        // A test that pauses after posting must not take the quit itself.
        {"posted to the thread, then a pause", [](HWND, int code) {
             PostQuitMessage(code);
             // The quit has to reach the dialog's own loop after the pause. If the pause used it
             // up, nothing would end the dialog, because the drive presses no button.
             EXPECT_FALSE(test::Pause(kQuitPauseMs)) << "the pause ends on the quit";
         }},
    };
    // Not zero, so a lost exit code shows: quit starts zeroed and its wParam would still be 0.
    const int exitCode = 77;
    for (const Export &e : kExports) {
        for (const Way &way : ways) {
            SCOPED_TRACE(testing::Message() << e.name << ", " << way.what);
            Page page(64, 48, e.document ? 1 : 24);
            // x / 8 runs over bytes 0 to 7 of row 20, so at either depth eight bytes get their
            // lowest bit set. That gives the page some content to compare afterwards.
            for (int x = 4; x < 60; ++x) page.pixels[static_cast<size_t>(20 * page.bitmap.nBytesPerLine + x / 8)] |= 1;
            Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_PROCESS_BITMAP);
            void *record = e.record(records);
            const std::vector<unsigned char> recordBefore(static_cast<unsigned char *>(record),
                                                          static_cast<unsigned char *>(record) + e.size);
            const struct_VORX_Bitmap bitmapBefore = page.bitmap;
            const std::vector<unsigned char> pixels = page.pixels;
            bool drove = false;
            const int result = test::RunModal([&] { return e.call(test::HostWindow(), record); },
                                              [&](HWND d) { way.post(d, exitCode); }, &drove);
            MSG quit{};
            // Takes the quit out of the queue as well as looking for it. Left there, it would end
            // the next dialog of the loop.
            const bool quitPending = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
            EXPECT_TRUE(drove);
            EXPECT_EQ(result, KSDLG_RESULT_CANCEL);
            EXPECT_EQ(std::memcmp(recordBefore.data(), record, e.size), 0) << "the record stays";
            EXPECT_EQ(std::memcmp(&bitmapBefore, &page.bitmap, sizeof bitmapBefore), 0);
            EXPECT_EQ(page.pixels, pixels) << "the page stays";
            EXPECT_TRUE(quitPending) << "the quit is posted again";
            EXPECT_EQ(quit.wParam, static_cast<WPARAM>(exitCode));
        }
    }
}

// Opening a dialog runs its effect on the preview once: the first preview,
// and no second run from the controls being filled in.
TEST(Opening, EveryDialogRunsItsFirstPreviewOnce) {
    const DWORD settleMs = 300;  // long enough for the posted first preview and any stray one
    for (const Export &e : kExports) {
        Page page(320, 240, e.document ? 1 : 24);
        Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS);
        // -1 means the drive did not run, which keeps that apart from a dialog that built no
        // preview and counts 0.
        int applied = -1;
        test::RunModal([&] { return e.call(test::HostWindow(), e.record(records)); }, [&](HWND d) {
            test::Pause(settleMs);
            // Read before Cancel, because the count is asked of the dialog's window and that is
            // gone once the call returns.
            applied = test::ApplyCount(d);
            test::PressButton(d, IDCANCEL);
        });
        EXPECT_EQ(applied, 1) << e.name;
    }
}

}  // namespace
