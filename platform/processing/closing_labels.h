// closing_labels.h - labelling of a page's black pixels in memory that does
// not grow with its content: each component is handed to a sink when it
// closes, with its statistics, and only what the sink keeps stays.
//
// How it works. Rows are labelled one at a time against the row above, as
// in run_labels.h: a run that touches no run above opens a new provisional
// label; one that touches runs above joins their components, uniting them
// when it touches two. The components that reach the row just labelled are
// the live state, each in a slot that is freed when it closes or unites
// with another (each run of the row takes its component's slot), so the
// state never holds more than the runs of two rows: a component whose last
// run lies on the row above and that no run of this row continues is
// closed. Closed components are handed to the sink row by row, with their
// box, pixel count, run count and order, and are then forgotten.
// Statistics are merged when two components unite, so nothing is gathered
// per label. Cost: one pass over the page, linear in its runs (the live
// components are a union-find with path halving, over two rows).
//
// Order. Every component has the number of the provisional label its first
// run opened (its topmost run, leftmost on that row): labels are opened in
// raster order, and when two components unite the one opened first keeps
// its number. So the orders sort the components as components.h numbers
// them (the order of their first runs), with gaps where labels merged; a
// sink that keeps some components and sorts them by order has them in the
// order RunLabels gives.
//
// Tags (optional). To act on the decisions in a second walk, every
// provisional label may keep 4 bytes (a LabelTable): when a component
// merges into another its label notes the other's, and when it closes the
// sink may give it a 31-bit tag (SetTag, then or later). ResolveTags turns
// the table into each label's component's tag in one pass, and a
// LabelledRowWalk (labelled_rows.h) then gives every run of the page the tag
// of its component. That is 4 bytes per label (at most one per run); there
// is nothing per component.
//
// Memory, for a page of width w and height h: at most 240 (w/2 + 2) bytes
// of live state and runs (1 MB for 600-dpi A3), 5 (h + 1) bytes of row
// notes (the labels opened before each row and whether it is white: where
// a second walk may start), and with tags 4 bytes per provisional label
// (in blocks of 256 KB), and the runs if asked (at most the budget). The
// buffers are reused by later calls on the same object (one object per
// thread).
//
// Usage:
//   struct Keep : ClosedComponentSink {
//       void Closed(const ClosedComponent *c, uint32_t n, int row) override { ... }
//   } sink;
//   ClosingLabels labels;
//   if (!labels.Label(page, Connectivity::kFour, sink, true, progress, 0, 50)) return kStopped;
//   ... labels.SetTag(order, tag) for the components kept ...
//   if (!labels.ResolveTags(progress, 50)) return kStopped;
//   LabelledRowWalk walk(labels, page);  // Components() are the tags
#pragma once

#include <cstdint>
#include <vector>

#include "bit_image.h"
#include "components.h"
#include "effect_common.h"
#include "label_table.h"
#include "runs.h"

namespace ks {

// A component as it closes. box.firstRun is 0 (its runs are not kept).
struct ClosedComponent {
    Component box;
    uint32_t order = 0;  // the provisional label of its first run (see above)
};

class ClosedComponentSink {
public:
    virtual ~ClosedComponentSink() = default;
    // The `count` components that closed when row `row` was labelled (no
    // run of it continues them), in no particular order; called only for
    // rows where some closed, and once more at the end with row = the
    // page's height (count may be 0) for those that reach the last row.
    // May throw std::bad_alloc, which leaves Label.
    virtual void Closed(const ClosedComponent *closed, uint32_t count, int row) = 0;
};

class ClosingLabels {
public:
    // The tag of a component no sink tagged.
    static constexpr uint32_t kNoTag = 0x7fffffffu;

    // Labels the black pixels of `page`, handing every component to
    // `sink` as it closes, reporting progress from `fromPercent` to
    // `toPercent` between bands of rows (RowsPerReport). With `keepTags`
    // the labels keep their links for SetTag and ResolveTags. Returns false
    // when `progress` says stop (nothing usable then). May throw
    // std::bad_alloc (a page of more than 2^31 labels included).
    // With tags, the runs and their labels are kept too while they take at
    // most `runBytes` (12 bytes a run): the walk then reads them instead
    // of the page, and may start at any row (a page of few runs, where
    // reading the page again would cost more than the memory).
    bool Label(const BitView &page, Connectivity connectivity, ClosedComponentSink &sink, bool keepTags,
               const Progress &progress = Progress{}, int fromPercent = 0, int toPercent = 0, std::size_t runBytes = 0);
    // Whether the runs were kept (see Label).
    bool RunsKept() const { return runsKept_; }

    // Gives the component whose order is `order` the tag `tag` (below
    // kNoTag): from the sink, or after Label and before ResolveTags.
    void SetTag(uint32_t order, uint32_t tag) { tags_[order] = kTagged | tag; }
    // Makes the table each label's component's tag (labels after Label
    // with tags kept); false when `progress` (asked every 2^20 labels) says
    // stop.
    bool ResolveTags(const Progress &progress = Progress{}, int percent = 0);

    // The least top row of the components that reach the row labelled
    // last (the page's height when none): every component that closes
    // later starts on it or below. For sinks that wait for the components
    // around one to close; costs a look at each of them.
    int OpenTop() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Connectivity GetConnectivity() const { return connectivity_; }
    uint32_t LabelCount() const { return opened_; }

private:
    friend class LabelledRowWalk;
    static constexpr uint32_t kTagged = 0x80000000u;  // a component's tag, not a link to another label
    // Labels row y's nc runs, noting each run's label in keptLabels when
    // not null, the slots united into others and those of the runs above
    // that no run touched.
    template <int Reach>
    void LabelRow(int y, uint32_t nc, uint32_t *keptLabels);
    // Keeps row y's runs within the budget: where their labels go, or null
    // once past it.
    uint32_t *KeepRow(int y, uint32_t nc, std::size_t mostKeptRuns);
    void CloseRow(int y, ClosedComponentSink &sink);

    int width_ = 0, height_ = 0;
    Connectivity connectivity_ = Connectivity::kEight;
    bool keepTags_ = false;
    uint32_t opened_ = 0;     // provisional labels opened so far
    uint32_t freeCount_ = 0;  // slots free for new labels
    std::vector<RowRun> runs_[2];
    std::vector<uint32_t> ids_[2];  // each run's live component
    int cur_ = 0;
    std::vector<uint32_t> parent_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> ended_, united_;  // of the row labelled last (see LabelRow)
    uint32_t endedCount_ = 0, unitedCount_ = 0;
    std::vector<ClosedComponent> live_, closed_;
    std::vector<uint32_t> openedBefore_;
    std::vector<uint8_t> whiteRow_;
    LabelTable tags_;
    bool runsKept_ = false;
    std::vector<RowRun> keptRuns_;
    std::vector<uint32_t> keptLabels_;  // each kept run's label, whose tag is its component's
    std::vector<uint32_t> rowStart_;    // kept runs of row y: [rowStart_[y], rowStart_[y + 1])
};

}  // namespace ks
