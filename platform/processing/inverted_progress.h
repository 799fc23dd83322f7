// inverted_progress.h - progress and stop inside the inverted-text effect's
// judging: the work of one area can be as large as the page (one area may
// hold millions of holes), so the judge counts its steps and asks the
// progress callback every so many of them, not only between areas.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect_common.h"
#include "work_ticker.h"

namespace ks {

// Thrown out of the judging when the progress callback says stop; the
// effect turns it into kStopped with the page untouched.
struct InvertedStopRequested {};

class InvertedProgress {
public:
    // Without a callback (the tools' FindInvertedAreas) nothing is ever asked.
    explicit InvertedProgress(const Progress *progress = nullptr)
        : ticker_(progress != nullptr ? *progress : noCallback_, kUnitsPerReport) {}
    InvertedProgress(const InvertedProgress &) = delete;
    InvertedProgress &operator=(const InvertedProgress &) = delete;

    // The percentage reported while the current stage runs.
    void SetPercent(int percent) { ticker_.Stage(percent, percent, 0); }

    // Counts `units` steps of work (a run, a span, a letter, a grid cell);
    // every kUnitsPerReport of them the callback is asked. Throws
    // InvertedStopRequested when it says stop.
    void Tick(uint64_t units = 1) {
        if (!ticker_.Work(static_cast<int64_t>(units))) throw InvertedStopRequested{};
    }

private:
    // About a millisecond of work on a current processor: far below the
    // 100 ms a user waits for Stop, and few enough calls not to cost time.
    static constexpr int64_t kUnitsPerReport = int64_t{1} << 16;
    const Progress noCallback_;  // before ticker_, which may refer to it
    WorkTicker ticker_;
};

// Makes `v` n copies of `value`, a slice at a time with a tick between
// slices: an array of a page's runs or holes (tens of millions on a page of
// noise) takes longer to write the first time than a user waits for Stop.
template <class T>
void FillTicking(std::vector<T> &v, std::size_t n, T value, InvertedProgress &progress) {
    constexpr std::size_t kSlice = std::size_t{1} << 16;
    v.clear();
    v.reserve(n);
    for (std::size_t done = 0; done < n; done += kSlice) {
        v.resize(std::min(n, done + kSlice), value);
        progress.Tick(kSlice);
    }
}

}  // namespace ks
