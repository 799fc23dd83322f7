// inverted_judge.h - the judge of the inverted-text effect: takes the
// page's one labelling and decides, component by component, which areas
// are blocks of white-on-black text and which pixels they cover.
//
// Over the whole page, in two walks down its rows (labelled_rows.h: the
// runs the labelling kept, or the page read again), only through the rows
// of the components they serve:
//   1. the census (hole_census.h) counts the holes of each large component
//      that may hold a letter-sized one, two rows of white at a time; a
//      component with fewer than two letter-sized holes is not text and is
//      decided there, without any array of its own (a checkerboard of
//      millions of one-pixel holes costs two rows);
//   2. the runs of the others, those judged in full, are gathered.
// Then in component order, for each component judged in full:
//   3. the white of its box, as the spans its runs leave in each row,
//      labelled 4-connected: holes (enclosed) and the white open to the
//      box's edges;
//   4. its filled shape (its runs and its holes) opened by a square of
//      kBlockCoreThousandths: the block's solid body, without the thin
//      strokes of text that merely touch it (a descender of the line above
//      reaching the block's top). Each piece of the opening whose box is
//      large enough is an area of its own;
//   5. per area: its holes (inside the area's box), its bays (letter-sized
//      white open to one side of the box; in the component's own box, its
//      white regions that are not holes), the letter-in-lines test
//      (letter_lines.h), the shape test and the black share.
// An inverted area's pixels, the component's pixels inside its box, its
// holes and the bays taken, are set in a bit image of the page (so a pixel
// two areas claim flips once, and the image becomes the changed mask). A
// component with a pixel in it lies in an area inverted before and is not
// judged: it flips with that area. Black counted inside holes and bays is
// read from the page's bits, which are not written while it is judged.
//
// Memory (docs/reliability.md): beyond the labelling (two rows, 4 bytes per
// provisional label, the runs while few), the large components and a byte
// and a word for each, the census's two rows, and for the components judged in full
// their runs and the arrays of one of them, which a component may take
// only within kMostJudgedBytes: a larger one (a page-sized pattern of
// millions of holes) is left as it is.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "inverted_progress.h"
#include "inverted_text.h"
#include "letter_lines.h"
#include "closing_labels.h"
#include "run_labels.h"
#include "span_labels.h"

namespace ks {

class AreaJudge {
public:
    // Starts judging `bits`: labels it. A page whose runs take at most
    // `keptRunBytes` (12 bytes a run) is labelled by `few` with its runs
    // kept, which the walks then read; a page of more runs is labelled as
    // its components close (closing_labels.h), keeping only those at least
    // as large as the rule's least size (without `figures`, for JudgeAll
    // without areas, only those that may also hold two letter-sized
    // holes), and the walks read the page again (LabelledRowWalk). Reports
    // `labelling` from fromPercent to toPercent; false when it says stop.
    // `bits` and `few` must stay unchanged (and `progress` alive) until the
    // judging ends. The working arrays of an earlier page are kept and
    // reused. May throw std::bad_alloc and InvertedStopRequested.
    bool Start(const BitView &bits, const InvertedRule &rule, bool figures, InvertedProgress &progress,
               std::size_t keptRunBytes, const Progress &labelling = Progress{}, int fromPercent = 0,
               int toPercent = 0);

    // Judges every component at least as large as the rule's least size, in
    // component order, skipping those inside an area already inverted (they
    // flip with it). Sets in `flips` (the page's size, white) the pixels of
    // the areas inverted; appends what it found to `areas` when given.
    // Without flips (and without areas), the areas of text are remembered
    // instead, every component judged in full judged, and Replay then gives
    // the flips: the caller may let go of the judge's working arrays first
    // (ReleaseWorkingArrays), so that they and the flips are never held at
    // once. Reports percentages fromPercent..toPercent. May throw
    // std::bad_alloc and InvertedStopRequested.
    void JudgeAll(std::vector<InvertedArea> *areas, BitImage *flips, int fromPercent, int toPercent);
    // Frees the arrays of the judging (the labelling's, the components',
    // one component's and the kept flips), keeping what is remembered.
    void ReleaseWorkingArrays();
    // The rows of the last JudgeAll's flips that may hold a pixel set
    // (none when top > bottom).
    int FlippedTop() const { return flippedTop_; }
    int FlippedBottom() const { return flippedBottom_; }
    // Whether `bits` and the rule's sizes are those of the last judging of
    // the effect that went to its end (the percentages may differ): the
    // areas that hold text are remembered, with their shares, and Replay
    // gives the flips of other percentages without judging again (a
    // preview refresh moves a marker of the share).
    bool Remembers(const BitView &bits, const InvertedRule &rule);
    // Sets in `flips` (white) the remembered areas whose share lies within
    // minPercent..maxPercent, in component order, those inside an area
    // flipped before left out; the page and its labelling are not read.
    // May throw InvertedStopRequested.
    void Replay(int minPercent, int maxPercent, BitImage &flips, InvertedProgress &progress);
    // Takes the page Remembers was last asked about, judged since by
    // JudgeAll without figures, as the one remembered.
    void RememberPage();
    // Forgets the page judged last (tools that time the whole work).
    void Forget();
    // A white image of width x height kept with the judge, for a caller
    // that wants no changed mask: cleared where the last judging set pixels
    // in it, not made afresh for every call. May throw std::bad_alloc.
    BitImage &KeptFlips(int width, int height);
    BitImage &KeptFlips() { return keptFlips_; }  // as the last call above left it

private:
    struct Box {
        int left, top, right, bottom;  // inclusive, component-box coordinates
        int Width() const { return right - left + 1; }
        int Height() const { return bottom - top + 1; }
        template <class Other>
        bool Contains(const Other &c) const {
            return c.left >= left && c.right <= right && c.top >= top && c.bottom <= bottom;
        }
    };

    // The walk that counts each large component's holes (hole_census.h);
    // marks in full_ those with two letter-sized holes or more whose
    // judging stays within kMostJudgedBytes.
    void CountHoles(bool keepCounts, int fromPercent, int toPercent);
    // The walk that gathers the runs of the components marked in full_.
    void GatherRuns(int fromPercent, int toPercent);
    // Rows top..bottom to the rows walked (walkRows_), given in order of top.
    void AddWalkRows(int top, int bottom);
    // For each row y of walkRows_, in order: run(y, run, component) for
    // each of its runs, then rowEnd(y).
    template <class OnRun, class RowEnd>
    void WalkRows(int fromPercent, int toPercent, OnRun &&run, RowEnd &&rowEnd);
    // Whether a pixel of own_ (component i's runs) is set in flips_: it lies
    // in a hole or bay of an area inverted before.
    bool OwnRunsFlipped(const Component &c) const;
    // Judges component c, whose runs are in own_.
    void Judge(const Component &c, std::vector<InvertedArea> *areas);
    // Frees the page's labelling and the marks of its components.
    void ReleaseLabelling();
    void CollectGaps();
    bool LetterSized(int w, int h) const;
    // Black pixels of the page in row y, columns x0..x1 (page coordinates).
    int64_t BlackInSpan(int y, int x0, int x1) const;
    // Sets pixels x0..x1 of row y (page coordinates) in flips_.
    void SetFlipped(int y, int x0, int x1);
    // The pieces of the opened filled shape, as boxes (component-box
    // coordinates), numbered as pieceLabels_ numbers them.
    void FindPieces();
    // The pixels of piece's body in row y within box b.
    int64_t BodyInRow(int y, const Box &b, uint32_t piece) const;
    // counts[x - x0] = pixels of `rows` (only piece's body when piece is a
    // piece's number and rows is shape_) in column x, rows y0..y1.
    void ColumnCounts(const RunRows &rows, int y0, int y1, int x0, int x1, uint32_t piece,
                      std::vector<int64_t> &counts) const;
    // Whether the component's black in row y (column x) of box b runs on
    // past the box's sides (its top and bottom): a rule.
    bool RowSideways(int y, const Box &b) const;
    bool ColumnSideways(int x, const Box &b) const;
    // Narrows a piece's box past the outer rows and columns where its body
    // is thin (a bump: the filled loop of a letter touching the block) or
    // whose black runs on past the box (a rule along its edge), at most the
    // tallest letter's height on each side.
    void TrimToBody(Box &b, uint32_t piece);
    // A row just outside box b (`outward` -1 or +1 says which way is out):
    // its black pixels within the box's span, and where the component goes
    // on from it.
    struct EdgeLine {
        int64_t black = 0;
        bool outward = false;   // black goes on further out
        bool sideways = false;  // black runs on past the box along the line
    };
    bool Covered(int x, int y) const;  // a pixel of the component (box coordinates)
    EdgeLine RowOutside(int y, int outward, const Box &b) const;
    // Widens a piece's box by the rows and columns just outside it that
    // belong to the block's edge, which the opening shaves off: largely
    // black, or black that goes no further out; a stroke reaching the
    // block from outside does not. At most the square's side less one on
    // each side.
    void GrowToEdges(Box &b);
    // Each hole to the piece whose box holds it (holeOwner_, pieceHoles_).
    void AssignHoles();
    // Whether piece p is large enough and holds two letter-sized holes.
    bool Judgeable(uint32_t p) const;
    // Judges the area of box b (component-box coordinates) holding the
    // given holes (white labels) into `a`.
    // `piece` is the piece's number, or UINT32_MAX for the whole component.
    void JudgeBox(const Component &c, const Box &b, uint32_t piece, const uint32_t *holes, const uint32_t *holesEnd,
                  InvertedArea &a);
    // The bays among the white pieces `labels` of `rows` (box b's white,
    // in its coordinates; when ofComponent, the component's own white, of
    // which the holes are not bays): candidates into letters_, their black.
    void TakeBays(const Component &c, const Box &b, const SpanLabels &labels, const RunRows &rows, bool ofComponent);
    // Sets the pixels of the area the last JudgeBox judged (box b) in
    // flips_; the components inside it are thereby marked.
    void FlipBox(const Component &c, const Box &b, uint32_t piece, int blackPercent);
    // Whether area a's pixels are set: inverted, or (remembering) text.
    bool Flips(const InvertedArea &a) const { return remembering_ ? a.text : a.Inverted(); }
    // Remembers component c (its runs in own_) whose text areas are
    // remembered_.areas from firstArea on.
    void Remember(const Component &c, std::size_t firstArea);
    // Whether a pixel of x0..x1 of row y is set in flips_.
    bool AnyFlipped(int y, int x0, int x1) const;
    // The parts of spans [first, last) of row y inside box b's columns,
    // without the bodies of other pieces when piece's box meets theirs.
    void ClipToPiece(const RowRun *first, const RowRun *last, int y, const Box &b, uint32_t piece,
                     std::vector<RowRun> &out) const;

    // The page's labelling: `few` with its runs (fewRuns_), or the closing
    // one with a tag for each run of the large components (their numbers
    // in large_), kNoTag for the others. components_ are either's.
    std::unique_ptr<RunLabels> few_;  // the labelling with runs, while the judging needs it
    const RunLabels *fewRuns_ = nullptr;
    ClosingLabels labels_;
    std::vector<Component> large_;  // in the order of components.h
    std::deque<ClosedComponent> closedLarge_;  // in blocks: never copied as it grows
    std::vector<uint32_t> byOrder_;  // closedLarge_'s numbers in order
    const std::vector<Component> *components_ = &large_;
    BitView bits_{};
    BitImage *flips_ = nullptr;
    int flippedTop_ = 0, flippedBottom_ = -1;  // rows of flips_ with a pixel set
    BitImage keptFlips_;
    int keptTop_ = INT32_MAX, keptBottom_ = -1;  // rows of keptFlips_ with a pixel set
    // The areas of text of the page judged last and what they flip.
    bool remembering_ = false;  // SetFlipped records spans instead of setting pixels
    struct RememberedArea {
        int left, top, right, bottom;  // box, page coordinates
        int blackPercent;
        std::size_t spanBegin, spanEnd;  // into spans
    };
    struct RememberedComponent {
        std::size_t areaBegin, areaEnd;  // into areas
        std::size_t ownBegin, ownEnd;    // its runs, when an area before meets its box
    };
    struct PageHash {
        uint64_t a, b;
    };
    static PageHash HashOf(const BitView &bits);
    PageHash lastHash_{};  // of the page Remembers was last asked about
    struct Remembered {
        bool valid = false;
        int width = 0, height = 0;
        InvertedRule rule{};
        PageHash hash{};  // the page itself is not kept: its pixels' hash
        std::vector<RememberedComponent> components;
        std::vector<RememberedArea> areas;
        std::vector<Run> spans, own;
    } remembered_;
    InvertedRule rule_{};
    InvertedProgress *progress_ = nullptr;
    int coreSide_ = 1;
    // Per component of the page: whether it is judged in full (kFull), and
    // its slot in the census or in gathered_.
    std::vector<uint8_t> full_;
    std::vector<uint32_t> slot_;
    // With areas asked for: the census of each component counted, and the
    // first pixel of its top row (an area inverted before holds it when
    // that pixel flipped).
    struct Counted {
        uint32_t holes = 0;
        int64_t holePixels = 0;
        int firstX = -1;
    };
    std::vector<Counted> counted_;
    std::vector<RunRows> gathered_;  // runs of the components judged in full (the first gatheredCount_)
    uint32_t gatheredCount_ = 0;
    // The census walk's runs gathered ahead, and whether it gathers them,
    // per census slot (kept with their room from one page to the next).
    std::vector<RunRows> aheadBySlot_;
    std::vector<uint8_t> gatheringBySlot_;
    // Remembering, the components judged in full, noted before the page's
    // labelling is let go of.
    struct Judged {
        uint32_t k, slot;
        Component c;
    };
    std::vector<Judged> judged_;
    std::vector<std::pair<int, int>> walkRows_;  // spans of rows a walk goes through

    // Working arrays of one component, kept from one to the next.
    RunRows own_, gaps_, shape_, scratch_, bayRows_;
    SpanLabels whiteLabels_, pieceLabels_, bayLabels_;
    std::vector<uint8_t> isHole_;
    std::vector<int64_t> holeBlack_, bayBlack_;
    std::vector<Box> pieces_;
    std::vector<InvertedArea> pieceAreas_;
    std::vector<uint32_t> allHoles_;
    const uint32_t *lastHoles_ = nullptr, *lastHolesEnd_ = nullptr;
    bool baysAreWhite_ = false;  // the last JudgeBox's bays are white labels (the component's box)
    mutable std::vector<int64_t> columnCounts_;
    std::vector<uint8_t> judgeable_, decided_;  // per piece
    std::vector<uint8_t> overlapped_;  // a piece whose box meets another's
    std::vector<uint32_t> byLeft_;
    mutable std::vector<RowRun> clipScratch_;
    std::vector<RowRun> rowSpans_, openRow_;
    std::vector<uint32_t> holeOwner_, pieceHoleStart_, pieceHoles_;
    std::vector<LetterBox> letters_;
    std::vector<uint32_t> letterLabel_;
    std::vector<uint8_t> lined_, bayTaken_;
    LetterLines lines_;
};

// The bytes of a BitImage of the page's size: the flips, the changed mask.
inline uint64_t PageImageBytes(const BitView &page) {
    return (static_cast<uint64_t>(page.width) + 63) / 64 * 8 * static_cast<uint64_t>(page.height);
}

// A component is judged in full when that needs at most this much memory
// (InvertedJudgeBytes, from the census of its white: about 2.5 million
// runs of text on black); a larger one is left as it is.
constexpr uint64_t kMostJudgedBytes = uint64_t{160} << 20;
// The bound on what judging component c in full holds, given the white
// regions of its box and the letter-sized ones among them.
uint64_t InvertedJudgeBytes(const Component &c, uint64_t regions, uint64_t letterRegions);

// The judge kept for the next call, or a new one; give it back with
// KeepAreaJudge when the call ends (it then holds its arrays until the
// next call or ReleaseInvertedBuffers).
std::unique_ptr<AreaJudge> TakeAreaJudge();
void KeepAreaJudge(std::unique_ptr<AreaJudge> judge);
// Frees the kept judge (working_buffers.h); whether one is kept now.
void ReleaseInvertedBuffers();
bool InvertedBuffersHeld();
// Makes the kept judge forget the page it judged last (its arrays stay):
// for benchmarks that time the whole work on the same page again.
void ForgetInvertedPage();

}  // namespace ks
