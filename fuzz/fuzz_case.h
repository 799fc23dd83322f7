// fuzz_case.h - what every fuzz target of the processing core shares: an
// input decoded into a hostile page (1 to 3000 pixels a side, odd row
// distances, garbage in the pad bits and past the rows, guard bytes round
// the memory), a region of any size, a changed-pixels mask or none, a
// progress callback that stops at a chosen call, and the checks every
// effect must pass on it:
//   - the result is one of the documented codes, and the code of the page
//     and region checks when those refuse;
//   - nothing outside the pixels is written (guards, pad bits, row tails);
//   - on any result but 1 the page is as it was;
//   - on 1, pixels outside the region are as they were, an effect that only
//     removes ink adds none, and the changed mask is exactly the pixels
//     that differ;
//   - progress stays within 0..100, never goes down, and a stop is obeyed
//     at once (-15, no call after it);
//   - the fast paths agree with the scalar reference: the same call on a
//     clean, tightly packed copy with SetUseWordKernels(false) (or the
//     target's own reference) gives the same code and the same pixels.
// A failed check prints what failed and traps, which libFuzzer reports as
// a crash with the input saved.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bit_image.h"
#include "effect_common.h"
#include "word_bits.h"

namespace ks::fuzz {

[[noreturn]] inline void Fail(const char *what, long long a = 0, long long b = 0) {
    std::fprintf(stderr, "fuzz check failed: %s (%lld, %lld)\n", what, a, b);
    std::fflush(stderr);
    __builtin_trap();
}
#define KS_FUZZ_CHECK(cond, ...) \
    do {                         \
        if (!(cond)) ::ks::fuzz::Fail(__VA_ARGS__); \
    } while (0)

// Reads the input front to back; past its end every read gives 0.
class Reader {
public:
    Reader(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    uint32_t U32() { return static_cast<uint32_t>(U16()) | static_cast<uint32_t>(U16()) << 16; }
    // lo..hi, both inclusive (hi - lo below 2^31).
    int Between(int lo, int hi) { return lo + static_cast<int>(U32() % (static_cast<uint32_t>(hi - lo) + 1u)); }
    // A value for a parameter: mostly small, now and then an extreme one,
    // so that both the ranges the checks take and their edges are tried.
    int Param() {
        const uint8_t kind = Byte();
        if (kind < 160) return static_cast<int>(Byte() % 40) - 4;
        if (kind < 220) return static_cast<int>(U16()) - 64;
        if (kind < 236) return static_cast<int>(U32());
        static constexpr int kEdges[] = {INT32_MAX, INT32_MAX - 1, INT32_MAX - 7, INT32_MIN, -1, 0, 1, 32767, 32768, 65535};
        return kEdges[Byte() % (sizeof kEdges / sizeof kEdges[0])];
    }
    std::size_t Left() const { return size_ - pos_; }
    const uint8_t *Here() const { return data_ + pos_; }

private:
    const uint8_t *data_;
    std::size_t size_, pos_ = 0;
};

// A fast generator for noise (splitmix64).
inline uint64_t SplitMix(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Pages stay small enough for thousands of runs a second.
constexpr int kMaxSide = 3000;
constexpr int64_t kMaxPixels = 1 << 19;
constexpr std::size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

inline int Side(Reader &in) {
    const uint8_t cls = in.Byte();
    if (cls < 128) return in.Between(1, 40);
    if (cls < 224) return in.Between(1, 600);
    return in.Between(1, kMaxSide);
}

// A caller's page in memory of its own, with guards on both sides.
struct Page {
    int width = 1, height = 1, dpi = 300;
    std::ptrdiff_t stride = 1;
    std::vector<uint8_t> memory;

    uint8_t *Bits() { return memory.data() + kGuard; }
    // Row y of the page as it is now, or of a snapshot of its memory.
    uint8_t *Row(int y) { return Bits() + static_cast<std::ptrdiff_t>(y) * stride; }
    const uint8_t *RowIn(const std::vector<uint8_t> &snapshot, int y) const {
        return snapshot.data() + kGuard + static_cast<std::ptrdiff_t>(y) * stride;
    }
    PageRecord Record() {
        PageRecord p;
        p.bits = Bits();
        p.stride = stride;
        p.width = width;
        p.height = height;
        p.bitsPerPixel = 1;
        p.flags = kBitmapAllocated;
        p.xResolution = p.yResolution = dpi;
        return p;
    }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width + 7) / 8; }
    uint8_t LastMask() const { return static_cast<uint8_t>((width & 7) ? 0xFFu << (8 - (width & 7)) : 0xFFu); }

    static Page Decode(Reader &in) {
        Page p;
        p.width = Side(in);
        p.height = Side(in);
        if (static_cast<int64_t>(p.width) * p.height > kMaxPixels)
            p.height = static_cast<int>(std::max<int64_t>(1, kMaxPixels / p.width));
        p.stride = static_cast<std::ptrdiff_t>(p.RowBytes()) + in.Between(0, 9);
        static constexpr int kDpis[] = {300, 0, 600, 72, 1, 20000, INT32_MAX, -300};
        const uint8_t d = in.Byte();
        p.dpi = d < 200 ? kDpis[d % 4] : d < 250 ? kDpis[4 + d % 4] : in.Param();
        const std::size_t bytes = static_cast<std::size_t>(p.stride) * static_cast<std::size_t>(p.height);
        p.memory.assign(bytes + 2 * kGuard, kGuardByte);
        // Pixels: noise of a chosen density, raw input bytes, or both, with
        // blocks and rules drawn in, so that every effect finds something.
        uint64_t state = in.U32();
        const uint8_t mode = in.Byte();
        const unsigned threshold = (in.Byte() % 101) * 256u / 100u;  // black when a random byte is below it
        uint8_t *bits = p.Bits();
        for (std::size_t i = 0; i < bytes; ++i) {
            uint8_t v = 0;
            if (mode % 3 != 1) {
                uint64_t r = SplitMix(state);
                for (int b = 0; b < 8; ++b, r >>= 8) v = static_cast<uint8_t>(v << 1 | ((r & 0xFF) < threshold ? 1 : 0));
            }
            if (mode % 3 != 0 && in.Left() > 0) v = static_cast<uint8_t>(v ^ in.Here()[i % in.Left()]);
            bits[i] = v;
        }
        const int shapes = in.Byte() % 12;
        for (int s = 0; s < shapes; ++s) {
            const int x0 = in.Between(0, p.width - 1), y0 = in.Between(0, p.height - 1);
            const int w = in.Between(1, std::min(p.width, 400)), h = in.Between(1, std::min(p.height, 400));
            const bool on = in.Byte() & 1;
            const bool ring = in.Byte() & 1;
            for (int y = y0; y < std::min(p.height, y0 + h); ++y)
                for (int x = x0; x < std::min(p.width, x0 + w); ++x) {
                    if (ring) {
                        const double dx = (x - x0 + 0.5) / w - 0.5, dy = (y - y0 + 0.5) / h - 0.5;
                        const double r2 = dx * dx + dy * dy;
                        if (r2 > 0.25 || r2 < 0.09) continue;
                    }
                    uint8_t &byte = p.Row(y)[x / 8];
                    const uint8_t m = static_cast<uint8_t>(0x80u >> (x % 8));
                    byte = on ? static_cast<uint8_t>(byte | m) : static_cast<uint8_t>(byte & ~m);
                }
        }
        return p;
    }
};

// A region of the page's size (random blocks, or everything), of another
// size, or none.
inline bool DecodeRegion(Reader &in, const Page &page, Mask &region) {
    const uint8_t kind = in.Byte() % 8;
    if (kind < 4) return false;
    int w = page.width, h = page.height;
    if (kind == 7) {
        w = std::max(1, w + in.Between(-2, 2));
        h = std::max(1, h + in.Between(-2, 2));
    }
    region.Reset(w, h);
    if (kind == 5) {
        region.Fill(true);
        return true;
    }
    const int blocks = 1 + in.Byte() % 6;
    for (int b = 0; b < blocks; ++b) {
        const int x0 = in.Between(0, w - 1), y0 = in.Between(0, h - 1);
        const int x1 = std::min(w, x0 + in.Between(1, w)), y1 = std::min(h, y0 + in.Between(1, h));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) region.Set(x, y, true);
    }
    return true;
}

struct ProgressLog {
    std::vector<int> percents;
    int stopAt = -1;
    static int Call(int percent, void *self) {
        auto *log = static_cast<ProgressLog *>(self);
        log->percents.push_back(percent);
        return static_cast<int>(log->percents.size()) - 1 == log->stopAt ? 0 : 1;
    }
};

// What an effect may do to ink.
enum class Ink { kRemovesOnly, kAny };

using EffectCall = std::function<int(const PageRecord &, const EffectContext &)>;

// Decodes the rest of a case (region, changed mask, stop) from `in` and
// runs every check above on `effect`. `reference`, when given, replaces the
// scalar run of the cross-check (same call shape).
inline void CheckEffect(Reader &in, Page &page, Ink ink, const EffectCall &effect,
                        const EffectCall &reference = nullptr) {
    Mask region;
    const bool hasRegion = DecodeRegion(in, page, region);
    const bool wantChanged = in.Byte() & 1;
    const uint8_t stopByte = in.Byte();
    ProgressLog log;
    log.stopAt = stopByte < 64 ? stopByte % 24 : -1;

    Mask changed;
    EffectContext ctx;
    ctx.region = hasRegion ? &region : nullptr;
    ctx.changed = wantChanged ? &changed : nullptr;
    ctx.progress.fn = &ProgressLog::Call;
    ctx.progress.user = &log;
    const PageRecord record = page.Record();
    const std::vector<uint8_t> before = page.memory;
    SetUseWordKernels(true);
    const int result = effect(record, ctx);

    KS_FUZZ_CHECK(result == kDone || result == kOutOfMemory || result == kNoBitmap || result == kBadParams ||
                      result == kStopped,
                  "undocumented result", result);
    EffectContext plain;
    plain.region = ctx.region;
    const int inputCheck = CheckEffectInput(record, plain);
    if (inputCheck != kDone) KS_FUZZ_CHECK(result == inputCheck, "page or region refused with another code", result, inputCheck);
    KS_FUZZ_CHECK(result != kNoBitmap || inputCheck == kNoBitmap, "-2 for a usable page");

    // Progress.
    for (std::size_t i = 0; i < log.percents.size(); ++i) {
        KS_FUZZ_CHECK(log.percents[i] >= 0 && log.percents[i] <= 100, "progress outside 0..100", log.percents[i]);
        KS_FUZZ_CHECK(i == 0 || log.percents[i] >= log.percents[i - 1], "progress went back", log.percents[i]);
    }
    const bool stopped = log.stopAt >= 0 && static_cast<int>(log.percents.size()) > log.stopAt;
    if (stopped) {
        KS_FUZZ_CHECK(result == kStopped, "a stop was not obeyed", result);
        KS_FUZZ_CHECK(static_cast<int>(log.percents.size()) == log.stopAt + 1, "progress called after a stop");
    }
    KS_FUZZ_CHECK(result != kStopped || stopped, "-15 without a stop");

    // Memory outside the pixels, and the pixels themselves.
    const std::size_t rowBytes = page.RowBytes();
    const uint8_t last = page.LastMask();
    const uint8_t *now = page.memory.data();
    for (std::size_t i = 0; i < kGuard; ++i) {
        KS_FUZZ_CHECK(now[i] == kGuardByte && now[page.memory.size() - 1 - i] == kGuardByte, "guard bytes written");
    }
    for (int y = 0; y < page.height; ++y) {
        const std::size_t row = kGuard + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.stride);
        for (std::size_t i = 0; i < static_cast<std::size_t>(page.stride); ++i) {
            const std::size_t at = row + i;
            const uint8_t inside = i + 1 < rowBytes ? 0xFF : i + 1 == rowBytes ? last : 0;
            const uint8_t diff = static_cast<uint8_t>(before[at] ^ now[at]);
            KS_FUZZ_CHECK((diff & ~inside) == 0, "bits outside the pixels written", y, static_cast<long long>(i));
            if (result != kDone) KS_FUZZ_CHECK(diff == 0, "page changed although the effect failed", result, y);
            if (diff == 0) continue;
            const uint8_t inRegion = hasRegion ? region.Row(y)[i] : 0xFF;
            KS_FUZZ_CHECK((diff & ~inRegion) == 0, "pixels outside the region changed", y, static_cast<long long>(i));
            if (ink == Ink::kRemovesOnly) KS_FUZZ_CHECK((diff & now[at]) == 0, "ink added by an effect that removes ink", y);
        }
        if (result == kDone && wantChanged) {
            KS_FUZZ_CHECK(changed.Width() == page.width && changed.Height() == page.height, "changed mask of another size");
            for (std::size_t i = 0; i < rowBytes; ++i) {
                const std::size_t at = row + i;
                const uint8_t inside = i + 1 < rowBytes ? 0xFF : last;
                KS_FUZZ_CHECK(((before[at] ^ now[at]) & inside) == (changed.Row(y)[i] & inside), "changed mask is not the change", y);
            }
        }
    }

    // Cross-check against the reference on a clean, tightly packed copy
    // (pad bits zero, no row tail), without a stop.
    if (result == kStopped || result == kOutOfMemory || inputCheck != kDone) return;
    BitImage clean(page.width, page.height);
    for (int y = 0; y < page.height; ++y)
        std::memcpy(clean.Row(y), page.RowIn(before, y), rowBytes);
    clean.ClearPadBits();
    PageRecord tight = PageRecordOf(clean, page.dpi);
    EffectContext refCtx;
    refCtx.region = ctx.region;
    int refResult;
    if (reference) {
        refResult = reference(tight, refCtx);
    } else {
        SetUseWordKernels(false);
        refResult = effect(tight, refCtx);
        SetUseWordKernels(true);
    }
    KS_FUZZ_CHECK(refResult == result, "the reference gives another code", result, refResult);
    if (result != kDone) return;
    for (int y = 0; y < page.height; ++y) {
        const uint8_t *mine = page.Row(y);
        const uint8_t *ref = clean.Row(y);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const uint8_t inside = i + 1 < rowBytes ? 0xFF : last;
            KS_FUZZ_CHECK(((mine[i] ^ ref[i]) & inside) == 0, "fast path and reference differ", y, static_cast<long long>(i));
        }
    }
}

}  // namespace ks::fuzz
