// labelled_rows.h - the runs of a page with their component numbers, row by
// row, for effects that labelled the page without keeping its runs
// (RunLabels::LabelComponents), or with their components' tags
// (ClosingLabels with tags), and a window of the last rows read.
//
// How it works. When the labelling kept its runs (RunLabels::Label), the
// walk reads them and their numbers, and may start at any row. Otherwise
// it reads the page again, row by row, into runs
// (runs.h) and gives each run its component number without a label forest:
// a run that touches a run of the row above belongs to that run's
// component; one that touches none opened a provisional label of its own
// in the labelling, in the same order, so it takes the next provisional
// label's component (or, after ClosingLabels, that label's tag). Both passes test touching the same way, so the
// numbers are those of the labelling.
//
// Memory: two rows of runs and numbers (16 bytes per run of the widest
// row) for the walk; the window holds its rows' runs and numbers (12
// bytes per run), each row's room grown to the most runs it has held.
#pragma once

#include <cstdint>
#include <vector>

#include "bit_image.h"
#include "closing_labels.h"
#include "run_labels.h"
#include "runs.h"

namespace ks {

class LabelledRowWalk {
public:
    // `labels` labelled `page` (either way); both must stay unchanged while
    // this object is used.
    LabelledRowWalk(const RunLabels &labels, const BitView &page);
    // `labels` labelled `page` with tags kept and resolved
    // (ClosingLabels::ResolveTags): Components() are then the tags.
    LabelledRowWalk(const ClosingLabels &labels, const BitView &page);
    // Reads the next row; false after the last one.
    bool Next();
    // Whether the walk may go on from row y without reading the rows
    // above: the labelling kept its runs (any row), or y is the first row,
    // or the row above it is white and the page was labelled by
    // LabelComponents (which notes both).
    bool MayStartAt(int y) const;
    // Goes on from row y (MayStartAt(y)): the next Next() reads row y.
    void StartAt(int y);
    int Row() const { return y_; }
    uint32_t Count() const { return count_[cur_]; }
    const RowRun *Runs() const { return rowRuns_; }
    const uint32_t *Components() const { return comps_[cur_].data(); }

private:
    void MakeRoom();  // the two rows of runs and numbers

    const RunLabels *labels_;
    const BitView page_;
    const bool keptRuns_;  // the labelling kept its runs: read them, not the page
    const RowRun *rowRuns_ = nullptr;
    const uint32_t *finalOf_;
    const ClosingLabels *closing_ = nullptr;
    const LabelTable *tags_ = nullptr;  // instead of finalOf_, after ClosingLabels
    const uint32_t *openedBefore_;
    const uint8_t *whiteRow_;
    Connectivity connectivity_;
    bool word_;
    int y_ = -1;
    int cur_ = 0;
    uint32_t nextLabel_ = 0;
    std::vector<RowRun> runs_[2];
    std::vector<uint32_t> comps_[2];
    uint32_t count_[2] = {0, 0};
};

// The last `depth` rows given to it, for queries around a mark.
class RowWindow {
public:
    explicit RowWindow(int depth);
    // Keeps row y, dropping the oldest. When y does not follow the last
    // row kept, the rows kept so far are dropped: the window starts again.
    void Keep(int y, const RowRun *runs, const uint32_t *components, uint32_t count);
    // Whether row y is held now (rows not held count as white).
    bool Holds(int y) const { return y <= last_ && y > last_ - depth_ && y >= first_; }
    int Last() const { return last_; }
    // Row y, which must be held: its runs, left to right, and their numbers.
    uint32_t Count(int y) const { return count_[Slot(y)]; }
    const RowRun *Runs(int y) const { return runs_[Slot(y)].data(); }
    const uint32_t *Components(int y) const { return comps_[Slot(y)].data(); }
    // Index of the first run of row y that ends at or right of x.
    uint32_t FirstReaching(int y, int x) const;

    // The whole page in one window, for tools and tests.
    static RowWindow WholePage(const RunLabels &labels, const BitView &page);

private:
    std::size_t Slot(int y) const { return static_cast<std::size_t>(y % depth_); }

    int depth_;
    int first_ = 0, last_ = -1;
    std::vector<std::vector<RowRun>> runs_;
    std::vector<std::vector<uint32_t>> comps_;
    std::vector<uint32_t> count_;
};

}  // namespace ks
