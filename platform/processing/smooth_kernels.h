// smooth_kernels.h - the passes of the smoothing effect, shared by smooth.cpp
// (which orders them) and the two kernel files: smooth_reference.cpp (plain
// per-pixel loops over rows or columns) and smooth_word.cpp (word-at-a-time
// over rows, and over columns on the image as it lies, a word holding
// neighbouring columns). The rule itself is written
// down in smooth.h.
#pragma once

#include <cstdint>
#include <vector>

#include "bit_image.h"
#include "effect_common.h"

namespace ks::smooth_detail {

// One pass: the colour it treats, and the side the protrusions stick out to.
struct PassSetup {
    int length = 2;       // greatest run length n
    int depth = 2;        // greatest box depth in lines, length / 2 + 1
    bool black = true;    // c: black (bumps) or white (nicks)
    int outward = -1;     // -1: protrusions toward lower line numbers (up/left), +1: higher
};

// How far the body must reach beyond a run of n pixels on either side: at
// least 2, and half the run for longer ones, so that the flattening top of a
// round stroke (whose next line is only a little longer) is not taken for a
// bump on a straight edge.
inline int BodyMargin(int n) { return n < 4 ? 2 : (n + 1) / 2; }

// Reference pass over rows (columns false) or columns (true) of `in`, writing
// the result into `out` (a copy of `in` on entry, same size); only pixels in
// `region` (null: all; same size as `in`) change.
void ReferencePass(const BitImage &in, bool columns, const PassSetup &setup, const Mask *region, BitImage &out);

// One line of a protrusion's box: pixels [a, b) of line y.
struct BoxLine {
    int y, a, b;
};

// The progress of one pass, a stage from `fromPercent` to `toPercent` of
// the effect's: a report every kLinesPerReport lines of the scan, so that a
// stop is seen within a small share of a pass (one pass over a 600-dpi A3
// page takes about a quarter of a second).
class PassProgress {
public:
    static constexpr int kLinesPerReport = 256;
    PassProgress(const Progress &progress, int fromPercent, int toPercent, int lines)
        : progress_(progress), from_(fromPercent), to_(toPercent), lines_(lines) {}
    // Line `y` has been scanned; false when the caller says stop.
    bool Line(int y) const {
        if ((y + 1) % kLinesPerReport != 0) return true;
        return progress_.Report(StagePercent(from_, to_, y + 1, lines_));
    }

private:
    const Progress &progress_;
    int from_, to_, lines_;
};

// How a pass finds the marks of a line (its start and end tests): a word
// at a time, 128-bit blocks (SSE2; plain words where the build has none),
// or 256-bit blocks (AVX2; 128-bit blocks where this build or processor has
// none, see WideBlocksAvailable). The result is the same every way.
enum class LineScan { kWords, kBlocks, kWideBlocks };

// Whether kWideBlocks runs 256-bit blocks here: x86-64 builds outside
// Windows, on a processor with AVX2 (asked at run time).
bool WideBlocksAvailable();

// Word pass over the rows of `image`, in place: finds the protrusions
// (their box lines go to `boxes`, a scratch list) and changes the pixels of
// each box once no later line's scan reads the lines it changes, so the
// result equals ReferencePass with columns false, and the boxes kept at
// once are those of a band of lines. Word is uint32_t or uint64_t.
// scan: how the marks of each line are found. Returns false, with the
// image part smoothed, when `progress` said stop.
template <typename Word>
bool WordRowPass(BitImage &image, const PassSetup &setup, const Mask *region, std::vector<BoxLine> &boxes,
                 LineScan scan, const PassProgress &progress);

extern template bool WordRowPass<uint32_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &, LineScan,
                                           const PassProgress &);
extern template bool WordRowPass<uint64_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &, LineScan,
                                           const PassProgress &);

// Word pass over the columns of `image`, in place, in the same way; equals
// ReferencePass with columns true. Box lines are then (column, first row,
// end row).
template <typename Word>
bool WordColumnPass(BitImage &image, const PassSetup &setup, const Mask *region, std::vector<BoxLine> &boxes,
                    LineScan scan, const PassProgress &progress);

extern template bool WordColumnPass<uint32_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &, LineScan,
                                              const PassProgress &);
extern template bool WordColumnPass<uint64_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &, LineScan,
                                              const PassProgress &);

// Up to this length the column pass tests each start against the ends
// within reach; above it the test would cost more than it saves.
constexpr int kColumnEndFilterLength = 16;
// Up to this length the column pass examines the starts of a word all at
// once with word operations; above it, one by one down their columns.
constexpr int kColumnWordwiseLength = 4;

}  // namespace ks::smooth_detail
