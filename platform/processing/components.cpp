// components.cpp - the public component functions, on the labelling engine
// of run_labels.h.
#include "components.h"

#include "run_labels.h"

namespace ks {

// Skips GroupInto, so no runs are copied into component order; the count comes from the same
// labelling as `labels`.
uint32_t LabelRuns(const RunRows &rows, Connectivity connectivity, std::vector<uint32_t> &labels) {
    RunLabels engine;
    engine.Label(rows, connectivity);
    engine.LabelsTo(labels);
    return engine.ComponentCount();
}

// One labelling feeds both outputs, so a number in `runLabels` indexes `set.components` directly.
ComponentSet FindComponents(const RunRows &rows, Connectivity connectivity, std::vector<uint32_t> *runLabels) {
    RunLabels engine;
    engine.Label(rows, connectivity);
    ComponentSet set;
    engine.GroupInto(set);
    if (runLabels) engine.LabelsTo(*runLabels);
    return set;
}

// Labels straight from the pixels, with no RunRows needed.
ComponentSet FindComponents(const BitView &page, Connectivity connectivity) {
    RunLabels engine;
    engine.Label(page, connectivity);
    ComponentSet set;
    engine.GroupInto(set);
    return set;
}

// One call can paint all runs although they are grouped by component, because with a single colour
// their order does not matter.
BitImage ComponentsToImage(const ComponentSet &set) {
    BitImage img(set.width, set.height);
    PaintRuns(img.View(), set.runs.data(), set.runs.size(), true);
    return img;
}

}  // namespace ks
