// smooth_kernels.h - the passes of the smoothing effect, shared by smooth.cpp
// (which orders them) and the two kernel files: smooth_reference.cpp (plain
// per-pixel loops over rows or columns) and smooth_word.cpp (word-at-a-time
// over rows, and over columns on the image as it lies, a word holding
// neighbouring columns). The rule itself is written
// down in smooth.h.
#pragma once

#include <vector>

#include "bit_image.h"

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

// Word pass over the rows of `image`, in place: finds every protrusion
// first (their box lines go to `boxes`, a scratch list), then changes the
// pixels, so the result equals ReferencePass with columns false. Word is
// uint32_t or uint64_t.
template <typename Word>
void WordRowPass(BitImage &image, const PassSetup &setup, const Mask *region, std::vector<BoxLine> &boxes);

extern template void WordRowPass<uint32_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &);
extern template void WordRowPass<uint64_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &);

// Word pass over the columns of `image`, in place, in the same two steps;
// equals ReferencePass with columns true. Box lines are then (column, first
// row, end row).
template <typename Word>
void WordColumnPass(BitImage &image, const PassSetup &setup, const Mask *region, std::vector<BoxLine> &boxes);

extern template void WordColumnPass<uint32_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &);
extern template void WordColumnPass<uint64_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &);

// Up to this length the column pass tests each start against the ends
// within reach; above it the test would cost more than it saves.
constexpr int kColumnEndFilterLength = 4;
// Up to this length the column pass examines the starts of a word all at
// once with word operations; above it, one by one down their columns.
constexpr int kColumnWordwiseLength = 4;

}  // namespace ks::smooth_detail
