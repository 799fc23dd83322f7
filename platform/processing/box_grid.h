// box_grid.h - a coarse grid over a page that finds, for a box, the items
// (components) whose boxes meet it, in time that does not grow with the
// page.
//
// Each item is entered into every cell its bounding box covers; a query
// visits the cells of the query box and reports each item once (a stamp per
// item, so the grid is not for use from two threads at once). Queries stop
// after `limit` items, which bounds their cost on pages crowded with items
// (noise): the text model and the roles of small marks look at a few
// neighbours, and a crowd is decided by its first few.
//
// Memory: one word per item, one per cell entry and one per cell; the cell
// size grows on very large pages so that cells stay below kMaxGridCells.
#pragma once

#include <cstdint>
#include <vector>

#include "components.h"

namespace ks {

constexpr int64_t kMaxGridCells = int64_t{1} << 20;

class BoxGrid {
public:
    // Builds the grid of a page of width x height for items ids[k] whose
    // boxes are boxes[ids[k]]. `cellSize` is a wish: at least 1, raised when
    // the page would need more than kMaxGridCells. May throw std::bad_alloc.
    void Build(int width, int height, int cellSize, const std::vector<Component> &boxes,
               const std::vector<uint32_t> &ids);

    // Calls visit(id) for each item whose box meets [x0, x1] x [y0, y1]
    // (inclusive), each once, until visit returns false or `limit` items
    // have been seen. Returns the number of items seen.
    template <class Visit>
    int Query(int x0, int y0, int x1, int y1, int limit, Visit &&visit) const;

private:
    int cell_ = 1, cols_ = 0, rows_ = 0;
    const std::vector<Component> *boxes_ = nullptr;
    std::vector<uint32_t> cellStart_;  // cols * rows + 1
    std::vector<uint32_t> entries_;    // item ids, cell by cell
    mutable std::vector<uint32_t> stamp_;  // per item id: last query that saw it
    mutable uint32_t query_ = 0;
};

template <class Visit>
int BoxGrid::Query(int x0, int y0, int x1, int y1, int limit, Visit &&visit) const {
    if (cols_ == 0 || rows_ == 0) return 0;
    const int c0 = x0 < 0 ? 0 : x0 / cell_, r0 = y0 < 0 ? 0 : y0 / cell_;
    const int c1 = x1 / cell_ >= cols_ ? cols_ - 1 : x1 / cell_, r1 = y1 / cell_ >= rows_ ? rows_ - 1 : y1 / cell_;
    if (x1 < 0 || y1 < 0 || c0 > c1 || r0 > r1) return 0;
    if (++query_ == 0) {  // the stamps wrapped: start them again
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        query_ = 1;
    }
    int seen = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
                                     static_cast<std::size_t>(c);
            for (uint32_t k = cellStart_[cell], e = cellStart_[cell + 1]; k < e; ++k) {
                const uint32_t id = entries_[k];
                if (stamp_[id] == query_) continue;
                stamp_[id] = query_;
                const Component &b = (*boxes_)[id];
                if (b.right < x0 || b.left > x1 || b.bottom < y0 || b.top > y1) continue;
                ++seen;
                if (!visit(id) || seen >= limit) return seen;
            }
        }
    return seen;
}

}  // namespace ks
