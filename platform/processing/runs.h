// runs.h - run-length rows of a 1-bit page.
//
// A run is a maximal horizontal stretch of black pixels of one row. RunRows
// holds every run of a page in raster order (top row first, left to right
// within a row) in one array, with the index of each row's first run, so
// its memory grows with the number of runs, never with the number of
// pixels. Connected components (components.h) and the effects are built on
// it.
//
// Extraction reads each byte of the page once. It has a scalar reference
// path and a word path (word_bits.h) that skips white and black words whole;
// both give identical RunRows. The word path is chosen by UseWordKernels(),
// or explicitly through the template.
#pragma once

#include <cstdint>
#include <vector>

#include "bit_image.h"
#include "effect_common.h"

namespace ks {

// Black pixels x0..x1 (both inclusive) of row y.
struct Run {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    int Length() const { return x1 - x0 + 1; }
    bool operator==(const Run &o) const { return y == o.y && x0 == o.x0 && x1 == o.x1; }
};

// A run within a known row (the row is implied by where it is stored).
struct RowRun {
    int x0 = 0;
    int x1 = 0;
    int Length() const { return x1 - x0 + 1; }
    bool operator==(const RowRun &o) const { return x0 == o.x0 && x1 == o.x1; }
};

struct RunRows {
    int width = 0;
    int height = 0;
    std::vector<RowRun> runs;          // raster order
    std::vector<uint32_t> rowStart;    // height + 1 entries; runs of row y: [rowStart[y], rowStart[y+1])

    uint32_t RowBegin(int y) const { return rowStart[static_cast<std::size_t>(y)]; }
    uint32_t RowEnd(int y) const { return rowStart[static_cast<std::size_t>(y) + 1]; }
    bool operator==(const RunRows &o) const {
        return width == o.width && height == o.height && runs == o.runs && rowStart == o.rowStart;
    }
};

// Starts `out` for a page of the view's size (no rows yet).
void BeginRunRows(const BitView &page, RunRows &out);
// Appends the runs of rows y0..y1-1, which must follow the rows already in
// `out` (y0 == rows so far). Lets callers report progress between bands.
// Uses the word path when UseWordKernels() is true. May throw std::bad_alloc.
void AppendRunRows(const BitView &page, int y0, int y1, RunRows &out);
// All rows at once.
RunRows ExtractRuns(const BitView &page);
// All rows, in bands, reporting percentages from `fromPercent` to
// `toPercent` between bands. Returns false (with `out` incomplete) when the
// progress callback says stop.
bool ExtractRuns(const BitView &page, const Progress &progress, int fromPercent, int toPercent,
                 RunRows &out);

// Number of runs in rows y0..y1-1 (word path; used to size RunRows::runs).
std::size_t CountRuns(const BitView &page, int y0, int y1);

// The two paths, for tests and benchmarks: they append the runs of one row.
void AppendRowRunsScalar(const uint8_t *row, int width, std::vector<RowRun> &out);
template <class Word>
void AppendRowRunsWord(const uint8_t *row, int width, std::vector<RowRun> &out);
extern template void AppendRowRunsWord<uint32_t>(const uint8_t *, int, std::vector<RowRun> &);
extern template void AppendRowRunsWord<uint64_t>(const uint8_t *, int, std::vector<RowRun> &);

// The row kernels under both: the runs of pixels from..to-1 of a row whose
// pixels are 0..width-1 (0 <= from < to <= width), written to `out`, which
// has room for (to - from) / 2 + 1 runs; returns how many. Pixels outside
// [from, to) count as white, so a run crossing either end is cut there.
// The word path reads only the bytes of pixels 0..width-1; it finds the
// ends of runs as the changes between neighbouring pixels, a word at a
// time, with one count of leading zeros per run end.
uint32_t RowRunsScalar(const uint8_t *row, int from, int to, RowRun *out);
template <class Word>
uint32_t RowRunsWord(const uint8_t *row, int width, int from, int to, RowRun *out);
extern template uint32_t RowRunsWord<uint32_t>(const uint8_t *, int, int, int, RowRun *);
extern template uint32_t RowRunsWord<uint64_t>(const uint8_t *, int, int, int, RowRun *);

// The commit step of effects that only turn black pixels white: asks the
// progress callback once more (kStopped, page untouched, when it says stop),
// then clears the pixels of `runs` that lie inside ctx.region (all when
// null) and, when ctx.changed is given, sets it to exactly the pixels that
// turned white. Equivalent to CommitResult with a copy of the page that has
// `runs` cleared, without the two passes over the whole page. Runs must lie
// inside the page and may overlap.
int CommitErasedRuns(const BitView &page, const std::vector<Run> &runs, const EffectContext &ctx);

// Paints runs into `page` (black or white); no bounds checks beyond the
// runs' own coordinates, which must lie inside the page.
void PaintRuns(const BitView &page, const Run *runs, std::size_t count, bool black);

}  // namespace ks
