// components.cpp - union-find over runs, component numbering and grouping.
#include "components.h"

namespace ks {
namespace {

// Root of `r`, halving the path on the way.
inline uint32_t Find(uint32_t *parent, uint32_t r) {
    while (parent[r] != r) {
        parent[r] = parent[parent[r]];
        r = parent[r];
    }
    return r;
}

// Joins the trees of a and b; the smaller index (the earlier run) is root.
inline void Union(uint32_t *parent, uint32_t a, uint32_t b) {
    a = Find(parent, a);
    b = Find(parent, b);
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

}  // namespace

uint32_t LabelRuns(const RunRows &rows, Connectivity connectivity, std::vector<uint32_t> &labels) {
    const std::size_t n = rows.runs.size();
    labels.resize(n);
    uint32_t *parent = labels.data();
    for (std::size_t r = 0; r < n; ++r) parent[r] = static_cast<uint32_t>(r);
    const int reach = connectivity == Connectivity::kEight ? 1 : 0;
    const Run *runs = rows.runs.data();
    for (int y = 1; y < rows.height; ++y) {
        uint32_t i = rows.RowBegin(y - 1), iEnd = rows.RowEnd(y - 1);
        uint32_t j = rows.RowBegin(y), jEnd = rows.RowEnd(y);
        while (i < iEnd && j < jEnd) {
            const Run &p = runs[i], &c = runs[j];
            if (p.x0 <= c.x1 + reach && c.x0 <= p.x1 + reach) Union(parent, i, j);
            // The run that ends first cannot touch any later run of the other
            // row (those start at least two columns past its end).
            if (p.x1 < c.x1)
                ++i;
            else if (c.x1 < p.x1)
                ++j;
            else {
                ++i;
                ++j;
            }
        }
    }
    // Roots are the earliest run of their tree and every parent precedes its
    // child, so one forward pass turns parents into component numbers in
    // place: when run r is reached, its parent already holds a number.
    uint32_t count = 0;
    for (std::size_t r = 0; r < n; ++r) {
        const uint32_t p = parent[r];
        parent[r] = p == r ? count++ : parent[p];
    }
    return count;
}

ComponentSet FindComponents(const RunRows &rows, Connectivity connectivity,
                            std::vector<uint32_t> *runLabels) {
    ComponentSet set;
    set.width = rows.width;
    set.height = rows.height;
    set.connectivity = connectivity;
    std::vector<uint32_t> labels;
    const uint32_t count = LabelRuns(rows, connectivity, labels);
    set.components.resize(count);
    // First sweep: sizes and run counts, with the box seeded by the first run.
    for (std::size_t r = 0; r < rows.runs.size(); ++r) {
        const Run &run = rows.runs[r];
        Component &c = set.components[labels[r]];
        if (c.runCount == 0) {
            c.left = run.x0;
            c.right = run.x1;
            c.top = c.bottom = run.y;
        } else {
            if (run.x0 < c.left) c.left = run.x0;
            if (run.x1 > c.right) c.right = run.x1;
            c.bottom = run.y;  // runs come in raster order
        }
        c.pixels += run.Length();
        ++c.runCount;
    }
    // Second sweep: group runs by component, keeping raster order within.
    uint32_t offset = 0;
    for (Component &c : set.components) {
        c.firstRun = offset;
        offset += c.runCount;
    }
    set.runs.resize(rows.runs.size());
    std::vector<uint32_t> fill(count);
    for (uint32_t k = 0; k < count; ++k) fill[k] = set.components[k].firstRun;
    for (std::size_t r = 0; r < rows.runs.size(); ++r) set.runs[fill[labels[r]]++] = rows.runs[r];
    if (runLabels) runLabels->swap(labels);
    return set;
}

ComponentSet FindComponents(const BitView &page, Connectivity connectivity) {
    return FindComponents(ExtractRuns(page), connectivity);
}

BitImage ComponentsToImage(const ComponentSet &set) {
    BitImage img(set.width, set.height);
    PaintRuns(img.View(), set.runs.data(), set.runs.size(), true);
    return img;
}

}  // namespace ks
