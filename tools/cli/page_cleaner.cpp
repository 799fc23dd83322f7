// page_cleaner.cpp - one page through the effects.
#include "page_cleaner.h"

#include <chrono>
#include <cstring>
#include <new>

#include "processing/border_remove.h"
#include "processing/color_page.h"
#include "processing/dot_remove.h"
#include "processing/hole_punch.h"
#include "processing/inverted_text.h"
#include "processing/line_remove.h"
#include "processing/redeye.h"
#include "processing/smooth.h"

namespace cli {

namespace {

// Takes one page through a list of effects in order, each working directly on the pixels the one
// before it left. For each step the sizes are resolved for the page, a deeper page is made 1-bit
// if the effect needs that, and the pixels are lent to the core in byte order during the call.
// Exceptions become result codes, and codes become sentences. The first refusal or failed result
// ends the page, and the outcome keeps the entries gathered so far.
constexpr int kOneBit = 1;
constexpr int kColorChannelBits = 8;
constexpr int kChannelMask = 0xFF;
constexpr std::ptrdiff_t kWordBytes = 8;

// The page's words in byte order (leftmost pixel in the top bit of the
// first byte) for as long as the object lives, as the core reads pages.
class ByteOrderLoan {
public:
    // Leptonica keeps pixels in 32-bit words, so on a little-endian machine the bytes of each word
    // lie reversed. The swap is its own inverse, so the destructor's second call restores the
    // order; a copy of the loan would swap once too often.
    explicit ByteOrderLoan(PIX *pix) : pix_(pix) { pixEndianByteSwap(pix_); }
    ~ByteOrderLoan() { pixEndianByteSwap(pix_); }
    ByteOrderLoan(const ByteOrderLoan &) = delete;
    ByteOrderLoan &operator=(const ByteOrderLoan &) = delete;

private:
    // Borrowed, and must outlive the loan.
    PIX *pix_;
};

// Serves every depth, since the depth is read from the page. The record points into the page's own
// pixels, so effects change them in place and it must not outlive the page. Rows are whole 32-bit
// words: a 1-bit row 2550 pixels wide takes 80 words, a stride of 320 bytes.
ks::PageRecord OneBitRecordOf(PIX *pix) {
    ks::PageRecord page;
    page.bits = reinterpret_cast<uint8_t *>(pixGetData(pix));
    page.stride = static_cast<std::ptrdiff_t>(pixGetWpl(pix)) * 4;
    page.width = pixGetWidth(pix);
    page.height = pixGetHeight(pix);
    page.bitsPerPixel = pixGetDepth(pix);
    page.flags = ks::kBitmapAllocated;
    page.xResolution = pixGetXRes(pix);
    page.yResolution = pixGetYRes(pix);
    return page;
}

// A photo in the core's terms: 32-bit pixels are R, G, B and a spare byte
// once in byte order; 4- and 8-bit ones index the palette.
ks::ColorPage ColorRecordOf(PIX *pix, std::vector<ks::PaletteEntry> &palette) {
    const ks::PageRecord plain = OneBitRecordOf(pix);
    ks::ColorPage page = ks::ColorPageOf(plain.bits, plain.stride, plain.width, plain.height, plain.bitsPerPixel,
                                         ks::ColorOrder::kRgb);
    PIXCMAP *cmap = pixGetColormap(pix);
    if (cmap != nullptr) {
        const l_int32 count = pixcmapGetCount(cmap);
        palette.resize(static_cast<std::size_t>(count));
        for (l_int32 i = 0; i < count; ++i) {
            l_int32 r = 0, g = 0, b = 0;
            pixcmapGetColor(cmap, i, &r, &g, &b);
            auto &entry = palette[static_cast<std::size_t>(i)];
            entry.red = static_cast<uint8_t>(r);
            entry.green = static_cast<uint8_t>(g);
            entry.blue = static_cast<uint8_t>(b);
        }
        // The record only points at the caller's vector, so this comes after the resize, and the
        // vector must stay alive and unresized while the record is used.
        page.palette = palette.data();
        page.paletteSize = count;
    }
    return page;
}

// Counts eight bytes at a time; byte order does not matter to a count of set bits, and memcpy
// avoids alignment trouble. A mask without rows gives 0.
int64_t CountSet(const ks::Mask &mask) {
    int64_t count = 0;
    for (int y = 0; y < mask.Height(); ++y) {
        const uint8_t *row = mask.Row(y);
        for (std::ptrdiff_t i = 0; i + kWordBytes <= mask.Stride(); i += kWordBytes) {
            uint64_t word;
            std::memcpy(&word, row + i, kWordBytes);  // owned rows are whole words, pad bits zero
            count += __builtin_popcountll(word);
        }
    }
    return count;
}

// The user pointer must be the stop flag, as CleanPage sets it; 0 tells the effect to end, 1 to go
// on.
int ContinueUnlessStopped(int, void *user) { return static_cast<const std::atomic<bool> *>(user)->load() ? 0 : 1; }

// The core's call for one effect, as the batch functions make it. Out of
// memory and any other exception become the codes the entry points give.
int RunEffect(const EffectStep &step, PIX *pix, const ks::EffectContext &ctx) {
    try {
        if (step.effect == Effect::kRedeye) {
            const auto &s = std::get<RedeyeSettings>(step.params);
            ks::RedeyeParams p;
            // For 0x102030 the shifts by 16, 8 and 0 give red 0x10, green 0x20 and blue 0x30.
            p.newRed = static_cast<uint8_t>((s.color >> (2 * kColorChannelBits)) & kChannelMask);
            p.newGreen = static_cast<uint8_t>((s.color >> kColorChannelBits) & kChannelMask);
            p.newBlue = static_cast<uint8_t>(s.color & kChannelMask);
            p.threshold = static_cast<unsigned>(s.threshold);
            p.lightness = s.lightness;
            std::vector<ks::PaletteEntry> palette;
            return ks::RemoveRedeye(ColorRecordOf(pix, palette), p, ctx);
        }
        const ks::PageRecord page = OneBitRecordOf(pix);
        // The record must match the effect: std::get throws on a mismatch, which the last handler
        // turns into kInternalError.
        switch (step.effect) {
        case Effect::kSmooth: return ks::Smooth(page, std::get<ks::SmoothParams>(step.params), ctx);
        case Effect::kLines: return ks::LineRemove(page, std::get<ks::LineRemoveParams>(step.params), ctx);
        case Effect::kBorders: return ks::BorderRemove(page, std::get<ks::BorderRemoveParams>(step.params), ctx);
        case Effect::kInverted: return ks::InvertedText(page, std::get<ks::InvertedTextParams>(step.params), ctx);
        case Effect::kDots: return ks::DotRemove(page, std::get<ks::DotRemoveParams>(step.params), ctx);
        case Effect::kHoles: return ks::HolePunchRemove(page, std::get<ks::HolePunchParams>(step.params), ctx);
        case Effect::kRedeye: break;
        }
        return ks::kInternalError;
    } catch (const std::bad_alloc &) {
        return ks::kOutOfMemory;
    } catch (...) {
        return ks::kInternalError;
    }
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The depth is used only in the red-eye refusal; codes without a case of their own are shown by
// number.
std::string ResultMessage(const EffectStep &step, int result, int bitsPerPixel) {
    const std::string name = EffectName(step.effect);
    switch (result) {
    case ks::kOutOfMemory: return name + ": out of memory (page left as it was)";
    case ks::kNoBitmap: return name + ": the page is empty or too large";
    case ks::kBadParams:
        if (step.effect == Effect::kRedeye)
            return "redeye: takes colour photos of 4, 8, 24 or 32 bits, not " + std::to_string(bitsPerPixel) + " bits";
        return name + ": the settings or the page were refused";
    case ks::kStopped: return name + ": stopped";
    case ks::kCompressed: return name + ": the page is compressed";
    default: return name + ": failed inside the effect (code " + std::to_string(result) + ")";
    }
}

// The page is taken by reference because thresholding replaces it; after a failure the caller
// holds whatever the earlier steps made of it. An empty failure text means that every step was
// done.
PageOutcome CleanPage(PixPtr &page, const CleanSettings &settings, const std::atomic<bool> &stop) {
    PageOutcome outcome;
    outcome.width = pixGetWidth(page.get());
    outcome.height = pixGetHeight(page.get());
    // Read before any step, so an 8-bit page is reported as 8 bits even if it ends as 1-bit.
    outcome.bitsPerPixel = pixGetDepth(page.get());
    outcome.xResolution = pixGetXRes(page.get());
    outcome.yResolution = pixGetYRes(page.get());
    for (const EffectStep &given : settings.steps) {
        EffectStep step;
        const std::string pageRefusal = ResolveStepForPage(given, pixGetXRes(page.get()), step);
        if (!pageRefusal.empty()) {
            outcome.failure = std::string(EffectName(step.effect)) + ": " + pageRefusal;
            return outcome;
        }
        // Happens at most once a page, as later steps find it 1-bit already. A red-eye step placed
        // after such an effect therefore gets the 1-bit page.
        if (TakesOneBitPages(step.effect) && pixGetDepth(page.get()) != kOneBit) {
            const auto start = std::chrono::steady_clock::now();
            PixPtr binary;
            const std::string refusal = ThresholdPage(page.get(), settings.threshold, binary);
            if (!refusal.empty()) {
                outcome.failure = std::string(EffectName(step.effect)) + ": " + refusal;
                return outcome;
            }
            page = std::move(binary);
            // Thresholding gets its own entry, so its time is not charged to the effect; -1 stands
            // for no count.
            outcome.effects.push_back({"threshold", ks::kDone, -1, MillisecondsSince(start)});
        }
        ks::Mask changed;
        ks::EffectContext ctx;
        ctx.changed = settings.countChanges ? &changed : nullptr;
        ctx.progress.fn = &ContinueUnlessStopped;
        // The cast only fits the flag into a void pointer; the callback reads it as const.
        ctx.progress.user = const_cast<std::atomic<bool> *>(&stop);
        const auto start = std::chrono::steady_clock::now();
        int result;
        {
            // The inner scope ends the loan before anything else touches the pixels, since
            // Leptonica's own calls expect its word order.
            ByteOrderLoan loan(page.get());
            result = RunEffect(step, page.get(), ctx);
        }
        EffectOutcome done{EffectName(step.effect), result, -1, MillisecondsSince(start)};
        // Only a finished effect is counted; otherwise -1 stays, which keeps "not counted" apart
        // from "nothing changed". The entry is stored before the result is tested, so a failed
        // effect is listed too.
        if (settings.countChanges && result == ks::kDone) done.changedPixels = CountSet(changed);
        outcome.effects.push_back(done);
        if (result != ks::kDone) {
            outcome.failure = ResultMessage(step, result, pixGetDepth(page.get()));
            return outcome;
        }
    }
    return outcome;
}

}  // namespace cli
