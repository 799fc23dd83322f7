// mark_roles.h - the roles a small mark plays on a page: what tells a speck
// from a mark that belongs to text or to a picture.
//
// A candidate (a component the size range lets through) keeps its place
// when it plays one of these roles; one in none of them is a speck, however
// near a letter it lies. With the line it sits in (text_lines.h: x-height
// x, stroke s, letter gap g, baseline b near the mark, x-line t = b - x):
//
//   letter       it is itself a glyph of a text line;
//   letter part  a piece that thresholding or a faint print broke off a
//                letter (the ball of an r, the tail of a comma, a serif):
//                it comes within (s + 1) / 2 px of that letter's pixels,
//                but at most x/10 and at least 1 (touching, or one white
//                pixel between, for body text at 300 dpi), it is no
//                thicker than two strokes and no longer than x/2 + 1, and
//                it lies within the letter's own rows (plus a stroke) and
//                the line's band (x-line less x, baseline plus x); it is
//                told by the runs around the mark (LetterPart), not by
//                RoleOf;
//   dot of i/j   dot-shaped, of the page's own dot size (within 1 + a
//                quarter), over the stem of an i or a j: the first ink under
//                its middle is the top of a stroke at the x-line (or at the
//                top of an i or a j of the line: 3/4 x tall or more, and
//                no taller than x' + x'/8 + 1, x' the larger of x and the
//                page's x-height, unless it descends x/4 below the
//                baseline) that runs straight down, at most 2 s + 2
//                wide on every row from a stroke to half the x-height
//                below its top (no bar of a t or an f crosses it), leaning
//                no more than an italic (a column in four rows, plus a
//                quarter stroke), not the arc of an a, c, e, o or s, and
//                followed down from x/2 to two thirds of x below its top
//                not leaning back by more than 1 + s/4 (the left arm of a
//                v or a w; a stem that breaks off or meets a neighbour
//                tells nothing); the mark is centred on the stem
//                carried up along its slant (within half a stroke, plus 1,
//                plus half the slant's shift), at the page's own dot
//                distance above it (within 1 + x/8: thresholding moves a
//                dot's edge and the stem's top); size (both ways) and
//                distance are learnt from all the page's small marks over
//                such stems at least two thirds of a stroke thick, as shares
//                of the x-height rounded to the nearest;
//   accent       not dot-shaped, drawn with a pen (at least 2 px and half a
//                stroke thick, at least a stroke long; slanted or bent, so
//                that a quarter of its box or more is white, or a bar a
//                stroke thick and x/3 long, a macron), above an x-height
//                letter, no farther than a dot, centred over it (within a
//                sixth of its width or half the stroke, plus 1), at most
//                x/2 + 1 px; or two alike marks placed evenly about its
//                centre (diaeresis);
//   baseline     a period, decimal point or comma: sits on the baseline
//                (period: its bottom within x/8 + 1 of b, or of the bottom
//                of the letter before it where that is within x/3 of b;
//                comma: from the baseline down to 0.6 x below it), never
//                after a comma or a period; a period at least two
//                thirds of the stroke both wide and tall (a comma as tall
//                as a stroke), of the page's own period size;
//                right after a letter (gap at most the page's own period
//                gap, or g + max(1, g/2)) and followed by a space, the
//                line's end, or a letter as close (decimal point, "e.g."),
//                or up to 0.4 x after the word when what follows is at
//                least 3 px farther (a speck in the middle of a word space
//                is not);
//   colon        two alike marks one above the other, the lower on the
//                baseline, the upper at the x-line (colon, semicolon); or a
//                mark at the x-line whose first ink straight below is the
//                top of a mark on the baseline about as wide (a semicolon's
//                comma, larger than a candidate);
//   middle dot   dot-shaped, of the page's period size, at least two
//                thirds of the stroke both ways, centred on the middle of
//                the x-height, with letters on both sides at gaps of at
//                most x that differ by at most a quarter of their sum;
//   quote        at the height of capitals (top x/4 or more above t and at
//                most x above it, bottom at most x/8 + 1 below t), taller
//                than wide and than the stroke, at least 2 px and half a
//                stroke wide, with no ink under its middle between the
//                x-line and the baseline (it stands beside its letters,
//                not over one), spaced from a letter (or,
//                in a double quote, from its alike partner beside the
//                letter) like the line's letters (quotes, apostrophes);
//   hyphen       wider than tall, at most a stroke and a pixel thick,
//                across the middle of the x-height (within x/4), spaced
//                from a letter like the line's letters;
//   row of dots  three or more alike marks on one line at regular gaps
//                (ellipsis, dotted leader), on any page;
//   field        eight or more alike marks close around it, or 24 marks of
//                any size within the 48 x 48 px around its cell: the dots
//                of a halftone or a stipple, which are a picture, not noise
//                (and a page of noise is left to itself).
// "Alike" means widths and heights within 1 + a third of the size;
// "dot-shaped" means width and height within max(1, a third of the larger).
//
// Cost: a few grid queries of bounded size per candidate, so linear in the
// candidates. May throw std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "box_grid.h"
#include "components.h"
#include "labelled_rows.h"
#include "text_lines.h"

namespace ks {

enum class MarkRole : uint8_t {
    kSpeck,
    kLetter,
    kLetterPart,
    kDotOfLetter,
    kAccent,
    kBaseline,
    kColon,
    kMiddleDot,
    kQuote,
    kHyphen,
    kRowOfDots,
    kField,
};
constexpr int kMarkRoleCount = static_cast<int>(MarkRole::kField) + 1;

const char *MarkRoleName(MarkRole role);

class MarkRoles {
public:
    // `candidates`: component numbers of the marks that may be specks.
    // `page` is read (to look at the stems under marks) while this object
    // is used. Reports `percent` to `progress` between its steps; false when
    // it says stop (the roles are then unusable).
    // `unlisted`, when given, holds per crowd cell of this page (in rows of
    // CrowdColumns, saturating at CrowdCount) the candidates left out of
    // `candidates` because they lie in a crowd (their role is a field):
    // they count towards the crowds as if listed.
    bool Build(const BitView &page, const std::vector<Component> &components, const std::vector<uint32_t> &candidates,
               const TextLines &text, const Progress &progress = Progress{}, int percent = 0,
               const std::vector<uint8_t> *unlisted = nullptr);
    // The crowd test, for effects that decide crowds while the page is
    // labelled: candidates are counted per cell of CrowdCellPixels() px by
    // the centre of their box (CrowdCellOf, cells in rows of
    // CrowdColumns(width)), each cell's count saturating at CrowdCount();
    // a cell is in a crowd when its count and its eight neighbours' add up
    // to CrowdCount() or more.
    static int CrowdCellPixels();
    static int CrowdCount();
    static int CrowdColumns(int width);
    static std::size_t CrowdCellOf(const Component &m, int columns);
    // The role of candidate component c (kSpeck when it plays none), but
    // for kLetterPart, which reads the runs around the mark (LetterPart).
    MarkRole RoleOf(uint32_t c) const;
    // Whether candidate c is a letter part. `rows` must hold the rows from
    // LetterPartReach() above the mark to as far below it.
    bool LetterPart(uint32_t c, const RowWindow &rows) const;
    // The farthest any line's letter part may lie from its letter (0 on a
    // page without text lines).
    int LetterPartReach() const { return letterPartReach_; }
    // What the page's own i-dots and periods look like, in per cent of
    // their line's x-height (learnt from the page; typical values of body
    // text when it shows fewer than five of them).
    struct PageMarks {
        int dotGap = 20, dotSize = 25;       // the dot's distance above its stem, its size
        int periodGap = 30, periodSize = 25;  // the gap after the letter (90th percentile), its size
    };
    const PageMarks &Learnt() const { return learnt_; }
    // Whether a component that is no glyph may teach the page's marks
    // (dot-shaped): Build learns from every such component it is given.
    static bool MayTeach(const Component &m);
private:
    bool Alike(const Component &a, const Component &b) const;
    bool InField(const Component &m) const;
    bool Crowded(const Component &m) const;
    bool InRowOfDots(uint32_t c) const;
    MarkRole TextRole(uint32_t c) const;
    // The glyphs of lines near m into `near`, the lines (at most four) into
    // `lines`; returns the number of lines.
    int NearLines(const Component &m, std::vector<uint32_t> &near, int *lines) const;
    // Gaps from `box` to the nearest letters of the line to its left and
    // right (kNoLetter, far beyond any gap the roles accept, when none is near).
    void GapsToLetters(const Component &box, int lineId, int b, int x, const std::vector<uint32_t> &near, int &left,
                       int &right) const;
    // The nearest glyph of line `lineId` left of `box` (as GapsToLetters
    // finds it), or kNone.
    uint32_t NearestLeft(const Component &box, int lineId, int b, int x, const std::vector<uint32_t> &near) const;
    // True when the stem of an i or a j (a straight stroke about s wide
    // from the x-line t down through the x-height, a letter of its own)
    // stands under m, with m centred on it; `gap` gets the rows between them.
    bool StemUnder(const Component &m, int lineId, int x, int s, int t, int &gap) const;
    // Whether a stroke top at row `top`, column stemX, lies at the x-line
    // of line `lineId` (estimated t, or the top of the letter it starts).
    bool AtXLine(int top, int stemX, int lineId, int x, int t) const;
    // Whether the stroke whose run on row y is l..r, followed down through
    // overlapping runs no wider than `widest` to row yBack, ends there
    // more than straight2 / 2 px right of the centre top2 / 2 (centres
    // doubled); false where it breaks off or widens first.
    bool LeansBack(int y, int l, int r, int yBack, int top2, int straight2, int widest) const;
    // Whether m is drawn like an accent: a slanted or bent pen stroke, or
    // a bar (macron), not a blot.
    bool PenStroke(const Component &m, int x, int s) const;
    // Whether ink lies under the middle half of m's columns within the
    // x-height (t to b): m stands over a letter.
    bool InkBelow(const Component &m, int t, int b) const;
    // Whether the first ink under the middle of m is a mark on the
    // baseline b about as wide as m (the lower half of a colon).
    bool MarkOnBaselineBelow(const Component &m, int b, int x) const;
    // The run of ink of row y nearest column c (within `reach`), its ends
    // into l and r, followed at most `most` px each way; false when none.
    bool RunNear(int y, int c, int reach, int most, int &l, int &r) const;
    MarkRole RoleInLine(uint32_t c, int line, const std::vector<uint32_t> &near) const;
    // An alike candidate other than `c` meeting the box, or UINT32_MAX.
    uint32_t AlikeIn(uint32_t c, int x0, int y0, int x1, int y1) const;

    const std::vector<Component> *components_ = nullptr;
    const TextLines *text_ = nullptr;
    BoxGrid marks_;
    BitView page_{};
    int crowdCols_ = 0, crowdRows_ = 0;
    std::vector<uint8_t> crowded_;  // per cell of 16 px: 24 candidates or more in it and its neighbours
    PageMarks learnt_;
    int letterPartReach_ = 0;
};

}  // namespace ks
