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
//   Band. Where the chain takes the rule to lie: first its first
//   cross-section; every 8 cross-sections that are not walls, their median
//   rows when they hold steady (each edge within a pixel). With
//   kLineUseVariance a line cross-section of the band's thickness lying up
//   to `variance` rows off it moves the band there.
//   Following. In the next column the chain takes the run that overlaps its
//   window most: the rows of its first cross-section without
//   kLineUseVariance (a straight line may be rough, it may not drift), the
//   band with it, and then, when no run overlaps the band, the nearest run
//   within `variance` rows. A run another chain holds as a line, thick or
//   bump cross-section is not taken again; walls are shared.
//   Kinds. A run that sticks out of the band by wallHeight pixels or more
//   (above or below) is a wall: a stroke crossing or touching the line; by
//   2 to wallHeight - 1 a bump; by at most 1 a line cross-section when it is
//   at most maxLineWidth tall, a thick one otherwise.
//   Gaps. A column with no run in the window is a gap. Without kLineUseGap
//   the chain ends at its first gap; with it, at the first gap longer than
//   gapLength columns; a gap between two walls ends it too.
//   Judging. A chain spans from its first to its last line, thick or bump
//   cross-section. It is a line when it spans at least minLineLength
//   columns, has no more thick than line cross-sections, and its walls and
//   bridged gaps are at most maxWallPercent percent of its span. One that
//   fails only the percentage is judged on its stretches: every stretch of
//   minLineLength columns within the percentage is a line.
//   Removal. Only the rule goes: in each cross-section of a line, the band
//   (measured again from the line's steady blocks, of the thickness most
//   have) and the rule's own roughness (a pixel on a side where more than a
//   tenth of its line cross-sections stick out, over the whole rule and
//   away from strokes alike, a step of the rule not counted; none on a
//   clean side). Ink beyond the roughness belongs to a
//   stroke and stays, at every wall height. Where a stroke crosses the
//   rule, the band under it stays too, the columns taken from where the
//   stroke meets the band above and below (so a slanted stroke stays
//   whole). Ink of a stroke touching the rule from one side that lies
//   along it (a foot, the bottom of a bowl, a stem along a vertical rule)
//   keeps as many rows of the band as a stroke is thick, less what lies
//   outside, the thickness measured from the line's walls (however little
//   of it lies outside when it is next to a letter standing on or crossing
//   the rule); where the
//   stroke enters the band (its ink reaching the wall height) it keeps its
//   width through the band, as deep as the ink along the rule beside it,
//   or for the rule's whole thickness with none beside it. With
//   kLineRemoveEntire the band goes under crossing and touching strokes
//   too. Only where the rule itself lies is anything taken: from its
//   first and last steady blocks outward while the page is black across
//   the band (a chain that runs on past the rule's end along letters
//   leaves them). On
//   a rough side, ink within the roughness that runs on from ink beyond
//   it is a letter's edge and stays; a stretch out on both sides at once
//   for 3 cross-sections or more is a mark lying on the rule and stays
//   whole.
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
// dialog loads it. Sizes beyond the page mean what the page's own size
// means. Lines are found on the whole page, so a line that only reaches
// into the region is judged by its full length; only pixels inside the
// region change.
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
