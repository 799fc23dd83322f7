// square_opening.h - the opening of a set of row spans by a square: what
// remains of a shape when everything thinner than the square is taken away
// (strokes, thin joins, narrow spurs), the thick parts kept exactly as they
// were. The inverted-text effect uses it to tell a block's solid body from
// the thin strokes of text that merely touch it.
//
// Works on RunRows (runs.h) in the shape's own coordinates, never on
// pixels: erosion and dilation by a side-long segment are done across rows
// by doubling (a window of 2k rows is two windows of k rows), so the cost
// is the number of spans times log2(side).
#pragma once

#include <cstdint>
#include <functional>

#include "runs.h"

namespace ks {

// Appends the union of two sorted lists of disjoint spans of one row to
// `out`, as sorted disjoint spans (touching spans joined).
void UniteSpans(const RowRun *a, const RowRun *aEnd, const RowRun *b, const RowRun *bEnd, std::vector<RowRun> &out);

// Replaces `shape` by its opening with a side x side square (side >= 1):
// the union of all side x side squares that lie wholly inside it. `scratch`
// is working memory kept by the caller between calls. May throw
// std::bad_alloc.
// `work`, when given, is told of the spans gone through, a row at a time
// (for progress; it may throw to stop).
void OpenBySquare(RunRows &shape, int side, RunRows &scratch,
                  const std::function<void(uint64_t)> &work = std::function<void(uint64_t)>());

}  // namespace ks
