// effect_common.h - what every effect of the processing core shares: result
// codes, the progress callback, the page record it starts from, and the
// commit step that writes a finished result back into the caller's page.
//
// Every effect follows one shape:
//     int ks::Xxx(const PageRecord &page, const XxxParams &params,
//                 const EffectContext &ctx);
// It checks the page (CheckPage) and its parameters, computes the result
// into an owned image without touching the page, asks the progress
// callback whether to go on, and only then commits: pixels outside
// ctx.region are never changed, and ctx.changed (when given) receives the
// pixels that differ. A stop or an exception leaves the page as it was.
#pragma once

#include "bit_image.h"

namespace ks {

enum Result : int {
    kDone = 1,
    kOutOfMemory = -1,
    kNoBitmap = -2,
    kInternalError = -3,  // an unexpected failure inside the effect (bitmap unchanged)
    kBadParams = -13,
    kStopped = -15,
    kCompressed = -1360,
};

// The resolution taken when a page has none (see ThousandthsToPixels).
constexpr int kFallbackDpi = 300;

// Bits of the caller's bitmap flags word.
constexpr unsigned kBitmapAllocated = 0x0001u;
constexpr unsigned kBitmapCompressed = 0x0200u;

// The fields of the caller's bitmap record an effect looks at, copied out by
// the caller (the Win32 side reads the real record after checking that its
// memory can be read).
struct PageRecord {
    uint8_t *bits = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    unsigned flags = 0;
    int xResolution = 0;  // dots per inch; 0 when unknown
    int yResolution = 0;

    BitView View() const { return BitView{bits, stride, width, height}; }
};

// The page record of an owned image: 1 bit per pixel, allocated, at `dpi`
// both ways. For code that runs an effect on its own images (tests, tools,
// benchmarks); the caller keeps `img` alive while the record is used.
inline PageRecord PageRecordOf(BitImage &img, int dpi = kFallbackDpi) {
    PageRecord p;
    p.bits = img.Row(0);
    p.stride = img.Stride();
    p.width = img.Width();
    p.height = img.Height();
    p.bitsPerPixel = 1;
    p.flags = kBitmapAllocated;
    p.xResolution = p.yResolution = dpi;
    return p;
}

// The longest side a page may have, in pixels. Far beyond any document
// (2^30 pixels is over 40 metres at 600 dpi), and low enough that the
// kernels' sums of a coordinate and a few words, or twice a coordinate,
// never leave an int.
constexpr int kMaxPageSide = 1 << 30;

// Checks a page for a 1-bit effect: kCompressed, kNoBitmap (allocated bit
// clear, null pixels, width or height below 1 or above kMaxPageSide, a row
// distance below the bytes a row needs, or rows that do not fit in the
// address space), kBadParams (a depth other than 1), else kDone. The
// compressed bit is tested after the allocated bit, as the dialogs' own
// checks do. All sizes are computed in 64 bits from the caller's values.
int CheckPage(const PageRecord &page);
// Its two halves, shared with the pages of other depths (color_page.h):
// the frame (allocated, then compressed, then pixels and sides from 1 to
// kMaxPageSide) and the row layout (a row distance of at least `rowBytes`,
// the bytes one row needs, and every row addressable).
int CheckPageFrame(unsigned flags, const void *bits, int width, int height);
int CheckRowLayout(std::ptrdiff_t rowDistance, int height, int64_t rowBytes);

// Progress: fn(percent, user) returns 0 to stop. A null fn never stops.
// What reaches fn always lies within 0..100 and never goes down during one
// effect call: Report lifts a value below the last one reported and caps
// it at 100, so a stage's own estimate cannot make the bar jump back.
struct Progress {
    int (*fn)(int percent, void *user) = nullptr;
    void *user = nullptr;
    // True when the work may go on.
    bool Report(int percent) const {
        if (percent < lastReported) percent = lastReported;
        if (percent > 100) percent = 100;
        lastReported = percent;
        return fn == nullptr || fn(percent, user) != 0;
    }
    // The highest value reported so far (starts at 0).
    mutable int lastReported = 0;
};

// The percentage `done` of `total` steps stands for within a stage that
// runs from `fromPercent` to `toPercent`, in 64-bit arithmetic (a stage
// may count pixels of a page of 2^30 rows) and clamped to the stage;
// a total of 0 or below counts as finished.
int StagePercent(int fromPercent, int toPercent, int64_t done, int64_t total);

struct EffectContext {
    const Mask *region = nullptr;  // limits the effect; null = whole page
    Mask *changed = nullptr;       // out: pixels the effect changed, or null
    Progress progress;
};

// The checks every effect makes before it looks at its own parameters:
// CheckPage, then the region, which must be exactly of the page's size
// (kBadParams otherwise: a mask of another size says nothing certain about
// the page's pixels, and reading it would run past its rows or ignore part
// of it). Returns kDone when the effect may go on. Also starts the
// progress of a new call, so that a context may be used again.
int CheckEffectInput(const PageRecord &page, const EffectContext &ctx);
// The region half of it, for effects on pages of other kinds (colour): true
// when there is no region or it is exactly width x height.
bool RegionFitsPage(const EffectContext &ctx, int width, int height);

// Writes `result` into `page` inside `region` (null: everywhere) and, when
// `changed` is given, sets it to the pixels that differ. Calls the progress
// callback once more before writing; returns kStopped (page untouched) when
// it says stop, kBadParams (page untouched) when the result or the region
// is not of the page's size, else kDone.
int CommitResult(const BitView &page, const BitImage &result, const EffectContext &ctx);

// CommitResult for an effect that has no further use for its result: the
// result's memory becomes ctx.changed (moved in; its rows the changed bits,
// pad bits zero), so no second page-sized buffer is needed. `result` is
// left empty or spent either way; the codes are CommitResult's.
int CommitResultTakingBuffer(const BitView &page, BitImage &&result, const EffectContext &ctx);

// Thousandths of an inch to pixels at `dpi`, truncating, at least 1. A
// resolution of 0 or below is taken as 300 dpi, the common scan resolution,
// so that a page without a resolution still gets sizes of sensible scale.
int ThousandthsToPixels(int thousandths, int dpi);

}  // namespace ks
