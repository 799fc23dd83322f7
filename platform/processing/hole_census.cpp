// hole_census.cpp - the white spans of each followed component, joined row
// to row; regions closed and counted as the rows go by.
#include "hole_census.h"

#include <algorithm>

#include "label_roots.h"

namespace ks {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

}  // namespace

struct HoleCensus::Follow {
    int left = 0, top = 0, right = 0, bottom = 0;
    int row = -1;                // the last row given runs
    std::vector<RowRun> runs;    // own runs of that row
    std::vector<RowRun> prevGaps, gaps;
    std::vector<uint32_t> prevIds;  // region of each of prevGaps
    std::vector<Region> prev, cur, next;
    std::vector<uint32_t> parent, prevTo, newId;
    Counts counts;
};

HoleCensus::HoleCensus(std::function<bool(int, int)> letterSized) : letterSized_(std::move(letterSized)) {}
HoleCensus::~HoleCensus() = default;

uint32_t HoleCensus::Open(int left, int top, int right, int bottom) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<Follow>());
    }
    Follow &f = *slots_[slot];
    f.left = left, f.top = top, f.right = right, f.bottom = bottom;
    f.row = -1;
    f.runs.clear();
    f.prevGaps.clear();
    f.prevIds.clear();
    f.prev.clear();
    f.counts = Counts{};
    return slot;
}

void HoleCensus::AddRun(uint32_t slot, int y, int x0, int x1) {
    Follow &f = *slots_[slot];
    if (f.row != y) {
        f.row = y;
        touched_.push_back(slot);
    }
    f.runs.push_back(RowRun{x0, x1});
}

void HoleCensus::Step(Follow &f, int y) {
    // The white of the box's row: what the component's runs leave.
    f.gaps.clear();
    int from = f.left;
    for (const RowRun &r : f.runs) {
        if (r.x0 > from) f.gaps.push_back(RowRun{from, r.x0 - 1});
        from = r.x1 + 1;
    }
    if (from <= f.right) f.gaps.push_back(RowRun{from, f.right});
    f.runs.clear();
    const std::size_t n = f.gaps.size();
    const bool edgeRow = y == f.top || y == f.bottom;
    f.cur.resize(n);
    f.parent.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const RowRun &g = f.gaps[j];
        f.cur[j] = Region{g.x0, y, g.x1, y, g.x1 - g.x0 + 1, edgeRow || g.x0 == f.left || g.x1 == f.right};
        f.parent[j] = static_cast<uint32_t>(j);
    }
    auto merge = [](Region &into, const Region &other) {
        into.left = std::min(into.left, other.left);
        into.top = std::min(into.top, other.top);
        into.right = std::max(into.right, other.right);
        into.bottom = std::max(into.bottom, other.bottom);
        into.pixels += other.pixels;
        into.touches = into.touches || other.touches;
    };
    // Each region of the row above goes into the first span below it that
    // it overlaps (4-connected: columns in common); further spans it
    // overlaps are united with that one.
    f.prevTo.assign(f.prev.size(), kNone);
    std::size_t i = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const RowRun &g = f.gaps[j];
        while (i < f.prevGaps.size() && f.prevGaps[i].x1 < g.x0) ++i;
        for (std::size_t k = i; k < f.prevGaps.size() && f.prevGaps[k].x0 <= g.x1; ++k) {
            const uint32_t p = f.prevIds[k];
            const uint32_t here = FindRoot(f.parent, static_cast<uint32_t>(j));
            if (f.prevTo[p] == kNone) {
                f.prevTo[p] = here;
                merge(f.cur[here], f.prev[p]);
                continue;
            }
            const uint32_t there = FindRoot(f.parent, f.prevTo[p]);
            if (there == here) continue;
            const uint32_t lo = std::min(here, there), hi = std::max(here, there);
            f.parent[hi] = lo;
            merge(f.cur[lo], f.cur[hi]);
        }
    }
    // Regions of the row above that nothing continues have closed.
    for (std::size_t p = 0; p < f.prev.size(); ++p) {
        if (f.prevTo[p] != kNone) continue;
        const Region &r = f.prev[p];
        const bool letter = letterSized_(r.right - r.left + 1, r.bottom - r.top + 1);
        ++f.counts.regions;
        f.counts.letterRegions += letter;
        if (r.touches) continue;
        ++f.counts.holes;
        f.counts.holePixels += r.pixels;
        f.counts.letterHoles += letter;
    }
    // The row's regions, numbered by their roots, become the row above.
    f.next.clear();
    f.newId.resize(n);
    f.prevIds.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const uint32_t r = FindRoot(f.parent, static_cast<uint32_t>(j));
        if (r == j) {
            f.newId[j] = static_cast<uint32_t>(f.next.size());
            f.next.push_back(f.cur[j]);
        }
        f.prevIds[j] = f.newId[r];  // a root is never after its members
    }
    std::swap(f.prev, f.next);
    std::swap(f.prevGaps, f.gaps);
}

uint64_t HoleCensus::EndRow(int y, const std::function<bool(uint32_t, const Counts &, bool)> &counted) {
    uint64_t work = 0;
    for (const uint32_t slot : touched_) {
        Follow &f = *slots_[slot];
        work += f.runs.size() + f.prevGaps.size() + 1;
        Step(f, y);
        // In the bottom row every region still open touches the box's side.
        const bool last = y == f.bottom;
        if (last) {
            f.counts.regions += f.prev.size();
            for (const Region &r : f.prev) f.counts.letterRegions += letterSized_(r.right - r.left + 1, r.bottom - r.top + 1);
        }
        if (counted(slot, f.counts, last) || last) free_.push_back(slot);
    }
    touched_.clear();
    return work;
}

}  // namespace ks
