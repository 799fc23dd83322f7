// line_remove.cpp - validation, the line tracker and the removal of the
// lines it accepts (the rules are in line_remove.h).
//
// The tracker always follows lines down the rows of a working image, whose
// row runs are the lines' cross-sections: for vertical lines the page's row
// runs, for horizontal lines its column runs, read straight from the page
// (working row x is page column x; no transposed copy is made). One pass
// over the rows keeps the chains that are still open, oldest first; each
// searches for its cross-section from the run it looked at last (a step or
// two, and a logarithm of the distance when that is far), so the cost
// grows with the number of runs, not of pixels. A run a chain takes as a
// line, thick or bump cross-section carries the chain's number and the
// kind in the owner table; walls, which chains share, go to a journal. Once
// every chain is judged, the cross-sections of the lines are gathered and
// grouped by line (in batches of bounded size), the pixels of each line
// chosen from its own measured band and cleared in a copy of the page, which
// the commit turns into the changed pixels.
#include "line_remove.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

#include "runs.h"
#include "word_bits.h"

namespace ks {
namespace {

bool ValidParams(const LineRemoveParams &p) {
    // Sizes may be in thousandths: only their lower bounds hold in either unit.
    const LineRemoveLimits &l = kLineRemoveLimits;
    return p.minLineLength >= l.minLineLength.lower && l.maxLineWidth.Contains(p.maxLineWidth) &&
           p.wallHeight >= l.wallHeight.lower && l.maxWallPercent.Contains(p.maxWallPercent) &&
           p.gapLength >= l.gapLength.lower && p.variance >= l.variance.lower;
}

// Sizes that may be 0 keep 0; ThousandthsToPixels lifts everything to 1.
int SizeToPixels(int value, bool thousandths, int dpi) {
    if (!thousandths || value == 0) return value;
    return ThousandthsToPixels(value, dpi);
}

// Rows of the page between progress reports while its column runs are
// read.
constexpr int kRowsPerReport = 128;
// Runs sized between progress reports while the run table is made.
constexpr std::size_t kRunsPerStep = std::size_t{1} << 22;
// More runs than this are refused as out of memory (see the owner table).
constexpr uint64_t kMaxRuns = uint64_t{1} << 30;

// The vertical runs of every column of `page`, as the run rows of the page
// transposed (working row x is page column x; a run's x0..x1 are page
// rows), without building the transposed page: the page is read a word of
// columns at a time, and a run starts or ends wherever a pixel differs from
// the one above it. The first pass counts the runs of each column, the
// second writes them in place. Reports fromPercent during and after the
// first pass and on to toPercent during the second; false when the progress
// callback says stop.
bool ColumnRuns(const BitView &page, const Progress &progress, int fromPercent, int toPercent, RunRows &out) {
    using WB = WordBits<NativeWord>;
    const int w = page.width, h = page.height;
    const int words = (w + WB::kBits - 1) / WB::kBits;
    const std::size_t rowBytes = page.RowBytes();
    const NativeWord lastMask = WB::HighMask(w - (words - 1) * WB::kBits);
    auto load = [&](const uint8_t *row, int i) {
        const std::size_t off = static_cast<std::size_t>(i) * WB::kBytes;
        NativeWord v = off + WB::kBytes <= rowBytes ? WB::Load(row + off) : WB::LoadPartial(row + off, rowBytes - off);
        return i == words - 1 ? static_cast<NativeWord>(v & lastMask) : v;
    };
    constexpr NativeWord kTop = static_cast<NativeWord>(NativeWord{1} << (WB::kBits - 1));
    std::vector<NativeWord> prev(static_cast<std::size_t>(words), 0);
    std::vector<uint32_t> start(static_cast<std::size_t>(w) + 1, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = page.Row(y);
        for (int i = 0; i < words; ++i) {
            const NativeWord cur = load(row, i);
            NativeWord starts = static_cast<NativeWord>(cur & ~prev[static_cast<std::size_t>(i)]);
            prev[static_cast<std::size_t>(i)] = cur;
            while (starts) {
                const int b = WB::LeadingZeros(starts);
                ++start[static_cast<std::size_t>(i * WB::kBits + b) + 1];
                starts = static_cast<NativeWord>(starts & ~(kTop >> b));
            }
        }
        if ((y + 1) % kRowsPerReport == 0 && !progress.Report(fromPercent)) return false;
    }
    if (!progress.Report(fromPercent)) return false;
    // The runs are counted in 32 bits, and a run's owner keeps the top bits
    // for its kind: a page with more runs than that is more than memory.
    uint64_t total = 0;
    for (std::size_t x = 1; x < start.size(); ++x) total += start[x];
    if (total >= kMaxRuns) throw std::bad_alloc();
    for (std::size_t x = 1; x < start.size(); ++x) start[x] += start[x - 1];
    out.width = h;
    out.height = w;
    // Sized a step at a time, so that clearing the memory of a page's worth
    // of runs does not wait long between progress reports.
    out.runs.clear();
    out.runs.reserve(start.back());
    while (out.runs.size() < start.back()) {
        out.runs.resize(std::min<std::size_t>(start.back(), out.runs.size() + kRunsPerStep));
        if (!progress.Report(fromPercent)) return false;
    }
    out.rowStart = start;
    std::vector<uint32_t> &next = start;  // where each column's next run goes
    std::vector<int> opened(static_cast<std::size_t>(w), 0);
    std::fill(prev.begin(), prev.end(), NativeWord{0});
    for (int y = 0; y <= h; ++y) {
        const uint8_t *row = y < h ? page.Row(y) : nullptr;
        for (int i = 0; i < words; ++i) {
            const NativeWord cur = row ? load(row, i) : NativeWord{0};
            NativeWord changes = static_cast<NativeWord>(cur ^ prev[static_cast<std::size_t>(i)]);
            prev[static_cast<std::size_t>(i)] = cur;
            while (changes) {
                const int b = WB::LeadingZeros(changes);
                const NativeWord bit = kTop >> b;
                changes = static_cast<NativeWord>(changes & ~bit);
                const std::size_t x = static_cast<std::size_t>(i * WB::kBits + b);
                if (cur & bit)
                    opened[x] = y;
                else
                    out.runs[next[x]++] = RowRun{opened[x], y - 1};
            }
        }
        if ((y + 1) % kRowsPerReport == 0 && !progress.Report(StagePercent(fromPercent, toPercent, y + 1, h + 1)))
            return false;
    }
    return progress.Report(toPercent);
}

// What a cross-section is to the chain that takes it (see line_remove.h).
enum class Kind : uint8_t { kLine, kThick, kBump, kWall };

// How far a cross-section may stick out of the band and still be the line's
// own roughness (a scanned rule's edges wander by a pixel). Ink beyond it
// belongs to a stroke.
constexpr int kRoughness = 1;
// A side of a line is rough when more than one in this many of its line
// cross-sections stick out of the band there.
constexpr int kRoughShareDivisor = 10;
// Ink reaching this far beyond the band is a stroke when the rule's
// roughness is measured (see NearStrokes), and roughness is not measured
// within this many cross-sections of one.
constexpr int kStrokeReach = 3;
constexpr int kStrokeNeighbourhood = 8;
// The least number of line cross-sections away from strokes on which the
// roughness is measured.
constexpr std::size_t kLeastRoughSample = 32;
// The band is measured over blocks of this many line cross-sections: the
// mean of their rows while the chain is followed (so a stroke's curve
// sitting on the rule does not drag it along), their median rows when the
// pixels to remove are chosen.
constexpr int kBandBlock = 8;
// Journal entries are dropped for rejected chains once the journal has
// grown to at least this many and doubled since the last time.
constexpr std::size_t kCompactAtLeast = 4096;
// Progress is reported between the lines whose pixels are chosen, every
// this many cross-sections.
constexpr std::size_t kEntriesPerReport = 1 << 16;
// The cross-sections of the lines are gathered for the choice of their
// pixels in batches of at most this many (64 MB), so that a page whose
// every run is a line needs no table of them all.
constexpr std::size_t kGroupedPerBatch = std::size_t{1} << 22;

// Whether a block of cross-sections (rows lo[i]..hi[i]) holds steady, each
// edge within the roughness, as a stretch of rule does; then its median
// rows.
inline bool SteadyBlock(const int *lo, const int *hi, int n, int &outLo, int &outHi) {
    const auto [loMin, loMax] = std::minmax_element(lo, lo + n);
    const auto [hiMin, hiMax] = std::minmax_element(hi, hi + n);
    static_assert(kRoughness == 1, "the median below takes each edge to hold two values at most");
    if (*loMax - *loMin > kRoughness || *hiMax - *hiMin > kRoughness) return false;
    // Each edge holds two values at most: the median (element n / 2 in
    // order) is the lower one when more than n / 2 of them have it.
    auto median = [n](const int *v, int least) {
        const int atLeast = static_cast<int>(std::count(v, v + n, least));
        return atLeast > n / 2 ? least : least + 1;
    };
    outLo = median(lo, *loMin);
    outHi = median(hi, *hiMin);
    return outHi >= outLo;
}

// A chain of cross-sections still open.
// A chain of cross-sections still open; what every row reads comes first.
struct Track {
    uint32_t hint;      // index within its row of the run last looked at
    int lo, hi;         // the band
    int anchorLo, anchorHi;  // rows of the first cross-section
    int gapRun;         // rows since the last cross-section
    bool lastWasWall;
    int inBlock;        // cross-sections toward the next band (see BandBlock)
    uint32_t id;
    int start;          // first row
    int lastBody;       // last row with a line, thick or bump cross-section
    int lineRows, thickRows, walls, wallsAtBody;
    int gaps, gapsAtBody;   // rows of bridged gaps, all and up to lastBody
};

// The cross-sections of an open chain toward its next band, kept apart
// from the chain so that the rows' walk over the open chains stays small.
struct BandBlock {
    int lo[kBandBlock], hi[kBandBlock];
};

// A cross-section a chain took: run `run` (an index into the run rows) of
// working row y. Only walls are journaled while chains are followed; the
// entries of the lines are gathered from the runs' owners at the end.
struct Entry {
    uint32_t track;
    int y;
    uint32_t run;
    Kind kind;
};

// A cross-section of a line whose pixels are chosen: its run (read from
// the run rows while the line's cross-sections are grouped, in the order
// the rows hold them, so that the choice reads them side by side) and what
// it is to the line.
struct Section {
    int y;
    Kind kind;
    RowRun run;
};
static_assert(sizeof(Section) == 16,
              "the memory bound of docs/reliability.md counts 16 bytes a grouped cross-section");

// A piece of a working row to turn white: columns x0..x1 of row y.
enum : uint8_t { kOpen = 0, kAccepted = 1, kRejected = 2, kPartial = 3 };

// owner_ values: 0 for a run no chain holds, else the chain's number + 1
// in the low bits and the kind of cross-section it is to the chain above.
constexpr int kOwnerKindShift = 30;
constexpr uint32_t kOwnerIdMask = (1u << kOwnerKindShift) - 1;
inline uint32_t OwnerOf(uint32_t chain, Kind kind) {
    return (chain + 1) | (static_cast<uint32_t>(kind) << kOwnerKindShift);
}

class Tracker {
public:
    // The vectors given are storage kept from call to call (see
    // LineBuffers); their contents are the tracker's own.
    Tracker(const RunRows &rows, const LineRule &rule, std::vector<uint32_t> &owner, std::vector<Entry> &journal,
            std::vector<uint8_t> &status, std::vector<int> &endRow)
        : rows_(rows), rule_(Clamped(rule, rows)), owner_(owner), status_(status), endRow_(endRow), journal_(journal) {
        // A run's owner holds the chain's number and the kind in its top
        // bits: more runs than that leaves room for is more than memory.
        if (rows.runs.size() >= kMaxRuns) throw std::bad_alloc();
        owner_.assign(rows.runs.size(), 0);
        journal_.clear();
        status_.clear();
        endRow_.clear();
    }

    // Follows all chains; false when the progress callback said stop.
    bool FollowAll(const Progress &progress, int fromPercent, int toPercent) {
        const int h = rows_.height;
        constexpr int kBand = 64;
        for (int y = 0; y < h; ++y) {
            Row(y);
            if ((y + 1) % kBand == 0 && !progress.Report(StagePercent(fromPercent, toPercent, y + 1, h)))
                return false;
        }
        for (uint32_t slot : active_) Finish(pool_[slot]);
        active_.clear();
        return true;
    }

    // Whether any chain was judged a line, whole or on its stretches.
    bool AnyLine() const {
        return std::any_of(status_.begin(), status_.end(), [](uint8_t s) { return s == kAccepted || s == kPartial; });
    }

    // Hands every piece of every accepted line to turn white to
    // `erase(y, x0, x1)` (working row y, its columns x0..x1), line by line;
    // false when the progress callback said stop. The cross-sections of the
    // kept chains are grouped by chain through an index (no copy of the
    // entries is sorted), in batches of at most kGroupedPerBatch, so the
    // cost stays linear, the memory bounded and progress is reported
    // throughout.
    template <class Erase>
    bool Pieces(const Progress &progress, int fromPercent, int toPercent, Erase &&erase) {
        auto kept = [this](const Entry &e) {
            const uint8_t s = status_[e.track];
            return (s == kAccepted || s == kPartial) && e.y <= endRow_[e.track];
        };
        // Every cross-section of a kept chain among chains [first, last),
        // row by row: the runs it holds and its walls from the journal (a
        // chain has at most one in a row).
        auto forEach = [&](auto &&visit, int percent, std::size_t first, std::size_t last) {
            auto wanted = [&](const Entry &en) { return en.track >= first && en.track < last && kept(en); };
            std::size_t j = 0, done = 0;
            for (int y = 0; y < rows_.height; ++y) {
                for (uint32_t ri = rows_.RowBegin(y), end = rows_.RowEnd(y); ri != end; ++ri) {
                    const uint32_t o = owner_[ri];
                    if (o == 0) continue;
                    const Entry en{(o & kOwnerIdMask) - 1, y, ri, static_cast<Kind>(o >> kOwnerKindShift)};
                    if (wanted(en)) visit(en);
                }
                for (; j < journal_.size() && journal_[j].y == y; ++j)
                    if (wanted(journal_[j])) visit(journal_[j]);
                done += rows_.RowEnd(y) - rows_.RowBegin(y);
                if (done >= kEntriesPerReport) {
                    done = 0;
                    if (!progress.Report(percent)) return false;
                }
            }
            return true;
        };
        // Counted per chain, then written grouped by chain (each in row
        // order), a batch of chains at a time.
        std::vector<uint32_t> start(status_.size() + 1, 0);
        if (!forEach([&](const Entry &en) { ++start[en.track + 1]; }, fromPercent, 0, status_.size())) return false;
        for (std::size_t t = 1; t < start.size(); ++t) start[t] += start[t - 1];
        const std::size_t total = start.back();
        std::vector<Section> grouped;
        std::vector<uint32_t> fill;
        for (std::size_t first = 0; first + 1 < start.size();) {
            std::size_t last = first + 1;  // chains [first, last) in this batch
            while (last + 1 < start.size() && start[last + 1] - start[first] <= kGroupedPerBatch) ++last;
            const uint32_t base = start[first];
            const int percent = StagePercent(fromPercent, toPercent, base, total);
            grouped.resize(start[last] - base);
            fill.assign(start.begin() + static_cast<std::ptrdiff_t>(first), start.begin() + static_cast<std::ptrdiff_t>(last));
            if (start[last] > base &&
                !forEach(
                    [&](const Entry &en) {
                        grouped[fill[en.track - first]++ - base] = Section{en.y, en.kind, RunAt(en.run)};
                    },
                    percent, first, last))
                return false;
            std::size_t reported = 0;
            for (std::size_t t = first; t < last; ++t) {
                if (start[t] == start[t + 1]) continue;
                LinePieces(static_cast<uint32_t>(t), grouped.data() + (start[t] - base),
                           grouped.data() + (start[t + 1] - base), erase);
                if (start[t + 1] - base - reported >= kEntriesPerReport) {
                    reported = start[t + 1] - base;
                    if (!progress.Report(StagePercent(fromPercent, toPercent, start[t + 1], total))) return false;
                }
            }
            first = last;
        }
        journal_.clear();
        return progress.Report(toPercent);
    }

private:
    // Sizes beyond the page mean no more than the page's own size, and keep
    // the arithmetic on them in range.
    static LineRule Clamped(LineRule r, const RunRows &rows) {
        r.variance = std::min(r.variance, rows.width);
        r.wallHeight = std::min(r.wallHeight, rows.width + 1);
        r.gap = std::min(r.gap, rows.height);
        r.minLength = std::min(r.minLength, rows.height + 1);
        return r;
    }

    int Variance() const { return rule_.useVariance ? rule_.variance : 0; }

    const RowRun &RunAt(uint32_t index) const { return rows_.runs[index]; }

    void Row(int y) {
        const RowRun *runs = rows_.runs.data();
        const RowRun *b = runs + rows_.RowBegin(y), *e = runs + rows_.RowEnd(y);
        // Open chains stay in their pool slots; only their slot numbers
        // move when a chain ends, oldest first as they started.
        std::size_t kept = 0;
        for (std::size_t k = 0; k < active_.size(); ++k) {
            const uint32_t slot = active_[k];
            Track &t = pool_[slot];
            const Step step = Follow(t, y, runs, b, e);
            if (step == Step::kTaken) {
                t.gapRun = 0;
                if (t.lastBody == y) t.gapsAtBody = t.gaps;
            } else if (step == Step::kEnd || ++t.gapRun > rule_.gap) {
                Finish(t);
                freeSlots_.push_back(slot);
                continue;
            }
            active_[kept++] = slot;
        }
        active_.resize(kept);
        for (const RowRun *r = b; r != e; ++r) {
            const std::size_t ri = static_cast<std::size_t>(r - runs);
            if (owner_[ri] || r->Length() > rule_.maxWidth) continue;
            const uint32_t id = static_cast<uint32_t>(status_.size());
            owner_[ri] = OwnerOf(id, Kind::kLine);
            status_.push_back(kOpen);
            endRow_.push_back(y);
            Track fresh{};
            fresh.id = id;
            fresh.start = fresh.lastBody = y;
            fresh.lo = fresh.anchorLo = r->x0;
            fresh.hi = fresh.anchorHi = r->x1;
            fresh.lineRows = 1;
            fresh.hint = static_cast<uint32_t>(r - b);
            if (freeSlots_.empty()) {
                active_.push_back(static_cast<uint32_t>(pool_.size()));
                pool_.push_back(fresh);
                blocks_.emplace_back();
            } else {
                active_.push_back(freeSlots_.back());
                pool_[freeSlots_.back()] = fresh;
                freeSlots_.pop_back();
            }
        }
        MaybeCompact();
    }

    enum class Step { kTaken, kGap, kEnd };

    // The first run of b..e that reaches row `wlo` (x1 >= wlo; e if none),
    // searched from `hint`. Neighbouring rows hold their runs in nearly the
    // same order, so the answer is mostly a step or two away; where it is
    // not (a row of one long run between rows of thousands: every chain's
    // hint falls to the row's start), the steps double, so a far answer
    // costs its logarithm instead of a walk across the row.
    static const RowRun *FirstReaching(const RowRun *b, const RowRun *e, const RowRun *hint, int wlo) {
        auto below = [wlo](const RowRun &c) { return c.x1 < wlo; };
        // Most often the hint, or the run after it, is the answer.
        if (hint != e && !below(*hint)) {
            if (hint == b || below(hint[-1])) return hint;
        } else if (hint != e && (hint + 1 == e || !below(hint[1]))) {
            return hint + 1;
        }
        const RowRun *lo = hint, *hi = hint;  // the answer lies in lo..hi
        if (hint != e && below(*hint)) {
            // Forward: every run before lo is below; find one that is not
            // (or e).
            std::ptrdiff_t step = 1;
            lo = hint + 1;
            for (;;) {
                hi = e - lo <= step ? e : lo + step;
                if (hi == e || !below(*hi)) break;
                lo = hi + 1;
                step *= 2;
            }
        } else {
            // Backward: hint is not below (or is e), find a run that is.
            std::ptrdiff_t step = 1;
            hi = hint;
            for (;;) {
                lo = hi - b <= step ? b : hi - step;
                if (lo == b || below(*lo)) break;
                hi = lo;
                step *= 2;
            }
        }
        return std::partition_point(lo, hi, below);
    }

    // What run r is to chain t, and the shift of the band (within the
    // variance) that fits it when it is a line cross-section.
    Kind Classify(const RowRun &r, const Track &t, int &shift) const {
        const int v = Variance();
        shift = 0;
        // Only a run of the band's own thickness (give or take its
        // roughness) moves the band: a letter's stroke merged with the rule
        // is thicker, and must not lead the band away from the rule.
        if (v > 0 && r.Length() <= t.hi - t.lo + 1 + kRoughness) {
            const int64_t s = (static_cast<int64_t>(r.x0) - t.lo + r.x1 - t.hi) / 2;
            shift = static_cast<int>(std::max<int64_t>(-v, std::min<int64_t>(v, s)));
        }
        const int outShifted = std::max({t.lo + shift - r.x0, r.x1 - (t.hi + shift), 0});
        if (outShifted <= kRoughness) return r.Length() <= rule_.maxWidth ? Kind::kLine : Kind::kThick;
        shift = 0;
        const int out = std::max(t.lo - r.x0, r.x1 - t.hi);
        return out >= rule_.wallHeight ? Kind::kWall : Kind::kBump;
    }

    // Takes the best run of row y for `t`: kTaken, kGap when there is none,
    // kEnd when a gap would be bridged from a wall to a wall. The white
    // between two letters that sit on a text line lies between two strokes,
    // while a break of a scanned rule has the rule on at least one side.
    //
    // The best run is the one that overlaps the window most: the rows of
    // the chain's first cross-section without variance (a straight rule may
    // be rough, it may not drift), the band with it. With variance and no
    // run on the window, the nearest run within the variance on either
    // side. Only the runs next to the window are looked at, so a large
    // variance costs no more than a small one.
    Step Follow(Track &t, int y, const RowRun *runs, const RowRun *b, const RowRun *e) {
        const int v = Variance();
        const int wlo = rule_.useVariance ? t.lo : t.anchorLo;
        const int whi = rule_.useVariance ? t.hi : t.anchorHi;
        const RowRun *r = FirstReaching(b, e, b + std::min<std::ptrdiff_t>(t.hint, e - b), wlo);
        t.hint = static_cast<uint32_t>(r - b);
        const RowRun *best = nullptr;
        Kind bestKind = Kind::kLine;
        int bestShift = 0, bestOverlap = INT32_MIN;
        auto consider = [&](const RowRun *c, int overlap) {
            int shift = 0;
            const Kind k = Classify(*c, t, shift);
            // A run another chain holds stays with that chain; walls are
            // shared (one stroke may cross several lines).
            if (k != Kind::kWall && owner_[static_cast<std::size_t>(c - runs)]) return;
            if (overlap > bestOverlap) {
                best = c;
                bestKind = k;
                bestShift = shift;
                bestOverlap = overlap;
            }
        };
        for (const RowRun *c = r; c != e && c->x0 <= whi; ++c)
            consider(c, std::min(c->x1, whi) - std::max(c->x0, wlo));
        if (best == nullptr && v > 0) {
            // Nearest runs below and above the window, closer wins.
            const RowRun *below = r != b ? r - 1 : nullptr;
            const RowRun *above = r;
            while (above != e && above->x0 <= whi) ++above;
            const int64_t dBelow = below ? static_cast<int64_t>(wlo) - below->x1 : INT64_MAX;
            const int64_t dAbove = above != e ? static_cast<int64_t>(above->x0) - whi : INT64_MAX;
            if (dBelow <= v && dBelow <= dAbove) consider(below, static_cast<int>(-dBelow));
            if (best == nullptr && dAbove <= v) consider(above, static_cast<int>(-dAbove));
        }
        if (best == nullptr) return Step::kGap;
        const bool wall = bestKind == Kind::kWall;
        if (t.gapRun > 0 && t.lastWasWall && wall) return Step::kEnd;
        t.lastWasWall = wall;
        t.gaps += t.gapRun;
        const uint32_t ri = static_cast<uint32_t>(best - runs);
        if (bestKind != Kind::kWall) {
            // Every kBandBlock cross-sections that are not walls, the band
            // becomes their rows when they hold steady (when the line may be
            // that thick): a chain that started on a letter's edge settles
            // on the rule, and a stroke along the rule, which is not steady
            // for so long, does not move it.
            BandBlock &block = blocks_[static_cast<std::size_t>(&t - pool_.data())];
            block.lo[t.inBlock] = best->x0;
            block.hi[t.inBlock] = best->x1;
            if (++t.inBlock == kBandBlock) {
                int lo = 0, hi = 0;
                if (SteadyBlock(block.lo, block.hi, kBandBlock, lo, hi) && hi - lo + 1 <= rule_.maxWidth) {
                    t.lo = lo;
                    t.hi = hi;
                }
                t.inBlock = 0;
            }
        }
        switch (bestKind) {
        case Kind::kLine:
            ++t.lineRows;
            if (rule_.useVariance && t.inBlock != 0) {
                t.lo += bestShift;
                t.hi += bestShift;
            }
            break;
        case Kind::kThick:
            ++t.thickRows;
            break;
        case Kind::kBump:
            break;
        case Kind::kWall:
            // Walls are shared, so they are journaled; the runs a chain
            // holds carry its number and their kind.
            ++t.walls;
            journal_.push_back(Entry{t.id, y, ri, bestKind});
            return Step::kTaken;
        }
        t.lastBody = y;
        t.wallsAtBody = t.walls;
        owner_[ri] = OwnerOf(t.id, bestKind);
        return Step::kTaken;
    }

    void Finish(const Track &t) {
        const int64_t span = static_cast<int64_t>(t.lastBody) - t.start + 1;
        const int64_t blocked = static_cast<int64_t>(t.wallsAtBody) + t.gapsAtBody;
        uint8_t status = kRejected;
        if (span >= rule_.minLength && t.thickRows <= t.lineRows)
            status = blocked * 100 <= static_cast<int64_t>(rule_.maxWallPercent) * span ? kAccepted : kPartial;
        status_[t.id] = status;
        endRow_[t.id] = t.lastBody;
    }

    // Drops the journal entries of rejected chains once the journal has
    // doubled since the last time, so its memory follows the open chains
    // and the lines, not every stroke of the page.
    void MaybeCompact() {
        if (journal_.size() < kCompactAtLeast || journal_.size() < 2 * keptAfterCompact_) return;
        journal_.erase(std::remove_if(journal_.begin(), journal_.end(),
                                      [this](const Entry &en) { return status_[en.track] == kRejected; }),
                       journal_.end());
        keptAfterCompact_ = journal_.size();
    }

    // A chain whose walls and gaps are too many over its whole span is
    // judged on its stretches: the rows covered by some stretch of
    // minLength rows whose walls and bridged gaps are within the
    // percentage. A long rule crossing many text lines goes between them
    // and stays where the text is dense.
    void JudgeStretches(uint32_t track, const Section *b, const Section *e, std::vector<uint8_t> &taken) const {
        const int first = b->y, span = endRow_[track] - first + 1;
        std::vector<int> blocked(static_cast<std::size_t>(span) + 1, 0);  // prefix sums
        std::vector<uint8_t> present(static_cast<std::size_t>(span), 0), wall(static_cast<std::size_t>(span), 0);
        for (const Section *p = b; p != e; ++p) {
            present[static_cast<std::size_t>(p->y - first)] = 1;
            if (p->kind == Kind::kWall) wall[static_cast<std::size_t>(p->y - first)] = 1;
        }
        for (int k = 0; k < span; ++k) {
            const std::size_t s = static_cast<std::size_t>(k);
            blocked[s + 1] = blocked[s] + (wall[s] || !present[s] ? 1 : 0);
        }
        const int window = std::max(1, std::min(rule_.minLength, span));
        std::vector<int> cover(static_cast<std::size_t>(span) + 1, 0);  // difference array
        const int64_t allowed = static_cast<int64_t>(rule_.maxWallPercent) * window;
        for (int s = 0; s + window <= span; ++s) {
            const int n = blocked[static_cast<std::size_t>(s + window)] - blocked[static_cast<std::size_t>(s)];
            if (static_cast<int64_t>(n) * 100 <= allowed) {
                ++cover[static_cast<std::size_t>(s)];
                --cover[static_cast<std::size_t>(s + window)];
            }
        }
        taken.assign(static_cast<std::size_t>(span), 0);
        int run = 0;
        for (int k = 0; k < span; ++k) {
            run += cover[static_cast<std::size_t>(k)];
            taken[static_cast<std::size_t>(k)] = run > 0;
        }
    }

    // The band of each cross-section of one line: the rows of the steady
    // block of kBandBlock line cross-sections around it (see SteadyBlock),
    // or of the nearest steady block before it, or after it; with no
    // steady block, the median rows of its block's line cross-sections.
    void Bands(const Section *b, const Section *e, std::vector<int> &lo, std::vector<int> &hi) const {
        const std::size_t n = static_cast<std::size_t>(e - b);
        lo.assign(n, 0);
        hi.assign(n, 0);
        std::vector<std::size_t> body;
        for (std::size_t i = 0; i < n; ++i)
            if (b[i].kind != Kind::kWall) body.push_back(i);
        if (body.empty()) {  // walls only: the first run
            for (std::size_t i = 0; i < n; ++i) {
                lo[i] = line_[0].run.x0;
                hi[i] = line_[0].run.x1;
            }
            return;
        }
        struct Block {
            std::size_t upTo;  // entries before this index take this band
            int lo, hi;
            bool steady;
        };
        std::vector<Block> blocks;
        int los[kBandBlock], his[kBandBlock];
        for (std::size_t k = 0; k < body.size(); k += kBandBlock) {
            const int count = static_cast<int>(std::min<std::size_t>(kBandBlock, body.size() - k));
            for (int j = 0; j < count; ++j) {
                los[j] = line_[body[k + static_cast<std::size_t>(j)]].run.x0;
                his[j] = line_[body[k + static_cast<std::size_t>(j)]].run.x1;
            }
            Block blk{k + static_cast<std::size_t>(count) < body.size() ? body[k + static_cast<std::size_t>(count) - 1] + 1 : n,
                      0, 0, false};
            blk.steady = SteadyBlock(los, his, count, blk.lo, blk.hi) && blk.hi - blk.lo + 1 <= rule_.maxWidth;
            if (!blk.steady) {
                int m = 0;  // median of the block's line cross-sections, if any
                for (int j = 0; j < count; ++j) {
                    const std::size_t at = body[k + static_cast<std::size_t>(j)];
                    if (b[at].kind != Kind::kLine) continue;
                    los[m] = line_[at].run.x0;
                    his[m++] = line_[at].run.x1;
                }
                if (m == 0) {
                    los[0] = line_[body[k]].run.x0;
                    his[0] = line_[body[k]].run.x1;
                    m = 1;
                }
                std::nth_element(los, los + m / 2, los + m);
                std::nth_element(his, his + m / 2, his + m);
                blk.lo = los[m / 2];
                blk.hi = his[m / 2];
            }
            blocks.push_back(blk);
        }
        // The rule's thickness is that of most steady blocks; a steady
        // block of another thickness is a stroke lying along the rule, and
        // counts as unsteady. Unsteady blocks take the band of the nearest
        // steady one.
        std::vector<int> thickness;
        for (const Block &blk : blocks)
            if (blk.steady) thickness.push_back(blk.hi - blk.lo);
        if (!thickness.empty()) {
            std::nth_element(thickness.begin(), thickness.begin() + static_cast<std::ptrdiff_t>(thickness.size() / 2),
                             thickness.end());
            const int usual = thickness[thickness.size() / 2];
            for (Block &blk : blocks)
                if (blk.steady && blk.hi - blk.lo != usual) blk.steady = false;
        }
        std::vector<int> steadyBefore(blocks.size(), -1), steadyAfter(blocks.size(), -1);
        for (std::size_t k = 0, last = SIZE_MAX; k < blocks.size(); ++k) {
            if (blocks[k].steady) last = k;
            steadyBefore[k] = last == SIZE_MAX ? -1 : static_cast<int>(last);
        }
        for (std::size_t k = blocks.size(), last = SIZE_MAX; k-- > 0;) {
            if (blocks[k].steady) last = k;
            steadyAfter[k] = last == SIZE_MAX ? -1 : static_cast<int>(last);
        }
        std::size_t next = 0;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const int from = steadyBefore[k] >= 0 ? steadyBefore[k] : steadyAfter[k];
            const Block &src = from >= 0 ? blocks[static_cast<std::size_t>(from)] : blocks[k];
            for (; next < blocks[k].upTo; ++next) {
                lo[next] = src.lo;
                hi[next] = src.hi;
            }
        }
    }

    // The pixels of one accepted line (entries b..e of one chain, in row
    // order) that turn white. In each cross-section only the band and its
    // roughness may go; ink beyond the roughness belongs to a stroke and
    // stays. Where a stroke leaves the band on both sides (it crosses the
    // rule) the band under it stays too, the columns taken from where the
    // stroke meets the band above and below, so a slanted stroke is kept
    // whole as well; a stroke that only touches it keeps its width through
    // the band, and ink of a stroke lying along it comes back at a stroke's
    // width (StrokeRows). With remove-entire the band goes under strokes
    // too.
    template <class Erase>
    void LinePieces(uint32_t track, const Section *b, const Section *e, Erase &erase) const {
        const std::size_t n = static_cast<std::size_t>(e - b);
        line_ = b;
        std::vector<uint8_t> taken;
        if (status_[track] == kPartial) JudgeStretches(track, b, e, taken);
        std::vector<int> lo, hi;
        Bands(b, e, lo, hi);
        std::vector<uint8_t> nearStroke;
        MeasureBeyond(n, lo, hi);
        NearStrokes(b, n, nearStroke);
        const int roughLow = Roughness(b, n, lo, hi, nearStroke, 0), roughHigh = Roughness(b, n, lo, hi, nearStroke, 1);
        // Per cross-section: the stroke sides, and the rows kept under a
        // crossing (keepLo > keepHi: none).
        std::vector<uint8_t> side(n, 0);  // bit 1: ink beyond the roughness below the band, 2: above
        std::vector<int> keepLo(n, 1), keepHi(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const RowRun &r = line_[i].run;
            side[i] = static_cast<uint8_t>((r.x0 < lo[i] - roughLow ? 1 : 0) | (r.x1 > hi[i] + roughHigh ? 2 : 0));
        }
        std::vector<int> keepRows;  // per cross-section: band rows a touching stroke keeps (see StrokeRows)
        if (!rule_.entire) {
            KeepCrossings(b, n, lo, hi, roughLow, roughHigh, side, keepLo, keepHi);
            StrokeRows(b, n, lo, hi, roughLow, roughHigh, keepRows);
        }
        const int first = b->y;
        for (std::size_t i = 0; i < n; ++i) {
            if (!taken.empty() && !taken[static_cast<std::size_t>(b[i].y - first)]) continue;
            // A stroke crossing the rule in this very cross-section keeps
            // all of it.
            if (side[i] == 3 && !rule_.entire) continue;
            const RowRun &r = line_[i].run;
            const int bandLength = hi[i] - lo[i] + 1;
            const bool stepped = r.x0 >= lo[i] - kRoughness && r.x1 <= hi[i] + kRoughness && r.Length() <= bandLength;
            const bool rough = r.x0 >= lo[i] - roughLow && r.x1 <= hi[i] + roughHigh;
            if (b[i].kind == Kind::kLine && (stepped || rough)) {
                // The rule itself, with its roughness, or a pixel off the
                // block's band where it steps.
                erase(b[i].y, r.x0, r.x1);
                continue;
            }
            int x0 = (side[i] & 1) ? lo[i] : r.x0;
            int x1 = (side[i] & 2) ? hi[i] : r.x1;
            if (!keepRows.empty()) {
                // A letter's stroke entering the band from one side keeps
                // the band's rows next to that side that are its own.
                if (side[i] == 1) x0 = std::max(x0, lo[i] + keepRows[i]);
                if (side[i] == 2) x1 = std::min(x1, hi[i] - keepRows[i]);
            }
            x0 = std::max(x0, r.x0);
            x1 = std::min(x1, r.x1);
            const int y = b[i].y;
            if (keepLo[i] > keepHi[i]) {
                if (x0 <= x1) erase(y, x0, x1);
                continue;
            }
            if (x0 < keepLo[i]) erase(y, x0, std::min(x1, keepLo[i] - 1));
            if (x1 > keepHi[i]) erase(y, std::max(x0, keepHi[i] + 1), x1);
        }
    }

    // Which cross-sections lie within kStrokeNeighbourhood of a stroke
    // touching or crossing the rule (a stretch of StrokeStretches, the band
    // taken without roughness, whose ink reaches kStrokeReach, or a
    // cross-section with ink beyond the band on both sides that reaches
    // that far on one: a stem crossing the rule). Next to
    // letters, ink sticking out of the band by a pixel is as likely the
    // letters' (the bottom row of a serif, a round letter's overshoot) as
    // the rule's, so the rule's roughness is not measured there.
    void NearStrokes(const Section *b, std::size_t n, std::vector<uint8_t> &out) const {
        std::vector<uint8_t> strokes;
        const int reach = std::min(rule_.wallHeight, kStrokeReach);
        StrokeStretches(b, n, 0, 0, reach, strokes);
        for (std::size_t i = 0; i < n; ++i)
            if (Reach(i, 0, 0, 0) > 0 && Reach(i, 1, 0, 0) > 0 && std::max(Reach(i, 0, 0, 0), Reach(i, 1, 0, 0)) >= reach)
                strokes[i] = 1;
        out.assign(n, 0);
        int64_t last = INT64_MIN / 2;  // row of the last stroke cross-section seen
        for (std::size_t i = 0; i < n; ++i) {
            if (strokes[i]) last = b[i].y;
            out[i] = b[i].y - last <= kStrokeNeighbourhood;
        }
        last = INT64_MAX / 2;
        for (std::size_t i = n; i-- > 0;) {
            if (strokes[i]) last = b[i].y;
            out[i] = static_cast<uint8_t>(out[i] | (last - b[i].y <= kStrokeNeighbourhood));
        }
    }

    // The rule's own roughness on side s (0: below lo, 1: above hi): a
    // pixel where more than one in kRoughShareDivisor of its line
    // cross-sections stick out of the band there, both over the whole rule
    // and away from strokes (see NearStrokes); none where the rule is clean
    // by either count or where too few cross-sections lie away from strokes
    // to tell. A cross-section that sticks out on one side and falls short
    // on the other is the rule stepping (a skewed rule between two blocks
    // of its band), not its roughness. The roughness takes a row of
    // whatever lies along the rule, so it is only granted where the rule
    // shows it all along: the bottom rows of letters standing on a rule,
    // or the steps of a skewed one, neither make a clean rule rough nor go
    // with it as its roughness.
    int Roughness(const Section *b, std::size_t n, const std::vector<int> &lo, const std::vector<int> &hi,
                  const std::vector<uint8_t> &nearStroke, int s) const {
        // Counted over all line cross-sections and over those away from
        // strokes.
        std::size_t lines[2] = {0, 0}, out[2] = {0, 0};
        for (std::size_t i = 0; i < n; ++i) {
            if (b[i].kind != Kind::kLine) continue;
            const RowRun &r = line_[i].run;
            // A cross-section that sticks out on one side and falls short
            // on the other is the rule stepping, not rough.
            const bool sticksOut = s == 0 ? r.x0 < lo[i] && r.x1 >= hi[i] : r.x1 > hi[i] && r.x0 <= lo[i];
            for (int away = 0; away < 2; ++away) {
                if (away && nearStroke[i]) continue;
                ++lines[away];
                out[away] += sticksOut;
            }
        }
        // Too few cross-sections away from strokes tell nothing: the rule
        // counts as clean, which keeps the letters' pixels.
        if (lines[1] < kLeastRoughSample) return 0;
        const bool roughAway = out[1] * kRoughShareDivisor > lines[1];
        const bool roughAll = out[0] * kRoughShareDivisor > lines[0];
        return roughAway && roughAll ? kRoughness : 0;
    }

    // How far the ink of cross-section i reaches beyond the band and its
    // roughness on side s (0: below lo, 1: above hi); 0 or less: none.
    int Reach(std::size_t i, int s, int roughLow, int roughHigh) const {
        return s == 0 ? beyondLow_[i] - roughLow : beyondHigh_[i] - roughHigh;
    }

    // How far the ink of each cross-section of the line reaches beyond its
    // band below and above (see Reach), measured once for the several
    // passes that ask.
    void MeasureBeyond(std::size_t n, const std::vector<int> &lo, const std::vector<int> &hi) const {
        beyondLow_.resize(n);
        beyondHigh_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            beyondLow_[i] = lo[i] - line_[i].run.x0;
            beyondHigh_[i] = line_[i].run.x1 - hi[i];
        }
    }

    // The strokes touching the rule, per side: bit 1 << s of out[i] is set
    // when cross-section i lies in a stretch of consecutive cross-sections
    // with ink beyond the band and its roughness on side s (and not on the
    // other) that reaches `leastReach` somewhere. A rule's own wobble, or a
    // speck on it, is no stroke. With `joinLetters` a stretch next to a
    // cross-section with ink beyond the band on the other side is a stroke
    // too, however little it reaches: it is the foot or serif of the letter
    // standing on or crossing the rule there (the last row of a serif
    // sinking below a baseline rule), joined to it through the band, and
    // left without the band's rows it would be cut off from its letter.
    void StrokeStretches(const Section *b, std::size_t n, int roughLow, int roughHigh, int leastReach,
                         std::vector<uint8_t> &out, bool joinLetters = false) const {
        out.assign(n, 0);
        for (int s = 0; s < 2; ++s) {
            const uint8_t bit = static_cast<uint8_t>(1 << s);
            auto only = [&](std::size_t i) {
                return Reach(i, s, roughLow, roughHigh) > 0 && Reach(i, 1 - s, roughLow, roughHigh) <= 0;
            };
            for (std::size_t i = 0; i < n;) {
                if (!only(i)) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                bool stroke = Reach(i, s, roughLow, roughHigh) >= leastReach;
                while (j + 1 < n && b[j + 1].y == b[j].y + 1 && only(j + 1)) {
                    ++j;
                    stroke = stroke || Reach(j, s, roughLow, roughHigh) >= leastReach;
                }
                if (joinLetters && !stroke) {
                    // Ink beyond the band on the other side: the letter
                    // standing on, or crossing, the rule there.
                    auto letterBeyond = [&](std::size_t k) { return Reach(k, 1 - s, roughLow, roughHigh) > 0; };
                    stroke = (i > 0 && b[i - 1].y + 1 == b[i].y && letterBeyond(i - 1)) ||
                             (j + 1 < n && b[j + 1].y == b[j].y + 1 && letterBeyond(j + 1));
                }
                if (stroke)
                    for (std::size_t k = i; k <= j; ++k) out[k] = static_cast<uint8_t>(out[k] | bit);
                i = j + 1;
            }
        }
    }

    // The band's rows that a letter's stroke touching the rule from one
    // side keeps (side 1: from lo up, side 2: from hi down), per
    // cross-section. The strokes' thickness is taken from the line's own
    // walls (the median length of their stretches along the rule); with
    // no walls nothing is kept. A stroke is a stretch of StrokeStretches
    // whose ink reaches the wall height or that thickness. Where the ink
    // lies along the rule (the bottom of a bowl or a serif on a baseline
    // rule, a stem along a vertical rule) it keeps as many rows of the band
    // as a stroke is thick less what lies outside, so it comes back at its
    // own width and the rule beside it still goes. Where a stroke reaches
    // the wall height it enters the band and keeps its width through it:
    // as many rows as the ink lying along the rule beside it in the same
    // stretch (the letter ends in the band where its feet do), and with
    // none beside it the band's whole thickness (where it ends inside the
    // band cannot be told).
    void StrokeRows(const Section *b, std::size_t n, const std::vector<int> &lo, const std::vector<int> &hi, int roughLow,
                    int roughHigh, std::vector<int> &rows) const {
        auto isWall = [&](std::size_t i) {
            return Reach(i, 0, roughLow, roughHigh) >= rule_.wallHeight ||
                   Reach(i, 1, roughLow, roughHigh) >= rule_.wallHeight;
        };
        std::vector<int> widths;
        for (std::size_t i = 0; i < n;) {
            if (!isWall(i)) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < n && b[j + 1].y == b[j].y + 1 && isWall(j + 1)) ++j;
            widths.push_back(static_cast<int>(j - i + 1));
            i = j + 1;
        }
        if (widths.empty()) return;
        std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
        const int strokeWidth = widths[widths.size() / 2];
        std::vector<uint8_t> strokes;
        StrokeStretches(b, n, roughLow, roughHigh, std::min(rule_.wallHeight, strokeWidth), strokes, true);
        rows.assign(n, 0);
        std::vector<uint8_t> entering(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (!strokes[i]) continue;
            const int s = (strokes[i] & 1) ? 0 : 1;
            const int band = hi[i] - lo[i] + 1, reach = Reach(i, s, roughLow, roughHigh);
            entering[i] = reach >= rule_.wallHeight;
            rows[i] = entering[i] ? band : std::clamp(strokeWidth - reach, 0, band);
        }
        // A stroke entering the band keeps as many rows as the ink lying
        // along the rule next to it (the more of the two sides).
        for (std::size_t i = 0; i < n;) {
            if (!entering[i]) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < n && entering[j + 1] && strokes[j + 1] == strokes[i] && b[j + 1].y == b[j].y + 1) ++j;
            int beside = -1;
            if (i > 0 && strokes[i - 1] == strokes[i] && !entering[i - 1] && b[i - 1].y + 1 == b[i].y)
                beside = rows[i - 1];
            if (j + 1 < n && strokes[j + 1] == strokes[i] && !entering[j + 1] && b[j + 1].y == b[j].y + 1)
                beside = std::max(beside, rows[j + 1]);
            if (beside >= 0)
                for (std::size_t k = i; k <= j; ++k) rows[k] = std::min(rows[k], beside);
            i = j + 1;
        }
    }

    // Finds the strokes crossing the rule: a stretch of consecutive
    // cross-sections with ink beyond the roughness below the band (side 1)
    // and one above it (side 2) that meet within the band's thickness of
    // each other. Under each the band's rows stay, row k of the band over
    // the columns between the two stretches' ends, taken in proportion.
    void KeepCrossings(const Section *b, std::size_t n, const std::vector<int> &lo, const std::vector<int> &hi,
                       int roughLow, int roughHigh, const std::vector<uint8_t> &side, std::vector<int> &keepLo, std::vector<int> &keepHi) const {
        struct Stretch {
            std::size_t i0, i1;  // entries
            int y0, y1;          // rows
        };
        std::vector<Stretch> stretches[2];
        for (int s = 0; s < 2; ++s) {
            const uint8_t bit = static_cast<uint8_t>(1 << s);
            for (std::size_t i = 0; i < n;) {
                if (!(side[i] & bit)) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j + 1 < n && (side[j + 1] & bit) && b[j + 1].y == b[j].y + 1) ++j;
                stretches[s].push_back(Stretch{i, j, b[i].y, b[j].y});
                i = j + 1;
            }
        }
        std::size_t firstHigh = 0;
        for (const Stretch &low : stretches[0]) {
            const int reach = hi[low.i0] - lo[low.i0] + 1 + roughLow + roughHigh;
            while (firstHigh < stretches[1].size() && stretches[1][firstHigh].y1 < low.y0 - reach) ++firstHigh;
            for (std::size_t k = firstHigh; k < stretches[1].size() && stretches[1][k].y0 <= low.y1 + reach; ++k) {
                const Stretch &high = stretches[1][k];
                // One stroke, straight or slanted: its two ends move by no
                // more than the band's thickness across it.
                if (std::abs(high.y0 - low.y0) > reach || std::abs(high.y1 - low.y1) > reach) continue;
                // Row x of the band (from lo - roughness, where the low
                // stretch meets it, to hi + roughness) keeps the rows y
                // between the two stretches' ends in proportion; for each
                // cross-section in reach that gives an interval of x.
                const int y0 = std::min(low.y0, high.y0), y1 = std::max(low.y1, high.y1);
                std::size_t i = std::min(low.i0, high.i0);
                for (; i < n && b[i].y <= y1; ++i) {
                    if (b[i].y < y0) continue;
                    const int bandLo = lo[i] - roughLow, bandHi = hi[i] + roughHigh;
                    const int depth = bandHi - bandLo;
                    int kLo = INT32_MAX, kHi = INT32_MIN;
                    for (int x = bandLo; x <= bandHi; ++x) {
                        const int64_t f = x - bandLo;  // 0 at the low side, depth at the high side
                        const int64_t from = depth ? (low.y0 * (depth - f) + high.y0 * f + depth / 2) / depth : low.y0;
                        const int64_t to = depth ? (low.y1 * (depth - f) + high.y1 * f + depth / 2) / depth : low.y1;
                        if (b[i].y >= from && b[i].y <= to) {
                            kLo = std::min(kLo, x);
                            kHi = std::max(kHi, x);
                        }
                    }
                    if (kLo > kHi) continue;
                    if (keepLo[i] > keepHi[i]) {
                        keepLo[i] = kLo;
                        keepHi[i] = kHi;
                    } else {
                        keepLo[i] = std::min(keepLo[i], kLo);
                        keepHi[i] = std::max(keepHi[i], kHi);
                    }
                }
            }
        }
    }

    const RunRows &rows_;
    const LineRule rule_;
    std::vector<uint32_t> &owner_;  // per run: the chain holding it as a line, thick or bump cross-section
    std::vector<Track> pool_;         // chains, open or free
    std::vector<BandBlock> blocks_;   // per pool slot
    std::vector<uint32_t> active_;    // pool slots of the open chains, oldest first
    std::vector<uint32_t> freeSlots_;
    std::vector<uint8_t> &status_;  // per chain
    std::vector<int> &endRow_;      // per chain: last body row
    std::vector<Entry> &journal_;
    std::size_t keptAfterCompact_ = 0;
    mutable const Section *line_ = nullptr;  // the cross-sections of the line whose pixels are chosen (LinePieces)
    mutable std::vector<int> beyondLow_, beyondHigh_;  // per cross-section of that line (MeasureBeyond)
};

// The run rows and the tracker's tables of one call, kept for the next:
// the preview calls the effect on every change, and fresh memory for a page's
// runs costs more than reading them. The process keeps one spare set,
// taken and given back atomically, so calls on several threads each get
// their own and nothing is freed by a thread's exit.
struct LineBuffers {
    RunRows rows;
    std::vector<uint32_t> owner;
    std::vector<Entry> journal;
    std::vector<uint8_t> status;
    std::vector<int> endRow;
};
struct SpareLineBuffers {
    std::atomic<LineBuffers *> slot{nullptr};
    ~SpareLineBuffers() { delete slot.exchange(nullptr); }
};
SpareLineBuffers g_spareLineBuffers;

class LineBuffersLease {
public:
    LineBuffersLease() : buffers_(g_spareLineBuffers.slot.exchange(nullptr)) {
        if (buffers_ == nullptr) buffers_ = new LineBuffers;
    }
    ~LineBuffersLease() { delete g_spareLineBuffers.slot.exchange(buffers_); }
    LineBuffersLease(const LineBuffersLease &) = delete;
    LineBuffersLease &operator=(const LineBuffersLease &) = delete;
    LineBuffers &Get() { return *buffers_; }

private:
    LineBuffers *buffers_;
};

}  // namespace

void ReleaseLineBuffers() { delete g_spareLineBuffers.slot.exchange(nullptr); }
bool LineBuffersHeld() { return g_spareLineBuffers.slot.load() != nullptr; }

LineRule ResolveLineRule(const LineRemoveParams &params, int dpi) {
    const bool th = (params.flags & kUnitThousandths) != 0;
    LineRule r{};
    r.vertical = params.removeType == kLineVertical;
    r.minLength = SizeToPixels(params.minLineLength, th, dpi);
    r.maxWidth = params.maxLineWidth;
    r.wallHeight = SizeToPixels(params.wallHeight, th, dpi);
    r.maxWallPercent = params.maxWallPercent;
    r.gap = (params.flags & kLineUseGap) ? SizeToPixels(params.gapLength, th, dpi) : 0;
    r.useVariance = (params.flags & kLineUseVariance) != 0;
    r.variance = r.useVariance ? SizeToPixels(params.variance, th, dpi) : 0;
    r.entire = (params.flags & kLineRemoveEntire) != 0;
    return r;
}

int LineRemove(const PageRecord &page, const LineRemoveParams &params, const EffectContext &ctx) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidParams(params)) return kBadParams;
    const LineRule rule = ResolveLineRule(params, page.xResolution);
    try {
        const BitView view = page.View();
        LineBuffersLease lease;
        // The cross-sections: row runs for vertical lines, column runs for
        // horizontal ones.
        RunRows &rows = lease.Get().rows;
        if (!(rule.vertical ? ExtractRuns(view, ctx.progress, 10, 35, rows)
                            : ColumnRuns(view, ctx.progress, 10, 35, rows)))
            return kStopped;

        LineBuffers &kept = lease.Get();
        Tracker tracker(rows, rule, kept.owner, kept.journal, kept.status, kept.endRow);
        if (!tracker.FollowAll(ctx.progress, 35, 85)) return kStopped;
        // No line: nothing to gather, and no copy of the page to make.
        if (!tracker.AnyLine()) return CommitErasedRuns(view, std::vector<Run>{}, ctx);
        // The pieces are cleared in a copy of the page, which the commit
        // turns into the changed pixels: memory of one page whatever the
        // number of pieces. Working row y is page row y for vertical lines,
        // page column y for horizontal ones (its columns are page rows).
        BitImage result = BitImage::CopyOf(view);
        const bool vertical = rule.vertical;
        auto erase = [&result, vertical](int y, int x0, int x1) {
            if (vertical) {
                FillSpan(result.Row(y), x0, x1, false);
                return;
            }
            const std::size_t byte = static_cast<std::size_t>(y >> 3);
            const uint8_t keep = static_cast<uint8_t>(~(0x80u >> (y & 7)));
            for (int row = x0; row <= x1; ++row) result.Row(row)[byte] &= keep;
        };
        if (!tracker.Pieces(ctx.progress, 85, 95, erase)) return kStopped;
        return CommitResultTakingBuffer(view, std::move(result), ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    } catch (const std::length_error &) {  // a size beyond what a vector may hold here (32-bit)
        return kOutOfMemory;
    }
}

}  // namespace ks
