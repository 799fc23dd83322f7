// box_clusters.h - clusters of boxes that come within a gap of each other.
//
// Two boxes are close when, on each of the two axes, the distance between
// their extents is at most `gap` (overlapping extents are 0 apart); a
// cluster is a set of boxes joined by chains of close pairs. Hole removal
// gathers the pieces of a broken ring this way.
//
// Two paths give the same clusters:
//   * the reference compares pairs along a sweep over the first axis: as
//     slow as the number of pairs within `gap` of each other on that axis,
//     which on a page of noise is quadratic;
//   * the grid path cuts the plane into square cells of gap + 1 pixels.
//     Any two boxes that reach into one cell are close, so each cell's
//     boxes are joined at once; two close boxes in no common cell reach into
//     neighbouring cells, and whether some box of one comes within `gap` of
//     some box of the other is told by the extremes of the cells' parts
//     (side by side) or a sorted staircase of them (corner to corner). Time
//     O(n log n) in the parts (a box of w x h pixels has at most
//     (w / (gap + 1) + 2) x (h / (gap + 1) + 2) of them), sorted into
//     columns of cells first so that no single step is long; memory 32
//     bytes per part and per cell.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ks {

// Inclusive extents on the two axes; coordinates are 0 or more.
struct ClusterBox {
    int a0, a1, b0, b1;
};

// Called now and then with the work done since the last call (about one
// unit per part or pair looked at); returning false abandons the work.
using WorkTick = std::function<bool(int64_t work)>;

// cluster[i] becomes the smallest index of the boxes in box i's cluster.
// `grid` chooses the grid path, else the reference. Returns false (and
// `cluster` unusable) when `tick` said stop. May throw std::bad_alloc.
bool ClusterBoxes(const std::vector<ClusterBox> &boxes, int gap, bool grid, std::vector<uint32_t> &cluster,
                  const WorkTick &tick = nullptr);

}  // namespace ks
