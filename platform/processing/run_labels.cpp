// run_labels.cpp - one-pass extraction and labelling of runs, the label
// forest, lazy compaction, grouping, and the spare buffer set.
#include "run_labels.h"

#include <algorithm>
#include <new>

#include "label_roots.h"
#include "word_bits.h"

namespace ks {

struct RunLabels::Buffers {
    // Each vector only grows; its size is the room in use, not the count.
    std::vector<RowRun> runs;
    std::vector<uint32_t> rowStart;
    std::vector<uint32_t> prov;      // provisional label of each run
    std::vector<uint32_t> parent;    // label forest, parent[l] <= l; after Finish each label's component
    std::vector<Component> stats;    // per provisional label; after Finish the spare room of components
    std::vector<Component> components;
    uint32_t labelCount = 0;
    // Two rows of runs and labels, for labelling without keeping the runs,
    // and per row the labels opened before it and whether it is white
    // (where a second walk may start).
    std::vector<RowRun> rowRuns[2];
    std::vector<uint32_t> rowLabels[2];
    std::vector<uint32_t> openedBefore;
    std::vector<uint8_t> whiteRow;
};

namespace {

// Makes `v` hold at least `n` elements, keeping its contents; grows by half
// again so that a page a little larger than the last does not reallocate
// row after row.
// An array larger than the address space allows is out of memory, as any
// allocation that fails (a 32-bit build would otherwise see a length error).
template <class T>
void CheckFits(const std::vector<T> &v, std::size_t n) {
    if (n > v.max_size()) throw std::bad_alloc();
}

template <class T>
T *Room(std::vector<T> &v, std::size_t n) {
    if (v.size() < n) {
        CheckFits(v, n);
        // Room reserved ahead (ReserveOnce) is handed out a slice at a
        // time, so that its first writing is spread over the labelling.
        constexpr std::size_t kReservedSlice = std::size_t{1} << 16;
        const std::size_t grown = n <= v.capacity() ? std::min(v.capacity(), n + kReservedSlice)
                                                    : std::max(n, std::min(v.max_size(), v.size() + v.size() / 2));
        v.resize(grown);
    }
    return v.data();
}

// Makes `v` able to hold `n` elements without moving, keeping nothing: the
// memory is taken once but written only as Room hands it out.
template <class T>
void ReserveOnce(std::vector<T> &v, std::size_t n) {
    if (v.capacity() >= n) return;
    CheckFits(v, n);
    std::vector<T>().swap(v);
    v.reserve(n);
}

// Makes `v` hold at least `n` elements with no room to spare when it must
// grow; its contents are scratch and are not kept.
template <class T>
void Exactly(std::vector<T> &v, std::size_t n) {
    if (v.size() >= n) return;
    CheckFits(v, n);
    std::vector<T>().swap(v);
    v.resize(n);
}

// Labels the `nc` runs of row y (`cur`, labels into `curLab`) against the
// `np` runs of the row above. Reach 1 joins runs that meet at a corner
// (8-connectivity), reach 0 only overlapping ones.
template <int Reach>
void LabelRow(RunLabels::Buffers &b, int y, const RowRun *prev, const uint32_t *prevLab, uint32_t np,
              const RowRun *cur, uint32_t *curLab, uint32_t nc) {
    uint32_t *parent = b.parent.data();
    Component *stats = b.stats.data();
    uint32_t i = 0;
    for (uint32_t j = 0; j < nc; ++j) {
        const int x0 = cur[j].x0, x1 = cur[j].x1;
        // Runs above that end left of this run's reach touch no later run.
        while (i < np && prev[i].x1 + Reach < x0) ++i;
        uint32_t label;
        if (i < np && prev[i].x0 <= x1 + Reach) {
            label = FindRoot(parent, prevLab[i]);
            uint32_t k = i + 1;
            for (; k < np && prev[k].x0 <= x1 + Reach; ++k) {
                const uint32_t other = FindRoot(parent, prevLab[k]);
                if (other == label) continue;
                // Two sets meet at this run: the smaller label stays root.
                if (other < label) {
                    parent[label] = other;
                    label = other;
                } else {
                    parent[other] = label;
                }
            }
            i = k - 1;  // the last run above it may reach the next run too
            Component &s = stats[label];
            if (x0 < s.left) s.left = x0;
            if (x1 > s.right) s.right = x1;
            s.bottom = y;
            s.pixels += x1 - x0 + 1;
            ++s.runCount;
        } else {
            label = b.labelCount++;
            parent[label] = label;
            Component &s = stats[label];
            s.left = x0;
            s.right = x1;
            s.top = s.bottom = y;
            s.pixels = x1 - x0 + 1;
            s.firstRun = 0;
            s.runCount = 1;
        }
        curLab[j] = label;
    }
}

void LabelRowAs(Connectivity connectivity, RunLabels::Buffers &b, int y, const RowRun *prev, const uint32_t *prevLab,
                uint32_t np, const RowRun *cur, uint32_t *curLab, uint32_t nc) {
    if (connectivity == Connectivity::kEight)
        LabelRow<1>(b, y, prev, prevLab, np, cur, curLab, nc);
    else
        LabelRow<0>(b, y, prev, prevLab, np, cur, curLab, nc);
}

// Runs of pixels [from, to) of one row into `out`, by the chosen path.
uint32_t SegmentRuns(bool word, const uint8_t *row, int width, int from, int to, RowRun *out) {
    return word ? RowRunsWord<NativeWord>(row, width, from, to, out) : RowRunsScalar(row, from, to, out);
}

// Pages with more runs than this have their labels counted before they are
// labelled, so that the label forest and statistics are sized once: grown
// by halves, their copies on a page of noise take hundreds of milliseconds
// each and need the old and the new array at once. Below it, growing costs
// less than the extra pass.
constexpr uint64_t kCountLabelsAboveRuns = uint64_t{1} << 21;

// The columns of each row that are labelled: all of rows above `top` and
// from `bottom` on, [0, left) and [right, width) of the rows between (the
// edge bands); all of every row when left = right = width.
struct LabelledColumns {
    int width, left, right, top, bottom;
};

// Runs of row y inside `cols` into `out`, by the chosen path.
uint32_t LabelledRowRuns(bool word, const BitView &page, const LabelledColumns &cols, int y, RowRun *out) {
    const uint8_t *row = page.Row(y);
    const int w = cols.width;
    if (y < cols.top || y >= cols.bottom) return SegmentRuns(word, row, w, 0, w, out);
    uint32_t n = cols.left > 0 ? SegmentRuns(word, row, w, 0, cols.left, out) : 0;
    if (cols.right < w) n += SegmentRuns(word, row, w, cols.right, w, out + n);
    return n;
}

}  // namespace

// The runs of `page` (word path, a quick pass with no branch per run),
// reporting `percent` between bands of rows, so that the count of a page of
// tens of millions of runs never keeps the caller waiting. Returns false
// when `progress` says stop.
bool CountRunsReporting(const BitView &page, const Progress &progress, int percent, uint64_t &runs) {
    const int band = RowsPerReport(page.width);
    runs = 0;
    for (int y0 = 0; y0 < page.height; y0 += band) {
        if (!progress.Report(percent)) return false;
        runs += CountRuns(page, y0, std::min(page.height, y0 + band));
    }
    return true;
}

namespace {

// The runs inside `cols` and the provisional labels the labelling of
// `page` will make (its runs that touch no run of the row above, as
// LabelRow decides), found with the two spare rows of `b`. Returns false
// when `progress` says stop.
bool CountOpenings(RunLabels::Buffers &b, const BitView &page, const LabelledColumns &cols, Connectivity connectivity,
                   const Progress &progress, int percent, uint64_t &runs, uint64_t &openings) {
    const bool word = UseWordKernels();
    const int reach = connectivity == Connectivity::kEight ? 1 : 0;
    const std::size_t rowMax = static_cast<std::size_t>(page.width) / 2 + 2;
    for (int k = 0; k < 2; ++k) Exactly(b.rowRuns[k], rowMax);
    const int band = RowsPerReport(page.width);
    runs = openings = 0;
    uint32_t np = 0;
    int prev = 0;
    for (int y = 0; y < page.height; ++y) {
        if (y % band == band - 1 && !progress.Report(percent)) return false;
        const int cur = 1 - prev;
        const RowRun *above = b.rowRuns[prev].data();
        RowRun *rowRuns = b.rowRuns[cur].data();
        const uint32_t nc = LabelledRowRuns(word, page, cols, y, rowRuns);
        runs += nc;
        uint32_t i = 0;
        for (uint32_t j = 0; j < nc; ++j) {
            while (i < np && above[i].x1 + reach < rowRuns[j].x0) ++i;
            if (i < np && above[i].x0 <= rowRuns[j].x1 + reach) {
                uint32_t k = i + 1;
                while (k < np && above[k].x0 <= rowRuns[j].x1 + reach) ++k;
                i = k - 1;
            } else {
                ++openings;
            }
        }
        np = nc;
        prev = cur;
    }
    return true;
}

// Reserves the label forest and statistics once for `openings` labels
// (see kCountLabelsAboveRuns).
void ReserveLabels(RunLabels::Buffers &b, const BitView &page, uint64_t openings) {
    const uint64_t room = openings + static_cast<uint64_t>(page.width) / 2 + 2;
    if (room > UINT32_MAX) throw std::bad_alloc();
    ReserveOnce(b.parent, static_cast<std::size_t>(room));
    ReserveOnce(b.stats, static_cast<std::size_t>(room));
}

// Sizes the label forest and statistics once for a page whose labels are
// counted (see kCountLabelsAboveRuns); false when `progress` says stop.
bool SizeLabelsOnce(RunLabels::Buffers &b, const BitView &page, Connectivity connectivity, const Progress &progress,
                    int percent) {
    const LabelledColumns all{page.width, page.width, page.width, page.height, page.height};
    uint64_t runs = 0, openings = 0;
    if (!CountOpenings(b, page, all, connectivity, progress, percent, runs, openings)) return false;
    ReserveLabels(b, page, openings);
    return true;
}

}  // namespace

// Defined here, where Buffers is complete: taking and giving back the
// spare set makes and frees one.
RunLabels::RunLabels() = default;
RunLabels::~RunLabels() = default;

void ReleaseLabelBuffers() { KeptBuffers<RunLabels::Buffers>::Release(); }
bool LabelBuffersHeld() { return KeptBuffers<RunLabels::Buffers>::Held(); }

void RunLabels::Start(int width, int height, Connectivity connectivity) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    connectivity_ = connectivity;
    buf_->labelCount = 0;
    cut_ = false;
    openedBefore_ = nullptr;
    whiteRow_ = nullptr;
}

bool RunLabels::Finish(const Progress &progress, int percent) {
    // Roots are numbered in label order; every other label takes its
    // parent's number (parents are smaller labels, numbered already) and
    // adds its statistics to that component. Both happen in place: a
    // label's number is written over its parent link, and component f's
    // statistics over those of label f, which is never later than the
    // label being read (a component's number is at most its root's label,
    // and every label below has been read). So the labelling's peak is its
    // forest and statistics, never a second array of components beside
    // them.
    Buffers &b = *buf_;
    const uint32_t n = b.labelCount;
    uint32_t *finalOf = Room(b.parent, std::max<uint32_t>(n, 1));
    Component *stats = Room(b.stats, std::max<uint32_t>(n, 1));
    uint32_t roots = 0;
    for (uint32_t l = 0; l < n; ++l) {
        if (!ReportEvery(l, progress, percent, kLabelsPerReport)) return false;
        const uint32_t p = finalOf[l];
        if (p == l) {
            finalOf[l] = roots;
            stats[roots++] = stats[l];
            continue;
        }
        const uint32_t f = finalOf[p];
        finalOf[l] = f;
        stats[f].Absorb(stats[l]);
    }
    // The statistics become the components: the array is cut to their
    // number (no new memory) and lent to components_ until the next call.
    b.stats.resize(roots);
    b.components.swap(b.stats);
    prov_ = b.prov.data();
    finalOf_ = finalOf;
    components_ = &b.components;
    return true;
}

bool RunLabels::Label(const BitView &page, Connectivity connectivity, const Progress &progress, int fromPercent,
                      int toPercent, const EdgeBands *bands) {
    return LabelPage(page, connectivity, progress, fromPercent, toPercent, bands, kRunsNotCounted);
}

bool RunLabels::LabelWithin(const BitView &page, Connectivity connectivity, std::size_t runBytes,
                            const Progress &progress, int fromPercent, int toPercent) {
    uint64_t runs = 0;
    if (!CountRunsReporting(page, progress, fromPercent, runs)) return false;
    if (runs * (sizeof(RowRun) + sizeof(uint32_t)) <= runBytes)
        return LabelPage(page, connectivity, progress, fromPercent, toPercent, nullptr, runs);
    return LabelComponentsCounted(page, connectivity, progress, fromPercent, toPercent, runs);
}

bool RunLabels::LabelPage(const BitView &page, Connectivity connectivity, const Progress &progress, int fromPercent,
                          int toPercent, const EdgeBands *bands, uint64_t countedRuns) {
    Start(page.width, page.height, connectivity);
    Buffers &b = *buf_;
    const int w = width_, h = height_;
    uint32_t *rowStart = Room(b.rowStart, static_cast<std::size_t>(h) + 1);
    rowStart[0] = 0;
    // Columns labelled on rows between the top and bottom bands: [0, left)
    // and [right, w); all of every row when the bands cover the page.
    int left = w, right = w, top = h, bottom = h;
    if (bands != nullptr) {
        left = std::clamp(bands->left, 0, w);
        right = w - std::clamp(bands->right, 0, w);
        top = std::clamp(bands->top, 0, h);
        bottom = h - std::clamp(bands->bottom, 0, h);
        if (left >= right || top >= bottom) {
            left = right = w;
            top = bottom = h;
        } else {
            cut_ = true;
            cutLeft_ = left - 1;
            cutRight_ = right;
            cutTop_ = top - 1;
            cutBottom_ = bottom;
        }
    }
    const bool word = UseWordKernels();
    const uint64_t rowMax = static_cast<uint64_t>(w) / 2 + 2;  // runs of one row, at most
    constexpr uint64_t kMaxNumbered = UINT32_MAX;
    const LabelledColumns cols{w, left, right, top, bottom};
    // Count the runs first and size the run arrays once, so that a page of
    // millions of runs is neither grown by halves (up to 1.5 times the room,
    // and old and new at once while copying: hundreds of milliseconds
    // without a report) nor copied again and again while it is labelled.
    // The room is reserved and written a slice at a time as it is used, so
    // that its first writing is spread over the labelling's reports too.
    // The whole page is counted by a quick pass; the bands by extracting
    // their runs (which also counts the labels), but only when they could
    // hold enough runs for growing to cost more than that pass.
    uint64_t runCount = countedRuns;
    if (!cut_) {
        if (runCount == kRunsNotCounted && !CountRunsReporting(page, progress, fromPercent, runCount)) return false;
        if (runCount + rowMax > kCountLabelsAboveRuns &&
            !SizeLabelsOnce(b, page, connectivity, progress, fromPercent))
            return false;
    } else {
        const uint64_t bandPixels =
            static_cast<uint64_t>(top + (h - bottom)) * static_cast<uint64_t>(w) +
            static_cast<uint64_t>(bottom - top) * static_cast<uint64_t>(left + (w - right));
        runCount = 0;
        if (bandPixels / 2 + rowMax > kCountLabelsAboveRuns) {
            uint64_t openings = 0;
            if (!CountOpenings(b, page, cols, connectivity, progress, fromPercent, runCount, openings)) return false;
            if (runCount + rowMax > kCountLabelsAboveRuns) ReserveLabels(b, page, openings);
        }
    }
    if (runCount + rowMax > kMaxNumbered) throw std::bad_alloc();
    ReserveOnce(b.runs, static_cast<std::size_t>(runCount + rowMax));
    ReserveOnce(b.prov, static_cast<std::size_t>(runCount + rowMax));
    uint32_t n = 0, prevBegin = 0;
    const int band = RowsPerReport(w);
    for (int y0 = 0; y0 < h; y0 += band) {
        if (!progress.Report(BandPercent(fromPercent, toPercent, y0, h))) return false;
        const int yEnd = std::min(h, y0 + band);
        for (int y = y0; y < yEnd; ++y) {
            // Runs and labels are numbered in 32 bits: a page with more
            // than that (a checkerboard of over 8 gigapixels) is too big,
            // never a wrapped count.
            if (n + rowMax > kMaxNumbered || b.labelCount + rowMax > kMaxNumbered) throw std::bad_alloc();
            const std::size_t runRoom = static_cast<std::size_t>(n + rowMax);
            const std::size_t labelRoom = static_cast<std::size_t>(b.labelCount + rowMax);
            RowRun *runs = Room(b.runs, runRoom);
            uint32_t *prov = Room(b.prov, runRoom);
            Room(b.parent, labelRoom);
            Room(b.stats, labelRoom);
            const uint32_t nc = LabelledRowRuns(word, page, cols, y, runs + n);
            LabelRowAs(connectivity, b, y, runs + prevBegin, prov + prevBegin, n - prevBegin, runs + n, prov + n, nc);
            prevBegin = n;
            n += nc;
            rowStart[y + 1] = n;
        }
    }
    runs_ = b.runs.data();
    rowStart_ = rowStart;
    // Numbering the components of a page of noise takes a while too.
    return Finish(progress, toPercent) && progress.Report(toPercent);
}

bool RunLabels::LabelComponents(const BitView &page, Connectivity connectivity, const Progress &progress,
                                int fromPercent, int toPercent) {
    uint64_t runs = 0;
    if (!CountRunsReporting(page, progress, fromPercent, runs)) return false;
    return LabelComponentsCounted(page, connectivity, progress, fromPercent, toPercent, runs);
}

bool RunLabels::LabelComponentsCounted(const BitView &page, Connectivity connectivity, const Progress &progress,
                                       int fromPercent, int toPercent, uint64_t countedRuns) {
    Start(page.width, page.height, connectivity);
    Buffers &b = *buf_;
    const int w = width_, h = height_;
    const bool word = UseWordKernels();
    const uint64_t rowMax = static_cast<uint64_t>(w) / 2 + 2;
    constexpr uint64_t kMaxNumbered = UINT32_MAX;
    if (countedRuns > kCountLabelsAboveRuns && !SizeLabelsOnce(b, page, connectivity, progress, fromPercent))
        return false;
    for (int k = 0; k < 2; ++k) {
        Exactly(b.rowRuns[k], static_cast<std::size_t>(rowMax));
        Exactly(b.rowLabels[k], static_cast<std::size_t>(rowMax));
    }
    uint32_t np = 0;
    int prev = 0;
    uint32_t *openedBefore = Room(b.openedBefore, static_cast<std::size_t>(h) + 1);
    uint8_t *whiteRow = Room(b.whiteRow, static_cast<std::size_t>(h) + 1);
    const int band = RowsPerReport(w);
    for (int y0 = 0; y0 < h; y0 += band) {
        if (!progress.Report(BandPercent(fromPercent, toPercent, y0, h))) return false;
        const int yEnd = std::min(h, y0 + band);
        for (int y = y0; y < yEnd; ++y) {
            if (b.labelCount + rowMax > kMaxNumbered) throw std::bad_alloc();
            const std::size_t labelRoom = static_cast<std::size_t>(b.labelCount + rowMax);
            Room(b.parent, labelRoom);
            Room(b.stats, labelRoom);
            const int cur = 1 - prev;
            const uint32_t nc = SegmentRuns(word, page.Row(y), w, 0, w, b.rowRuns[cur].data());
            openedBefore[y] = b.labelCount;
            whiteRow[y] = nc == 0;
            LabelRowAs(connectivity, b, y, b.rowRuns[prev].data(), b.rowLabels[prev].data(), np, b.rowRuns[cur].data(),
                       b.rowLabels[cur].data(), nc);
            np = nc;
            prev = cur;
        }
    }
    runs_ = nullptr;
    rowStart_ = nullptr;
    prov_ = nullptr;
    openedBefore_ = openedBefore;
    whiteRow_ = whiteRow;
    if (!Finish(progress, toPercent)) return false;
    prov_ = nullptr;
    return progress.Report(toPercent);
}

void RunLabels::Label(const RunRows &rows, Connectivity connectivity) {
    Start(rows.width, rows.height, connectivity);
    Buffers &b = *buf_;
    const uint32_t total = rows.rowStart.empty() ? 0 : rows.rowStart.back();
    uint32_t *prov = Room(b.prov, std::max<uint32_t>(total, 1));
    Room(b.parent, std::max<uint32_t>(total, 1));
    Room(b.stats, std::max<uint32_t>(total, 1));
    const RowRun *runs = rows.runs.data();
    for (int y = 0; y < height_; ++y) {
        const uint32_t begin = rows.RowBegin(y), end = rows.RowEnd(y);
        const uint32_t prevBegin = y > 0 ? rows.RowBegin(y - 1) : begin;
        LabelRowAs(connectivity, b, y, runs + prevBegin, prov + prevBegin, begin - prevBegin, runs + begin, prov + begin,
                   end - begin);
    }
    runs_ = runs;
    if (rows.rowStart.empty()) {
        // A RunRows never begun: no rows, no runs.
        uint32_t *rowStart = Room(b.rowStart, 1);
        rowStart[0] = 0;
        height_ = 0;
        rowStart_ = rowStart;
    } else {
        rowStart_ = rows.rowStart.data();
    }
    Finish();
}

void RunLabels::LabelsTo(std::vector<uint32_t> &labels) const {
    const uint32_t n = RunCount();
    labels.resize(n);
    for (uint32_t r = 0; r < n; ++r) labels[r] = LabelOf(r);
}

void RunLabels::GroupInto(ComponentSet &set) const {
    set.width = width_;
    set.height = height_;
    set.connectivity = connectivity_;
    set.components.assign(components_->begin(), components_->end());
    uint32_t offset = 0;
    for (Component &c : set.components) {
        c.firstRun = offset;
        offset += c.runCount;
    }
    // Runs go to their component's slice in raster order; each component's
    // firstRun serves as the next free place of its slice on the way and
    // is set back to the slice's start at the end.
    Component *comps = set.components.data();
    set.runs.resize(RunCount());
    Run *out = set.runs.data();
    for (int y = 0; y < height_; ++y)
        for (uint32_t r = RowBegin(y), e = RowEnd(y); r < e; ++r)
            out[comps[LabelOf(r)].firstRun++] = Run{y, runs_[r].x0, runs_[r].x1};
    for (Component &c : set.components) c.firstRun -= c.runCount;
}

}  // namespace ks
