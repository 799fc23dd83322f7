// fuzz_redeye.cpp - red-eye removal on hostile photos of every depth (odd
// row distances, bytes past the rows, palettes of any size), any
// threshold, lightness and region: the documented codes, nothing written
// outside the pixels' colour bytes (the fourth byte of 32-bit pixels
// included), the photo unchanged on failure, pixels outside a region
// unchanged, and progress within 0..100, never back, a stop obeyed. Asked
// for the changed pixels, it remembers the red pixels of the photo from one
// input to the next: what it gives then is what a call without that memory
// gives on the same photo.
#include <algorithm>

#include "fuzz_case.h"
#include "redeye.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    using namespace ks;
    using namespace ks::fuzz;
    Reader in(data, size);
    static constexpr int kDepths[] = {24, 32, 8, 4, 16, 12, 1, 24};
    const int depth = kDepths[in.Byte() % 8];
    const int width = Side(in);
    int height = Side(in);
    if (static_cast<int64_t>(width) * height > kMaxPixels / 4) height = static_cast<int>(std::max<int64_t>(1, kMaxPixels / 4 / width));
    const std::size_t rowBytes = static_cast<std::size_t>(ColorRowBytes(width, depth));
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(rowBytes) + in.Between(0, 9);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    std::vector<uint8_t> memory(bytes + 2 * kGuard, kGuardByte);
    uint8_t *bits = memory.data() + kGuard;
    uint64_t state = in.U32();
    for (std::size_t i = 0; i < bytes; ++i) bits[i] = static_cast<uint8_t>(SplitMix(state));
    // Red blobs: pupils of every size.
    const int blobs = in.Byte() % 6;
    const int bpp = depth / 8;
    for (int b = 0; b < blobs && (depth == 24 || depth == 32); ++b) {
        const int x0 = in.Between(0, width - 1), y0 = in.Between(0, height - 1), r = in.Between(1, 40);
        for (int y = std::max(0, y0 - r); y < std::min(height, y0 + r); ++y)
            for (int x = std::max(0, x0 - r); x < std::min(width, x0 + r); ++x) {
                if ((x - x0) * (x - x0) + (y - y0) * (y - y0) > r * r) continue;
                uint8_t *px = bits + static_cast<std::ptrdiff_t>(y) * stride + x * bpp;
                px[0] = px[1] = 20;
                px[2] = 220;
            }
    }
    std::vector<PaletteEntry> palette(in.Byte() % 2 ? static_cast<std::size_t>(in.Between(0, 300)) : 0);
    for (PaletteEntry &e : palette) e = PaletteEntry{in.Byte(), in.Byte(), in.Byte(), 0};
    ColorPage page;
    page.bits = bits;
    page.stride = stride;
    page.width = width;
    page.height = height;
    page.bitsPerPixel = depth;
    page.colorOrder = in.Byte() & 1 ? ColorOrder::kRgb : ColorOrder::kBgr;
    page.pixelKind = in.Byte() & 1 ? kPixelKindGray : 0;
    page.palette = palette.empty() ? nullptr : palette.data();
    page.paletteSize = static_cast<int>(palette.size());
    page.flags = kBitmapAllocated;
    RedeyeParams params;
    params.newRed = in.Byte();
    params.newGreen = in.Byte();
    params.newBlue = in.Byte();
    params.threshold = in.Byte() < 220 ? in.Byte() : in.U32();
    params.lightness = in.Byte() < 200 ? in.Between(0, 500) : in.Param();

    Page shape;  // for the region's decoder
    shape.width = width;
    shape.height = height;
    Mask region;
    const bool hasRegion = DecodeRegion(in, shape, region);
    ProgressLog log;
    const uint8_t stopByte = in.Byte();
    log.stopAt = stopByte < 64 ? stopByte % 24 : -1;
    Mask changed;
    EffectContext ctx;
    ctx.changed = in.Byte() & 1 ? &changed : nullptr;
    ctx.region = hasRegion ? &region : nullptr;
    ctx.progress.fn = &ProgressLog::Call;
    ctx.progress.user = &log;
    const std::vector<uint8_t> before = memory;
    const int result = RemoveRedeye(page, params, ctx);

    KS_FUZZ_CHECK(result == kDone || result == kOutOfMemory || result == kNoBitmap || result == kBadParams ||
                      result == kStopped,
                  "undocumented result", result);
    for (std::size_t i = 0; i < log.percents.size(); ++i) {
        KS_FUZZ_CHECK(log.percents[i] >= 0 && log.percents[i] <= 100, "progress outside 0..100", log.percents[i]);
        KS_FUZZ_CHECK(i == 0 || log.percents[i] >= log.percents[i - 1], "progress went back", log.percents[i]);
    }
    const bool stopped = log.stopAt >= 0 && static_cast<int>(log.percents.size()) > log.stopAt;
    if (stopped) KS_FUZZ_CHECK(result == kStopped && static_cast<int>(log.percents.size()) == log.stopAt + 1, "a stop was not obeyed");
    for (std::size_t i = 0; i < kGuard; ++i)
        KS_FUZZ_CHECK(memory[i] == kGuardByte && memory[memory.size() - 1 - i] == kGuardByte, "guard bytes written");
    for (int y = 0; y < height; ++y)
        for (std::ptrdiff_t i = 0; i < stride; ++i) {
            const std::size_t at = kGuard + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(i);
            if (memory[at] == before[at]) continue;
            KS_FUZZ_CHECK(result == kDone, "photo changed although the effect failed", result);
            KS_FUZZ_CHECK(static_cast<std::size_t>(i) < rowBytes, "bytes past the row written", y);
            if (depth == 32) KS_FUZZ_CHECK(i % 4 != 3, "the fourth byte of a 32-bit pixel written", y);
            if (hasRegion && bpp >= 3) KS_FUZZ_CHECK(region.Get(static_cast<int>(i / bpp), y), "pixel outside the region changed", y);
        }
    if (ctx.changed && result == kDone) {
        // What a call without memory gives (it drops what is remembered),
        // against this call's photo; then a second remembering call on the
        // same photo at another threshold, which may use what this one
        // kept, against a call without memory after it.
        const std::vector<uint8_t> photo(before.begin() + kGuard, before.end() - kGuard);
        auto runOnCopy = [&](std::vector<uint8_t> &copy, const RedeyeParams &p, Mask *changedOut) {
            copy = photo;
            ColorPage again = page;
            again.bits = copy.data();
            EffectContext plain;
            plain.region = ctx.region;
            plain.changed = changedOut;
            return RemoveRedeye(again, p, plain);
        };
        std::vector<uint8_t> remembered(photo), fresh;
        std::copy(bits, bits + photo.size(), remembered.begin());
        RedeyeParams next = params;
        next.threshold = params.threshold + in.Between(0, 40);
        if (next.threshold > kMaxRedeyeThreshold) next.threshold = kMaxRedeyeThreshold;
        KS_FUZZ_CHECK(runOnCopy(fresh, params, nullptr) == kDone, "a call without memory failed");
        KS_FUZZ_CHECK(fresh == remembered, "remembered red pixels gave another photo");
        // The call without memory dropped it: this call keeps it again, the next may use it.
        KS_FUZZ_CHECK(runOnCopy(remembered, params, &changed) == kDone, "a second remembering call failed");
        KS_FUZZ_CHECK(runOnCopy(remembered, next, &changed) == kDone, "a third remembering call failed");
        KS_FUZZ_CHECK(runOnCopy(fresh, next, nullptr) == kDone, "a call without memory failed");
        KS_FUZZ_CHECK(fresh == remembered, "remembered red pixels gave another photo at another threshold");
    }
    return 0;
}
