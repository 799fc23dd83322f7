// Tests of the clusters of nearby boxes: the grid path gives exactly the
// clusters of the pairwise reference, on boxes of every size and density,
// for gaps from 0 to larger than the boxes.
#include <gtest/gtest.h>

#include <random>

#include "box_clusters.h"

namespace ks {
namespace {

std::vector<ClusterBox> RandomBoxes(std::mt19937 &rng, int n, int area, int largest) {
    std::uniform_int_distribution<int> pos(0, area), len(0, largest);
    std::vector<ClusterBox> boxes;
    for (int i = 0; i < n; ++i) {
        const int a = pos(rng), b = pos(rng);
        boxes.push_back(ClusterBox{a, a + len(rng), b, b + len(rng)});
    }
    return boxes;
}

TEST(ClusterBoxes, GridMatchesThePairwiseReference) {
    std::mt19937 rng(17);
    for (int round = 0; round < 300; ++round) {
        const int gap = std::uniform_int_distribution<int>(0, 40)(rng);
        const int n = std::uniform_int_distribution<int>(0, 400)(rng);
        const int area = std::uniform_int_distribution<int>(1, 2000)(rng);
        const int largest = std::uniform_int_distribution<int>(0, 120)(rng);
        const std::vector<ClusterBox> boxes = RandomBoxes(rng, n, area, largest);
        std::vector<uint32_t> grid, pairs;
        ClusterBoxes(boxes, gap, true, grid);
        ClusterBoxes(boxes, gap, false, pairs);
        ASSERT_EQ(grid, pairs) << "round " << round << ", gap " << gap << ", " << n << " boxes";
    }
}

TEST(ClusterBoxes, ClosenessIsAtMostTheGapOnBothAxes) {
    // Corner to corner in neighbouring cells: close only when both axes are.
    const int gap = 10;
    struct Case { ClusterBox second; bool joined; };
    const Case cases[] = {
        {{19, 25, 19, 25}, true},   // 10 apart on both axes (9 to 19)
        {{20, 25, 19, 25}, false},  // 11 on the first
        {{19, 25, 20, 25}, false},  // 11 on the second
        {{0, 5, 20, 30}, false},    // side by side, 11 apart
        {{3, 4, 15, 30}, true},     // overlapping on the first, 6 apart on the second
    };
    for (const Case &c : cases)
        for (bool grid : {true, false}) {
            std::vector<uint32_t> cluster;
            ClusterBoxes({{0, 9, 0, 9}, c.second}, gap, grid, cluster);
            EXPECT_EQ(cluster[1] == 0, c.joined) << c.second.a0 << "," << c.second.b0 << (grid ? " grid" : " pairs");
        }
}

}  // namespace
}  // namespace ks
