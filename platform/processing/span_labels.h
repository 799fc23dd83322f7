// span_labels.h - connected pieces of a set of row spans (RunRows), for the
// inverted-text judge's own shapes (the white of a component's box, its
// opened body, the bays of an area), which can hold as many spans as a
// page has runs.
//
// Lean where run_labels.h is general: one provisional label per span
// (joined across rows in a union-find, the smaller label the root), then
// the pieces numbered in the order of their first span and their boxes
// gathered in a last pass; about 8 bytes a span and 24 a piece. The progress is asked as the rows go by (InvertedProgress), so a
// page-sized shape can be stopped.
#pragma once

#include <cstdint>
#include <vector>

#include "components.h"
#include "inverted_progress.h"
#include "runs.h"

namespace ks {

class SpanLabels {
public:
    // Labels the spans of `rows` (borrowed only during the call). May throw
    // std::bad_alloc and InvertedStopRequested.
    void Label(const RunRows &rows, Connectivity connectivity, InvertedProgress &progress);

    uint32_t Count() const { return static_cast<uint32_t>(pieces_.size()); }
    // Piece number of span s (0-based, in the order of the pieces' first span).
    uint32_t LabelOf(uint32_t s) const { return label_[s]; }
    struct Piece {
        int left, top, right, bottom;  // box, inclusive
        int64_t pixels;
        int Width() const { return right - left + 1; }
        int Height() const { return bottom - top + 1; }
    };
    // Box and pixels of piece k.
    const Piece &Get(uint32_t k) const { return pieces_[k]; }
    // Frees the label forest, which only the labelling needs (a judge that
    // lets go of its arrays as it goes; the next Label makes it again).
    void ReleaseForest() { std::vector<uint32_t>().swap(parent_); }

private:
    std::vector<uint32_t> label_, parent_;
    std::vector<Piece> pieces_;
};

}  // namespace ks
