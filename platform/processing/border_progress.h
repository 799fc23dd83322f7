// border_progress.h - progress of border removal, counted in the work done
// (pixels read, lines judged) rather than in edges: an edge of a page of
// noise at 100 % reads every pixel of the page, so a report per edge could
// leave the caller waiting for long, and a stop unseen.
#pragma once

#include <cstdint>

#include "effect_common.h"

namespace ks::border {

// Reports after each kUnitsPerReport units of work (a unit: about one pixel
// read), a few milliseconds apart on any page. A stage of the work runs
// from one percentage to the next; within it the percentage follows the
// units done. Once the caller has asked to stop, every call says so.
class Ticker {
public:
    static constexpr int64_t kUnitsPerReport = int64_t{1} << 22;

    explicit Ticker(const Progress *progress) : progress_(progress) {}

    // The work from here on is a stage from fromPercent to toPercent, of
    // about `total` units.
    void Stage(int fromPercent, int toPercent, int64_t total) {
        from_ = fromPercent;
        to_ = toPercent;
        total_ = total;
        done_ = 0;
    }
    // `units` more done; false when the work is to stop.
    bool Add(int64_t units) {
        done_ += units;
        pending_ += units;
        if (pending_ < kUnitsPerReport) return !stopped_;
        return Report();
    }
    // Reports now; false when the work is to stop.
    bool Report() {
        pending_ = 0;
        if (!stopped_ && progress_ != nullptr && !progress_->Report(StagePercent(from_, to_, done_, total_)))
            stopped_ = true;
        return !stopped_;
    }
    bool Stopped() const { return stopped_; }

private:
    const Progress *progress_;
    int from_ = 0, to_ = 0;
    int64_t total_ = 0, done_ = 0, pending_ = 0;
    bool stopped_ = false;
};

}  // namespace ks::border
