// closing_labels.cpp - row-by-row labelling with live slots freed as
// components close or unite, the hand-over of closed components, the kept
// runs, and the tag table.
#include "closing_labels.h"

#include <algorithm>
#include <new>
#include <utility>

#include "label_roots.h"
#include "word_bits.h"
#include "work_ticker.h"

namespace ks {
namespace {

// Labels are numbered below the tag bit; a page that would open more is
// out of memory, never a wrapped number (2^31 labels are 2^31 runs: a
// checkerboard of over four gigapixels, far beyond any accepted page).
constexpr uint64_t kMaxLabels = 0x7fffffffu;

template <class T>
void AtLeast(std::vector<T> &v, std::size_t n) {
    if (v.size() < n) {
        if (n > v.max_size()) throw std::bad_alloc();
        v.resize(n);
    }
}

}  // namespace

template <int Reach>
void ClosingLabels::LabelRow(int y, uint32_t nc, uint32_t *keptLabels) {
    const int prev = 1 - cur_;
    const RowRun *above = runs_[prev].data();
    const uint32_t *aboveIds = ids_[prev].data();
    const uint32_t np = y > 0 ? static_cast<uint32_t>(ids_[prev].size()) : 0;
    const RowRun *row = runs_[cur_].data();
    uint32_t *rowIds = ids_[cur_].data();
    uint32_t *parent = parent_.data();
    ClosedComponent *live = live_.data();
    uint32_t *freeIds = free_.data();
    uint32_t *ended = ended_.data();
    uint32_t *united = united_.data();
    // The counts are kept in locals: the stores through the arrays above
    // could otherwise be the members' for all the compiler knows, and each
    // would make it read them again.
    uint32_t endedCount = 0, unitedCount = 0, freeCount = freeCount_, opened = opened_;
    const bool keepTags = keepTags_;
    uint32_t i = 0;
    uint32_t reached = 0;  // the runs above before it touch a run of this row
    for (uint32_t j = 0; j < nc; ++j) {
        const int x0 = row[j].x0, x1 = row[j].x1;
        // Runs above that end left of this run's reach touch no later run;
        // those no run touched may end their components.
        // (Written always, counted only when untouched: without a branch.)
        for (; i < np && above[i].x1 + Reach < x0; ++i) {
            ended[endedCount] = aboveIds[i];
            endedCount += i >= reached;
        }
        uint32_t id;
        if (i < np && above[i].x0 <= x1 + Reach) {
            // The slots of the row above are roots until components unite
            // on this row.
            id = unitedCount == 0 ? aboveIds[i] : FindRoot(parent, aboveIds[i]);
            uint32_t k = i + 1;
            for (; k < np && above[k].x0 <= x1 + Reach; ++k) {
                uint32_t other = unitedCount == 0 ? aboveIds[k] : FindRoot(parent, aboveIds[k]);
                if (other == id) continue;
                // Two components meet at this run: the one opened first
                // keeps its order and takes the other's statistics.
                if (live[other].order < live[id].order) std::swap(id, other);
                parent[other] = id;
                united[unitedCount++] = other;
                live[id].box.Absorb(live[other].box);
                if (keepTags) tags_[live[other].order] = live[id].order;
            }
            reached = k;
            i = k - 1;  // the last run above it may reach the next run too
            Component &c = live[id].box;
            c.left = std::min(c.left, x0);  // without branches: which way is a toss-up
            c.right = std::max(c.right, x1);
            c.bottom = y;
            c.pixels += x1 - x0 + 1;
            ++c.runCount;
        } else {
            id = freeIds[--freeCount];
            parent[id] = id;
            ClosedComponent &n = live[id];
            n.box.left = x0;
            n.box.right = x1;
            n.box.top = n.box.bottom = y;
            n.box.pixels = x1 - x0 + 1;
            n.box.firstRun = 0;
            n.box.runCount = 1;
            n.order = opened++;
        }
        rowIds[j] = id;
        if (keptLabels != nullptr) keptLabels[j] = live[id].order;
    }
    for (i = std::max(i, reached); i < np; ++i) ended[endedCount++] = aboveIds[i];
    endedCount_ = endedCount;
    unitedCount_ = unitedCount;
    freeCount_ = freeCount;
    opened_ = opened;
}

uint32_t *ClosingLabels::KeepRow(int y, uint32_t nc, std::size_t mostKeptRuns) {
    if (keptRuns_.size() + nc > mostKeptRuns) {
        // Past the budget: the walk reads the page again instead.
        runsKept_ = false;
        std::vector<RowRun>().swap(keptRuns_);
        std::vector<uint32_t>().swap(keptLabels_);
        return nullptr;
    }
    // Each run notes the label it takes (its component's at the time,
    // written as the row is labelled); the tags resolve every label to its
    // component's tag.
    const RowRun *row = runs_[cur_].data();
    const std::size_t at = keptRuns_.size();
    keptRuns_.insert(keptRuns_.end(), row, row + nc);
    keptLabels_.resize(at + nc);  // within the room reserved: no allocation
    rowStart_[static_cast<std::size_t>(y) + 1] = static_cast<uint32_t>(keptRuns_.size());
    return keptLabels_.data() + at;
}

void ClosingLabels::CloseRow(int y, ClosedComponentSink &sink) {
    // The slots of the row above that are no roots now were united into
    // others on this row; a root that a run of this row continues has its
    // bottom on it; the others closed, and each has a run above that no run
    // touched. Where components united, the runs take their roots and the
    // united slots are freed; then each root of an untouched run that
    // ends above this row is closed and freed (its bottom set to this row,
    // so that its other such runs pass it by).
    uint32_t *parent = parent_.data();
    uint32_t *freeIds = free_.data();
    ClosedComponent *live = live_.data();
    uint32_t freeCount = freeCount_;
    if (unitedCount_ > 0) {
        uint32_t *rowIds = ids_[cur_].data();
        const uint32_t nc = static_cast<uint32_t>(ids_[cur_].size());
        for (uint32_t j = 0; j < nc; ++j) rowIds[j] = FindRoot(parent, rowIds[j]);
        for (uint32_t u = 0; u < unitedCount_; ++u) freeIds[freeCount++] = united_[u];
    }
    uint32_t closed = 0;
    for (uint32_t e = 0; e < endedCount_; ++e) {
        const uint32_t id = ended_[e];
        if (parent[id] != id || live[id].box.bottom == y) continue;
        closed_[closed] = live[id];
        if (keepTags_) tags_[live[id].order] = kTagged | kNoTag;
        live[id].box.bottom = y;
        ++closed;
        freeIds[freeCount++] = id;
    }
    freeCount_ = freeCount;
    if (closed > 0) sink.Closed(closed_.data(), closed, y);
}

bool ClosingLabels::Label(const BitView &page, Connectivity connectivity, ClosedComponentSink &sink, bool keepTags,
                          const Progress &progress, int fromPercent, int toPercent, std::size_t runBytes) {
    width_ = std::max(0, page.width);
    height_ = std::max(0, page.height);
    connectivity_ = connectivity;
    keepTags_ = keepTags;
    opened_ = 0;
    const int w = width_, h = height_;
    // A row holds at most w/2 + 1 runs; the live ids of one row are those
    // of the row above and one per run of this row.
    const std::size_t rowMax = static_cast<std::size_t>(w) / 2 + 2;
    for (int k = 0; k < 2; ++k) {
        AtLeast(runs_[k], rowMax);
        ids_[k].clear();
        ids_[k].reserve(rowMax);
    }
    // Slots for the components of the row above and one per run of this
    // row; all free at first, the lowest handed out first.
    const std::size_t slots = 2 * rowMax;
    AtLeast(parent_, slots);
    AtLeast(live_, slots);
    AtLeast(closed_, rowMax);
    AtLeast(ended_, rowMax);
    AtLeast(united_, rowMax);
    AtLeast(free_, slots);
    for (std::size_t k = 0; k < slots; ++k) free_[k] = static_cast<uint32_t>(slots - 1 - k);
    freeCount_ = static_cast<uint32_t>(slots);
    AtLeast(openedBefore_, static_cast<std::size_t>(h) + 1);
    AtLeast(whiteRow_, static_cast<std::size_t>(h) + 1);
    const bool word = UseWordKernels();
    const int band = RowsPerReport(w);
    cur_ = 0;
    constexpr std::size_t kKeptRunBytes = sizeof(RowRun) + sizeof(uint32_t);
    const std::size_t mostKeptRuns = keepTags ? runBytes / kKeptRunBytes : 0;
    runsKept_ = mostKeptRuns > 0;
    keptRuns_.clear();
    keptLabels_.clear();
    if (runsKept_) {
        keptRuns_.reserve(mostKeptRuns);
        keptLabels_.reserve(mostKeptRuns);
        AtLeast(rowStart_, static_cast<std::size_t>(h) + 1);
        rowStart_[0] = 0;
    }
    for (int y0 = 0; y0 < h; y0 += band) {
        if (!progress.Report(BandPercent(fromPercent, toPercent, y0, h))) return false;
        const int yEnd = std::min(h, y0 + band);
        for (int y = y0; y < yEnd; ++y) {
            if (opened_ + rowMax > kMaxLabels) throw std::bad_alloc();
            if (keepTags_) tags_.Reserve(opened_ + rowMax);
            cur_ = 1 - cur_;
            RowRun *row = runs_[cur_].data();
            const uint8_t *bits = page.Row(y);
            const uint32_t nc = word ? RowRunsWord<NativeWord>(bits, w, 0, w, row) : RowRunsScalar(bits, 0, w, row);
            // ids_ hold as many entries as the row has runs (their room
            // was made once, so resize never allocates here).
            ids_[cur_].resize(nc);
            openedBefore_[static_cast<std::size_t>(y)] = opened_;
            whiteRow_[static_cast<std::size_t>(y)] = nc == 0;
            uint32_t *keptLabels = runsKept_ ? KeepRow(y, nc, mostKeptRuns) : nullptr;
            if (connectivity == Connectivity::kEight)
                LabelRow<1>(y, nc, keptLabels);
            else
                LabelRow<0>(y, nc, keptLabels);
            CloseRow(y, sink);
        }
    }
    // The components that reach the last row close at the page's end.
    openedBefore_[static_cast<std::size_t>(h)] = opened_;
    whiteRow_[static_cast<std::size_t>(h)] = 1;
    uint32_t closed = 0;
    if (h > 0) {
        // Each root once: its bottom is set past the page as it closes.
        for (const uint32_t id : ids_[cur_]) {
            if (live_[id].box.bottom == h) continue;
            closed_[closed++] = live_[id];
            if (keepTags_) tags_[live_[id].order] = kTagged | kNoTag;
            live_[id].box.bottom = h;
        }
        ids_[cur_].clear();
    }
    sink.Closed(closed_.data(), closed, h);
    return progress.Report(toPercent);
}

int ClosingLabels::OpenTop() const {
    int top = height_;
    for (const uint32_t id : ids_[cur_]) top = std::min(top, live_[id].box.top);
    return top;
}

bool ClosingLabels::ResolveTags(const Progress &progress, int percent) {
    // A label's link is always to a label opened before it, so in label
    // order every link leads to a label already resolved.
    for (uint32_t l = 0; l < opened_; ++l) {
        if (!ReportEvery(l, progress, percent, kLabelsPerReport)) return false;
        const uint32_t v = tags_[l];
        tags_[l] = (v & kTagged) ? v & ~kTagged : tags_[v];
    }
    return true;
}

}  // namespace ks
