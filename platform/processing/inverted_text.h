// inverted_text.h - white-on-black text turned into black-on-white text on
// 1-bit pages.
//
// The effect finds areas of inverted text and inverts every pixel of them,
// so that the black background becomes paper and the white letters become
// ink. docs/effects/inverted.md tells the whole story with pictures; the
// rules:
//
//   Component. A connected component of black pixels (8-connected)
//   together with everything it encloses: its holes, the white regions
//   (4-connected) it surrounds on all sides, with whatever lies inside them
//   (the counters of the white letters, which are black).
//   Body and areas. The component with its holes filled, opened with a
//   square of kBlockCoreThousandths (what is thinner than the square falls
//   away: strokes of text touching the block from outside, thin rules and
//   joins), is the block's body. When the body is the whole component, the
//   component is the one area. Otherwise each piece of the body is an area,
//   in a box narrowed past thin bumps of the body and rules along its edge
//   and widened by the block's rough edge (inverted_judge.h). An area is
//   the component's pixels inside its box, the holes inside the box, and
//   its bays (below). Its black share is the black pixels of the page
//   inside the area over the area's pixels.
//   Size and share. An area is a candidate when its box is at least
//   minWidth x minHeight and its black share, in whole percent rounded down,
//   lies between minBlackPercent and maxBlackPercent, both inclusive.
//   Letters. The share alone does not make text: a dark photo, a halftone,
//   a black frame or logo, a table's black header cells, a word of black
//   letters may have any share. What decides is the white inside the area.
//   A white shape is letter-sized when its height lies between 1/60 inch
//   and 1 inch at the page's resolution and it is at most kMaxLetterAspect
//   times as wide as it is high. The area's letters are its letter-sized
//   holes, and its bays: letter-sized white shapes of the box that are open
//   to exactly one side of it (a letter touching the block's edge), taken
//   only when they stand in a line with a hole. A letter is solid when its
//   white (its counters left out) covers at least 90 % of its box and it is
//   not thin (a white table cell is solid, an "l" is not). Two letters
//   stand in one line when their heights are within a factor 3 of each
//   other, they overlap vertically by at least half the smaller height, and
//   the horizontal gap between them is at most twice the taller one
//   (letter_lines.h). An area holds text when, counting holes and the bays
//   taken:
//     - at least kMinLettersInLines letters stand in lines (have a
//       neighbour in a line);
//     - these are at least 60 % of its holes of letter height or width
//       (halftone cells and specks are smaller and do not count);
//     - they cover at least 70 % of the pixels of all its holes (a panel of
//       charts or pictures with a caption does not qualify);
//     - at most a third of them are solid;
//     - and at least a tenth of them hold black, their counters (white
//       letters on black have them: a, b, d, e, o, A, B, D, O, 0, 4, 6, 8,
//       9 ...; the holes of black letters are empty paper), or the area has
//       a block's shape: the component and its holes fill at least
//       kMinBlockFillPercent of the box and at least
//       kMinBlockOutlinePercent of the box's outline is black. A heading of
//       capitals without counters ("LIST", "HIT", "17") is known by its
//       shape; a black word's letters leave notches open to its box's edges
//       and paper on its outline.
//   An area that is a piece of a larger component is inverted when it
//   holds text and either has a block's shape or the component as a whole
//   holds text too (its letters in lines, and counters or such a piece).
//   Inversion. An area that is a candidate and holds text is inverted whole:
//   the component's pixels in its box, its holes and its bays flip.
//   Components inside its holes flip with it and are not judged again.
//   Pixels outside areas never change: text touching a block from outside
//   stays as it was.
//
// Areas are found on the whole page, so a block only partly inside the
// region is judged whole; only the pixels inside the region change.
//
// Limit. A component whose judging would take more memory than a fixed
// bound (inverted_judge.h: about 2.5 million runs of white text on black,
// near what a whole 600-dpi A3 page of small white type holds) is left as
// it is, so that no page makes the effect's memory grow without end.
//
// Flags (InvertedTextParams::flags, the bits of tagINVERTEDTEXT):
//   kUnitThousandths (0x01)   minWidth and minHeight are thousandths of an
//                             inch, converted with the page's horizontal
//                             resolution (ThousandthsToPixels; 0 dpi counts
//                             as 300). The percentages have no unit;
//   kMarkRegion/kMarkColors   (0x02/0x04) the caller wants ctx.changed; the
//                             effect fills it whenever it is given;
//   0x10, 0x1000              mean nothing to the effect (passed through).
//
// The public structure's pAuxBitmap, uAuxBitmapStructSize and dwAuxData
// are not read by the effect: the auxiliary bitmap is never dereferenced,
// so any value a caller or the dialog hands in is safe.
#pragma once

#include <cstdint>
#include <vector>

#include "effect_common.h"
#include "effect_params.h"

namespace ks {

// Inverts the areas of white-on-black text of `page` (1 bit per pixel)
// inside ctx.region. Returns kDone, the CheckPage codes, kBadParams
// (minWidth or minHeight below 1, a percentage outside 0..100, minimum
// percentage above maximum; a region not of the page's size), kStopped or
// kOutOfMemory (page unchanged in both).
int InvertedText(const PageRecord &page, const InvertedTextParams &params, const EffectContext &ctx);

// The rule the effect applies on a page of `dpi`, sizes in pixels after the
// unit is resolved. For the tools and tests; assumes valid params.
struct InvertedRule {
    int minWidth, minHeight;
    int minPercent, maxPercent;
    int minLetterHeight, maxLetterHeight;
    int blockCoreSide;  // side of the square that finds a block's body
};
InvertedRule ResolveInvertedRule(const InvertedTextParams &params, int dpi);

// What the effect found out about one area whose box is large enough (a
// component, or a piece of one), for the quality tools, the
// documentation's pictures and tests.
struct InvertedArea {
    int left = 0, top = 0, right = 0, bottom = 0;  // box, inclusive
    int64_t pixels = 0;        // pixels of the area (component and holes)
    int64_t blackPixels = 0;   // black pixels of the page inside it
    int holes = 0;             // holes of any size
    int64_t holePixels = 0;    // pixels of all holes
    int significantHoles = 0;  // holes of letter height or letter width
    int lettersInLines = 0;    // letter-sized holes with a neighbour in a line
    int64_t linedPixels = 0;   // pixels of those
    int solidLetters = 0;      // of those, the solid ones
    int letterCounters = 0;    // of those, the ones holding black (counters)
    int fillPercent = 0;       // component and holes over the box, percent
    int outlinePercent = 0;    // black share of the box's outline, percent
    bool blockShaped = false;  // filled and black all round: a block's shape
    bool lettersOk = false;    // enough letters in lines, and little else
    bool countersOk = false;   // enough of them hold counters
    int blackPercent = 0;      // blackPixels * 100 / pixels, rounded down
    bool shareOk = false;      // blackPercent within the two percentages
    bool text = false;         // the hole structure says text
    bool Inverted() const { return shareOk && text; }
};

// The areas of `page` whose box is at least the rule's minimum size, judged
// as the effect judges them (components without two letter-sized holes
// are given with their box, pixels and share only). May throw
// std::bad_alloc.
std::vector<InvertedArea> FindInvertedAreas(const BitView &page, const InvertedRule &rule);

constexpr int kMinLetterHeightThousandths = 17;   // 1/60 inch: 5 px at 300 dpi
constexpr int kMaxLetterHeightThousandths = 1000;  // 1 inch
constexpr int kMaxLetterAspect = 6;                // width at most 6 heights
constexpr int kMinLettersInLines = 3;
constexpr int kMinLinedShareOfSignificant = 60;  // percent of significant holes
constexpr int kMinLinedShareOfHoleArea = 70;     // percent of all hole pixels
constexpr int kSolidFillPercent = 90;            // a hole this full is solid
constexpr int kMaxSolidSharePercent = 33;        // of the lined letters
constexpr int kMinCounterSharePercent = 10;      // of the lined letters
constexpr int kMinBlockFillPercent = 90;         // of the box, component and holes
constexpr int kMinBlockOutlinePercent = 90;      // of the box's outline, black
constexpr int kBlockCoreThousandths = 40;        // 1/25 inch: 12 px at 300 dpi

}  // namespace ks
