// line_remove.cpp - validation, the line tracker and the removal of the
// lines it accepts (the rules are in line_remove.h).
//
// The tracker always follows lines down the rows of a working image, whose
// row runs are the lines' cross-sections: for vertical lines that is the
// page itself, for horizontal lines the page transposed (a row of the
// working image is a column of the page). One pass over the rows keeps the
// chains that are still open, oldest first; each finds its cross-section in
// the row's sorted runs by binary search, so the cost grows with the number
// of runs, not of pixels. What a chain takes is written to a journal, and
// the journal entries of the chains judged to be lines are painted white in
// a copy of the page at the end.
#include "line_remove.h"

#include <algorithm>
#include <new>
#include <vector>

#include "runs.h"
#include "word_bits.h"

namespace ks {
namespace {

bool ValidParams(const LineRemoveParams &p) {
    return p.minLineLength >= 1 && p.maxLineWidth >= 1 && p.maxLineWidth <= kLineMaxWidthLimit &&
           p.wallHeight >= 1 && p.maxWallPercent >= 0 && p.maxWallPercent <= 100 && p.gapLength >= 0 &&
           p.variance >= 0;
}

// Sizes that may be 0 keep 0; ThousandthsToPixels lifts everything to 1.
int SizeToPixels(int value, bool thousandths, int dpi) {
    if (!thousandths || value == 0) return value;
    return ThousandthsToPixels(value, dpi);
}

// Transposes the 8x8 pixel block held in `x` (row 0 in the top byte, the
// leftmost pixel in each byte's top bit).
inline uint64_t Transpose8x8(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// The page transposed: pixel (x, y) of `in` is pixel (y, x) of the result.
// Reads only the bytes each row needs; pad bits of `in` land in rows past
// the result's height, which are never written.
BitImage TransposeView(const BitView &in) {
    BitImage out(in.height, in.width);
    const int rowBytes = static_cast<int>(in.RowBytes());
    for (int y0 = 0; y0 < in.height; y0 += 8) {
        const int rows = std::min(8, in.height - y0);
        const uint8_t *src[8];
        for (int i = 0; i < 8; ++i) src[i] = i < rows ? in.Row(y0 + i) : nullptr;
        const int outByte = y0 >> 3;
        for (int bx = 0; bx < rowBytes; ++bx) {
            uint64_t x = 0;
            for (int i = 0; i < 8; ++i) x = (x << 8) | (src[i] ? src[i][bx] : 0u);
            if (x == 0) continue;
            x = Transpose8x8(x);
            const int outRows = std::min(8, in.width - 8 * bx);
            for (int i = 0; i < outRows; ++i)
                out.Row(8 * bx + i)[outByte] = static_cast<uint8_t>(x >> (56 - 8 * i));
        }
    }
    return out;
}

// What a cross-section is to the chain that takes it (see line_remove.h).
enum class Kind : uint8_t { kLine, kThick, kBump, kWall, kTouchLow, kTouchHigh };

// How far a cross-section may stick out of the band and still be the line's
// own roughness (a scanned rule's edges wander by a pixel).
constexpr int kRoughness = 1;
// Without variance the band is the mean of the last this many line
// cross-sections, so it settles on the rule's rows and a stroke's curve
// sitting on the rule does not drag it along.
constexpr int kBandBlock = 8;

// A chain of cross-sections still open.
struct Track {
    uint32_t id;
    int start;          // first row
    int lastBody;       // last row with a line, thick or bump cross-section
    int lo, hi;         // the band (see kBandBlock)
    int anchorLo, anchorHi;  // columns of the first cross-section
    int gapRun;         // rows since the last cross-section
    int lineRows, thickRows, walls, wallsAtBody;
    int gaps, gapsAtBody;   // rows of bridged gaps, all and up to lastBody
    int sumLo, sumHi, inBlock;  // line cross-sections toward the next band
    bool lastWasWall;
    uint32_t hint;      // index within its row of the run last looked at
};

// A run taken by a chain that becomes white when the chain is a line:
// columns x0..x1 of working row y.
struct Entry {
    uint32_t track;
    int y, x0, x1;
};

enum : uint8_t { kOpen = 0, kAccepted = 1, kRejected = 2 };

class Tracker {
public:
    Tracker(const RunRows &rows, const LineRule &rule) : rows_(rows), rule_(rule) {
        taken_.assign(rows.runs.size(), 0);
        journal_.reserve(rows.runs.size() + 64);
    }

    // Follows all chains; false when the progress callback said stop.
    bool FollowAll(const Progress &progress, int fromPercent, int toPercent) {
        const int h = rows_.height;
        const int band = 256;
        for (int y = 0; y < h; ++y) {
            Row(y);
            if ((y + 1) % band == 0 && !progress.Report(fromPercent + (toPercent - fromPercent) * (y + 1) / h))
                return false;
        }
        for (uint32_t slot : active_) Finish(pool_[slot]);
        active_.clear();
        return true;
    }

    // Calls paint(y, x0, x1) for every run of every accepted line.
    template <class Paint>
    void PaintLines(Paint paint) const {
        for (const Entry &e : journal_)
            if (status_[e.track] == kAccepted && e.y <= endRow_[e.track]) paint(e.y, e.x0, e.x1);
    }

private:
    int Variance() const { return rule_.useVariance ? rule_.variance : 0; }

    static bool IsWall(Kind k) { return k == Kind::kWall || k == Kind::kTouchLow || k == Kind::kTouchHigh; }

    Kind Classify(const RowRun &r, const Track &t) const {
        const int v = Variance();
        const int outLow = (t.lo - v) - r.x0, outHigh = r.x1 - (t.hi + v);
        const int out = std::max({outLow, outHigh, 0});
        if (out >= rule_.wallHeight) {
            // A stroke that ends on the line (the other side is no more
            // than roughness) only touches it.
            if (outHigh <= kRoughness) return Kind::kTouchLow;
            if (outLow <= kRoughness) return Kind::kTouchHigh;
            return Kind::kWall;
        }
        if (out > kRoughness) return Kind::kBump;
        return r.Length() <= rule_.maxWidth ? Kind::kLine : Kind::kThick;
    }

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
            if (taken_[ri] || r->Length() > rule_.maxWidth) continue;
            taken_[ri] = 1;
            const uint32_t id = static_cast<uint32_t>(status_.size());
            status_.push_back(kOpen);
            endRow_.push_back(y);
            const Track fresh{id, y, y, r->x0, r->x1, r->x0, r->x1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, false,
                              static_cast<uint32_t>(r - b)};
            if (freeSlots_.empty()) {
                active_.push_back(static_cast<uint32_t>(pool_.size()));
                pool_.push_back(fresh);
            } else {
                active_.push_back(freeSlots_.back());
                pool_[freeSlots_.back()] = fresh;
                freeSlots_.pop_back();
            }
            journal_.push_back(Entry{id, y, r->x0, r->x1});
        }
        MaybeCompact();
    }

    // Takes the best run of row y for `t`; false when there is none (a gap).
    enum class Step { kTaken, kGap, kEnd };

    // Takes the best run of row y for `t`: kTaken, kGap when there is none,
    // kEnd when a gap would be bridged from a wall to a wall. The white
    // between two letters that sit on a text line lies between two strokes,
    // while a break of a scanned rule has the rule on at least one side.
    Step Follow(Track &t, int y, const RowRun *runs, const RowRun *b, const RowRun *e) {
        const int v = Variance();
        const int wlo = rule_.useVariance ? t.lo - v : t.anchorLo;
        const int whi = rule_.useVariance ? t.hi + v : t.anchorHi;
        // The first run that may reach the window: neighbouring rows hold
        // their runs in nearly the same order, so walking from where the
        // chain looked last is a step or two where a search would be six.
        const RowRun *r = b + std::min<std::ptrdiff_t>(t.hint, e - b);
        while (r != e && r->x1 < wlo) ++r;
        while (r != b && (r - 1)->x1 >= wlo) --r;
        t.hint = static_cast<uint32_t>(r - b);
        const RowRun *best = nullptr;
        Kind bestKind = Kind::kLine;
        int bestOverlap = -1;
        for (; r != e && r->x0 <= whi; ++r) {
            const Kind k = Classify(*r, t);
            // A run another chain holds as its line stays with that chain;
            // walls are shared (one stroke may cross several lines).
            if (!IsWall(k) && taken_[static_cast<std::size_t>(r - runs)]) continue;
            const int overlap = std::min(r->x1, whi) - std::max(r->x0, wlo);
            if (overlap > bestOverlap) {
                best = r;
                bestKind = k;
                bestOverlap = overlap;
            }
        }
        if (best == nullptr) return Step::kGap;
        if (t.gapRun > 0 && t.lastWasWall && IsWall(bestKind)) return Step::kEnd;
        t.lastWasWall = IsWall(bestKind);
        t.gaps += t.gapRun;
        int x0 = best->x0, x1 = best->x1;
        switch (bestKind) {
        case Kind::kLine:
            ++t.lineRows;
            if (rule_.useVariance) {
                t.lo = x0;
                t.hi = x1;
            } else {
                t.sumLo += x0;
                t.sumHi += x1;
                if (++t.inBlock == kBandBlock) {
                    t.lo = (t.sumLo + kBandBlock / 2) / kBandBlock;
                    t.hi = (t.sumHi + kBandBlock / 2) / kBandBlock;
                    t.sumLo = t.sumHi = t.inBlock = 0;
                }
            }
            break;
        case Kind::kThick:
            ++t.thickRows;
            break;
        case Kind::kBump: {
            // Not a wall, so the band goes; what sticks out beyond the
            // band's roughness is the stroke's and stays.
            const int slack = Variance() + kRoughness;
            x0 = std::max(x0, t.lo - slack);
            x1 = std::min(x1, t.hi + slack);
            break;
        }
        case Kind::kWall:
        case Kind::kTouchLow:
        case Kind::kTouchHigh:
            ++t.walls;
            if (rule_.entire) {
                x0 = std::max(x0, t.lo);
                x1 = std::min(x1, t.hi);
            } else if (bestKind == Kind::kTouchLow) {
                // The band beyond the stroke's end goes; the row it ends on
                // stays with it.
                x0 = std::max(x0, t.lo + kRoughness);
            } else if (bestKind == Kind::kTouchHigh) {
                x1 = std::min(x1, t.hi - kRoughness);
            } else {
                return Step::kTaken;
            }
            if (x0 <= x1) journal_.push_back(Entry{t.id, y, x0, x1});
            return Step::kTaken;
        }
        taken_[static_cast<std::size_t>(best - runs)] = 1;
        t.lastBody = y;
        t.wallsAtBody = t.walls;
        journal_.push_back(Entry{t.id, y, x0, x1});
        return Step::kTaken;
    }

    void Finish(const Track &t) {
        const int64_t span = t.lastBody - t.start + 1;
        const int64_t blocked = static_cast<int64_t>(t.wallsAtBody) + t.gapsAtBody;
        const bool line = span >= rule_.minLength && t.thickRows <= t.lineRows &&
                          blocked * 100 <= static_cast<int64_t>(rule_.maxWallPercent) * span;
        status_[t.id] = line ? kAccepted : kRejected;
        endRow_[t.id] = t.lastBody;
    }

    // Drops the journal entries of rejected chains once the journal has
    // doubled since the last time, so its memory follows the open chains
    // and the lines, not every stroke of the page.
    void MaybeCompact() {
        if (journal_.size() < 65536 || journal_.size() < 2 * keptAfterCompact_) return;
        journal_.erase(std::remove_if(journal_.begin(), journal_.end(),
                                      [this](const Entry &en) { return status_[en.track] == kRejected; }),
                       journal_.end());
        keptAfterCompact_ = journal_.size();
    }

    const RunRows &rows_;
    const LineRule rule_;
    std::vector<uint8_t> taken_;   // per run: held by a chain as a line or thick cross-section
    std::vector<Track> pool_;         // chains, open or free
    std::vector<uint32_t> active_;    // pool slots of the open chains, oldest first
    std::vector<uint32_t> freeSlots_;
    std::vector<uint8_t> status_;  // per chain
    std::vector<int> endRow_;      // per chain: last body row
    std::vector<Entry> journal_;
    std::size_t keptAfterCompact_ = 0;
};

}  // namespace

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
    const int check = CheckPage(page);
    if (check != kDone) return check;
    if (!ValidParams(params)) return kBadParams;
    if (ctx.region && (ctx.region->Width() < page.width || ctx.region->Height() < page.height)) return kBadParams;
    const LineRule rule = ResolveLineRule(params, page.xResolution);
    try {
        const BitView view = page.View();
        BitImage transposed;
        if (!rule.vertical) {
            transposed = TransposeView(view);
            if (!ctx.progress.Report(10)) return kStopped;
        }
        const BitView work = rule.vertical ? view : transposed.View();
        RunRows rows;
        if (!ExtractRuns(work, ctx.progress, 10, 35, rows)) return kStopped;
        transposed = BitImage();  // the runs hold all the tracker needs

        Tracker tracker(rows, rule);
        if (!tracker.FollowAll(ctx.progress, 35, 85)) return kStopped;

        BitImage result = BitImage::CopyOf(view);
        if (rule.vertical) {
            tracker.PaintLines([&result](int y, int x0, int x1) { FillSpan(result.Row(y), x0, x1, false); });
        } else {
            // Working row y is page column y; its columns x0..x1 are page rows.
            tracker.PaintLines([&result](int y, int x0, int x1) {
                const int byte = y >> 3;
                const uint8_t keep = static_cast<uint8_t>(~(0x80u >> (y & 7)));
                for (int r = x0; r <= x1; ++r) result.Row(r)[byte] &= keep;
            });
        }
        if (!ctx.progress.Report(95)) return kStopped;
        return CommitResult(view, result, ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks
