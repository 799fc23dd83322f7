// hole_punch.h - removal of punched holes along the edges of 1-bit pages.
//
// A punched hole scans as a dark, roughly round blob (solid, or a ring or
// part of one where only the hole's rim shadow is dark, or cut by the page
// edge) in a band along one edge, lined up with the other holes of that
// edge. The effect finds such blobs and turns their pixels white; it never
// adds black. docs/effects/holes.md has the full account and the figures.
//
// How a hole is recognised (hole_punch.cpp):
//   1. components of black pixels (8-connectivity) in the band of an edge
//      (1 inch deep, or twice the greatest hole size when that is more) are
//      gathered into clusters: pieces whose boxes come within 1/8 of the
//      greatest hole size of each other, so a broken ring is one candidate;
//   2. a circle is fitted to the outline of each cluster (least squares);
//      the cluster is a hole when the circle fits the outline closely, the
//      outline goes round enough of it (the page edge counts as outline),
//      the hole's width and height (the larger of the cluster's box and the
//      circle's diameter) lie in the size range, and the middle of the
//      circle is either mostly black (a solid hole) or mostly white (a
//      ring): a circled digit or a word has neither; and the surround (from
//      1.25 to 1.75 radii) is clear paper, as the margin round a hole is;
//   3. the holes of one edge must line up: the largest group whose centres
//      lie at the same distance from the edge (within a third of a hole's
//      size) with diameters within a third of each other and not
//      overlapping along the edge. When the group's size is within the count
//      range its holes become white, together with any small piece lying
//      wholly inside one of them; otherwise that edge is left alone.
//
// Only the bands of the edges searched are labelled (deep enough that every
// component that could be part of a hole is found whole); with
// SetUseWordKernels(false) the whole page is, and the circle test counts
// pixel by pixel: the reference that the fast paths must match exactly.
// The labelling hands each component over as it closes and only those that
// may be a piece of a hole are kept (closing_labels.h), so memory follows
// the pieces, not the page's runs: a cluster's pixels are read from the
// page in its box, and the components that go with the holes are found by
// a second labelling (docs/reliability.md, "Memory bounds").
//
// Flags (HolePunchParams::flags, the bits of tagHOLEPUNCH):
//   kUnitThousandths (0x01)    sizes in thousandths of an inch, converted with
//                              the page's horizontal resolution (0 = 300 dpi);
//   kMarkRegion/kMarkColors    the caller wants ctx.changed (filled whenever
//                              it is given);
//   0x10                       means nothing to the effect;
//   kHoleCustomSize (0x20)     the four sizes apply, else 0.2 to 0.45 inch;
//   kHoleCustomCount (0x40)    the count range applies, else 2 to 4;
//   kHoleCustomLocation (0x80) only the edge of `location` (HoleLocation:
//                              1 left, 2 right, 3 top, 4 bottom), else all.
#pragma once

#include <vector>

#include "effect_common.h"
#include "effect_params.h"

namespace ks {

// Removes punched holes from `page` (1 bit per pixel) inside ctx.region.
// Returns kDone, the CheckPage codes, kBadParams (sizes below 1, a minimum
// above its maximum, counts outside 2..10 or minimum above maximum, a
// location outside 1..4: all checked whether or not the custom bits are set,
// as the dialog checks its record), kStopped or kOutOfMemory (page unchanged
// in both). Holes are found on the whole page; only pixels inside the region
// change.
int HolePunchRemove(const PageRecord &page, const HolePunchParams &params, const EffectContext &ctx);

// Frees the buffers hole removal keeps between calls (working_buffers.h),
// and whether it keeps them now.
void ReleaseHoleBuffers();
bool HoleBuffersHeld();

// One hole found, for tests, tools and the documentation.
struct HoleFound {
    HoleLocation edge;
    double cx, cy, radius;  // fitted circle, pixels
    int left, top, right, bottom;  // box of the pixels removed
};

// Finds the holes HolePunchRemove would remove, without changing anything.
// Returns kDone or an error code as above; `out` receives the holes.
int FindHolePunches(const PageRecord &page, const HolePunchParams &params, std::vector<HoleFound> &out);

// A part of the circle test, open to tests: the share of black among the
// page pixels whose centres lie from `from` * r to `to` * r (both
// inclusive) from (cx, cy), or -1 when no such pixel is on the page. With
// `spans` whole stretches of a row are counted at once; without, pixel by
// pixel (the reference). Both give the same value, to the last bit.
namespace hole_detail {
double RingBlackShare(const BitView &page, double cx, double cy, double r, double from, double to, bool spans);
// The 5-degree sector (0..71, counted from -180 degrees) of the direction
// (dx, dy): fast, from a short series with the exact angle only for
// directions within a hair of a sector's edge, or always from atan2 (the
// reference). Both give the same sector.
constexpr int kSectorCount = 72;
int SectorOf(double dx, double dy, bool fast);
}  // namespace hole_detail

// Defaults, thousandths of an inch.
constexpr int kDefaultHoleMinThousandths = 200;
constexpr int kDefaultHoleMaxThousandths = 450;
constexpr int kDefaultHoleMinCount = 2;
constexpr int kDefaultHoleMaxCount = 4;
constexpr int kHoleBandThousandths = 1000;

}  // namespace ks
