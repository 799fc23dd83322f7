// random_records_test.cpp - each export fed random records and bitmaps, as
// a careless host would, from a fixed seed so that a failure can be
// repeated.
//
// Every call must return one of the documented codes and leave nothing
// written outside the pixels the bitmap record declares; a refused or
// cancelled call leaves the record, the bitmap record and the pixels as
// they were. Calls with a null owner stop at the owner check, so their
// result is exactly what the frame's checks in their order give (the
// oracle below); a share of the records that pass is run again with a real
// owner, the dialog opened and ended with OK or Cancel. A last test opens
// each dialog over and over and finds no GDI object and no window left.
//
// KS_HOST_RANDOM_CALLS, KS_HOST_RANDOM_OPENINGS and KS_HOST_OPENINGS set
// the numbers per export; the suite's defaults (2,000 calls, 12 random
// openings, 25 openings for the leak count) keep it to seconds, and
// tools/host-stress.sh runs 10,000 calls, 100 random openings and 100
// openings.
#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dialog_driver.h"
#include "host_library.h"

namespace {

using host::ExportInfo;
using host::kExports;

constexpr uint32_t kSeed = 0x6B736467u;

int EnvCount(const char *name, int fallback) {
    const char *text = std::getenv(name);
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// xorshift32: the same sequence on every machine.
struct Rng {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool Percent(int p) { return Below(100) < p; }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // A value a hostile host likes: the extremes, off-by-ones, or any.
    int Wild() {
        static const int kEdges[] = {0, -1, 1, 2, INT_MAX, INT_MIN, INT_MAX - 6, 32767, 32768, 65535, 1 << 20};
        return Percent(50) ? kEdges[Below(static_cast<int>(sizeof kEdges / sizeof kEdges[0]))]
                           : static_cast<int>(Next());
    }
};

// Pixels in memory of their own with canary bytes on both sides; beyond
// the canaries nothing is committed, so a claim past them cannot pass the
// library's address checks.
class GuardedPixels {
public:
    static constexpr size_t kCanary = 64;
    static constexpr unsigned char kCanaryByte = 0xA5;

    explicit GuardedPixels(size_t bytes, Rng &rng) : bytes_(bytes) {
        block_ = static_cast<unsigned char *>(
            VirtualAlloc(nullptr, bytes + 2 * kCanary, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (block_ == nullptr) return;
        std::memset(block_, kCanaryByte, kCanary);
        std::memset(block_ + kCanary + bytes, kCanaryByte, kCanary);
        for (size_t i = 0; i < bytes; ++i) block_[kCanary + i] = static_cast<unsigned char>(rng.Next() >> 11);
    }
    ~GuardedPixels() {
        if (block_ != nullptr) VirtualFree(block_, 0, MEM_RELEASE);
    }
    GuardedPixels(const GuardedPixels &) = delete;
    GuardedPixels &operator=(const GuardedPixels &) = delete;

    unsigned char *Pixels() const { return block_ != nullptr ? block_ + kCanary : nullptr; }
    size_t Bytes() const { return bytes_; }
    std::vector<unsigned char> Copy() const {
        return block_ != nullptr ? std::vector<unsigned char>(Pixels(), Pixels() + bytes_) : std::vector<unsigned char>();
    }
    bool CanariesIntact() const {
        if (block_ == nullptr) return true;
        for (size_t i = 0; i < kCanary; ++i)
            if (block_[i] != kCanaryByte || block_[kCanary + bytes_ + i] != kCanaryByte) return false;
        return true;
    }

private:
    size_t bytes_;
    unsigned char *block_ = nullptr;
};

// A random bitmap record over guarded pixels, and the region it owns.
struct RandomBitmap {
    struct_VORX_Bitmap bitmap{};
    std::unique_ptr<GuardedPixels> pixels;
    RGBQUAD palette[256] = {};
    HRGN ownedRegion = nullptr;

    RandomBitmap(Rng &rng, bool document) {
        static const int kDepths[] = {1, 4, 8, 12, 16, 24, 32, 0, 7};
        int bpp = document && rng.Percent(85) ? 1 : kDepths[rng.Below(9)];
        if (!document && rng.Percent(70)) bpp = rng.Percent(50) ? 24 : 32;
        const bool small = rng.Percent(90);
        const int width = small ? rng.Between(1, 300) : rng.Wild();
        const int height = small ? rng.Between(1, 200) : rng.Wild();
        const int64_t rowBytes = bpp > 0 && width > 0 ? (static_cast<int64_t>(width) * bpp + 7) / 8 : 1;
        int64_t stride = (rowBytes + 3) / 4 * 4;
        const int strideKind = rng.Below(10);
        if (strideKind == 0) stride = rowBytes;              // no padding
        else if (strideKind == 1) stride = rowBytes + rng.Between(1, 7);  // odd padding
        else if (strideKind == 2) stride = rowBytes - 1;     // too small
        else if (strideKind == 3) stride = rng.Wild();
        const bool fits = width > 0 && height > 0 && stride > 0 && stride <= INT_MAX &&
                          stride * height <= (4 << 20);
        pixels = std::make_unique<GuardedPixels>(fits ? static_cast<size_t>(stride * height) : 4096, rng);
        bitmap.uStructSize = VORX_BITMAP_SIZE;
        bitmap.pBits = rng.Percent(3) ? nullptr : pixels->Pixels();
        bitmap.nBytesPerLine = static_cast<int>(stride);
        bitmap.nWidth = width;
        bitmap.nHeight = height;
        bitmap.nBitsPerPixel = bpp;
        if (bpp > 0 && bpp <= 8) {
            bitmap.nColors = rng.Percent(90) ? 1 << bpp : rng.Between(0, 256);
            bitmap.pPalette = rng.Percent(95) ? palette : nullptr;
            for (RGBQUAD &q : palette) q = {static_cast<BYTE>(rng.Next()), static_cast<BYTE>(rng.Next()),
                                            static_cast<BYTE>(rng.Next()), 0};
        }
        bitmap.uColorOrder = rng.Percent(90) ? static_cast<unsigned>(rng.Below(2)) : rng.Next();
        bitmap.uFlags = rng.Percent(92) ? BITMAP_ALLOCATED : 0;
        if (rng.Percent(5)) bitmap.uFlags |= BITMAP_COMPRESSED;
        if (rng.Percent(3)) bitmap.uFlags |= rng.Next() & 0xFFFF0000u;
        bitmap.nPixelKind = (bpp == 12 || bpp == 16) && rng.Percent(80) ? 2 : 0;
        bitmap.nXResolution = rng.Percent(85) ? 300 : rng.Wild();
        bitmap.nYResolution = rng.Percent(85) ? bitmap.nXResolution : rng.Wild();
        const int regionKind = rng.Below(20);
        if (regionKind == 0 || regionKind == 1) {
            ownedRegion = CreateRectRgn(rng.Between(-50, 300), rng.Between(-50, 200), rng.Between(-50, 400),
                                        rng.Between(-50, 300));
            bitmap.hRgn = ownedRegion;
        } else if (regionKind == 2) {
            HRGN gone = CreateRectRgn(0, 0, 4, 4);
            DeleteObject(gone);
            bitmap.hRgn = gone;
        } else if (regionKind == 3) {
            bitmap.hRgn = reinterpret_cast<HRGN>(static_cast<ULONG_PTR>(rng.Next()));
        }
    }
    ~RandomBitmap() {
        if (ownedRegion != nullptr) DeleteObject(ownedRegion);
    }
    RandomBitmap(const RandomBitmap &) = delete;
    RandomBitmap &operator=(const RandomBitmap &) = delete;
};

// The frame every record starts with.
struct RecordHead {
    unsigned uStructSize;
    struct_VORX_Bitmap *pBitmap;
    int bZoomToFit;
};

// Random changes to a valid record: its size now and then, its flags, and
// any 32-bit word of the effect's part (pointers in it included: on x64
// one half of one); the bitmap pointer is the test's.
void Scramble(Rng &rng, const ExportInfo &e, void *record, struct_VORX_Bitmap *bitmap) {
    auto *words = static_cast<uint32_t *>(record);
    auto *head = static_cast<RecordHead *>(record);
    host::RecordTail &tail = host::TailOf(e, record);
    unsigned &flags = host::DlgFlagsOf(e, record);
    const unsigned first = offsetof(RecordHead, bZoomToFit) / 4;
    for (unsigned i = first; i < e.dlgFlagsOffset / 4; ++i)
        if (rng.Percent(8)) words[i] = static_cast<uint32_t>(rng.Wild());
    flags = static_cast<unsigned>(rng.Below(0x80));
    if (rng.Percent(3)) flags |= rng.Next();
    tail.pfnHelpCallback = nullptr;
    tail.pHelpCallBackUserData = nullptr;
    head->pBitmap = rng.Percent(4) ? nullptr : bitmap;
    if (rng.Percent(4)) head->uStructSize = static_cast<unsigned>(rng.Wild());
}

// What the frame's checks give, in their order, for a call with a null
// owner (docs/frame.md, the steps of every export).
int FrameOracle(const ExportInfo &e, const void *record) {
    const auto *head = static_cast<const RecordHead *>(record);
    if (head->uStructSize != e.size) return KSDLG_ERR_STRUCT_SIZE;
    const unsigned flags = host::DlgFlagsOf(e, const_cast<void *>(record));
    if (flags & (DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW)) {
        const struct_VORX_Bitmap *b = head->pBitmap;
        if (b == nullptr || !(b->uFlags & BITMAP_ALLOCATED)) return KSDLG_ERR_NO_BITMAP;
        if (b->hRgn != nullptr && GetObjectType(b->hRgn) != OBJ_REGION) return KSDLG_ERR_NO_BITMAP;
        if (e.document && b->nBitsPerPixel != 1) return KSDLG_ERR_INVALID;
        if (b->uFlags & BITMAP_COMPRESSED) return KSDLG_ERR_COMPRESSED;
        // The rows as the processing lays them out (for a height of a row or
        // more): a positive distance of at least one row's bytes, the last
        // row addressable.
        const int64_t rowBytes = b->nWidth > 0 && b->nBitsPerPixel > 0
                                     ? (static_cast<int64_t>(b->nWidth) * b->nBitsPerPixel + 7) / 8
                                     : 0;
        const int64_t stride = b->nBytesPerLine;
        if (b->nHeight >= 1 && (stride < 1 || stride < rowBytes ||
            static_cast<int64_t>(b->nHeight) - 1 > (static_cast<int64_t>(PTRDIFF_MAX) - rowBytes) / stride))
            return KSDLG_ERR_NO_BITMAP;
    }
    return KSDLG_ERR_NO_DIALOG;
}

bool Documented(int code) {
    for (int c : {KSDLG_RESULT_OK, KSDLG_RESULT_CANCEL, KSDLG_ERR_NO_BITMAP, KSDLG_ERR_INVALID,
                  KSDLG_ERR_STRUCT_SIZE, KSDLG_ERR_COMPRESSED, KSDLG_ERR_NO_DIALOG, -1})
        if (code == c) return true;
    return false;
}

// Whether this build has the export's dialog: a valid record, cancelled.
bool HasDialog(const host::Library &library, const ExportInfo &e, HWND owner) {
    test::Page page;
    test::Records records(&page.bitmap, 0);
    bool drove = false;
    test::RunModal([&] { return library.Call(e, owner, e.record(records)); },
                   [](HWND dialog) { test::PressButton(dialog, IDCANCEL); }, &drove);
    return drove;
}

class RandomRecords : public ::testing::TestWithParam<int> {};

TEST_P(RandomRecords, DocumentedCodeAndNothingWrittenOutsideThePixels) {
    const ExportInfo &e = kExports[GetParam()];
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    HWND owner = host::MakeOwnerWindow();
    const bool hasDialog = HasDialog(library, e, owner);
    const int calls = EnvCount("KS_HOST_RANDOM_CALLS", 2000);
    int openings = EnvCount("KS_HOST_RANDOM_OPENINGS", 12);
    Rng rng{kSeed + static_cast<uint32_t>(GetParam()) * 7919u};
    int passedChecks = 0;
    for (int call = 0; call < calls && !HasFatalFailure(); ++call) {
        SCOPED_TRACE(testing::Message() << e.name << ", call " << call);
        RandomBitmap random(rng, e.document);
        test::Page page;
        test::Records records(&page.bitmap, 0);
        void *record = e.record(records);
        Scramble(rng, e, record, &random.bitmap);
        const std::vector<unsigned char> recordBefore(static_cast<unsigned char *>(record),
                                                      static_cast<unsigned char *>(record) + e.size);
        struct_VORX_Bitmap bitmapBefore;
        test::CopyBytes(bitmapBefore, random.bitmap);
        const std::vector<unsigned char> pixelsBefore = random.pixels->Copy();
        const auto unchanged = [&] {
            return std::memcmp(recordBefore.data(), record, e.size) == 0 &&
                   std::memcmp(&bitmapBefore, &random.bitmap, sizeof bitmapBefore) == 0 &&
                   random.pixels->Copy() == pixelsBefore;
        };

        const int expected = FrameOracle(e, record);
        ASSERT_EQ(library.Call(e, nullptr, record), expected);
        ASSERT_TRUE(unchanged()) << "a refused call changed the record or the bitmap";
        ASSERT_TRUE(random.pixels->CanariesIntact());
        if (expected != KSDLG_ERR_NO_DIALOG) continue;
        ++passedChecks;
        if (!hasDialog || openings == 0 || !rng.Percent(5)) continue;

        // The same record with a real owner: the dialog opens (or its load
        // refuses the record), and is ended with OK or Cancel.
        --openings;
        const bool pressOk = rng.Percent(50);
        bool drove = false;
        const int result = test::RunModal([&] { return library.Call(e, owner, record); },
                                          [pressOk](HWND dialog) { test::PressButton(dialog, pressOk ? IDOK : IDCANCEL); },
                                          &drove);
        EXPECT_TRUE(Documented(result)) << result;
        EXPECT_TRUE(random.pixels->CanariesIntact()) << "written outside the pixels";
        const bool processed = drove && pressOk && (host::DlgFlagsOf(e, record) & DLG_PROCESS_BITMAP);
        if (!drove || !pressOk) {
            EXPECT_TRUE(unchanged()) << "result " << result;
        } else if (!processed) {
            EXPECT_EQ(random.pixels->Copy(), pixelsBefore);
        }
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    EXPECT_GT(passedChecks, calls / 20) << "the records are too rarely usable to test much";
    DestroyWindow(owner);
}

INSTANTIATE_TEST_SUITE_P(EveryExport, RandomRecords, ::testing::Range(0, host::kExportCount), host::ExportTestName);

// GDI objects of this process, from the handle table Wine shares with the
// process (the PEB's GdiSharedHandleTable); -1 where there is none.
int GdiObjectCount() {
    struct Entry {
        uint64_t object;
        uint32_t owner;
        uint16_t unique;
        uint8_t type;
        uint8_t flags;
        uint64_t user;
    };
    static_assert(sizeof(Entry) == 24, "Wine's GDI handle entry");
    // GdiSharedHandleTable in the PEB of this build.
    constexpr size_t kPebGdiTable = sizeof(void *) == 8 ? 0xF8 : 0x94;
    PROCESS_BASIC_INFORMATION info{};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
        return -1;
    const auto *peb = reinterpret_cast<const char *>(info.PebBaseAddress);
    const auto *table = *reinterpret_cast<const Entry *const *>(peb + kPebGdiTable);
    if (table == nullptr) return -1;
    int live = 0;
    for (int i = 0; i < 65536; ++i)
        if (table[i].type != 0) ++live;
    return live;
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int *>(count);
    return TRUE;
}

int WindowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    for (HWND w = nullptr; (w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr;) ++count;
    return count;
}

class RepeatedOpenings : public ::testing::TestWithParam<int> {};

TEST_P(RepeatedOpenings, LeaveNoGdiObjectOrWindowBehind) {
    const ExportInfo &e = kExports[GetParam()];
    host::Library library;
    ASSERT_TRUE(library.Loaded());
    HWND owner = host::MakeOwnerWindow();
    if (!HasDialog(library, e, owner)) GTEST_SKIP() << "no dialog for " << e.name << " in this build";
    const int bitsPerPixel = e.document ? 1 : 24;
    test::Page page(96, 64, bitsPerPixel);
    for (size_t i = 0; i < page.pixels.size(); i += 7) page.pixels[i] = 0x5A;
    HRGN region = CreateRectRgn(10, 10, 80, 50);
    page.bitmap.hRgn = region;
    const auto open = [&](int n) {
        for (int i = 0; i < n; ++i) {
            test::Records records(&page.bitmap, DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS | DLG_TOOL_3 | DLG_TOOL_4);
            bool drove = false;
            EXPECT_EQ(test::RunModal([&] { return library.Call(e, owner, e.record(records)); },
                                     [](HWND dialog) { test::PressButton(dialog, IDCANCEL); }, &drove),
                      KSDLG_RESULT_CANCEL);
        }
    };
    open(2);  // what the first openings make once (stock objects, caches) is not a leak
    const int gdiBefore = GdiObjectCount();
    const int windowsBefore = WindowCount();
    const int openings = EnvCount("KS_HOST_OPENINGS", 25);
    open(openings);
    EXPECT_EQ(WindowCount(), windowsBefore);
    if (gdiBefore >= 0) {
        EXPECT_EQ(GdiObjectCount(), gdiBefore);
    }
    DeleteObject(region);
    DestroyWindow(owner);
}

INSTANTIATE_TEST_SUITE_P(EveryExport, RepeatedOpenings, ::testing::Range(0, host::kExportCount),
                         host::ExportTestName);

}  // namespace
