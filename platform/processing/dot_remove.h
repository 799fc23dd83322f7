// dot_remove.h - dot (speck) removal on 1-bit pages that knows text: specks
// go, the dots of i and j, periods, commas and the other small marks of text
// stay.
//
// A candidate is a connected component of black pixels (components.h)
// whose bounding box lies in the size range, both ends inclusive. A
// candidate is removed (made white) unless it plays a role on the page
// (mark_roles.h): a letter of a text line, the dot of an i or j or an
// accent, a period, comma, colon, middle dot, quote or hyphen, one of a row of
// dots (ellipsis, leader), or one of a field of alike dots (halftone), or
// unless it is a piece broken off a letter of a line (a letter part).
// The text lines come from the page itself (text_lines.h).
//
// Memory: the page is labelled as its components close (closing_labels.h),
// keeping the boxes of only the components the judging needs
// (dot_components.h) and a tag of 4 bytes per label, and its rows are read
// again (labelled_rows.h) where candidates that go, or that the runs
// around them decide, lie: from its runs, kept while they take at most
// kDotKeepEveryBudget, else from the page. The bound is in
// docs/reliability.md.
// docs/effects/dots.md tells the whole story.
//
// Flags (DotRemoveParams::flags, the bits of tagDOTREMOVE):
//   kUnitThousandths (0x01)  the four sizes are thousandths of an inch,
//                            converted with the page's horizontal resolution
//                            (ThousandthsToPixels; resolution 0 counts as
//                            300 dpi);
//   kMarkRegion/kMarkColors  (0x02/0x04) the caller wants ctx.changed; the
//                            effect fills ctx.changed whenever it is given;
//   0x10                     means nothing to the effect (passed through);
//   kDotUseSize (0x20)       the four sizes give the range; without it the
//                            effect uses its defaults, below, and the four
//                            sizes are only validated;
//   kDotUseDiagonals (0x1000) pixels touching at a corner belong to one
//                            component (8-connectivity), else 4.
//
// Defaults (kDotUseSize clear): on a text page (one whose letters of text
// lines outnumber its other components above the speck size at least
// twice) candidates go up to S x S pixels, S = 35 % of the page's x-height
// (7 px for body text at 300 dpi) but never less than D below, save those
// above D that fill less than five eighths of their box (slivers of a
// faded or broken stroke: a speck is a blob); on other
// pages (drawings, music, pages without text) up to D x D, D = 1/100 inch
// (3 px at 300 dpi). In both, a candidate that has black pixels within
// G = 1/50 inch (6 px at 300 dpi) of a component that is neither a
// candidate nor, on a text page, a letter of a line is kept: the dots of
// drawings and music sit near their lines. On a text page a component of
// glyph height (a short word, a letter outside the lines) does not guard a
// candidate that lies wholly above its top with its centre beside its
// columns, more than a tenth of the x-height (rounded up) from its pixels:
// a word carries its dots over its letters, not diagonally above them.
// Resolutions above 2400 dpi count as 2400 for D and G.
//
// With kDotUseSize the range alone picks the candidates and there is no
// guard; the roles still keep the marks of text.
#pragma once

#include <cstddef>

#include "effect_common.h"
#include "effect_params.h"

namespace ks {

// Removes the dots of `page` (1 bit per pixel) inside ctx.region.
// Returns kDone, kNoBitmap/kCompressed/kBadParams (CheckEffectInput: the
// page, and a region that is not of the page's size), kBadParams
// for sizes below 1 or a minimum above its maximum (checked whether or not
// kDotUseSize is set), kStopped (page unchanged) or kOutOfMemory (page
// unchanged). Components are found on the whole page, so a glyph that only
// reaches into the region is judged by its full size; only pixels inside
// the region change.
int DotRemove(const PageRecord &page, const DotRemoveParams &params, const EffectContext &ctx);

// How candidates are judged: by their roles on the page (the effect), or
// by size alone with the fixed defaults and their guard (the plain size
// recipe, for tests and for measuring against other programs).
enum class DotJudge { kTextAware, kSizeOnly };
int DotRemove(const PageRecord &page, const DotRemoveParams &params, const EffectContext &ctx, DotJudge judge);
// The same with the memory the page's runs, and apart from them its
// components, may take before the runs are read again from the page and
// only the components the judging needs are kept (kDotKeepEveryBudget by
// default; 0 does both from the start): every way gives the same pixels.
// For tests.
constexpr std::size_t kDotKeepEveryBudget = std::size_t{2} << 20;
int DotRemove(const PageRecord &page, const DotRemoveParams &params, const EffectContext &ctx, DotJudge judge,
              std::size_t keepEveryBytes);

// The size range and guard the effect will use on a page of `dpi`, after
// units and defaults are resolved; guard 0 = none. For the dialog's text
// and for tests. Assumes params passed validation.
struct DotRule {
    int minWidth, minHeight, maxWidth, maxHeight;
    int guard;
    bool defaults;  // kDotUseSize clear: the size near text applies too
};
DotRule ResolveDotRule(const DotRemoveParams &params, int dpi);
// The greatest speck size among text on a page whose x-height is `xHeight`.
int TextSpeckSize(const DotRule &rule, int xHeight);

// Default sizes in thousandths of an inch, the share of the x-height, and
// the resolution above which the defaults stop growing.
constexpr int kDefaultDotMaxThousandths = 10;
constexpr int kDefaultDotGuardThousandths = 20;
constexpr int kSpeckXHeightPercent = 35;
constexpr int kMaxDefaultsDpi = 2400;

}  // namespace ks
