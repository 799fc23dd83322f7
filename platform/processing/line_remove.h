// line_remove.h - removal of straight ruled lines from 1-bit pages.
//
// The effect finds horizontal lines (removeType kLineHorizontal) or vertical
// lines (kLineVertical) and turns their pixels white, except where a
// character stroke crosses or touches them. docs/effects/lines.md tells the
// whole story with pictures; the rules, stated for horizontal lines
// (vertical lines are the same with rows and columns swapped):
//
//   Cross-sections. Every column of the page is cut into vertical runs of
//   black pixels. A line is a chain of such runs in consecutive columns,
//   its cross-sections, followed from left to right.
//   Start. A chain starts at any run not yet taken by another chain that is
//   at most maxLineWidth tall.
//   Following. In the next column the chain takes the run that overlaps its
//   window most: without kLineUseVariance the window is the rows of the
//   chain's first cross-section (a straight line may be rough, it may not
//   drift); with kLineUseVariance it is the rows of the last line
//   cross-section widened by `variance` on both sides, so a line that steps
//   by up to `variance` pixels from one column to the next is followed
//   however far it drifts in all. A run another chain has already taken as
//   a line cross-section is not taken again.
//   Kinds. The band is the rows of the chain's last line cross-section,
//   widened by the variance as above. A run that sticks out of the band by
//   wallHeight pixels or more (above or below) is a wall: a stroke crossing
//   or touching the line. One that sticks out by 2 to wallHeight - 1 is a
//   bump, attached when the ink just beyond the band's 1-px roughness lies
//   in a stretch of black along the line (up to 32 columns either way) in
//   which some column reaches wallHeight beyond the band: a stroke joining
//   the line at a shallow angle. Any other run at most maxLineWidth tall is
//   a line cross-section (and becomes the new band); a taller one is a
//   thick cross-section (roughness of the line).
//   Gaps. A column with no run in the window is a gap. Without kLineUseGap
//   the chain ends at its first gap; with it, at the first gap longer than
//   gapLength columns.
//   Judging. A chain spans from its first to its last line or thick
//   cross-section (trailing gaps and walls are not part of it). It is a
//   line when it spans at least minLineLength columns, it has no more thick
//   than line cross-sections (so it is at most maxLineWidth thick), and its
//   walls are at most maxWallPercent percent of its span. Anything else
//   stays whole.
//   Removal. A line's line and thick cross-sections become white, whole
//   (roughness included); of a bump, the band and its roughness. Its walls
//   and attached bumps stay, so the character crossing or joining it is not
//   cut (a stroke that only touches it keeps the line's row it ends on);
//   with kLineRemoveEntire the rows of the band are cleared in the walls
//   and attached bumps too (the crossings go, the strokes beside stay).
//
// Flags (LineRemoveParams::flags, the bits of tagLINEREMOVE):
//   kUnitThousandths (0x01)   minLineLength, wallHeight, gapLength and
//                             variance are thousandths of an inch, converted
//                             with the page's horizontal resolution
//                             (ThousandthsToPixels; 0 dpi counts as 300); a
//                             gap or variance of 0 stays 0. maxLineWidth
//                             and maxWallPercent never have a unit;
//   kMarkRegion/kMarkColors   (0x02/0x04) the caller wants ctx.changed; the
//                             effect fills it whenever it is given;
//   0x10                      means nothing to the effect;
//   kLineRemoveEntire (0x200) walls' crossings go too, as above;
//   kLineUseGap (0x400)       gaps up to gapLength are bridged;
//   kLineUseVariance (0x800)  the line may drift by `variance` per column.
#pragma once

#include "effect_common.h"
#include "effect_params.h"

namespace ks {

// Removes the lines of `page` (1 bit per pixel) inside ctx.region.
// Returns kDone, the CheckPage codes, kBadParams (minLineLength or
// wallHeight below 1, maxLineWidth outside 1..100, maxWallPercent outside
// 0..100, gapLength or variance below 0, checked whatever the flags say; a
// region not of the page's size), kStopped or kOutOfMemory (page unchanged in
// both). A removeType other than 1 or 2 counts as 1 (horizontal), as the
// dialog loads it. Lines are found on the whole page, so a line that only
// reaches into the region is judged by its full length; only pixels inside
// the region change.
int LineRemove(const PageRecord &page, const LineRemoveParams &params, const EffectContext &ctx);

// The rule the effect applies on a page of `dpi`, sizes in pixels after the
// units and the flags are resolved (gap and variance 0 when their flag is
// clear). For the dialog's text, tools and tests; assumes valid params.
struct LineRule {
    bool vertical;
    int minLength, maxWidth, wallHeight, maxWallPercent, gap, variance;
    bool useVariance, entire;
};
LineRule ResolveLineRule(const LineRemoveParams &params, int dpi);

constexpr int kLineMaxWidthLimit = kLineRemoveLimits.maxLineWidth.upper;

// Frees the run rows and erased runs kept for the next call (working_buffers.h).
void ReleaseLineBuffers();
bool LineBuffersHeld();  // whether a spare set is kept now

}  // namespace ks
