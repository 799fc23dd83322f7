// components.h - connected components of black pixels, built from runs.
//
// How it works (run_labels.h): the page is read once, row by row, into
// run-length rows (runs.h), and each row's runs are joined at once to the
// runs of the row above that they touch: their columns overlap
// (4-connectivity), or overlap or meet at a corner (8-connectivity: one
// column apart). Components are numbered in the order of their first run:
// topmost first, leftmost first among those starting on the same row.
// Memory is a few words per run and per component, never per pixel; the
// working arrays are kept for the next call (ReleaseLabelBuffers in
// run_labels.h frees them). Effects that need only boxes and a number per
// run use RunLabels directly and skip grouping the runs.
//
// Who uses it: dot removal, hole-punch removal, and the later line, border
// and inverted-text effects. Typical use:
//     ks::ComponentSet cs = ks::FindComponents(view, ks::Connectivity::kEight);
//     for (std::size_t i = 0; i < cs.Size(); ++i) {
//         const ks::Component &c = cs.components[i];
//         if (c.Width() <= 3 && c.Height() <= 3) cs.Paint(view, i, false);
//     }
// All functions may throw std::bad_alloc; the effects turn it into -1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bit_image.h"
#include "runs.h"

namespace ks {

// Which neighbours join black pixels into one component: the four that
// share a side, or the eight that share a side or a corner.
enum class Connectivity { kFour, kEight };

struct Component {
    int left = 0, top = 0, right = 0, bottom = 0;  // bounding box, inclusive
    int64_t pixels = 0;                            // black pixels
    uint32_t firstRun = 0;                         // into ComponentSet::runs
    uint32_t runCount = 0;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    // Takes in the box, pixels and runs of `other`, a part of the same
    // component found apart (labels united while a page is labelled).
    void Absorb(const Component &other) {
        left = std::min(left, other.left);
        right = std::max(right, other.right);
        top = std::min(top, other.top);
        bottom = std::max(bottom, other.bottom);
        pixels += other.pixels;
        runCount += other.runCount;
    }
};

// The components of one page. `runs` holds the runs grouped by component:
// component i owns runs[firstRun .. firstRun + runCount), in raster order
// (top row first, left to right).
struct ComponentSet {
    int width = 0, height = 0;
    Connectivity connectivity = Connectivity::kEight;
    std::vector<Component> components;
    std::vector<Run> runs;

    std::size_t Size() const { return components.size(); }
    const Run *RunsOf(std::size_t i) const { return runs.data() + components[i].firstRun; }
    // Paints component i into `page` (same size as the set's page).
    void Paint(const BitView &page, std::size_t i, bool black) const {
        PaintRuns(page, RunsOf(i), components[i].runCount, black);
    }
};

// The components of the black pixels of `page`.
ComponentSet FindComponents(const BitView &page, Connectivity connectivity);
// The same from runs already extracted. When `runLabels` is given it receives
// the component number of each of rows.runs (as LabelRuns below), so a
// caller can go from a run found by position to its component.
ComponentSet FindComponents(const RunRows &rows, Connectivity connectivity,
                            std::vector<uint32_t> *runLabels = nullptr);

// Lower level, for effects that need only a label per run: labels[r] is the
// component number (0-based, in the order above) of rows.runs[r]. Returns the
// number of components.
uint32_t LabelRuns(const RunRows &rows, Connectivity connectivity, std::vector<uint32_t> &labels);

// An image of the set's size with every component painted black: equals the
// page the set was made from.
BitImage ComponentsToImage(const ComponentSet &set);

}  // namespace ks
