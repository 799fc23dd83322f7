// border_remove.h - removal of the dark bands a scanner leaves along the
// edges of 1-bit pages.
//
// Each chosen edge is treated on its own, line by line: the rows of the
// page for the left and right edges, its columns for the top and bottom.
// docs/effects/borders.md tells the whole story with pictures; the rules:
//
//   Reach. In each line the band is the black stretch that starts at the
//   edge and goes inward; white gaps of up to whiteNoiseLength pixels
//   (also right at the edge) do not end it, a longer one does. It never
//   reaches further in than borderPercent percent of the page's size
//   across that edge (its width for left and right), rounded down.
//   Pieces. Consecutive lines where the band is at least 1 pixel deep form
//   a piece of the edge. A piece shorter along the edge than four times
//   its usual depth (the depth that a quarter of its lines do not reach)
//   is not a border but content close to the edge (a letter, a heading,
//   a rule ending at the edge), and stays.
//   Inner edge. Along a piece the band's inner edge is followed once in
//   each direction, each pass starting from the usual depth of the first
//   16 lines at its own end (lines reaching the limit, under the band of
//   the edge across, left out). A line whose depth differs from the edge
//   followed so far by at most the variance (kBorderUseVariance; 0 without
//   it) moves the edge there. A line reaching deeper than that is content
//   touching the band (a photo, a heading, text): there the band ends at
//   the edge followed so far, and what lies beyond it stays. A shallower
//   line (a white notch: a speck longer than the white-noise length) leaves
//   the edge where it was; the band's pixels behind the notch go too when
//   they end within the variance of the edge and the speck is closed along
//   the edge (a line within 2 * (whiteNoiseLength + 1) of it is black
//   where the white gap ends; an open gap is the band's end). A line counts as content
//   only when both directions say so, and then the band ends at the nearer
//   of their two edges.
//   Steps. Lines that either pass takes for content are looked at together
//   (each pass may catch up with a step somewhere along it): where they
//   stand out of the edge followed by a height that their stretch along the
//   edge is at least four times (kBorderMinAspect), and they stop short of
//   the limit, they are a step of the band's inner edge, not content: the
//   stretch is followed on its own as a piece, both passes starting from
//   its usual depth. Otherwise the lines both passes take for content are
//   content, as above.
//   Corners. Where the band of an edge across lies over an edge's lines,
//   they read deeper than its band (to the limit where the band across is
//   solid). Those lines are read once more passing over the bands first
//   found across them, and the edge is judged again; the band of each line
//   read again is the deeper of its two readings, that of every other line
//   its second judgement (whose passes start from depths no longer taken
//   at a corner).
//   Joined. Last, whatever the rules above made of an edge, nothing goes
//   that is not joined to a band: reached from the page edge through
//   black, with white gaps of at most whiteNoiseLength pixels, without
//   leaving the pixels that go (border_join.h). A mark separated from the
//   band by a longer gap stays at any setting.
//   Removal. Everything between the page edge and the band's end becomes
//   white.
//
// Flags (BorderRemoveParams::flags, the bits of tagBORDERREMOVE):
//   kMarkRegion/kMarkColors   (0x02/0x04) the caller wants ctx.changed; the
//                             effect fills it whenever it is given;
//   0x10                      means nothing to the effect;
//   kBorderUseVariance (0x800) the inner edge may move by `variance` pixels
//                             from one line to the next.
// Edges (BorderRemoveParams::edges): kEdgeLeft 1, kEdgeRight 2, kEdgeTop 4,
// kEdgeBottom 8, any combination; other bits are ignored.
#pragma once

#include <vector>

#include "effect_common.h"
#include "effect_params.h"

namespace ks {

// Removes the borders of `page` (1 bit per pixel) inside ctx.region.
// Returns kDone, the CheckPage codes, kBadParams (borderPercent outside
// 1..100, whiteNoiseLength or variance outside 0..10, checked whatever the
// flags say; a region not of the page's size), kStopped or kOutOfMemory (page
// unchanged in both). Bands are found on the whole page and all edges are
// judged on the page as it came in; only pixels inside the region change.
// Progress comes every few million pixels read (work_ticker.h) and at
// the end of each edge.
int BorderRemove(const PageRecord &page, const BorderRemoveParams &params, const EffectContext &ctx);

// How deep the band that goes is in each line of one edge (0: none), lines
// counted from the top (left and right edges) or from the left (top and
// bottom); for tools, tests and the documentation. `edge` is one of the
// kEdge bits; params must be valid.
std::vector<int> BorderDepths(const BitView &page, const BorderRemoveParams &params, unsigned edge);

// A piece of an edge is a border only when it is at least this many times
// longer along the edge than its usual depth.
constexpr int kBorderMinAspect = 4;
// Steps are looked for inside steps this many times at most: each level
// reads its stretch again, so a band made of ever deeper steps (a pyramid a
// pixel higher every few lines) would cost the square of its length;
// deeper than this, what stands out stays as content.
constexpr int kBorderMaxStepLevels = 16;
// Each pass along a piece starts from the usual depth of this many lines at
// its own end.
constexpr int kBorderStartLines = 16;
// The band is joined beyond each line's reach (behind notches, along steps
// and at corners) in at most this many sweeps along the edges, both ways
// by turns; what a longer path would join stays.
constexpr int kBorderJoinSweeps = 6;

}  // namespace ks
