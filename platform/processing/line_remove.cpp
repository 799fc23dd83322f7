// line_remove.cpp - validation, the line tracker and the removal of the
// lines it accepts (the rules are in line_remove.h).
//
// The tracker always follows lines down the rows of a working image, whose
// row runs are the lines' cross-sections: for vertical lines the page's row
// runs, for horizontal lines its column runs, read straight from the page
// (working row x is page column x; no transposed copy is made). One pass
// over the rows keeps the chains that are still open, oldest first; each
// walks from the run it looked at last to its cross-section, so the cost
// grows with the number of runs, not of pixels. A run a chain takes whole
// is marked with the chain's number; clipped pieces go to a journal. The
// runs of the chains judged to be lines are committed as erased row runs.
#include "line_remove.h"

#include <algorithm>
#include <atomic>
#include <new>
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

// The vertical runs of every column of `page`, as the run rows of the page
// transposed (working row x is page column x; a run's x0..x1 are page
// rows), without building the transposed page: the page is read a word of
// columns at a time, and a run starts or ends wherever a pixel differs from
// the one above it. The first pass counts the runs of each column, the
// second writes them in place. Reports fromPercent after the first pass and
// toPercent at the end; false when the progress callback says stop.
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
    }
    if (!progress.Report(fromPercent)) return false;
    for (std::size_t x = 1; x < start.size(); ++x) start[x] += start[x - 1];
    out.width = h;
    out.height = w;
    out.runs.assign(start.back(), RowRun{});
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
    }
    return progress.Report(toPercent);
}

// What a cross-section is to the chain that takes it (see line_remove.h).
enum class Kind : uint8_t { kLine, kThick, kBump, kAttached, kWall, kTouchLow, kTouchHigh };

// How far a cross-section may stick out of the band and still be the line's
// own roughness (a scanned rule's edges wander by a pixel).
constexpr int kRoughness = 1;
// Without variance the band is the mean of the last this many line
// cross-sections, so it settles on the rule's rows and a stroke's curve
// sitting on the rule does not drag it along.
constexpr int kBandBlock = 8;
// How far along the line, either way, the ink just outside the band is
// followed to find the stroke it belongs to (see Tracker::Attached).
constexpr int kAttachReach = 16;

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
    // Per side, the last row an attachment was looked for and what was
    // found (see Tracker::Attached).
    struct AttachScan {
        int row, at, next;  // next: first row ahead not looked at yet
        bool found, ended;  // ended: the stretch of ink ends before `next`
    } attach[2];
};

// A clipped piece of a run (a bump, or the band under a wall) that becomes
// white when the chain is a line: columns x0..x1 of working row y. Runs a
// chain takes whole are not journaled: the run's owner says it all.
struct Entry {
    uint32_t track;
    int y, x0, x1;
};

// owner_ values: 0 free, else the chain's id + 1; kClippedOwner marks a run
// held whole by the chain (so no other chain takes it) whose white part is
// in the journal.
constexpr uint32_t kClippedOwner = 0x80000000u;

enum : uint8_t { kOpen = 0, kAccepted = 1, kRejected = 2 };

class Tracker {
public:
    Tracker(const RunRows &rows, const LineRule &rule, const BitView &page)
        : rows_(rows), rule_(rule), page_(page) {
        owner_.assign(rows.runs.size(), 0);
        journal_.reserve(1024);
    }

    // Follows all chains; false when the progress callback said stop.
    bool FollowAll(const Progress &progress, int fromPercent, int toPercent) {
        const int h = rows_.height;
        const int band = 256;
        for (int y = 0; y < h; ++y) {
            Row(y);
            if ((y + 1) % band == 0 && !progress.Report(StagePercent(fromPercent, toPercent, y + 1, h)))
                return false;
        }
        for (uint32_t slot : active_) Finish(pool_[slot]);
        active_.clear();
        return true;
    }

    // Calls paint(y, x0, x1) for every run of every accepted line, row by
    // row (y never decreases).
    template <class Paint>
    void PaintLines(Paint paint) const {
        const RowRun *runs = rows_.runs.data();
        auto j = journal_.begin();
        for (int y = 0; y < rows_.height; ++y) {
            for (uint32_t ri = rows_.RowBegin(y), end = rows_.RowEnd(y); ri != end; ++ri) {
                const uint32_t o = owner_[ri];
                if (o != 0 && !(o & kClippedOwner) && status_[o - 1] == kAccepted) paint(y, runs[ri].x0, runs[ri].x1);
            }
            for (; j != journal_.end() && j->y == y; ++j)
                if (status_[j->track] == kAccepted && j->y <= endRow_[j->track]) paint(j->y, j->x0, j->x1);
        }
    }

private:
    int Variance() const { return rule_.useVariance ? rule_.variance : 0; }

    static bool IsWall(Kind k) { return k == Kind::kWall || k == Kind::kTouchLow || k == Kind::kTouchHigh; }

    // Pixel (x, y) of the working image: x along a working row (across the
    // line), y the working row (along it).
    bool Ink(int x, int y) const { return rule_.vertical ? page_.Get(x, y) : page_.Get(y, x); }

    // Whether working row `row` has ink from x + dir through reachEnd.
    bool Reaches(int row, int x, int reachEnd, int dir) const {
        for (int k = x + dir; k != reachEnd + dir; k += dir)
            if (!Ink(k, row)) return false;
        return true;
    }

    // A stroke meeting the rule at a shallow angle (a letter's arc lying
    // along it) sticks out by less than wallHeight in the columns where it
    // joins the band; its pixels stay there when the ink just outside the
    // band belongs to a stroke that reaches wallHeight beyond the band
    // nearby. The band's own roughness is left out on both counts: the ink
    // must lie beyond it, and reach wallHeight beyond the band (widened by
    // the variance), as a wall does. Only bumps can be attached: a line
    // cross-section has white just outside the band's roughness. The ink
    // is followed along the line up to kAttachReach rows either way.
    // Consecutive rows of a chain meet the same stretch of ink: a stroke
    // found stays found while the stretch goes on, and a stretch without
    // one is only looked at further ahead, so each stretch is walked once.
    bool Attached(const RowRun &r, Track &t, int y) const {
        const int v = Variance();
        auto side = [&](Track::AttachScan &a, int at, int reachEnd, int dir) {
            if (a.row == y - 1 && a.at == at) {
                a.row = y;
                if (a.found || a.ended) return a.found;
                const int limit = std::min(rows_.height, y + kAttachReach);
                for (; a.next < limit; ++a.next) {
                    if (!Ink(at, a.next)) {
                        a.ended = true;
                        return false;
                    }
                    if (Reaches(a.next, at, reachEnd, dir)) return a.found = true;
                }
                return false;
            }
            a = Track::AttachScan{y, at, y, false, false};
            if ((reachEnd - at) * dir < 0 || at < 0 || at >= rows_.width || reachEnd < 0 || reachEnd >= rows_.width)
                return (a.ended = true, false);
            for (int row = y; row >= 0 && row > y - kAttachReach && Ink(at, row); --row)
                if (Reaches(row, at, reachEnd, dir)) return a.found = true;
            const int limit = std::min(rows_.height, y + kAttachReach);
            for (a.next = y + 1; a.next < limit; ++a.next) {
                if (!Ink(at, a.next)) return (a.ended = true, false);
                if (Reaches(a.next, at, reachEnd, dir)) return a.found = true;
            }
            return false;
        };
        return (r.x0 < t.lo - v - kRoughness && side(t.attach[0], t.lo - v - kRoughness - 1, t.lo - v - rule_.wallHeight, -1)) ||
               (r.x1 > t.hi + v + kRoughness && side(t.attach[1], t.hi + v + kRoughness + 1, t.hi + v + rule_.wallHeight, +1));
    }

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
            if (owner_[ri] || r->Length() > rule_.maxWidth) continue;
            const uint32_t id = static_cast<uint32_t>(status_.size());
            owner_[ri] = id + 1;
            status_.push_back(kOpen);
            endRow_.push_back(y);
            const Track fresh{id,    y, y, r->x0, r->x1, r->x0, r->x1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, false,
                              static_cast<uint32_t>(r - b), {{-2, 0, 0, false, false}, {-2, 0, 0, false, false}}};
            if (freeSlots_.empty()) {
                active_.push_back(static_cast<uint32_t>(pool_.size()));
                pool_.push_back(fresh);
            } else {
                active_.push_back(freeSlots_.back());
                pool_[freeSlots_.back()] = fresh;
                freeSlots_.pop_back();
            }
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
            if (!IsWall(k) && owner_[static_cast<std::size_t>(r - runs)]) continue;
            const int overlap = std::min(r->x1, whi) - std::max(r->x0, wlo);
            if (overlap > bestOverlap) {
                best = r;
                bestKind = k;
                bestOverlap = overlap;
            }
        }
        if (best == nullptr) return Step::kGap;
        if (t.gapRun > 0 && t.lastWasWall && IsWall(bestKind)) return Step::kEnd;
        if (bestKind == Kind::kBump && Attached(*best, t, y)) bestKind = Kind::kAttached;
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
        case Kind::kAttached:
            // Part of the line for its length and the band, but its pixels
            // are the stroke's: only remove-entire clears the band's rows.
            if (rule_.entire) {
                x0 = std::max(x0, t.lo);
                x1 = std::min(x1, t.hi);
            } else {
                x1 = x0 - 1;
            }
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
        t.lastBody = y;
        t.wallsAtBody = t.walls;
        uint32_t &owner = owner_[static_cast<std::size_t>(best - runs)];
        if (x0 == best->x0 && x1 == best->x1) {
            owner = t.id + 1;
        } else {
            owner = (t.id + 1) | kClippedOwner;
            if (x0 <= x1) journal_.push_back(Entry{t.id, y, x0, x1});
        }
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
        if (journal_.size() < 4096 || journal_.size() < 2 * keptAfterCompact_) return;
        journal_.erase(std::remove_if(journal_.begin(), journal_.end(),
                                      [this](const Entry &en) { return status_[en.track] == kRejected; }),
                       journal_.end());
        keptAfterCompact_ = journal_.size();
    }

    const RunRows &rows_;
    const LineRule rule_;
    const BitView page_;
    std::vector<uint32_t> owner_;  // per run: the chain holding it as a line, thick or bump cross-section
    std::vector<Track> pool_;         // chains, open or free
    std::vector<uint32_t> active_;    // pool slots of the open chains, oldest first
    std::vector<uint32_t> freeSlots_;
    std::vector<uint8_t> status_;  // per chain
    std::vector<int> endRow_;      // per chain: last body row
    std::vector<Entry> journal_;
    std::size_t keptAfterCompact_ = 0;
};

// Joins vertical pieces, given in order of their column, into the row runs
// they make up: each page row keeps the run it has open, which grows while
// the next column adds to it and is written out when a column skips it.
class ColumnsToRows {
public:
    ColumnsToRows(int height, std::vector<Run> &out)
        : start_(static_cast<std::size_t>(height), 0), end_(static_cast<std::size_t>(height), -2), out_(out) {}

    // Pixels y0..y1 of column x; x never decreases between calls.
    void Add(int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            int &end = end_[static_cast<std::size_t>(y)];
            if (end >= x - 1) {
                end = x;  // grows (or the column was already added)
                continue;
            }
            int &start = start_[static_cast<std::size_t>(y)];
            if (end >= 0) out_.push_back(Run{y, start, end});
            start = end = x;
        }
    }
    void Flush() {
        for (std::size_t y = 0; y < end_.size(); ++y)
            if (end_[y] >= 0) out_.push_back(Run{static_cast<int>(y), start_[y], end_[y]});
    }

private:
    std::vector<int> start_, end_;
    std::vector<Run> &out_;
};

// The run rows and the erased runs of one call, kept for the next: the
// preview calls the effect on every change, and fresh memory for a page's
// runs costs more than reading them. The process keeps one spare set,
// taken and given back atomically, so calls on several threads each get
// their own and nothing is freed by a thread's exit.
struct LineBuffers {
    RunRows rows;
    std::vector<Run> erased;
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
        buffers_->erased.clear();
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

        Tracker tracker(rows, rule, view);
        if (!tracker.FollowAll(ctx.progress, 35, 85)) return kStopped;

        std::vector<Run> &erased = lease.Get().erased;
        if (rule.vertical) {
            tracker.PaintLines([&erased](int y, int x0, int x1) { erased.push_back(Run{y, x0, x1}); });
        } else {
            // Working row y is page column y; its columns x0..x1 are page
            // rows. The pieces come column by column, so each page row's
            // pixels are joined into row runs as they arrive.
            ColumnsToRows joiner(page.height, erased);
            tracker.PaintLines([&joiner](int y, int x0, int x1) { joiner.Add(y, x0, x1); });
            joiner.Flush();
        }
        if (!ctx.progress.Report(95)) return kStopped;
        return CommitErasedRuns(view, erased, ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks
