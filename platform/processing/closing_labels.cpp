// closing_labels.cpp - row-by-row labelling with a live state renumbered
// after every row, the hand-over of closed components, and the tag table.
#include "closing_labels.h"

#include <algorithm>
#include <new>
#include <utility>

#include "run_labels.h"
#include "word_bits.h"

namespace ks {
namespace {

constexpr uint32_t kUnset = UINT32_MAX;
// Labels are numbered below the tag bit; a page that would open more is
// out of memory, never a wrapped number (2^31 labels are 2^31 runs: a
// checkerboard of over four gigapixels, far beyond any accepted page).
constexpr uint64_t kMaxLabels = 0x7fffffffu;
constexpr uint32_t kLabelsPerReport = uint32_t{1} << 20;

inline uint32_t Find(uint32_t *parent, uint32_t a) {
    while (parent[a] != a) {
        parent[a] = parent[parent[a]];
        a = parent[a];
    }
    return a;
}

template <class T>
void AtLeast(std::vector<T> &v, std::size_t n) {
    if (v.size() < n) {
        if (n > v.max_size()) throw std::bad_alloc();
        v.resize(n);
    }
}

}  // namespace

template <int Reach>
void ClosingLabels::LabelRow(int y, uint32_t nc) {
    const int prev = 1 - cur_;
    const RowRun *above = runs_[prev].data();
    const uint32_t *aboveIds = ids_[prev].data();
    const uint32_t np = y > 0 ? static_cast<uint32_t>(ids_[prev].size()) : 0;
    const RowRun *row = runs_[cur_].data();
    uint32_t *rowIds = ids_[cur_].data();
    uint32_t *parent = parent_.data();
    ClosedComponent *live = live_.data();
    uint32_t next = liveCount_;
    uint32_t i = 0;
    for (uint32_t j = 0; j < nc; ++j) {
        const int x0 = row[j].x0, x1 = row[j].x1;
        // Runs above that end left of this run's reach touch no later run.
        while (i < np && above[i].x1 + Reach < x0) ++i;
        uint32_t id;
        if (i < np && above[i].x0 <= x1 + Reach) {
            id = Find(parent, aboveIds[i]);
            uint32_t k = i + 1;
            for (; k < np && above[k].x0 <= x1 + Reach; ++k) {
                uint32_t other = Find(parent, aboveIds[k]);
                if (other == id) continue;
                // Two components meet at this run: the one opened first
                // keeps its order and takes the other's statistics.
                if (live[other].order < live[id].order) std::swap(id, other);
                parent[other] = id;
                Component &c = live[id].box;
                const Component &o = live[other].box;
                c.left = std::min(c.left, o.left);
                c.right = std::max(c.right, o.right);
                c.top = std::min(c.top, o.top);
                c.bottom = std::max(c.bottom, o.bottom);
                c.pixels += o.pixels;
                c.runCount += o.runCount;
                if (keepTags_) tags_[live[other].order] = live[id].order;
            }
            i = k - 1;  // the last run above it may reach the next run too
            Component &c = live[id].box;
            if (x0 < c.left) c.left = x0;
            if (x1 > c.right) c.right = x1;
            c.bottom = y;
            c.pixels += x1 - x0 + 1;
            ++c.runCount;
        } else {
            id = next++;
            parent[id] = id;
            ClosedComponent &n = live[id];
            n.box.left = x0;
            n.box.right = x1;
            n.box.top = n.box.bottom = y;
            n.box.pixels = x1 - x0 + 1;
            n.box.firstRun = 0;
            n.box.runCount = 1;
            n.order = opened_++;
        }
        rowIds[j] = id;
    }
    newCount_ = next;
}

void ClosingLabels::CloseRow(int y, ClosedComponentSink &sink) {
    // Renumber the components of this row's runs 0 .. n-1 in the order of
    // their first run on the row; those of the row above that none of them
    // continues are closed.
    uint32_t *parent = parent_.data();
    uint32_t *remap = remap_.data();
    uint32_t *rowIds = ids_[cur_].data();
    const uint32_t nc = static_cast<uint32_t>(ids_[cur_].size());
    uint32_t kept = 0;
    for (uint32_t j = 0; j < nc; ++j) {
        const uint32_t root = Find(parent, rowIds[j]);
        if (remap[root] == kUnset) {
            remap[root] = kept;
            next_[kept++] = live_[root];
        }
        rowIds[j] = remap[root];
    }
    uint32_t closed = 0;
    for (uint32_t l = 0; l < liveCount_; ++l) {
        if (parent[l] != l || remap[l] != kUnset) continue;
        closed_[closed++] = live_[l];
        if (keepTags_) tags_[live_[l].order] = kTagged | kNoTag;
    }
    for (uint32_t l = 0; l < newCount_; ++l) remap[l] = kUnset;
    for (uint32_t l = 0; l < kept; ++l) parent[l] = l;
    live_.swap(next_);
    liveCount_ = kept;
    if (closed > 0) sink.Closed(closed_.data(), closed, y);
}

bool ClosingLabels::Label(const BitView &page, Connectivity connectivity, ClosedComponentSink &sink, bool keepTags,
                          const Progress &progress, int fromPercent, int toPercent) {
    width_ = std::max(0, page.width);
    height_ = std::max(0, page.height);
    connectivity_ = connectivity;
    keepTags_ = keepTags;
    opened_ = liveCount_ = newCount_ = 0;
    const int w = width_, h = height_;
    // A row holds at most w/2 + 1 runs; the live ids of one row are those
    // of the row above and one per run of this row.
    const std::size_t rowMax = static_cast<std::size_t>(w) / 2 + 2;
    for (int k = 0; k < 2; ++k) {
        AtLeast(runs_[k], rowMax);
        ids_[k].clear();
        ids_[k].reserve(rowMax);
    }
    AtLeast(parent_, 2 * rowMax);
    AtLeast(live_, 2 * rowMax);
    AtLeast(next_, 2 * rowMax);
    AtLeast(closed_, rowMax);
    if (remap_.size() < 2 * rowMax) remap_.assign(2 * rowMax, kUnset);
    AtLeast(openedBefore_, static_cast<std::size_t>(h) + 1);
    AtLeast(whiteRow_, static_cast<std::size_t>(h) + 1);
    const bool word = UseWordKernels();
    const int band = RowsPerReport(w);
    cur_ = 0;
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
            if (connectivity == Connectivity::kEight)
                LabelRow<1>(y, nc);
            else
                LabelRow<0>(y, nc);
            CloseRow(y, sink);
        }
    }
    // The components that reach the last row close at the page's end.
    for (uint32_t l = 0; l < liveCount_; ++l)
        if (keepTags_) tags_[live_[l].order] = kTagged | kNoTag;
    openedBefore_[static_cast<std::size_t>(h)] = opened_;
    whiteRow_[static_cast<std::size_t>(h)] = 1;
    const uint32_t last = liveCount_;
    liveCount_ = 0;
    sink.Closed(live_.data(), last, h);
    return progress.Report(toPercent);
}

bool ClosingLabels::ResolveTags(const Progress &progress, int percent) {
    // A label's link is always to a label opened before it, so in label
    // order every link leads to a label already resolved.
    for (uint32_t l = 0; l < opened_; ++l) {
        if ((l & (kLabelsPerReport - 1)) == kLabelsPerReport - 1 && !progress.Report(percent)) return false;
        const uint32_t v = tags_[l];
        tags_[l] = (v & kTagged) ? v & ~kTagged : tags_[v];
    }
    return true;
}

}  // namespace ks
