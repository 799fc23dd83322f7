// effect_common.cpp - page checks, the commit step and unit conversion
// shared by all effects.
#include "effect_common.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace ks {

int CheckPageFrame(unsigned flags, const void *bits, int width, int height) {
    if ((flags & kBitmapAllocated) == 0) return kNoBitmap;
    if (flags & kBitmapCompressed) return kCompressed;
    if (bits == nullptr || width < 1 || height < 1) return kNoBitmap;
    if (width > kMaxPageSide || height > kMaxPageSide) return kNoBitmap;
    return kDone;
}

int CheckRowLayout(std::ptrdiff_t rowDistance, int height, int64_t rowBytes) {
    const int64_t stride = static_cast<int64_t>(rowDistance);
    if (stride < rowBytes || stride < 1) return kNoBitmap;
    // Row y starts y * stride bytes in: the last row's start and its bytes
    // must be addressable in this build's pointer arithmetic. In 64 bits, so
    // that any height a caller passes (INT_MIN included) is compared, not
    // wrapped.
    const int64_t addressable = static_cast<int64_t>(PTRDIFF_MAX);
    if (static_cast<int64_t>(height) - 1 > (addressable - rowBytes) / stride) return kNoBitmap;
    return kDone;
}

int CheckPage(const PageRecord &page) {
    const int frame = CheckPageFrame(page.flags, page.bits, page.width, page.height);
    if (frame != kDone) return frame;
    if (page.bitsPerPixel != 1) return kBadParams;
    return CheckRowLayout(page.stride, page.height, (static_cast<int64_t>(page.width) + 7) / 8);
}

int CheckEffectInput(const PageRecord &page, const EffectContext &ctx) {
    ctx.progress.lastReported = 0;  // a new call: its progress starts again
    const int check = CheckPage(page);
    if (check != kDone) return check;
    return RegionFitsPage(ctx, page.width, page.height) ? kDone : kBadParams;
}

bool RegionFitsPage(const EffectContext &ctx, int width, int height) {
    return ctx.region == nullptr || (ctx.region->Width() == width && ctx.region->Height() == height);
}

int StagePercent(int fromPercent, int toPercent, int64_t done, int64_t total) {
    if (total <= 0 || done >= total) return toPercent;
    if (done <= 0) return fromPercent;
    // In doubles: exact enough for a percentage, and no product to overflow.
    const double share = static_cast<double>(done) / static_cast<double>(total);
    return fromPercent + static_cast<int>(static_cast<double>(toPercent - fromPercent) * share);
}

namespace {

// One row: the bytes [0, n) in whole 8-byte steps where possible (the pages
// of a caller need not be aligned, so loads and stores go through memcpy,
// which compilers turn into plain moves), then byte by byte; `lastMask`
// limits the final byte to the row's pixels.
void CommitRow(uint8_t *dst, const uint8_t *src, const uint8_t *in, uint8_t *chg, std::size_t n,
               uint8_t lastMask) {
    std::size_t i = 0;
    const std::size_t whole = lastMask == 0xFF ? n : n - 1;
    for (; i + 8 <= whole; i += 8) {
        uint64_t d, r, m = ~uint64_t{0};
        std::memcpy(&d, dst + i, 8);
        std::memcpy(&r, src + i, 8);
        if (in) std::memcpy(&m, in + i, 8);
        const uint64_t diff = (d ^ r) & m;
        if (diff == 0) continue;
        d ^= diff;
        std::memcpy(dst + i, &d, 8);
        if (chg) std::memcpy(chg + i, &diff, 8);
    }
    for (; i < n; ++i) {
        uint8_t m = i + 1 == n ? lastMask : 0xFF;
        if (in) m = static_cast<uint8_t>(m & in[i]);
        const uint8_t diff = static_cast<uint8_t>((dst[i] ^ src[i]) & m);
        if (diff == 0) continue;
        dst[i] = static_cast<uint8_t>(dst[i] ^ diff);
        if (chg) chg[i] = diff;
    }
}

}  // namespace

namespace {

// One row of CommitResultTakingBuffer: the page's bytes [0, n) take the
// result's inside the region, and the result's row becomes the bits that
// changed (every byte written, the last one limited to the row's pixels).
void CommitRowInto(uint8_t *dst, uint8_t *res, const uint8_t *in, std::size_t n, uint8_t lastMask) {
    std::size_t i = 0;
    const std::size_t whole = lastMask == 0xFF ? n : n - 1;
    for (; i + 8 <= whole; i += 8) {
        uint64_t d, r, m = ~uint64_t{0};
        std::memcpy(&d, dst + i, 8);
        std::memcpy(&r, res + i, 8);
        if (in) std::memcpy(&m, in + i, 8);
        const uint64_t diff = (d ^ r) & m;
        std::memcpy(res + i, &diff, 8);
        if (diff == 0) continue;
        d ^= diff;
        std::memcpy(dst + i, &d, 8);
    }
    for (; i < n; ++i) {
        uint8_t m = i + 1 == n ? lastMask : 0xFF;
        if (in) m = static_cast<uint8_t>(m & in[i]);
        const uint8_t diff = static_cast<uint8_t>((dst[i] ^ res[i]) & m);
        res[i] = diff;
        dst[i] = static_cast<uint8_t>(dst[i] ^ diff);
    }
}

}  // namespace

int CommitResultTakingBuffer(const BitView &page, BitImage &&result, const EffectContext &ctx) {
    const int w = page.width, h = page.height;
    if (result.Width() != w || result.Height() != h) return kBadParams;
    if (ctx.region && (ctx.region->Width() != w || ctx.region->Height() != h)) return kBadParams;
    if (!ctx.progress.Report(100)) return kStopped;
    const std::size_t n = page.RowBytes();
    const int tail = w & 7;
    const uint8_t lastMask = static_cast<uint8_t>(tail ? 0xFFu << (8 - tail) : 0xFFu);
    for (int y = 0; y < h; ++y)
        CommitRowInto(page.Row(y), result.Row(y), ctx.region ? ctx.region->Row(y) : nullptr, n, lastMask);
    if (ctx.changed) *ctx.changed = std::move(result);
    return kDone;
}

int CommitResult(const BitView &page, const BitImage &result, const EffectContext &ctx) {
    const int w = page.width, h = page.height;
    if (result.Width() != w || result.Height() != h) return kBadParams;
    if (ctx.region && (ctx.region->Width() != w || ctx.region->Height() != h)) return kBadParams;
    if (!ctx.progress.Report(100)) return kStopped;
    const std::size_t n = page.RowBytes();
    const int tail = w & 7;
    const uint8_t lastMask = static_cast<uint8_t>(tail ? 0xFFu << (8 - tail) : 0xFFu);
    if (ctx.changed) ctx.changed->Reset(w, h);
    for (int y = 0; y < h; ++y)
        CommitRow(page.Row(y), result.Row(y), ctx.region ? ctx.region->Row(y) : nullptr,
                  ctx.changed ? ctx.changed->Row(y) : nullptr, n, lastMask);
    return kDone;
}

int ThousandthsToPixels(int thousandths, int dpi) {
    if (dpi <= 0) dpi = kFallbackDpi;
    const int64_t px = static_cast<int64_t>(thousandths) * dpi / 1000;
    if (px < 1) return 1;
    return px > INT32_MAX ? INT32_MAX : static_cast<int>(px);
}

}  // namespace ks
