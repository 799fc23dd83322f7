// perf_clock.h - time measured with the performance counter, for the
// preview's own timings (copy, effect, views, render, first paint) and for
// the measuring programs that read them: a reading is a raw count, and two
// readings make milliseconds.
#pragma once

#include <windows.h>

namespace ks {

constexpr double kMsPerSecond = 1000.0;

// The performance counter now, in its own units.
inline LONGLONG PerfCount() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Milliseconds from the reading `start` to the reading `end`.
inline double PerfMsBetween(LONGLONG start, LONGLONG end) {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    return kMsPerSecond * static_cast<double>(end - start) / static_cast<double>(freq.QuadPart);
}

// Milliseconds from the reading `start` to now.
inline double PerfMsSince(LONGLONG start) { return PerfMsBetween(start, PerfCount()); }

}  // namespace ks
