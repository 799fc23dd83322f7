// run_labels.h - the labelling engine under components.h: the runs of a
// page and a component number for each, found in one pass over the page,
// in buffers that are kept from one call to the next.
//
// How it works. Row by row, the runs of the row are extracted (runs.h) and
// at once compared with the runs of the row above while both are still in
// the cache. A run that touches no run above gets a new provisional label;
// one that touches runs above takes the label of the first of them, and
// when it touches runs of two labels the two are united in a small
// union-find over labels (path halving; the smaller label becomes the
// root). Labels are made in raster order, so the root of each set is the
// label made at the component's first run. The boxes, pixel and run counts
// are gathered per provisional label on the way and merged into their
// roots once at the end, when the roots are numbered in label order: the
// component numbers are then those of components.h (order of the first
// run, topmost first, leftmost first on a row). The number of each run is
// looked up lazily (`LabelOf`), never stored for every run.
//
// Buffers. All arrays (runs, provisional labels, row starts, the label
// forest and statistics) live in one set of buffers that grows to the
// largest page seen and is then reused: the first call pays for fresh
// memory, later ones do not. The process keeps one spare set
// (kept_buffers.h); a RunLabels takes it when it is made and gives it back
// when it dies, so calls on other threads at the same time simply get a
// set of their own. ReleaseLabelBuffers frees the spare set.
//
// Edge bands. Effects that look only near the page edges (hole punches)
// label only the pixels inside bands along the edges, as if the page were
// white elsewhere. Components that reach the inner side of the bands may
// then be cut short; `MayBeCut` says which to distrust.
#pragma once

#include <cstdint>
#include <vector>

#include "bit_image.h"
#include "components.h"
#include "effect_common.h"
#include "kept_buffers.h"
#include "runs.h"
#include "work_ticker.h"

namespace ks {

// Depths (pixels) of bands along the four edges; 0 = no band on that edge.
struct EdgeBands {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class RunLabels {
public:
    RunLabels();
    ~RunLabels();
    RunLabels(const RunLabels &) = delete;
    RunLabels &operator=(const RunLabels &) = delete;

    // Extracts and labels the black pixels of `page`, reporting progress
    // from `fromPercent` to `toPercent` between bands of rows. With `bands`,
    // only pixels inside the bands count; when the bands cover the page (or
    // `bands` is null) all of it is labelled. Returns false (labels
    // unusable) when the progress callback says stop. May throw
    // std::bad_alloc.
    bool Label(const BitView &page, Connectivity connectivity, const Progress &progress = Progress{},
               int fromPercent = 0, int toPercent = 0, const EdgeBands *bands = nullptr);
    // Labels runs already extracted. `rows` is borrowed and must stay
    // unchanged while this object is used.
    void Label(const RunRows &rows, Connectivity connectivity);
    // Labels the whole of `page` as Label does, but keeps only the
    // components and the label numbering, never the runs: memory is the
    // label forest and statistics (a few words per provisional label: one
    // per run that touches no run above) and the components. Runs(),
    // RowBegin(), RowEnd(), RunCount() and LabelOf() are not available
    // afterwards (HasRuns() is false); a LabelledRowWalk over the same,
    // unchanged page gives every run with its component number instead.
    bool LabelComponents(const BitView &page, Connectivity connectivity, const Progress &progress = Progress{},
                         int fromPercent = 0, int toPercent = 0);
    bool HasRuns() const { return runs_ != nullptr || height_ == 0; }
    // Label when the page's runs and their labels take at most `runBytes`
    // (12 bytes a run), else LabelComponents: counts the runs once for
    // either.
    bool LabelWithin(const BitView &page, Connectivity connectivity, std::size_t runBytes,
                     const Progress &progress = Progress{}, int fromPercent = 0, int toPercent = 0);
    // Label, for a caller that counted the page's runs already (`runs`).
    bool LabelCounted(const BitView &page, Connectivity connectivity, uint64_t runs,
                      const Progress &progress = Progress{}, int fromPercent = 0, int toPercent = 0) {
        return LabelPage(page, connectivity, progress, fromPercent, toPercent, nullptr, runs);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    Connectivity GetConnectivity() const { return connectivity_; }
    uint32_t RunCount() const { return rowStart_[height_]; }
    const RowRun *Runs() const { return runs_; }
    uint32_t RowBegin(int y) const { return rowStart_[y]; }
    uint32_t RowEnd(int y) const { return rowStart_[y + 1]; }
    // Component number of run r (0-based, in the order of components.h).
    uint32_t LabelOf(uint32_t r) const { return finalOf_[prov_[r]]; }

    uint32_t ComponentCount() const { return static_cast<uint32_t>(components_->size()); }
    // Box, pixels and run count of component i; firstRun is 0 (runs are
    // not grouped here: see GroupInto).
    const Component &Get(uint32_t i) const { return (*components_)[i]; }
    // All of them, in component order (valid while this object lives and
    // labels nothing else).
    const std::vector<Component> &Components() const { return *components_; }

    // True when component i may be only part of a component of the whole
    // page: it comes within one pixel of the part left out of the bands.
    // Always false when the whole page was labelled.
    bool MayBeCut(const Component &c) const {
        return cut_ && c.right >= cutLeft_ && c.left <= cutRight_ && c.bottom >= cutTop_ && c.top <= cutBottom_;
    }

    // The component number of every run, in raster order.
    void LabelsTo(std::vector<uint32_t> &labels) const;
    // Fills `set` with the components and their runs grouped (components.h).
    void GroupInto(ComponentSet &set) const;

    struct Buffers;

private:
    friend class LabelledRowWalk;
    static constexpr uint64_t kRunsNotCounted = UINT64_MAX;
    bool LabelPage(const BitView &page, Connectivity connectivity, const Progress &progress, int fromPercent,
                   int toPercent, const EdgeBands *bands, uint64_t countedRuns);
    bool LabelComponentsCounted(const BitView &page, Connectivity connectivity, const Progress &progress,
                                int fromPercent, int toPercent, uint64_t countedRuns);
    void Start(int width, int height, Connectivity connectivity);
    // Numbers the components; false when `progress` (asked every so many
    // labels) says stop.
    bool Finish(const Progress &progress = Progress{}, int percent = 0);

    KeptBuffers<Buffers> buf_;
    int width_ = 0, height_ = 0;
    Connectivity connectivity_ = Connectivity::kEight;
    const RowRun *runs_ = nullptr;
    const uint32_t *rowStart_ = nullptr;
    const uint32_t *prov_ = nullptr;
    const uint32_t *finalOf_ = nullptr;
    const std::vector<Component> *components_ = nullptr;
    const uint32_t *openedBefore_ = nullptr;  // LabelComponents only: labels opened before each row
    const uint8_t *whiteRow_ = nullptr;       // and whether each row is white
    bool cut_ = false;
    int cutLeft_ = 0, cutRight_ = 0, cutTop_ = 0, cutBottom_ = 0;
};

// Counts the runs of `page` into `runs`, reporting `percent` between bands
// of rows; false when `progress` says stop.
bool CountRunsReporting(const BitView &page, const Progress &progress, int percent, uint64_t &runs);

// Frees the spare buffers kept for reuse (as much memory as the largest
// page labelled needed). The next call pays for fresh memory again.
void ReleaseLabelBuffers();
bool LabelBuffersHeld();  // whether the spare set is kept now

}  // namespace ks
