// redeye.cpp - red-eye removal: the pixel access of each depth, the blob
// rule, and the write pass, which reports progress and puts every pixel
// back when it is stopped.
#include "redeye.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "closing_labels.h"
#include "components.h"
#include "kept_buffers.h"
#include "labelled_rows.h"
#include "photo_hash.h"
#include "sort_ticking.h"
#include "undo_bytes.h"
#include "word_bits.h"
#include "work_ticker.h"

namespace ks {
namespace {

// Rows read between two progress reports.
constexpr int kRowsPerReport = 256;
// Work of the blob rule between two progress reports: blobs judged, and
// pixels read for the blobs that pass the size tests (each reads its box
// and the ring round it, up to four times its box).
constexpr int64_t kBlobWorkPerReport = int64_t{1} << 22;
constexpr int64_t kWorkPerBlob = 64;
// Shares of the progress: the reading of the photo, the labelling of its
// red pixels, the walk that measures the blobs kept, the blob rule, the walk
// that marks the pupils; the write pass goes on to 100.
constexpr int kScanPercent = 40, kLabelPercent = 70, kMeasurePercent = 78, kJudgePercent = 84, kRulePercent = 90;
// Work of the write pass between two progress reports: a byte of the masks
// read counts 1, a pixel corrected kWorkPerCorrected (about 1 ms of work
// at 2^20).
constexpr int64_t kWritePerReport = int64_t{1} << 20;
constexpr int64_t kWorkPerCorrected = 8;
// Fixed-point one of the blend weight.
constexpr int kWeightOne = 256;
// Luminance weights in thousandths (ITU-R BT.601).
constexpr int kLumaRed = 299, kLumaGreen = 587, kLumaBlue = 114, kLumaScale = 1000;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Inside a pupil the blob rule found, a pixel that is not red by its
// redness but whose red stands kRedBleed above its green (magenta, pink) is
// the flash's red smeared into a catch-light or the iris rim by the
// camera's colour subsampling; it is corrected in full like the pupil.
bool RedBleed(const Rgb &c) { return c.r - c.g >= kRedBleed; }

// Blend weight of a pixel of `redness`: 0 at or below the lower edge of the
// soft band, kWeightOne at or above its upper edge.
int WeightOf(int redness, unsigned threshold) {
    const int low = static_cast<int>(threshold) - kRedeyeSoftBand / 2;
    const int w = (redness - low) * kWeightOne / kRedeyeSoftBand;
    return std::clamp(w, 0, kWeightOne);
}

// The corrected colour of a pixel before blending, by the brightness that
// is left without its red, (G + B) / 2: a table over that brightness.
class TargetColors {
public:
    explicit TargetColors(const RedeyeParams &p) {
        const int luma = (kLumaRed * p.newRed + kLumaGreen * p.newGreen + kLumaBlue * p.newBlue) / kLumaScale;
        for (int level = 0; level < 256; ++level) {
            const int wanted = level * p.lightness / kLightnessKeeps;
            Rgb &t = table_[static_cast<std::size_t>(level)];
            if (luma == 0) {
                t.r = t.g = t.b = std::min(wanted, 255);
            } else {
                t.r = std::min(255, p.newRed * wanted / luma);
                t.g = std::min(255, p.newGreen * wanted / luma);
                t.b = std::min(255, p.newBlue * wanted / luma);
            }
        }
    }
    // `pixel` blended towards its target by `weight`.
    Rgb Correct(const Rgb &pixel, int weight) const {
        const Rgb &t = table_[static_cast<std::size_t>((pixel.g + pixel.b) / 2)];
        Rgb out;
        out.r = pixel.r + (t.r - pixel.r) * weight / kWeightOne;
        out.g = pixel.g + (t.g - pixel.g) * weight / kWeightOne;
        out.b = pixel.b + (t.b - pixel.b) * weight / kWeightOne;
        return out;
    }

private:
    std::array<Rgb, 256> table_{};
};

// Redness above the threshold without a division: redness > t exactly when
// R - max(G, B) > limit[R], limit[R] = ceil((t + 1) * max(R, 64) / 255) - 1
// (floor(255 d / M) > t  <=>  255 d >= (t + 1) M).
class RedTest {
public:
    explicit RedTest(unsigned threshold) {
        for (int r = 0; r < 256; ++r) {
            const int floorRed = std::max(r, kRednessDarkFloor);
            const int need = (static_cast<int>(threshold + 1) * floorRed + 254) / 255;
            limit_[static_cast<std::size_t>(r)] = static_cast<int16_t>(need - 1);
        }
    }
    bool Red(int r, int g, int b) const {
        const int m = g > b ? g : b;
        return r - m > limit_[static_cast<std::size_t>(r)];
    }

private:
    std::array<int16_t, 256> limit_{};
};

// ---- Pixel access ------------------------------------------------------------

// 24- and 32-bit pixels, red first or blue first.
template <int kStep, bool kRedFirst>
class DirectPixels {
public:
    explicit DirectPixels(const RedeyeParams &p) : params_(p), test_(p.threshold), targets_(p) {}

    static constexpr int kRed = kRedFirst ? 0 : 2;
    static constexpr int kBlue = kRedFirst ? 2 : 0;

    static Rgb At(const uint8_t *row, int x) {
        const uint8_t *px = row + static_cast<std::ptrdiff_t>(x) * kStep;
        return Rgb{px[kRed], px[1], px[kBlue]};
    }
    int RednessAt(const uint8_t *row, int x) const {
        const Rgb c = At(row, x);
        return Redness(c.r, c.g, c.b);
    }
    Rgb ColorAt(const uint8_t *row, int x) const { return At(row, x); }
    // The red pixels found in a photo can be remembered for the next call
    // (RedCandidates below): the test of a pixel is its bytes and the
    // threshold alone.
    static constexpr bool kRemembers = true;
    unsigned Threshold() const { return params_.threshold; }
    bool Red(const uint8_t *row, int x) const {
        const uint8_t *px = row + static_cast<std::ptrdiff_t>(x) * kStep;
        return test_.Red(px[kRed], px[1], px[kBlue]);
    }
    // Candidate bits (redness above the threshold) of pixels from..to-1 of
    // a row, MSB first, into bits[from / 8 ...]; `from` is a multiple of 8.
    void ScanRow(const uint8_t *row, int from, int to, uint8_t *bits) const { ScanRowWith(test_, row, from, to, bits); }
    // The same with the redness test of another threshold.
    static void ScanRowWith(const RedTest &test, const uint8_t *row, int from, int to, uint8_t *bits) {
        const int whole = from + ((to - from) & ~7);
        const uint8_t *px = row + static_cast<std::ptrdiff_t>(from) * kStep;
        int x = from;
        for (; x < whole; x += 8) {
            unsigned byte = 0;
            for (int i = 0; i < 8; ++i, px += kStep)
                byte = (byte << 1) | (test.Red(px[kRed], px[1], px[kBlue]) ? 1u : 0u);
            bits[x >> 3] = static_cast<uint8_t>(byte);
        }
        if (x < to) {
            const int rest = to - x;
            unsigned byte = 0;
            for (int i = 0; i < rest; ++i, px += kStep)
                byte = (byte << 1) | (test.Red(px[kRed], px[1], px[kBlue]) ? 1u : 0u);
            bits[x >> 3] = static_cast<uint8_t>(byte << (8 - rest));
        }
    }
    // The bytes of a row from pixel x on, and up to the end of pixel x.
    static std::size_t ByteOf(int x) { return static_cast<std::size_t>(x) * kStep; }
    static std::size_t EndByteOf(int x) { return static_cast<std::size_t>(x + 1) * kStep; }
    // A changed pixel's undo record is its bytes (the fourth byte of a
    // 32-bit pixel never changes, but keeping it lets a span be put back in
    // one copy): the record of pixel x from `copy`, a row's bytes from byte
    // `copyStart` on.
    static void AppendRecord(const uint8_t *copy, std::size_t copyStart, int x, UndoBytes &undo) {
        undo.Append(copy + (ByteOf(x) - copyStart), kStep);
    }
    // Puts back pixels x..x+n-1 of a row from their records.
    static void RestoreSpan(uint8_t *row, int x, int n, UndoBytes::Reader &records) {
        records.Take(row + static_cast<std::ptrdiff_t>(x) * kStep, static_cast<std::size_t>(n) * kStep);
    }
    // Corrects the pixel (`inPupil`: one the blob rule found inside a
    // pupil, where red bleed counts too); true when it changed.
    bool Correct(uint8_t *row, int x, bool inPupil) const {
        uint8_t *px = row + static_cast<std::ptrdiff_t>(x) * kStep;
        const Rgb c{px[kRed], px[1], px[kBlue]};
        const int weight =
            inPupil && RedBleed(c) ? kWeightOne : WeightOf(Redness(c.r, c.g, c.b), params_.threshold);
        if (weight == 0) return false;
        const Rgb out = targets_.Correct(c, weight);
        if (out.r == c.r && out.g == c.g && out.b == c.b) return false;
        px[kRed] = static_cast<uint8_t>(out.r);
        px[1] = static_cast<uint8_t>(out.g);
        px[kBlue] = static_cast<uint8_t>(out.b);
        return true;
    }

private:
    RedeyeParams params_;
    RedTest test_;
    TargetColors targets_;
};

// 4- and 8-bit palette indexes. Every index has one colour, so the whole
// correction is a table from index to index.
template <int kBits>
class IndexedPixels {
public:
    static constexpr int kEntries = 1 << kBits;

    IndexedPixels(const ColorPage &page, const RedeyeParams &p) {
        std::array<Rgb, kEntries> colors{};
        const int known = std::min(page.paletteSize, kEntries);
        for (int i = 0; i < kEntries; ++i) {
            Rgb &c = colors[static_cast<std::size_t>(i)];
            if (i < known) {
                const PaletteEntry &e = page.palette[i];
                c = Rgb{e.red, e.green, e.blue};
            } else {  // no entry: the gray ramp the preview shows
                const int level = kBits == 4 ? i * 17 : i;
                c = Rgb{level, level, level};
            }
        }
        colors_ = colors;
        const TargetColors targets(p);
        for (int i = 0; i < kEntries; ++i) {
            const Rgb &c = colors[static_cast<std::size_t>(i)];
            const int redness = Redness(c.r, c.g, c.b);
            redness_[static_cast<std::size_t>(i)] = static_cast<uint8_t>(redness);
            const int weight = WeightOf(redness, p.threshold);
            remap_[static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(weight == 0 ? i : Nearest(colors, known, targets.Correct(c, weight), i));
            remapInPupil_[static_cast<std::size_t>(i)] =
                RedBleed(c) ? static_cast<uint8_t>(Nearest(colors, known, targets.Correct(c, kWeightOne), i))
                            : remap_[static_cast<std::size_t>(i)];
            if (remap_[static_cast<std::size_t>(i)] != i) anyChange_ = true;
        }
        threshold_ = p.threshold;
    }

    // A palette photo's candidates are not remembered: its test goes
    // through the palette, which the photo's hash leaves out.
    static constexpr bool kRemembers = false;
    unsigned Threshold() const { return threshold_; }
    bool Red(const uint8_t *row, int x) const { return RednessAt(row, x) > static_cast<int>(threshold_); }
    static void ScanRowWith(const RedTest &, const uint8_t *, int, int, uint8_t *) {}

    // True when no index would change: the photo has nothing red enough.
    bool NothingToDo() const { return !anyChange_; }

    static int IndexAt(const uint8_t *row, int x) {
        if (kBits == 8) return row[x];
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    }
    int RednessAt(const uint8_t *row, int x) const { return redness_[static_cast<std::size_t>(IndexAt(row, x))]; }
    Rgb ColorAt(const uint8_t *row, int x) const { return colors_[static_cast<std::size_t>(IndexAt(row, x))]; }
    void ScanRow(const uint8_t *row, int from, int to, uint8_t *bits) const {
        for (int x = from; x < to; x += 8) {
            unsigned byte = 0;
            for (int i = 0; i < 8; ++i)
                byte = (byte << 1) | (x + i < to && RednessAt(row, x + i) > static_cast<int>(threshold_) ? 1u : 0u);
            bits[x >> 3] = static_cast<uint8_t>(byte);
        }
    }
    static std::size_t ByteOf(int x) { return static_cast<std::size_t>(kBits == 8 ? x : x >> 1); }
    static std::size_t EndByteOf(int x) { return ByteOf(x) + 1; }
    // A changed pixel's undo record is its index, a byte.
    static void AppendRecord(const uint8_t *copy, std::size_t copyStart, int x, UndoBytes &undo) {
        const uint8_t *at = copy + (ByteOf(x) - copyStart);
        const uint8_t index = kBits == 8 ? *at : static_cast<uint8_t>((*at >> ((x & 1) ? 0 : 4)) & 0xF);
        undo.Append(&index, 1);
    }
    static void RestoreSpan(uint8_t *row, int x, int n, UndoBytes::Reader &records) {
        if (kBits == 8) {
            records.Take(row + x, static_cast<std::size_t>(n));
            return;
        }
        for (int i = x; i < x + n; ++i) {
            uint8_t index = 0;
            records.Take(&index, 1);
            Put(row, i, index);
        }
    }
    bool Correct(uint8_t *row, int x, bool inPupil) const {
        const int from = IndexAt(row, x);
        const int to = (inPupil ? remapInPupil_ : remap_)[static_cast<std::size_t>(from)];
        if (to == from) return false;
        Put(row, x, to);
        return true;
    }

private:
    static void Put(uint8_t *row, int x, int index) {
        if (kBits == 8) {
            row[x] = static_cast<uint8_t>(index);
        } else {
            uint8_t &b = row[x >> 1];
            b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | index) : static_cast<uint8_t>((b & 0x0F) | (index << 4));
        }
    }
    // The palette entry nearest to `c` (luminance-weighted distance); only
    // entries of the palette itself are candidates. `self` wins ties.
    static int Nearest(const std::array<Rgb, kEntries> &colors, int known, const Rgb &c, int self) {
        auto distance = [&c](const Rgb &e) {
            const int dr = e.r - c.r, dg = e.g - c.g, db = e.b - c.b;
            return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        };
        int best = self;
        int bestDistance = distance(colors[static_cast<std::size_t>(self)]);
        for (int i = 0; i < known; ++i) {
            const int d = distance(colors[static_cast<std::size_t>(i)]);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }

    std::array<Rgb, kEntries> colors_{};
    std::array<uint8_t, kEntries> redness_{};
    std::array<uint8_t, kEntries> remap_{};
    std::array<uint8_t, kEntries> remapInPupil_{};  // red bleed included
    unsigned threshold_ = 0;
    bool anyChange_ = false;
};

// ---- The blob rule -------------------------------------------------------------

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool Empty() const { return right < left || bottom < top; }
    void Add(int x0, int y0, int x1, int y1) {
        if (Empty()) {
            *this = Box{x0, y0, x1, y1};
            return;
        }
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    }
};

// The blobs that pass the size tests, kept from the labelling in component
// order (the order of their first runs), and what the walks over their
// runs gather: the rows filled from their first to their last pixel, and
// their redness.
struct Blobs {
    std::vector<ClosedComponent> kept;
    std::vector<int64_t> filled, redness;
};

// The size tests of the blob rule, on the box alone: every blob of the
// photo passes through them as it closes, and only those that pass are
// kept.
bool SizeOfPupil(const Component &c, int largestSide) {
    const int w = c.Width(), h = c.Height();
    if (c.pixels < PupilRule::kMinPixels) return false;
    if (std::max(w, h) > largestSide) return false;
    return PupilRule::kAspectShort * std::max(w, h) <= PupilRule::kAspectLong * std::min(w, h);
}

class KeepPupilSized : public ClosedComponentSink {
public:
    KeepPupilSized(int largestSide, std::vector<ClosedComponent> &kept) : largestSide_(largestSide), kept_(kept) {}
    void Closed(const ClosedComponent *closed, uint32_t count, int) override {
        for (uint32_t i = 0; i < count; ++i)
            if (SizeOfPupil(closed[i].box, largestSide_)) kept_.push_back(closed[i]);
    }

private:
    int largestSide_;
    std::vector<ClosedComponent> &kept_;
};

// Walks the runs of the red pixels from row `top` to `bottom` and calls
// fn(blob, y, x0, x1) for each run of a kept blob that `wanted` says yes
// to, and rowOf(blob, y, x0, x1) once for each of its rows, from its first
// to its last pixel there (not necessarily right after that row's runs).
// Progress from `fromPercent` to `toPercent`; false on a stop.
template <class Wanted, class RunFn, class RowFn>
bool WalkBlobs(const ClosingLabels &labels, const BitView &red, std::size_t count, int top, int bottom,
               const Progress &progress, int fromPercent, int toPercent, Wanted &&wanted, RunFn &&fn, RowFn &&rowOf) {
    struct OpenRow {
        int y = -1, x0 = 0, x1 = 0;
    };
    std::vector<OpenRow> open(count);
    LabelledRowWalk walk(labels, red);
    const int first = top > 0 && walk.MayStartAt(top) ? top : 0;
    if (first > 0) walk.StartAt(first);
    const int band = RowsPerReport(red.width);
    while (walk.Next()) {
        const int y = walk.Row();
        if (y > bottom) break;
        if ((y - first) % band == 0 &&
            !progress.Report(StagePercent(fromPercent, toPercent, y - first, bottom - first + 1)))
            return false;
        if (y < top) continue;
        const RowRun *runs = walk.Runs();
        const uint32_t *tags = walk.Components();
        for (uint32_t r = 0; r < walk.Count(); ++r) {
            const uint32_t t = tags[r];
            if (t == ClosingLabels::kNoTag || !wanted(t)) continue;
            fn(t, y, runs[r].x0, runs[r].x1);
            OpenRow &o = open[t];
            if (o.y != y) {
                if (o.y >= 0) rowOf(t, o.y, o.x0, o.x1);
                o = OpenRow{y, runs[r].x0, runs[r].x1};
            } else {
                o.x1 = runs[r].x1;
            }
        }
    }
    for (std::size_t t = 0; t < count; ++t)
        if (open[t].y >= 0) rowOf(static_cast<uint32_t>(t), open[t].y, open[t].x0, open[t].x1);
    return true;
}

bool FilledLikeAPupil(const Component &c, int64_t filled) {
    const int64_t box = static_cast<int64_t>(c.Width()) * c.Height();
    return filled * 100 >= box * PupilRule::kMinFillPercent && c.pixels * 100 >= filled * PupilRule::kMinSolidPercent;
}

// Mean redness of the blob (`blobSum` over its pixels) against the ring
// around it.
template <class Pixels>
bool StandsOutAsPupil(const ColorPage &page, const Pixels &px, const Component &c, int64_t blobSum, const Mask &red) {
    const int grow = std::max(PupilRule::kMinRing, std::max(c.Width(), c.Height()) / 2);
    const int x0 = std::max(0, c.left - grow), x1 = std::min(page.width - 1, c.right + grow);
    const int y0 = std::max(0, c.top - grow), y1 = std::min(page.height - 1, c.bottom + grow);
    int64_t ringSum = 0, ringCount = 0;
    for (int y = y0; y <= y1; ++y) {
        const uint8_t *row = page.Row(y);
        for (int x = x0; x <= x1; ++x) {
            if (red.Get(x, y)) continue;
            ringSum += px.RednessAt(row, x);
            ++ringCount;
        }
    }
    // A blob that fills its whole surround (the photo's edge, say) has no
    // ring to stand out from.
    if (ringCount == 0) return false;
    return blobSum * ringCount >= (ringSum + PupilRule::kMinContrast * ringCount) * c.pixels;
}

// A pixel of an iris or of skin, as CloseUpRule says.
bool IrisOrSkin(const Rgb &c) {
    const int redness = Redness(c.r, c.g, c.b);
    if (redness > CloseUpRule::kRingMaxRedness) return false;
    const int luma = (kLumaRed * c.r + kLumaGreen * c.g + kLumaBlue * c.b) / kLumaScale;
    if (luma <= CloseUpRule::kIrisMaxLuma) return true;
    return c.r >= c.g && c.g >= c.b && c.r - c.b >= CloseUpRule::kSkinMinWarmth;
}

// The close-up tests of a blob larger than the whole-photo pupil size
// (`filled`: its rows filled from the first to the last pixel).
template <class Pixels>
bool CloseUpPupil(const ColorPage &page, const Pixels &px, const Component &c, int64_t filled, const Mask &red) {
    const int w = c.Width(), h = c.Height();
    if (CloseUpRule::kAspectShort * std::max(w, h) > CloseUpRule::kAspectLong * std::min(w, h)) return false;
    const int64_t box = static_cast<int64_t>(w) * h;
    if (filled * 100 < box * CloseUpRule::kMinFillPercent || filled * 100 > box * CloseUpRule::kMaxFillPercent)
        return false;
    const int grow = std::max(w, h) / 2;
    const int x0 = c.left - grow, x1 = c.right + grow, y0 = c.top - grow, y1 = c.bottom + grow;
    if (x0 < 0 || y0 < 0 || x1 >= page.width || y1 >= page.height) return false;
    int64_t ring = 0, irisOrSkin = 0;
    for (int y = y0; y <= y1; ++y) {
        const uint8_t *row = page.Row(y);
        for (int x = x0; x <= x1; ++x) {
            if (red.Get(x, y)) continue;
            ++ring;
            if (IrisOrSkin(px.ColorAt(row, x))) ++irisOrSkin;
        }
    }
    return ring > 0 && irisOrSkin * 100 >= ring * CloseUpRule::kMinRingPercent;
}

// Sets pixels x0..x1 of row y of `mask`.
void SetSpan(Mask &mask, int y, int x0, int x1) { FillSpan(mask.Row(y), x0, x1, true); }

// The box of a mask's set pixels, to whole bytes across; empty for none.
Box BoxOf(const Mask &mask) {
    Box box;
    const std::size_t bytes = static_cast<std::size_t>((mask.Width() + 7) / 8);
    for (int y = 0; y < mask.Height(); ++y) {
        const uint8_t *row = mask.Row(y);
        std::size_t first = 0;
        while (first < bytes && row[first] == 0) ++first;
        if (first == bytes) continue;
        std::size_t last = bytes - 1;
        while (row[last] == 0) --last;
        box.Add(static_cast<int>(first * 8), y, std::min(mask.Width() - 1, static_cast<int>(last * 8 + 7)), y);
    }
    return box;
}

// ---- Red pixels remembered ------------------------------------------------------

// The red pixels of the last photo a preview showed, kept from one call to
// the next: a preview that moves the threshold or changes the colour on the
// same photo reads these pixels again instead of testing the whole photo
// (it still reads the whole photo once, for its hash, to know it is the
// same one; that costs about half the test). They are the runs of the pixels
// whose redness exceeds `level`, kCandidateMargin below the threshold of
// the call that found them, so that a threshold moved down a little still
// finds every red pixel among them; a pixel is taken or not by the same
// test as in the reading of the whole photo, so the red pixels are the
// same pixels either way.
constexpr unsigned kCandidateMargin = 32;
// They are kept while they are few: at most one run for every
// kPixelsPerKeptRun pixels of the photo (and at least kMinKeptRuns), and
// candidates of at most one pixel in kPixelsPerCandidate. A photo with more
// is read whole on every call, as without them.
constexpr int64_t kPixelsPerKeptRun = 256, kMinKeptRuns = 4096, kPixelsPerCandidate = 4;

struct CandidateRun {
    int32_t y = 0, x0 = 0, x1 = 0;
};

struct RedCandidates {
    bool valid = false;
    PhotoHash hash;
    int width = 0, height = 0, bitsPerPixel = 0;
    ColorOrder order = ColorOrder::kBgr;
    unsigned level = 0;
    std::vector<CandidateRun> runs;
    int64_t pixels = 0;
    // The threshold of the last call whose candidates were too many to keep
    // (-1: none). A call at that threshold or below would find as many in
    // the same photo, so it reads the photo whole without trying (and
    // without its hash).
    int crowdedAt = -1;
    // The size, depth and colour order of the last preview's photo. A
    // preview's first call on a photo keeps nothing, so that a dialog's
    // first picture takes no longer than without them (about 3 ms of the
    // 12-MP photo's 15 in x86 under Wine): the calls that follow, at every
    // step of a trackbar, keep and use them.
    int seenWidth = 0, seenHeight = 0, seenBitsPerPixel = 0;
    ColorOrder seenOrder = ColorOrder::kBgr;

    bool Seen(const ColorPage &page) const {
        return seenWidth == page.width && seenHeight == page.height && seenBitsPerPixel == page.bitsPerPixel &&
               seenOrder == page.colorOrder;
    }
    void See(const ColorPage &page) {
        seenWidth = page.width;
        seenHeight = page.height;
        seenBitsPerPixel = page.bitsPerPixel;
        seenOrder = page.colorOrder;
    }

    bool Crowded(unsigned threshold) const { return crowdedAt >= 0 && threshold <= static_cast<unsigned>(crowdedAt); }
    // Whether they may be this photo's (its hash tells), and serve `threshold`.
    bool MayHold(const ColorPage &page, unsigned threshold) const {
        return valid && width == page.width && height == page.height && bitsPerPixel == page.bitsPerPixel &&
               order == page.colorOrder && level <= threshold;
    }
    void Forget() {
        valid = false;
        std::vector<CandidateRun>().swap(runs);
        pixels = 0;
    }
};

// Appends the runs of set bits of a row of `width` pixels (pad bits clear)
// to `runs`, counting their pixels.
void AppendRuns(const uint8_t *bits, int width, int y, std::vector<CandidateRun> &runs, int64_t &pixels) {
    const int bytes = (width + 7) / 8;
    int start = -1;
    for (int b = 0; b < bytes; ++b) {
        if (start < 0) {  // whole words of nothing red at once
            uint64_t word = 0;
            while (b + 8 <= bytes && (std::memcpy(&word, bits + b, 8), word == 0)) b += 8;
            if (b >= bytes) break;
        }
        const unsigned v = bits[b];
        if ((v == 0 && start < 0) || (v == 0xFFu && start >= 0)) continue;
        for (int i = 0; i < 8; ++i) {
            const bool on = ((v << i) & 0x80u) != 0;
            const int x = b * 8 + i;
            if (on && start < 0) {
                start = x;
            } else if (!on && start >= 0) {
                runs.push_back(CandidateRun{y, start, x - 1});
                pixels += x - start;
                start = -1;
            }
        }
    }
    if (start >= 0) {
        runs.push_back(CandidateRun{y, start, width - 1});
        pixels += width - start;
    }
}

// Sets in `red` (clear, the photo's size) the pixels of the photo whose
// redness exceeds the threshold: from `memo` when it holds this photo's
// candidates, else by testing every pixel, keeping the candidates in `memo`
// when they are few enough. Progress as the reading of the photo; false on
// a stop.
template <class Pixels>
bool FindRedRemembering(const ColorPage &page, const Pixels &px, RedCandidates &memo, Mask &red,
                        const Progress &progress) {
    const int w = page.width, h = page.height;
    const unsigned threshold = px.Threshold();
    auto setRed = [&](const CandidateRun &r) {
        const uint8_t *row = page.Row(r.y);
        for (int x = r.x0; x <= r.x1; ++x)
            if (px.Red(row, x)) red.Set(x, r.y, true);
    };
    // The photo is read for its hash first only when what is kept may be
    // of it; else each row is hashed as it is read below.
    PhotoHash hash;
    const bool hashed = memo.MayHold(page, threshold);
    if (hashed) {
        hash = HashOfPhoto(page);
        if (hash == memo.hash) {
            for (const CandidateRun &r : memo.runs) setRed(r);
            return progress.Report(kScanPercent);
        }
    }
    memo.Forget();
    PhotoHasher hasher(page);
    const unsigned level = threshold > kCandidateMargin ? threshold - kCandidateMargin : 0;
    const RedTest low(level);
    const int64_t pixels = int64_t{w} * h;
    const std::size_t maxRuns = static_cast<std::size_t>(std::max(kMinKeptRuns, pixels / kPixelsPerKeptRun));
    const int64_t maxPixels = pixels / kPixelsPerCandidate;
    const std::size_t rowBytes = static_cast<std::size_t>((w + 7) / 8);
    bool keeping = true;
    for (int y = 0; y < h; ++y) {
        if (y % kRowsPerReport == 0 && !progress.Report(StagePercent(0, kScanPercent, y, h))) {
            memo.Forget();
            return false;
        }
        uint8_t *bits = red.Row(y);
        const uint8_t *row = page.Row(y);
        if (!keeping) {
            px.ScanRow(row, 0, w, bits);
            continue;
        }
        Pixels::ScanRowWith(low, row, 0, w, bits);
        if (!hashed) hasher.Add(y);
        const std::size_t first = memo.runs.size();
        try {
            AppendRuns(bits, w, y, memo.runs, memo.pixels);
        } catch (const std::bad_alloc &) {
            memo.pixels = maxPixels + 1;  // a wish to be quicker does not fail the call
        }
        if (memo.runs.size() > maxRuns || memo.pixels > maxPixels) {
            keeping = false;
            memo.Forget();
            memo.crowdedAt = static_cast<int>(threshold);
            px.ScanRow(row, 0, w, bits);
            continue;
        }
        std::memset(bits, 0, rowBytes);
        for (std::size_t r = first; r < memo.runs.size(); ++r) setRed(memo.runs[r]);
    }
    if (keeping) {
        memo.valid = true;
        memo.hash = hashed ? hash : hasher.Result();
        memo.width = w;
        memo.height = h;
        memo.bitsPerPixel = page.bitsPerPixel;
        memo.order = page.colorOrder;
        memo.level = level;
        memo.crowdedAt = -1;
    }
    return true;
}

// ---- The run -------------------------------------------------------------------

// What the write pass kept of the pixels it changed, row by row, in the
// order it wrote them: for a row where it changed at least half the
// pixels of the box, the row's bytes across the box (put back in one
// copy); for any other row, the records of the changed pixels alone. So
// the bytes kept are at most twice the changed pixels' (and never more
// than the photo's rows), and putting back a page of noise is a copy of
// rows, not millions of pixels found one by one.
struct WriteRecord {
    UndoBytes bytes;
    std::vector<uint8_t> wholeRow;  // per row of the box: kept whole
};

// The marks of what the write pass changed: the caller's changed mask, or
// when there is none one of its own over the box alone (from the byte that
// holds its left edge), so that a pass over two pupils takes no mask of the
// photo.
class WriteMarks {
public:
    WriteMarks(Mask *changed, const Box &box, int width, int height) {
        if (changed) {
            changed->Reset(width, height);
            mask_ = changed;
        } else if (!box.Empty()) {
            originByte_ = box.left >> 3;
            originY_ = box.top;
            own_.Reset(box.right - originByte_ * 8 + 1, box.bottom - box.top + 1);
            mask_ = &own_;
        }
    }
    // Byte `byte` (counted in the photo's columns) of row y.
    uint8_t *Byte(int y, int byte) { return mask_->Row(y - originY_) + (byte - originByte_); }
    void Set(int x, int y) {
        uint8_t &b = *Byte(y, x >> 3);
        b = static_cast<uint8_t>(b | (0x80u >> (x & 7)));
    }

private:
    Mask own_;
    Mask *mask_ = nullptr;
    int originByte_ = 0, originY_ = 0;
};

// Puts back the pixels `written` marks in rows box.top..last of `box` from
// `kept`, and clears the marks: the photo and the mask as they were before
// the write pass.
template <class Pixels>
void UndoWrites(const ColorPage &page, WriteMarks &written, const Box &box, int last, const WriteRecord &kept) {
    UndoBytes::Reader records(kept.bytes);
    const int firstByte = box.left >> 3, lastByte = box.right >> 3;
    const std::size_t from = Pixels::ByteOf(box.left), to = Pixels::EndByteOf(box.right);
    for (int y = box.top; y <= last; ++y) {
        uint8_t *marks = written.Byte(y, firstByte);  // marks[i]: byte firstByte + i
        uint8_t *row = page.Row(y);
        if (kept.wholeRow[static_cast<std::size_t>(y - box.top)]) {
            records.Take(row + from, to - from);
        } else {
            for (int byte = firstByte; byte <= lastByte; ++byte) {
                const unsigned bits = marks[byte - firstByte];
                if (bits == 0) continue;
                if (bits == 0xFFu) {  // eight pixels side by side: one copy where the depth allows
                    Pixels::RestoreSpan(row, byte * 8, 8, records);
                    continue;
                }
                // The marked pixels in turn, found by their leading zeros
                // (a test of each bit costs a mispredicted branch on noise).
                for (uint32_t left = bits << 24; left != 0;) {
                    const int b = WordBits<uint32_t>::LeadingZeros(left);
                    Pixels::RestoreSpan(row, byte * 8 + b, 1, records);
                    left &= ~(0x80000000u >> b);
                }
            }
        }
        std::memset(marks, 0, static_cast<std::size_t>(lastByte - firstByte + 1));
    }
}

// Corrects the pixels of `apply` within `box` (those of `pupil`, when
// given, with their red bleed) and marks them in `written` (all clear),
// reporting progress on the way and once more at the end. A stop at any
// of those reports, or running out of memory, puts every pixel written
// back (WriteRecord: at most twice the bytes of the changed pixels, 3 a
// pixel, 4 at 32 bits, 1 with a palette, and no more than the photo's
// rows): false on a stop, and std::bad_alloc passed on.
template <class Pixels>
bool WritePass(const ColorPage &page, const Pixels &px, const Mask &apply, const Mask *pupil, const Box &box,
               WriteMarks &written, const Progress &progress) {
    if (box.Empty()) return progress.Report(100);
    const int rows = box.bottom - box.top + 1, span = box.right - box.left + 1;
    const std::size_t from = Pixels::ByteOf(box.left), to = Pixels::EndByteOf(box.right);
    const int firstByte = box.left >> 3, lastByte = box.right >> 3;
    WriteRecord kept;
    kept.wholeRow.assign(static_cast<std::size_t>(rows), 0);
    std::vector<uint8_t> before(to - from);  // the row being written, as it was
    int y = box.top;
    // Puts back the row being written and those before it.
    auto undo = [&]() {
        std::memcpy(page.Row(y) + from, before.data(), before.size());
        std::memset(written.Byte(y, firstByte), 0, static_cast<std::size_t>(lastByte - firstByte + 1));
        UndoWrites<Pixels>(page, written, box, y - 1, kept);
    };
    try {
        int64_t work = 0;
        for (; y <= box.bottom; ++y) {
            const uint8_t *in = apply.Row(y);
            uint8_t *row = page.Row(y);
            std::memcpy(before.data(), row + from, before.size());
            int changed = 0;
            for (int byte = firstByte; byte <= lastByte; ++byte) {
                if (++work >= kWritePerReport) {
                    work = 0;
                    if (!progress.Report(StagePercent(kRulePercent, 100, y - box.top, rows))) {
                        undo();
                        return false;
                    }
                }
                const unsigned bits = in[byte];
                if (bits == 0) continue;
                for (int b = 0; b < 8; ++b) {
                    if (((bits << b) & 0x80u) == 0) continue;
                    const int x = byte * 8 + b;
                    if (x < box.left || x > box.right) continue;
                    if (!px.Correct(row, x, pupil && pupil->Get(x, y))) continue;
                    written.Set(x, y);
                    ++changed;
                    work += kWorkPerCorrected;
                }
            }
            if (changed == 0) continue;
            if (2 * static_cast<int64_t>(changed) >= span) {
                kept.bytes.Append(before.data(), before.size());
                kept.wholeRow[static_cast<std::size_t>(y - box.top)] = 1;
                continue;
            }
            const uint8_t *marks = written.Byte(y, firstByte);
            for (int byte = firstByte; byte <= lastByte; ++byte)
                for (uint32_t left = static_cast<uint32_t>(marks[byte - firstByte]) << 24; left != 0;) {
                    const int b = WordBits<uint32_t>::LeadingZeros(left);
                    Pixels::AppendRecord(before.data(), from, byte * 8 + b, kept.bytes);
                    left &= ~(0x80000000u >> b);
                }
        }
    } catch (const std::bad_alloc &) {
        // The record of row y may be kept in part: it is put back from
        // `before` and its part left unread.
        if (y <= box.bottom) {
            kept.wholeRow[static_cast<std::size_t>(y - box.top)] = 0;
            undo();
        } else {
            UndoWrites<Pixels>(page, written, box, box.bottom, kept);
        }
        throw;
    }
    if (progress.Report(100)) return true;
    UndoWrites<Pixels>(page, written, box, box.bottom, kept);
    return false;
}

// The masks and the labelling of a run, kept from one call to the next
// (kept_buffers.h): the preview runs the effect again on every change, and
// fresh memory for three masks of the photo costs more than an ordinary
// photo's labelling.
struct RedeyeBuffers {
    Mask red;     // the red pixels read
    Mask found;   // without a region: the accepted pupils, grown for the soft edge
    Mask pupils;  // the pupils' rows from the first red pixel to the last
    ClosingLabels labels;
    RedCandidates candidates;  // of the last photo whose changed pixels were asked for
};

template <class Pixels>
int RunOn(const ColorPage &page, const Pixels &px, const EffectContext &ctx) {
    const int w = page.width, h = page.height;
    // What is read: the region's box, or the whole photo.
    const Box area = ctx.region ? BoxOf(*ctx.region) : Box{0, 0, w - 1, h - 1};
    const KeptBuffers<RedeyeBuffers> buffers;
    Mask &found = buffers->found;    // without a region: the accepted pupils, grown for the soft edge
    Mask &pupils = buffers->pupils;  // the pupils' rows from the first red pixel to the last
    Box box;      // what the write pass visits
    if (!area.Empty()) {
        Mask &red = buffers->red;
        red.Reset(w, h);
        const int from = area.left & ~7, to = std::min(w, (area.right | 7) + 1);
        const int rows = area.bottom - area.top + 1;
        // A caller that asks for the changed pixels is a preview, which
        // calls again on the same photo: its red pixels are remembered
        // from its second call on a photo of this size.
        RedCandidates &memo = buffers->candidates;
        const bool preview = Pixels::kRemembers && ctx.region == nullptr && ctx.changed != nullptr;
        const bool remembering = preview && memo.Seen(page) && !memo.Crowded(px.Threshold());
        // Any other call drops them: they are of no use to it, and a call
        // over a whole page at its largest keeps no more than it needs.
        if (!remembering) memo.Forget();
        if (preview) memo.See(page);
        if (remembering && !FindRedRemembering(page, px, memo, red, ctx.progress)) return kStopped;
        for (int y = area.top; !remembering && y <= area.bottom; ++y) {
            const int done = y - area.top;
            if (done % kRowsPerReport == 0 && !ctx.progress.Report(StagePercent(0, kScanPercent, done, rows)))
                return kStopped;
            uint8_t *bits = red.Row(y);
            px.ScanRow(page.Row(y), from, to, bits);
            if (ctx.region) {
                const uint8_t *inside = ctx.region->Row(y);
                for (int b = from >> 3; b < (to + 7) >> 3; ++b) bits[b] = static_cast<uint8_t>(bits[b] & inside[b]);
            }
        }
        // The blobs of the red pixels that pass the size tests, kept as
        // they close with a tag each (their place in `blobs`) that the walks
        // over their runs below read.
        const int largestSide =
            std::max(PupilRule::kMinLargestSide, std::min(w, h) / PupilRule::kLargestSideDivisor);
        const int closeUpSide = std::max(largestSide, std::min(w, h) / PupilRule::kCloseUpDivisor);
        Blobs blobs;
        ClosingLabels &labels = buffers->labels;
        {
            KeepPupilSized sink(closeUpSide, blobs.kept);
            if (!labels.Label(red.View(), Connectivity::kEight, sink, true, ctx.progress, kScanPercent, kLabelPercent))
                return kStopped;
        }
        if (!SortTicking(
                blobs.kept, [](const ClosedComponent &a, const ClosedComponent &b) { return a.order < b.order; },
                [&](std::size_t) { return ctx.progress.Report(kLabelPercent); }))
            return kStopped;
        const std::size_t count = blobs.kept.size();
        int top = h, bottom = -1;
        for (std::size_t i = 0; i < count; ++i) {
            labels.SetTag(blobs.kept[i].order, static_cast<uint32_t>(i));
            top = std::min(top, blobs.kept[i].box.top);
            bottom = std::max(bottom, blobs.kept[i].box.bottom);
        }
        if (!labels.ResolveTags(ctx.progress, kLabelPercent)) return kStopped;
        // Their filled rows, and without a region their redness.
        blobs.filled.assign(count, 0);
        if (ctx.region == nullptr) blobs.redness.assign(count, 0);
        const bool redness = ctx.region == nullptr;
        if (!WalkBlobs(
                labels, red.View(), count, top, bottom, ctx.progress, kLabelPercent, kMeasurePercent,
                [](uint32_t) { return true; },
                [&](uint32_t t, int y, int x0, int x1) {
                    if (!redness) return;
                    const uint8_t *row = page.Row(y);
                    int64_t sum = 0;
                    for (int x = x0; x <= x1; ++x) sum += px.RednessAt(row, x);
                    blobs.redness[t] += sum;
                },
                [&](uint32_t t, int, int x0, int x1) { blobs.filled[t] += x1 - x0 + 1; }))
            return kStopped;
        pupils.Reset(w, h);
        if (ctx.region == nullptr) found.Reset(w, h);
        std::vector<uint8_t> accepted(count, 0);
        int acceptedTop = h, acceptedBottom = -1;  // the rows the pupils taken span
        int64_t work = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (work >= kBlobWorkPerReport) {
                work = 0;
                if (!ctx.progress.Report(StagePercent(kMeasurePercent, kJudgePercent, static_cast<int64_t>(i),
                                                      static_cast<int64_t>(count))))
                    return kStopped;
            }
            work += kWorkPerBlob;
            const Component &blob = blobs.kept[i].box;
            if (!FilledLikeAPupil(blob, blobs.filled[i])) continue;
            work += int64_t{5} * blob.Width() * blob.Height();  // the box, and the ring of up to 4 times it
            if (std::max(blob.Width(), blob.Height()) > largestSide &&
                !CloseUpPupil(page, px, blob, blobs.filled[i], red))
                continue;
            // With a region every red pixel inside changes; the blob rule
            // only tells where a pupil's red bleed is to be corrected too.
            if (!ctx.region && !StandsOutAsPupil(page, px, blob, blobs.redness[i], red)) continue;
            accepted[i] = 1;
            acceptedTop = std::min(acceptedTop, blob.top);
            acceptedBottom = std::max(acceptedBottom, blob.bottom);
            if (!ctx.region)
                box.Add(std::max(0, blob.left - kPupilEdgeGrow), std::max(0, blob.top - kPupilEdgeGrow),
                        std::min(w - 1, blob.right + kPupilEdgeGrow), std::min(h - 1, blob.bottom + kPupilEdgeGrow));
        }
        // The pupils' rows from the first to the last red pixel (with their
        // catch-lights) in `pupils`; without a region, in `found` too with
        // every run grown by kPupilEdgeGrow for the soft edge.
        if (acceptedBottom >= 0 &&
            !WalkBlobs(
                labels, red.View(), count, acceptedTop, acceptedBottom, ctx.progress, kJudgePercent, kRulePercent,
                [&](uint32_t t) { return accepted[t] != 0; },
                [&](uint32_t, int ry, int rx0, int rx1) {
                    if (ctx.region) return;
                    const int x0 = std::max(0, rx0 - kPupilEdgeGrow), x1 = std::min(w - 1, rx1 + kPupilEdgeGrow);
                    for (int y = std::max(0, ry - kPupilEdgeGrow); y <= std::min(h - 1, ry + kPupilEdgeGrow); ++y)
                        SetSpan(found, y, x0, x1);
                },
                [&](uint32_t, int y, int x0, int x1) {
                    SetSpan(pupils, y, x0, x1);
                    if (!ctx.region) SetSpan(found, y, x0, x1);
                }))
            return kStopped;
        if (ctx.region) box = area;
    }
    // The mask of what the write pass changed: the caller's, or one of its
    // own (it tells the undo where the kept bytes go back).
    // A write pass over much of the photo keeps the old bytes of up to all
    // of it: the red pixels' mask and labelling, no longer needed, are not
    // kept beside them then (the next call makes them again).
    if (!box.Empty() && int64_t{box.right - box.left + 1} * (box.bottom - box.top + 1) * 4 >= int64_t{w} * h) {
        buffers->red = Mask();
        buffers->labels = ClosingLabels();
    }
    WriteMarks written(ctx.changed, box, w, h);
    if (!WritePass(page, px, ctx.region ? *ctx.region : found, &pupils, box, written, ctx.progress)) return kStopped;
    return kDone;
}

template <int kBits>
int RunIndexed(const ColorPage &page, const RedeyeParams &params, const EffectContext &ctx) {
    const IndexedPixels<kBits> px(page, params);
    if (px.NothingToDo()) {
        if (ctx.changed) ctx.changed->Reset(page.width, page.height);
        return ctx.progress.Report(100) ? kDone : kStopped;
    }
    return RunOn(page, px, ctx);
}

template <int kStep>
int RunDirect(const ColorPage &page, const RedeyeParams &params, const EffectContext &ctx) {
    if (page.colorOrder == ColorOrder::kRgb) return RunOn(page, DirectPixels<kStep, true>(params), ctx);
    return RunOn(page, DirectPixels<kStep, false>(params), ctx);
}

}  // namespace

void ReleaseRedeyeBuffers() { KeptBuffers<RedeyeBuffers>::Release(); }
bool RedeyeBuffersHeld() { return KeptBuffers<RedeyeBuffers>::Held(); }

int RemoveRedeye(const ColorPage &page, const RedeyeParams &params, const EffectContext &ctx) {
    ctx.progress.lastReported = 0;  // a new call: its progress starts again
    const int check = CheckColorPage(page);
    if (check != kDone) return check;
    if (params.threshold > kMaxRedeyeThreshold || params.lightness < kMinRedeyeLightness ||
        params.lightness > kMaxRedeyeLightness)
        return kBadParams;
    if (!RegionFitsPage(ctx, page.width, page.height)) return kBadParams;
    if (page.bitsPerPixel == 1 || (page.bitsPerPixel == 16 && !page.Gray16())) return kBadParams;
    try {
        if (page.Gray16() || (page.bitsPerPixel == 8 && page.paletteSize == 0)) {
            if (ctx.changed) ctx.changed->Reset(page.width, page.height);
            return ctx.progress.Report(100) ? kDone : kStopped;
        }
        switch (page.bitsPerPixel) {
        case 4: return RunIndexed<4>(page, params, ctx);
        case 8: return RunIndexed<8>(page, params, ctx);
        case 24: return RunDirect<3>(page, params, ctx);
        default: return RunDirect<4>(page, params, ctx);
        }
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks
