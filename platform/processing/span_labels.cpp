// span_labels.cpp - union-find over the spans of consecutive rows, then
// numbering and boxes.
#include "span_labels.h"

#include <algorithm>

#include "label_roots.h"

namespace ks {
namespace {

// The spans of `rows` that touch no span of the row above within `reach`.
std::size_t CountOpenings(const RunRows &rows, int reach, InvertedProgress &progress) {
    const RowRun *spans = rows.runs.data();
    std::size_t openings = 0;
    for (int y = 0; y < rows.height; ++y) {
        const uint32_t begin = rows.RowBegin(y), end = rows.RowEnd(y);
        uint32_t i = y > 0 ? rows.RowBegin(y - 1) : begin;
        for (uint32_t s = begin; s < end; ++s) {
            while (i < begin && spans[i].x1 + reach < spans[s].x0) ++i;
            if (i >= begin || spans[i].x0 > spans[s].x1 + reach) ++openings;
        }
        progress.Tick(end - begin + 1);
    }
    return openings;
}

}  // namespace

void SpanLabels::Label(const RunRows &rows, Connectivity connectivity, InvertedProgress &progress) {
    const int reach = connectivity == Connectivity::kEight ? 1 : 0;
    const uint32_t total = rows.rowStart.empty() ? 0 : rows.rowStart.back();
    FillTicking(label_, total, 0u, progress);
    // A label for each span that touches no span of the row above: counted
    // first and reserved once, so that a labelling of tens of millions of
    // spans never stops to copy its labels (and their fresh memory is
    // touched as the rows go by).
    parent_.clear();
    parent_.reserve(CountOpenings(rows, reach, progress));
    const RowRun *spans = rows.runs.data();
    for (int y = 0; y < rows.height; ++y) {
        const uint32_t begin = rows.RowBegin(y), end = rows.RowEnd(y);
        const uint32_t prevBegin = y > 0 ? rows.RowBegin(y - 1) : begin;
        uint32_t i = prevBegin;
        for (uint32_t s = begin; s < end; ++s) {
            const int x0 = spans[s].x0, x1 = spans[s].x1;
            while (i < begin && spans[i].x1 + reach < x0) ++i;
            uint32_t label;
            if (i < begin && spans[i].x0 <= x1 + reach) {
                label = FindRoot(parent_, label_[i]);
                uint32_t k = i + 1;
                for (; k < begin && spans[k].x0 <= x1 + reach; ++k) {
                    const uint32_t other = FindRoot(parent_, label_[k]);
                    if (other == label) continue;
                    const uint32_t lo = std::min(other, label), hi = std::max(other, label);
                    parent_[hi] = lo;
                    label = lo;
                }
                i = k - 1;  // the last span above may reach the next span too
            } else {
                label = static_cast<uint32_t>(parent_.size());
                parent_.push_back(label);
            }
            label_[s] = label;
        }
        progress.Tick(end - begin + 1);
    }
    // Number the roots in label order (the order of their first span) and
    // point every label at its root's number.
    // In place: first every label points at its root (a parent is always a
    // smaller label, so its own root is known by then), then the roots,
    // in order, take their numbers and the others their root's.
    const uint32_t n = static_cast<uint32_t>(parent_.size());
    for (uint32_t l = 0; l < n; ++l) {
        parent_[l] = parent_[parent_[l]];
        progress.Tick();
    }
    uint32_t count = 0;
    for (uint32_t l = 0; l < n; ++l) {
        const uint32_t root = parent_[l];
        parent_[l] = root == l ? count++ : parent_[root];
        progress.Tick();
    }
    const std::vector<uint32_t> &final = parent_;
    progress.Tick(n);
    // In raster order the pieces first appear in the order of their
    // numbers, so each is added when its first span comes (and memory is
    // touched as the rows go by, not all at once).
    pieces_.clear();
    pieces_.reserve(count);
    for (int y = 0; y < rows.height; ++y) {
        for (uint32_t s = rows.RowBegin(y), e = rows.RowEnd(y); s < e; ++s) {
            const uint32_t k = final[label_[s]];
            label_[s] = k;
            const int64_t length = spans[s].x1 - spans[s].x0 + 1;
            if (k == pieces_.size()) {
                pieces_.push_back(Piece{spans[s].x0, y, spans[s].x1, y, length});
                continue;
            }
            Piece &p = pieces_[k];
            p.left = std::min(p.left, spans[s].x0);
            p.right = std::max(p.right, spans[s].x1);
            p.bottom = y;
            p.pixels += length;
        }
        progress.Tick(rows.RowEnd(y) - rows.RowBegin(y) + 1);
    }
}

}  // namespace ks
