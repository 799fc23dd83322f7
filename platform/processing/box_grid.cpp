// box_grid.cpp - building the cell lists (a count, then a fill).
#include "box_grid.h"

#include <algorithm>
#include <cmath>

namespace ks {

// Fills one flat array of ids in two passes over the same cells, count then fill. Keeps a pointer
// to `boxes`, which must outlive the queries and not be reallocated meanwhile.
void BoxGrid::Build(int width, int height, int cellSize, const std::vector<Component> &boxes,
                    const std::vector<uint32_t> &ids) {
    boxes_ = &boxes;
    cell_ = std::max(1, cellSize);
    const int64_t area = static_cast<int64_t>(std::max(1, width)) * std::max(1, height);
    // A 40000 x 40000 page with cells of 16 would need 6.25 million cells; the root gives 40, plus
    // 1 makes 41, so 976 x 976 cells.
    if (area / (static_cast<int64_t>(cell_) * cell_) > kMaxGridCells)
        cell_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area) / static_cast<double>(kMaxGridCells)))) + 1;
    cols_ = static_cast<int>((static_cast<int64_t>(std::max(1, width)) + cell_ - 1) / cell_);
    rows_ = static_cast<int>((static_cast<int64_t>(std::max(1, height)) + cell_ - 1) / cell_);
    const std::size_t cells = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    auto forCells = [&](const Component &b, auto &&f) {
        const int c0 = std::max(0, b.left / cell_), c1 = std::min(cols_ - 1, b.right / cell_);
        const int r0 = std::max(0, b.top / cell_), r1 = std::min(rows_ - 1, b.bottom / cell_);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                f(static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c));
    };
    // Counting one slot up makes the running sum give starts: counts 2, 0, 3 become 0, 2, 2, 5.
    for (uint32_t id : ids) forCells(boxes[id], [&](std::size_t cell) { ++cellStart_[cell + 1]; });
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    entries_.resize(cellStart_[cells]);
    // The fill advances a copy, since Query still needs the starts.
    std::vector<uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t id : ids) forCells(boxes[id], [&](std::size_t cell) { entries_[next[cell]++] = id; });
    // Sized by `boxes`, not `ids`, because ids index it.
    stamp_.assign(boxes.size(), 0u);
    query_ = 0;
}

}  // namespace ks
