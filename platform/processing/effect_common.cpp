// effect_common.cpp - page checks, the commit step and unit conversion
// shared by all effects.
#include "effect_common.h"

#include <cstdint>

namespace ks {

int CheckPage(const PageRecord &page) {
    if ((page.flags & kBitmapAllocated) == 0) return kNoBitmap;
    if (page.flags & kBitmapCompressed) return kCompressed;
    if (page.bits == nullptr || page.width < 1 || page.height < 1) return kNoBitmap;
    if (page.bitsPerPixel != 1) return kBadParams;
    if (page.stride < static_cast<std::ptrdiff_t>((page.width + 7) / 8)) return kNoBitmap;
    return kDone;
}

int CommitResult(const BitView &page, const BitImage &result, const EffectContext &ctx) {
    if (!ctx.progress.Report(100)) return kStopped;
    const int w = page.width, h = page.height;
    const std::size_t full = static_cast<std::size_t>(w / 8);
    const int tail = w & 7;
    const uint8_t tailMask = static_cast<uint8_t>(tail ? 0xFFu << (8 - tail) : 0);
    if (ctx.changed) ctx.changed->Reset(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t *dst = page.Row(y);
        const uint8_t *src = result.Row(y);
        const uint8_t *in = ctx.region ? ctx.region->Row(y) : nullptr;
        uint8_t *chg = ctx.changed ? ctx.changed->Row(y) : nullptr;
        for (std::size_t i = 0; i <= full; ++i) {
            uint8_t m = i < full ? 0xFF : tailMask;
            if (m == 0) break;
            if (in) m = static_cast<uint8_t>(m & in[i]);
            const uint8_t diff = static_cast<uint8_t>((dst[i] ^ src[i]) & m);
            if (diff) {
                dst[i] = static_cast<uint8_t>(dst[i] ^ diff);
                if (chg) chg[i] = diff;
            }
        }
    }
    return kDone;
}

int ThousandthsToPixels(int thousandths, int dpi) {
    if (dpi <= 0) dpi = kFallbackDpi;
    const int64_t px = static_cast<int64_t>(thousandths) * dpi / 1000;
    if (px < 1) return 1;
    return px > INT32_MAX ? INT32_MAX : static_cast<int>(px);
}

}  // namespace ks
