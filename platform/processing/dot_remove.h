// dot_remove.h - dot (speck) removal on 1-bit pages.
//
// A dot is a connected component of black pixels (components.h) whose
// bounding box is at least minWidth x minHeight and at most
// maxWidth x maxHeight, both ends inclusive. Dots become white; every other
// pixel is left as it was. docs/effects/dots.md tells the whole story.
//
// Flags (DotRemoveParams::flags, the bits of tagDOTREMOVE):
//   kUnitThousandths (0x01)  the four sizes are thousandths of an inch,
//                            converted with the page's horizontal resolution
//                            (ThousandthsToPixels; resolution 0 counts as
//                            300 dpi);
//   kMarkRegion/kMarkColors  (0x02/0x04) the caller wants ctx.changed; the
//                            effect fills ctx.changed whenever it is given;
//   0x10                     means nothing to the effect (passed through);
//   kDotUseSize (0x20)       the four sizes apply; without it the effect
//                            uses its defaults, below, and the four sizes
//                            are only validated;
//   kDotUseDiagonals (0x1000) pixels touching at a corner belong to one
//                            component (8-connectivity), else 4.
//
// Defaults (kDotUseSize clear): dots of 1 x 1 up to D x D pixels, D = 1/100
// inch at the page's resolution (3 px at 300 dpi, 6 at 600), and a guard:
// a dot that has black pixels of a larger component (one not itself a dot)
// within G = 1/50 inch (6 px at 300 dpi) in any direction is kept, because
// that is where the dots of i and j, periods, commas and the parts of small
// print sit. With kDotUseSize the size range alone decides.
#pragma once

#include "effect_common.h"
#include "effect_params.h"

namespace ks {

// Removes the dots of `page` (1 bit per pixel) inside ctx.region.
// Returns kDone, kNoBitmap/kCompressed/kBadParams (CheckPage), kBadParams
// for sizes below 1 or a minimum above its maximum (checked whether or not
// kDotUseSize is set), kStopped (page unchanged) or kOutOfMemory (page
// unchanged). Components are found on the whole page, so a glyph that only
// reaches into the region is judged by its full size; only pixels inside
// the region change.
int DotRemove(const PageRecord &page, const DotRemoveParams &params, const EffectContext &ctx);

// The size range and guard the effect will use on a page of `dpi`, after
// units and defaults are resolved; guard 0 = none. For the dialog's text
// and for tests. Assumes params passed validation.
struct DotRule {
    int minWidth, minHeight, maxWidth, maxHeight;
    int guard;
};
DotRule ResolveDotRule(const DotRemoveParams &params, int dpi);

// Default sizes in thousandths of an inch.
constexpr int kDefaultDotMaxThousandths = 10;
constexpr int kDefaultDotGuardThousandths = 20;

}  // namespace ks
