// labelled_rows.cpp - the second walk over a labelled page, and the window
// of its last rows.
#include "labelled_rows.h"

#include <algorithm>
#include <new>

#include "word_bits.h"

namespace ks {

// Runs kept for a page of another height are ignored, and the walk then reads the page itself. The
// label arrays are borrowed, not copied.
LabelledRowWalk::LabelledRowWalk(const RunLabels &labels, const BitView &page)
    : labels_(&labels),
      page_(page),
      keptRuns_(labels.HasRuns() && labels.Height() == page.height),
      finalOf_(labels.finalOf_),
      openedBefore_(labels.openedBefore_),
      whiteRow_(labels.whiteRow_),
      connectivity_(labels.GetConnectivity()),
      word_(UseWordKernels()) {
    MakeRoom();
}

// With finalOf_ null, Next() must look numbers up through tags_, both for kept runs and for runs
// read from the page.
LabelledRowWalk::LabelledRowWalk(const ClosingLabels &labels, const BitView &page)
    : labels_(nullptr),
      page_(page),
      keptRuns_(labels.RunsKept() && labels.Height() == page.height),
      finalOf_(nullptr),
      closing_(&labels),
      tags_(&labels.tags_),
      openedBefore_(labels.openedBefore_.data()),
      whiteRow_(labels.whiteRow_.data()),
      connectivity_(labels.GetConnectivity()),
      word_(UseWordKernels()) {
    MakeRoom();
}

void LabelledRowWalk::MakeRoom() {
    // Runs are at least one white pixel apart, so width 5 has at most 3 of them and gets room for
    // 4. The run readers in Next() are given no capacity, so this bound is what keeps their writes
    // inside the row.
    const std::size_t rowMax = static_cast<std::size_t>(page_.width > 0 ? page_.width : 0) / 2 + 2;
    for (int k = 0; k < 2; ++k) {
        runs_[k].resize(rowMax);
        comps_[k].resize(rowMax);
    }
}

bool LabelledRowWalk::MayStartAt(int y) const {
    if (y < 0 || y >= page_.height) return false;
    // Testing y == 0 first keeps whiteRow_ from being read at -1.
    return y == 0 || keptRuns_ || (openedBefore_ != nullptr && whiteRow_[y - 1]);
}

void LabelledRowWalk::StartAt(int y) {
    // The row above is white: no run of row y touches one, and the labels
    // opened so far are those opened before row y.
    y_ = y - 1;
    // Next() swaps the two slots, so this one becomes the row above; with no runs in it, every run
    // of row y takes a new label.
    count_[cur_] = 0;
    nextLabel_ = openedBefore_ != nullptr ? openedBefore_[y] : 0;
}

bool LabelledRowWalk::Next() {
    if (y_ + 1 >= page_.height) return false;
    ++y_;
    const int prev = cur_;
    cur_ = 1 - cur_;
    if (keptRuns_ && closing_ != nullptr) {
        const std::size_t row = static_cast<std::size_t>(y_);
        const uint32_t begin = closing_->rowStart_[row], n = closing_->rowStart_[row + 1] - begin;
        rowRuns_ = closing_->keptRuns_.data() + begin;
        count_[cur_] = n;
        uint32_t *comp = comps_[cur_].data();
        const uint32_t *label = closing_->keptLabels_.data() + begin;
        for (uint32_t j = 0; j < n; ++j) comp[j] = (*tags_)[label[j]];
        return true;
    }
    if (keptRuns_) {
        const uint32_t begin = labels_->RowBegin(y_), n = labels_->RowEnd(y_) - begin;
        // Points into the labelling's own array; only the numbers are copied into this object.
        rowRuns_ = labels_->Runs() + begin;
        count_[cur_] = n;
        uint32_t *comp = comps_[cur_].data();
        for (uint32_t j = 0; j < n; ++j) comp[j] = labels_->LabelOf(begin + j);
        return true;
    }
    const uint32_t np = y_ > 0 ? count_[prev] : 0;
    RowRun *cur = runs_[cur_].data();
    rowRuns_ = cur;
    const uint8_t *row = page_.Row(y_);
    const uint32_t nc = word_ ? RowRunsWord<NativeWord>(row, page_.width, 0, page_.width, cur)
                              : RowRunsScalar(row, 0, page_.width, cur);
    count_[cur_] = nc;
    // The same walk along the row above as the labelling's (run_labels.cpp),
    // so that a run opens a label exactly where it opened one there.
    const int reach = connectivity_ == Connectivity::kEight ? 1 : 0;
    const RowRun *above = runs_[prev].data();
    const uint32_t *aboveComp = comps_[prev].data();
    uint32_t *comp = comps_[cur_].data();
    // Runs of both rows go left to right, so i never moves back and a row costs one merge.
    uint32_t i = 0;
    for (uint32_t j = 0; j < nc; ++j) {
        const int x0 = cur[j].x0, x1 = cur[j].x1;
        while (i < np && above[i].x1 + reach < x0) ++i;
        // With eight-connectivity, a run 5..7 touches 2..4 above, since 4 + 1 is not below 5; with
        // reach 0 it does not.
        if (i < np && above[i].x0 <= x1 + reach) {
            // The first touching run is enough: this run joins all those it touches into one
            // component.
            comp[j] = aboveComp[i];
            uint32_t k = i + 1;
            while (k < np && above[k].x0 <= x1 + reach) ++k;
            // Stays on the last touching run, which may touch the next run too: 0..9 above touches
            // both 0..2 and 5..7.
            i = k - 1;
        } else {
            comp[j] = tags_ != nullptr ? (*tags_)[nextLabel_++] : finalOf_[nextLabel_++];
        }
    }
    return true;
}

// A depth of at least 1 keeps the modulo in Slot() from dividing by zero.
RowWindow::RowWindow(int depth)
    : depth_(std::max(1, depth)), runs_(static_cast<std::size_t>(depth_)), comps_(static_cast<std::size_t>(depth_)),
      count_(static_cast<std::size_t>(depth_), 0) {}

void RowWindow::Keep(int y, const RowRun *runs, const uint32_t *components, uint32_t count) {
    const std::size_t slot = Slot(y);
    // Room only grows, so count_, not the vector's size, says how many entries are valid.
    if (runs_[slot].size() < count) {
        runs_[slot].resize(count);
        comps_[slot].resize(count);
    }
    std::copy(runs, runs + count, runs_[slot].begin());
    std::copy(components, components + count, comps_[slot].begin());
    count_[slot] = count;
    // At depth 3, row 7 kept after 4 and 5 sets first_ to 7; otherwise Holds(5) would still be
    // true.
    if (y != last_ + 1) first_ = y;
    last_ = y;
}

// The binary search relies on run ends rising from left to right. For runs 2..4 and 8..9, x = 5
// gives 1 and x = 10 gives 2, which is Count(y): none reaches x.
uint32_t RowWindow::FirstReaching(int y, int x) const {
    const RowRun *b = Runs(y), *e = b + Count(y);
    return static_cast<uint32_t>(std::lower_bound(b, e, x, [](const RowRun &run, int v) { return run.x1 < v; }) - b);
}

RowWindow RowWindow::WholePage(const RunLabels &labels, const BitView &page) {
    // As deep as the page is high, so each row has its own slot and none is overwritten.
    RowWindow window(page.height);
    LabelledRowWalk walk(labels, page);
    while (walk.Next()) window.Keep(walk.Row(), walk.Runs(), walk.Components(), walk.Count());
    return window;
}

}  // namespace ks
