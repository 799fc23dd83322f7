// Tests that hold for every effect alike: pages whose sizes would overflow
// a 32-bit sum are refused, a region must be of the page's size, progress
// stays within 0..100 and never goes down, and a stop at any progress call
// leaves the page as it was.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "core_fixtures.h"
#include "effect_table.h"
#include "working_buffers.h"

namespace ks {
namespace {

using test::AllEffects;
using test::EffectUnderTest;

// Runs the entries of AllEffects() on hostile, very long and ordinary pages, and tests CheckPage
// and StagePercent directly. RecordOver stores the sizes it is given without checking them against
// the buffer, so a record can claim far more pixels than exist; BusyPage supplies real content
// instead. ProgressLog travels through the context's user pointer, collects the percentages and
// can ask for a stop at a chosen call. The stop test first records a full run, then repeats it
// once for each recorded call, which needs the same calls in the same order every time.
PageRecord RecordOver(uint8_t *bits, std::ptrdiff_t stride, int width, int height) {
    PageRecord p;
    p.bits = bits;
    p.stride = stride;
    p.width = width;
    p.height = height;
    p.bitsPerPixel = 1;
    p.flags = kBitmapAllocated;
    p.xResolution = p.yResolution = 300;
    return p;
}

// A page every effect finds work on: noise, a rule each way, a black band
// along the left edge, a block of white-on-black "text", three holes in
// clear paper along the right edge.
BitImage BusyPage(int w, int h) {
    BitImage img = test::RandomPage(w, h, 0.08, 7);
    test::FillRect(img, 10, h / 2, w - 20, 2);
    test::FillRect(img, w / 2, 5, 2, h - 10);
    test::FillRect(img, 0, 0, 3, h);
    test::FillRect(img, 10, 6, 60, 20);
    // The bound leaves five letters, at x = 14 to 54; the last ends at column 60, inside the
    // block.
    for (int x = 14; x + 7 < 68; x += 10) {  // white letters with black counters
        test::FillRect(img, x, 10, 7, 12, false);
        test::FillRect(img, x + 2, 13, 3, 5);
    }
    // Clearing must follow the other drawing and precede the rings. On a page 80 wide it wipes
    // columns 44 to 79, part of the text block included.
    test::FillRect(img, w - 36, 0, 36, h, false);
    for (int i = 1; i <= 3; ++i) test::FillRing(img, w - 16, h * i / 4.0, 8);
    return img;
}

TEST(CheckPage, SizesAreComputedWithoutOverflow) {
    uint8_t byte = 0;
    struct Case {
        const char *what;
        int width, height;
        std::ptrdiff_t stride;
        int expected;
    };
    // INT_MAX - 6 is the smallest width for which adding 7 to round up to bytes passes INT_MAX.
    // The cases at the limit claim far more than the single byte behind them, so CheckPage must
    // judge by the record alone and not read pixels.
    const Case cases[] = {
        {"width INT_MAX, 1-byte rows", INT_MAX, 1, 1, kNoBitmap},
        {"width INT_MAX - 6, 1-byte rows", INT_MAX - 6, 1, 1, kNoBitmap},
        {"width INT_MAX with rows long enough", INT_MAX, 1, std::ptrdiff_t{1} << 28, kNoBitmap},
        {"width above the limit", kMaxPageSide + 1, 1, std::ptrdiff_t{1} << 28, kNoBitmap},
        {"height above the limit", 8, kMaxPageSide + 1, 1, kNoBitmap},
        {"rows beyond the address space", 8, 4, PTRDIFF_MAX / 2, kNoBitmap},
        {"width at the limit", kMaxPageSide, 1, kMaxPageSide / 8, kDone},
        {"height at the limit", 8, kMaxPageSide, 1, kDone},
    };
    for (const Case &c : cases) {
        const PageRecord p = RecordOver(&byte, c.stride, c.width, c.height);
        EXPECT_EQ(CheckPage(p), c.expected) << c.what;
    }
    // (2147483647 + 7) / 8 is 2^28 only if the sum is wider than 32 bits.
    EXPECT_EQ((BitView{&byte, 1, INT_MAX, 1}.RowBytes()), std::size_t{1} << 28);
}

TEST(EveryEffect, RefusesAPageWhoseRowBytesWouldWrap) {
    // The host's page is one byte; a wrapped row size would let an effect
    // read far beyond it.
    for (const EffectUnderTest &e : AllEffects())
        for (int width : {INT_MAX, INT_MAX - 6}) {
            uint8_t byte = 0x5A;
            EXPECT_EQ(e.run(RecordOver(&byte, 1, width, 1), EffectContext{}), kNoBitmap) << e.name << " " << width;
            EXPECT_EQ(byte, 0x5A) << e.name;
        }
}

TEST(EveryEffect, TakesOnlyARegionOfThePagesSize) {
    constexpr int kW = 61, kH = 47;
    const BitImage original = BusyPage(kW, kH);
    for (const EffectUnderTest &e : AllEffects()) {
        // Widths 60, 61 and 62 all take 8 bytes per row, so comparing row bytes would miss these
        // regions; the pixel sizes must match.
        for (auto [rw, rh] : {std::pair{kW - 1, kH}, {kW, kH - 1}, {kW + 1, kH}, {kW, kH + 1}, {kW + 64, kH + 64}}) {
            BitImage img = original;
            Mask region(rw, rh);
            region.Fill(true);
            EffectContext ctx;
            ctx.region = &region;
            EXPECT_EQ(e.run(test::PageOf(img), ctx), kBadParams) << e.name << " region " << rw << "x" << rh;
            EXPECT_EQ(img, original) << e.name;
        }
        // A region of the page's size that holds every pixel is no limit.
        BitImage whole = original, none = original;
        Mask region(kW, kH);
        region.Fill(true);
        EffectContext ctx;
        ctx.region = &region;
        ASSERT_EQ(e.run(test::PageOf(whole), ctx), kDone) << e.name;
        ASSERT_EQ(e.run(test::PageOf(none), EffectContext{}), kDone) << e.name;
        EXPECT_EQ(whole, none) << e.name;
    }
}

struct ProgressLog {
    std::vector<int> percents;
    int stopAt = -1;  // 0-based call that says stop; -1 never
    // Static, so that its address fits the plain function pointer; the log comes back through
    // self.
    static int Record(int percent, void *self) {
        auto *log = static_cast<ProgressLog *>(self);
        log->percents.push_back(percent);
        // The size less one is the index of the current call. With stopAt 2 the third call returns
        // 0; -1 can't match, because the list is never empty here.
        return static_cast<int>(log->percents.size()) - 1 == log->stopAt ? 0 : 1;
    }
    // The context points at this log, which must stay alive and in place while the context is
    // used.
    EffectContext Context() {
        EffectContext ctx;
        ctx.progress.fn = &ProgressLog::Record;
        ctx.progress.user = this;
        return ctx;
    }
};

void ExpectSteadyProgress(const ProgressLog &log, int result, const std::string &what) {
    ASSERT_FALSE(log.percents.empty()) << what;
    for (std::size_t i = 0; i < log.percents.size(); ++i) {
        const int p = log.percents[i];
        const bool back = i > 0 && p < log.percents[i - 1];
        if (p < 0 || p > 100 || back) {
            ADD_FAILURE() << what << ": call " << i << " reports " << p << (back ? " after " : "")
                          << (back ? std::to_string(log.percents[i - 1]) : std::string());
            return;
        }
    }
    // A run that ended otherwise need not reach 100.
    if (result == kDone) {
        EXPECT_EQ(log.percents.back(), 100) << what;
    }
}

TEST(EveryEffect, ProgressStaysWithinZeroToHundredAndNeverGoesBack) {
    // Long rows and long columns: the stages count up to 50,000,000.
    std::vector<uint8_t> wide(50'000'000 / 8, 0);
    for (std::size_t i = 0; i < wide.size(); i += 997) wide[i] = 0xF0;
    std::vector<uint8_t> tall(3'000'000, 0);
    // In a page one pixel wide, the top bit of each byte is the whole row.
    for (std::size_t i = 0; i < tall.size(); i += 13) tall[i] = 0x80;
    BitImage busy = BusyPage(300, 200);
    struct Shape {
        const char *what;
        PageRecord page;
    };
    const Shape shapes[] = {
        {"50,000,000 x 1", RecordOver(wide.data(), static_cast<std::ptrdiff_t>(wide.size()), 50'000'000, 1)},
        {"1 x 3,000,000", RecordOver(tall.data(), 1, 1, 3'000'000)},
        {"300 x 200", test::PageOf(busy)},
    };
    for (const EffectUnderTest &e : AllEffects())
        for (const Shape &s : shapes) {
            ProgressLog log;
            // The pages are not reset between effects, so a later effect may meet pixels already
            // changed; only the code and the progress are checked.
            const int result = e.run(s.page, log.Context());
            EXPECT_EQ(result, kDone) << e.name << ", " << s.what;
            ExpectSteadyProgress(log, result, std::string(e.name) + ", " + s.what);
        }
}

TEST(EveryEffect, AStopAtAnyProgressCallLeavesThePageAsItWas) {
    const BitImage original = BusyPage(150, 120);
    for (const EffectUnderTest &e : AllEffects()) {
        ProgressLog all;
        BitImage img = original;
        ReleaseWorkingBuffers();
        ASSERT_EQ(e.run(test::PageOf(img), all.Context()), kDone) << e.name;
        ASSERT_FALSE(img == original) << e.name << " changes nothing on the test page";
        for (int stop = 0; stop < static_cast<int>(all.percents.size()); ++stop) {
            ProgressLog log;
            log.stopAt = stop;
            BitImage again = original;
            // Every call from nothing, as the first: an effect may keep
            // what it found on the page it saw last and report less then.
            ReleaseWorkingBuffers();
            EXPECT_EQ(e.run(test::PageOf(again), log.Context()), kStopped) << e.name << " stop at call " << stop;
            EXPECT_EQ(static_cast<int>(log.percents.size()), stop + 1) << e.name << ": went on after a stop";
            EXPECT_EQ(again, original) << e.name << " stop at call " << stop;
        }
    }
}

TEST(Progress, AContextUsedAgainStartsFromZero) {
    BitImage img = BusyPage(80, 60);
    ProgressLog log;
    const EffectContext ctx = log.Context();
    // Copied, because the vector returned by AllEffects() is gone after this statement.
    const EffectUnderTest smooth = AllEffects().front();
    ASSERT_EQ(smooth.run(test::PageOf(img), ctx), kDone);
    const std::size_t first = log.percents.size();
    ASSERT_EQ(smooth.run(test::PageOf(img), ctx), kDone);
    ASSERT_GT(log.percents.size(), first);
    // The size after the first run is the index of the second run's first report.
    EXPECT_LT(log.percents[first], 100) << "the second call began where the first ended";
}

TEST(StagePercent, CountsInSixtyFourBitsAndStaysInTheStage) {
    // 50 * 49,999,872 is 2,499,993,600, too large for a 32-bit int. Divided by 50,000,000 it gives
    // 49 after truncation, and 35 + 49 is 84.
    EXPECT_EQ(StagePercent(35, 85, 49'999'872, 50'000'000), 84);
    EXPECT_EQ(StagePercent(0, 100, int64_t{1} << 40, int64_t{1} << 41), 50);
    EXPECT_EQ(StagePercent(10, 20, -5, 100), 10);
    EXPECT_EQ(StagePercent(10, 20, 200, 100), 20);
    // A total of zero counts as a finished stage, with no division.
    EXPECT_EQ(StagePercent(10, 20, 0, 0), 20);
}

}  // namespace
}  // namespace ks
