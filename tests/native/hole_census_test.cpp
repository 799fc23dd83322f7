// Tests of the hole census: on random components, its counts equal those
// of a flood fill of the component's box (regions, holes, their pixels,
// letter-sized ones), and a caller that has seen enough stops following a
// component while the others go on.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "components.h"
#include "hole_census.h"

namespace ks {
namespace {

// Letter-sized for these tests: at least 3 high, at most twice as wide.
bool SmallLetter(int w, int h) { return h >= 3 && w <= 2 * h; }

// The census of component i of `set`, fed row by row.
HoleCensus::Counts CensusOf(const ComponentSet &set, std::size_t i) {
    HoleCensus census(SmallLetter);
    const Component &c = set.components[i];
    const uint32_t slot = census.Open(c.left, c.top, c.right, c.bottom);
    HoleCensus::Counts last;
    const Run *runs = set.RunsOf(i);
    for (uint32_t r = 0; r < c.runCount; ++r) {
        census.AddRun(slot, runs[r].y, runs[r].x0, runs[r].x1);
        if (r + 1 == c.runCount || runs[r + 1].y != runs[r].y)
            census.EndRow(runs[r].y, [&](uint32_t, const HoleCensus::Counts &counts, bool) {
                last = counts;
                return false;
            });
    }
    return last;
}

// The same by flood fill: the 4-connected regions of the box's pixels that
// are not the component's.
HoleCensus::Counts FloodOf(const ComponentSet &set, std::size_t i) {
    const Component &c = set.components[i];
    const int w = c.Width(), h = c.Height();
    std::vector<int> cell(static_cast<std::size_t>(w) * h, 0);  // 1: own, 2: seen
    const Run *runs = set.RunsOf(i);
    for (uint32_t r = 0; r < c.runCount; ++r)
        for (int x = runs[r].x0; x <= runs[r].x1; ++x) cell[(runs[r].y - c.top) * w + (x - c.left)] = 1;
    HoleCensus::Counts counts;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (cell[start] != 0) continue;
        int left = w, right = -1, top = h, bottom = -1;
        int64_t pixels = 0;
        stack.assign(1, start);
        cell[start] = 2;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w, y = p / w;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            ++pixels;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &n : next)
                if (n[0] >= 0 && n[0] < w && n[1] >= 0 && n[1] < h && cell[n[1] * w + n[0]] == 0) {
                    cell[n[1] * w + n[0]] = 2;
                    stack.push_back(n[1] * w + n[0]);
                }
        }
        const bool letter = SmallLetter(right - left + 1, bottom - top + 1);
        ++counts.regions;
        counts.letterRegions += letter;
        if (left == 0 || top == 0 || right == w - 1 || bottom == h - 1) continue;
        ++counts.holes;
        counts.holePixels += pixels;
        counts.letterHoles += letter;
    }
    return counts;
}

TEST(HoleCensus, CountsWhatAFloodFillOfTheBoxFinds) {
    // Random pages of several densities: rings, combs, spirals and noise
    // make regions that join late, split and close in every order.
    std::mt19937 rng(7);
    for (const int blackPercent : {35, 50, 65, 80}) {
        BitImage page(90, 70);
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                page.Set(x, y, static_cast<int>(rng() % 100) < blackPercent);
        const ComponentSet set = FindComponents(page.View(), Connectivity::kEight);
        int compared = 0;
        for (std::size_t i = 0; i < set.Size(); ++i) {
            if (set.components[i].Width() < 3 || set.components[i].Height() < 3) continue;
            const HoleCensus::Counts census = CensusOf(set, i), flood = FloodOf(set, i);
            ASSERT_EQ(census.regions, flood.regions) << blackPercent << "% component " << i;
            ASSERT_EQ(census.letterRegions, flood.letterRegions) << blackPercent << "% component " << i;
            ASSERT_EQ(census.holes, flood.holes) << blackPercent << "% component " << i;
            ASSERT_EQ(census.holePixels, flood.holePixels) << blackPercent << "% component " << i;
            ASSERT_EQ(census.letterHoles, flood.letterHoles) << blackPercent << "% component " << i;
            ++compared;
        }
        EXPECT_GT(compared, 0) << blackPercent;
    }
}

// Row y (0..4) of a 5 x 5 ring at column x0 given to `slot`.
void RingRow(HoleCensus &census, uint32_t slot, int x0, int y0, int y) {
    if (y == y0 || y == y0 + 4) {
        census.AddRun(slot, y, x0, x0 + 4);
    } else {
        census.AddRun(slot, y, x0, x0);
        census.AddRun(slot, y, x0 + 4, x0 + 4);
    }
}

TEST(HoleCensus, AComponentLetGoOfStopsWhileTheOthersGoOn) {
    // Two components followed at once: the left one (a cup, white open at
    // its top) is let go of after its first row; the right one, a ring,
    // still finds its hole. Rings opened afterwards in the freed slots
    // count nothing of what was left there.
    HoleCensus census(SmallLetter);
    const uint32_t left = census.Open(0, 0, 4, 4), right = census.Open(10, 0, 14, 4);
    HoleCensus::Counts rightCounts;
    bool leftSeenAgain = false;
    for (int y = 0; y <= 4; ++y) {
        if (y == 0) {
            census.AddRun(left, y, 0, 0);
            census.AddRun(left, y, 4, 4);
        }
        RingRow(census, right, 10, 0, y);
        census.EndRow(y, [&](uint32_t slot, const HoleCensus::Counts &counts, bool last) {
            if (slot == left) {
                leftSeenAgain = leftSeenAgain || y > 0;
                return true;
            }
            if (last) rightCounts = counts;
            return false;
        });
    }
    EXPECT_FALSE(leftSeenAgain);
    EXPECT_EQ(rightCounts.holes, 1u);
    EXPECT_EQ(rightCounts.regions, 1u);
    // Both freed slots in use at once.
    const uint32_t a = census.Open(0, 6, 4, 10), b = census.Open(10, 6, 14, 10);
    EXPECT_TRUE((a == left && b == right) || (a == right && b == left));
    HoleCensus::Counts rings[2];
    for (int y = 6; y <= 10; ++y) {
        RingRow(census, a, 0, 6, y);
        RingRow(census, b, 10, 6, y);
        census.EndRow(y, [&](uint32_t slot, const HoleCensus::Counts &counts, bool) {
            rings[slot == a ? 0 : 1] = counts;
            return false;
        });
    }
    for (const HoleCensus::Counts &ring : rings) {
        EXPECT_EQ(ring.regions, 1u);
        EXPECT_EQ(ring.holes, 1u);
        EXPECT_EQ(ring.holePixels, 9);
    }
}

}  // namespace
}  // namespace ks
