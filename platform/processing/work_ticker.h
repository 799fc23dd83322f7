// work_ticker.h - how often long work reports its progress: counted in the
// work done (pixels read, lines judged, items sorted) rather than in the
// effect's own steps, since one step (an edge of a page of noise, one
// candidate hole) may read every pixel of the page, and a report per step
// could leave the caller waiting for long, and a stop unseen. Also the
// pace of the simpler passes: by bands of rows, by so many items.
#pragma once

#include <cstdint>

#include "effect_common.h"

namespace ks {

// Reports after each kUnitsPerReport units of work (a unit: about one pixel
// read), a few milliseconds apart on any page. A stage of the work runs
// from one percentage to the next; within it the percentage follows what
// the stage counts as done: the units themselves (Add), or whole steps
// (Step) with the units in between only bringing the next report nearer
// (Work). Once the caller has asked to stop, no report is made and every
// call says stop.
class WorkTicker {
public:
    static constexpr int64_t kUnitsPerReport = int64_t{1} << 22;

    // `unitsPerReport`: a finer pace for work whose unit is a larger step.
    explicit WorkTicker(const Progress &progress, int64_t unitsPerReport = kUnitsPerReport)
        : progress_(progress), unitsPerReport_(unitsPerReport) {}

    // The work from here on is a stage from fromPercent to toPercent, of
    // about `total` units or steps.
    void Stage(int fromPercent, int toPercent, int64_t total) {
        from_ = fromPercent;
        to_ = toPercent;
        total_ = total;
        done_ = 0;
    }
    // `units` more of the stage done; false when the work is to stop.
    bool Add(int64_t units) {
        done_ += units;
        return Work(units);
    }
    // `units` of work within a step of a stage counted in steps; false when
    // the work is to stop.
    bool Work(int64_t units) {
        pending_ += units;
        if (pending_ < unitsPerReport_) return !stopped_;
        return Report();
    }
    // One step of the stage done, reported at once; the units counted
    // towards the next report are kept. False when the work is to stop.
    bool Step() {
        ++done_;
        return Ask();
    }
    // Reports now; false when the work is to stop.
    bool Report() {
        pending_ = 0;
        return Ask();
    }
    bool Stopped() const { return stopped_; }

    // For work that reports on its own (a labelling): the caller's progress
    // and the percentage the stage has reached.
    const Progress &Raw() const { return progress_; }
    int Percent() const { return StagePercent(from_, to_, done_, total_); }

private:
    bool Ask() {
        if (!stopped_ && !progress_.Report(Percent())) stopped_ = true;
        return !stopped_;
    }

    const Progress &progress_;
    int64_t unitsPerReport_;
    int from_ = 0, to_ = 0;
    int64_t total_ = 0, done_ = 0, pending_ = 0;
    bool stopped_ = false;
};

// Rows between two progress calls of a pass over a page `width` wide: 512,
// fewer on wide pages (at most about a million runs each); and the
// percentage to report before row y of `height` in a pass that goes from
// `fromPercent` to `toPercent`.
int RowsPerReport(int width);
int BandPercent(int fromPercent, int toPercent, int y, int height);
// For loops over every component or mark of a page (tens of millions on a
// page of noise): true when the work may go on, asking `progress` at every
// kItemsPerReport-th item i (or every `itemsPerReport`-th, a power of two).
// The loops that only resolve the labels of a labelling, a few reads each,
// ask at every kLabelsPerReport-th label.
constexpr uint64_t kItemsPerReport = uint64_t{1} << 18;
constexpr uint64_t kLabelsPerReport = uint64_t{1} << 20;
inline bool ReportEvery(uint64_t i, const Progress &progress, int percent, uint64_t itemsPerReport = kItemsPerReport) {
    return (i & (itemsPerReport - 1)) != itemsPerReport - 1 || progress.Report(percent);
}

}  // namespace ks
