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

// Builds the union-find forest over the runs in `parent` (one entry per
// run): afterwards every non-root's parent precedes it in raster order and
// every root is the earliest run of its component.
void UniteRuns(const RunRows &rows, Connectivity connectivity, std::vector<uint32_t> &forest) {
    const std::size_t n = rows.runs.size();
    forest.resize(n);
    uint32_t *parent = forest.data();
    for (std::size_t r = 0; r < n; ++r) parent[r] = static_cast<uint32_t>(r);
    const int reach = connectivity == Connectivity::kEight ? 1 : 0;
    const RowRun *runs = rows.runs.data();
    for (int y = 1; y < rows.height; ++y) {
        uint32_t i = rows.RowBegin(y - 1), iEnd = rows.RowEnd(y - 1);
        uint32_t j = rows.RowBegin(y), jEnd = rows.RowEnd(y);
        // Root of the tree run j belongs to so far; j itself until it meets
        // a run above. Most runs touch one run above and are simply hung
        // under that run's root, without a second search.
        uint32_t rootJ = j;
        while (i < iEnd && j < jEnd) {
            const RowRun &p = runs[i], &c = runs[j];
            if (p.x0 <= c.x1 + reach && c.x0 <= p.x1 + reach) {
                const uint32_t rootI = Find(parent, i);
                if (rootJ == j) {
                    parent[j] = rootI;  // rootI < j: parents precede children
                    rootJ = rootI;
                } else if (rootI != rootJ) {
                    // Two trees meet at run j: the earlier root wins.
                    if (rootI < rootJ) {
                        parent[rootJ] = rootI;
                        rootJ = rootI;
                    } else {
                        parent[rootI] = rootJ;
                    }
                }
            }
            // The run that ends first cannot touch any later run of the other
            // row (those start at least two columns past its end).
            if (p.x1 < c.x1) {
                ++i;
            } else {
                if (c.x1 == p.x1) ++i;
                ++j;
                rootJ = j;
            }
        }
    }
}

}  // namespace

uint32_t LabelRuns(const RunRows &rows, Connectivity connectivity, std::vector<uint32_t> &labels) {
    UniteRuns(rows, connectivity, labels);
    // Roots are the earliest run of their tree and every parent precedes its
    // child, so one forward pass turns parents into component numbers in
    // place: when run r is reached, its parent already holds a number.
    uint32_t *parent = labels.data();
    uint32_t count = 0;
    for (std::size_t r = 0; r < labels.size(); ++r) {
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
    UniteRuns(rows, connectivity, labels);
    // One sweep numbers the components (as LabelRuns does) and gathers their
    // boxes, sizes and run counts.
    uint32_t *parent = labels.data();
    std::vector<Component> &comps = set.components;
    for (int y = 0; y < rows.height; ++y)
        for (uint32_t r = rows.RowBegin(y), e = rows.RowEnd(y); r < e; ++r) {
            const RowRun &run = rows.runs[r];
            const uint32_t p = parent[r];
            if (p == r) {
                parent[r] = static_cast<uint32_t>(comps.size());
                Component c;
                c.left = run.x0;
                c.right = run.x1;
                c.top = c.bottom = y;
                c.pixels = run.Length();
                c.runCount = 1;
                comps.push_back(c);
                continue;
            }
            const uint32_t label = parent[p];
            parent[r] = label;
            Component &c = comps[label];
            if (run.x0 < c.left) c.left = run.x0;
            if (run.x1 > c.right) c.right = run.x1;
            c.bottom = y;  // rows come in order
            c.pixels += run.Length();
            ++c.runCount;
        }
    const uint32_t count = static_cast<uint32_t>(comps.size());
    // Second sweep: group runs by component, keeping raster order within.
    uint32_t offset = 0;
    for (Component &c : set.components) {
        c.firstRun = offset;
        offset += c.runCount;
    }
    set.runs.resize(rows.runs.size());
    std::vector<uint32_t> fill(count);
    for (uint32_t k = 0; k < count; ++k) fill[k] = set.components[k].firstRun;
    for (int y = 0; y < rows.height; ++y)
        for (uint32_t r = rows.RowBegin(y), e = rows.RowEnd(y); r < e; ++r)
            set.runs[fill[labels[r]]++] = Run{y, rows.runs[r].x0, rows.runs[r].x1};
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
