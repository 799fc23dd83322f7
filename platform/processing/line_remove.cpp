// line_remove.cpp - validation, the line tracker and the removal of the
// lines it accepts (the rules are in line_remove.h).
//
// The tracker always follows lines down the rows of a working image, whose
// row runs are the lines' cross-sections: for vertical lines the page's row
// runs, for horizontal lines its column runs, read straight from the page
// (working row x is page column x; no transposed copy is made). The rows
// are read as they are followed, one page row at a time for vertical lines
// and a strip of page columns at a time for horizontal ones (at most a
// sixteenth of the page's bytes in runs), so no table of the page's runs is
// kept. One pass over the rows keeps the chains that are still open,
// oldest first; each searches for its cross-section from the run it looked
// at last, carried to the new row through one merge of the two rows' runs
// (mostly the run it takes, else a few runs on, or from an index of the
// row by position), so the cost grows with the number of runs, not of
// pixels. Each
// open chain keeps the cross-sections it took, packed in a word or less
// each (PackedSections); when it ends it is judged, and a line's pixels
// are chosen at once from its own cross-sections and measured band and
// cleared in a copy of the page, which the commit turns into the changed
// pixels. A rejected chain's cross-sections are dropped as it ends.
#include "line_remove.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

#include "kept_buffers.h"
#include "runs.h"
#include "word_bits.h"

namespace ks {
namespace {

bool ValidParams(const LineRemoveParams &p) {
    // Sizes may be in thousandths: only their lower bounds hold in either unit.
    const LineRemoveLimits &l = kLineRemoveLimits;
    return p.minLineLength >= l.minLineLength.lower && l.maxLineWidth.Contains(p.maxLineWidth) &&
           p.wallHeight >= l.wallHeight.lower && l.maxWallPercent.Contains(p.maxWallPercent) &&
           p.gapLength >= l.gapLength.lower && p.variance >= l.variance.lower;
}

// Sizes that may be 0 keep 0; ThousandthsToPixels lifts everything to 1.
int SizeToPixels(int value, bool thousandths, int dpi) {
    if (!thousandths || value == 0) return value;
    return ThousandthsToPixels(value, dpi);
}

// The vertical runs of the page's columns are read for horizontal lines a
// strip of columns at a time, as many whole words of columns as hold at
// most a sixteenth of the page's bytes in runs (one word at least): on an
// ordinary page a few strips, on a page of millions of runs a bounded share
// of them.
constexpr std::size_t kStripShareOfPage = 16;

// Reads the page's columns a word at a time; a run starts or ends wherever a
// pixel differs from the one above it.
class ColumnReader {
public:
    using WB = WordBits<NativeWord>;
    explicit ColumnReader(const BitView &page)
        : page_(page), rowBytes_(page.RowBytes()), lastWord_((page.width + WB::kBits - 1) / WB::kBits - 1),
          lastMask_(WB::HighMask(page.width - lastWord_ * WB::kBits)) {}
    int Words() const { return lastWord_ + 1; }
    NativeWord Load(const uint8_t *row, int i) const {
        const std::size_t off = static_cast<std::size_t>(i) * WB::kBytes;
        NativeWord v = off + WB::kBytes <= rowBytes_ ? WB::Load(row + off) : WB::LoadPartial(row + off, rowBytes_ - off);
        return i == lastWord_ ? static_cast<NativeWord>(v & lastMask_) : v;
    }
    static constexpr NativeWord kTop = static_cast<NativeWord>(NativeWord{1} << (WB::kBits - 1));

private:
    BitView page_;
    std::size_t rowBytes_;
    int lastWord_;
    NativeWord lastMask_;
};

// The number of vertical runs of each page column, into `count` (one pass
// over the page, row by row). The counts are kept bit-sliced while the page
// is read: plane p of word i holds bit p of the counts of its columns, and
// a row's starts are added to all of a word's columns at once (a carry
// through the planes, two on average), so the cost follows the words read,
// not the runs, whose starts fall unpredictably. Reports `percent` every
// kRowsPerRead rows; false when the progress callback says stop.
constexpr int kRowsPerRead = 128;
bool CountColumnRuns(const BitView &page, const Progress &progress, int percent, std::vector<NativeWord> &prev,
                     std::vector<NativeWord> &planes, std::vector<uint32_t> &count) {
    using WB = ColumnReader::WB;
    const ColumnReader reader(page);
    const std::size_t words = static_cast<std::size_t>(reader.Words());
    // A column of h pixels holds at most (h + 1) / 2 runs.
    std::size_t planeCount = 1;
    while ((static_cast<uint64_t>(page.height) + 1) / 2 >> planeCount) ++planeCount;
    prev.assign(words, 0);
    planes.assign(words * planeCount, 0);
    for (int y = 0; y < page.height; ++y) {
        const uint8_t *row = page.Row(y);
        for (std::size_t i = 0; i < words; ++i) {
            const NativeWord cur = reader.Load(row, static_cast<int>(i));
            NativeWord carry = static_cast<NativeWord>(cur & ~prev[i]);
            prev[i] = cur;
            for (NativeWord *plane = &planes[i * planeCount]; carry; ++plane) {
                const NativeWord next = static_cast<NativeWord>(*plane & carry);
                *plane ^= carry;
                carry = next;
            }
        }
        if ((y + 1) % kRowsPerRead == 0 && !progress.Report(percent)) return false;
    }
    count.assign(words * WB::kBits, 0);
    for (std::size_t i = 0; i < words; ++i)
        for (std::size_t p = 0; p < planeCount; ++p)
            for (NativeWord plane = planes[i * planeCount + p]; plane;) {
                const int b = WB::LeadingZeros(plane);
                count[i * WB::kBits + static_cast<std::size_t>(b)] |= uint32_t{1} << p;
                plane = static_cast<NativeWord>(plane & ~(ColumnReader::kTop >> b));
            }
    return true;
}

// The vertical runs of page columns c0..c1-1 (c0 a multiple of the word's
// bits), as the run rows of the page transposed (working row x - c0 is page
// column x; a run's x0..x1 are page rows), without building the transposed
// page: the strip is read a word of columns at a time and each run written
// in place, its column's place known from `count` (CountColumnRuns).
// `prev` and `opened` are scratch kept from strip to strip.
struct ColumnScratch {
    std::vector<NativeWord> prev;
    std::vector<int> opened;
    std::vector<uint32_t> count;  // runs per page column
    std::vector<NativeWord> planes;  // the counts while they are taken (CountColumnRuns)
};
void ColumnStripRuns(const BitView &page, int c0, int c1, ColumnScratch &work, RunRows &out) {
    using WB = ColumnReader::WB;
    const ColumnReader reader(page);
    const int h = page.height;
    const int word0 = c0 / WB::kBits, words = (c1 - c0 + WB::kBits - 1) / WB::kBits;
    const int columns = c1 - c0;
    std::vector<uint32_t> &start = out.rowStart;
    start.assign(static_cast<std::size_t>(columns) + 1, 0);
    for (int x = 0; x < columns; ++x)
        start[static_cast<std::size_t>(x) + 1] = start[static_cast<std::size_t>(x)] + work.count[static_cast<std::size_t>(c0 + x)];
    out.width = h;
    out.height = columns;
    out.runs.resize(start.back());
    std::vector<NativeWord> &prev = work.prev;
    prev.assign(static_cast<std::size_t>(words), 0);
    std::vector<int> &opened = work.opened;
    opened.assign(static_cast<std::size_t>(words) * WB::kBits, 0);
    // Where each column's next run goes: the starts are moved on as the
    // runs are written and put back after.
    for (int y = 0; y <= h; ++y) {
        const uint8_t *row = y < h ? page.Row(y) : nullptr;
        for (int i = 0; i < words; ++i) {
            const NativeWord cur = row ? reader.Load(row, word0 + i) : NativeWord{0};
            NativeWord changes = static_cast<NativeWord>(cur ^ prev[static_cast<std::size_t>(i)]);
            prev[static_cast<std::size_t>(i)] = cur;
            // The changes of one row lie in different columns, so they are
            // taken lowest bit first, each step depending only on clearing
            // the one before.
            for (; changes; changes = static_cast<NativeWord>(changes & (changes - 1))) {
                const int low = WB::TrailingZeros(changes);
                const NativeWord bit = static_cast<NativeWord>(NativeWord{1} << low);
                const std::size_t x = static_cast<std::size_t>(i * WB::kBits + (WB::kBits - 1 - low));
                // Without a branch on whether the run starts or ends here
                // (the two alternate unpredictably across a word): a start
                // writes its column's next place too, which its end
                // overwrites, since a run started is ended by row h.
                const bool starts = (cur & bit) != 0;
                out.runs[start[x]] = RowRun{opened[x], y - 1};
                start[x] += starts ? 0u : 1u;
                opened[x] = starts ? y : opened[x];
            }
        }
    }
    // start[x] is now where column x + 1's runs begin.
    for (std::size_t x = start.size() - 1; x > 0; --x) start[x] = start[x - 1];
    start[0] = 0;
}

// The end of the strip of columns that starts at c0 (see kStripShareOfPage).
int StripEnd(const BitView &page, int c0, const std::vector<uint32_t> &count) {
    constexpr int kWord = WordBits<NativeWord>::kBits;
    const std::size_t budget =
        static_cast<std::size_t>(page.RowBytes()) * static_cast<std::size_t>(page.height) / kStripShareOfPage / sizeof(RowRun);
    auto wordRuns = [&](int from) {
        std::size_t n = 0;
        for (int x = from; x < std::min(page.width, from + kWord); ++x) n += count[static_cast<std::size_t>(x)];
        return n;
    };
    int c1 = c0 + kWord;
    std::size_t runs = wordRuns(c0);
    while (c1 < page.width) {
        const std::size_t more = wordRuns(c1);
        if (runs + more > budget) break;
        runs += more;
        c1 += kWord;
    }
    return std::min(c1, page.width);
}

// What a cross-section is to the chain that takes it (see line_remove.h).
enum class Kind : uint8_t { kLine, kThick, kBump, kWall };

// How far a cross-section may stick out of the band and still be the line's
// own roughness (a scanned rule's edges wander by a pixel). Ink beyond it
// belongs to a stroke.
constexpr int kRoughness = 1;
// A side of a line is rough when more than one in this many of its line
// cross-sections stick out of the band there.
constexpr int kRoughShareDivisor = 10;
// Ink reaching this far beyond the band is a stroke when the rule's
// roughness is measured (see NearStrokes), and roughness is not measured
// within this many cross-sections of one.
constexpr int kStrokeReach = 3;
constexpr int kStrokeNeighbourhood = 8;
// The least number of line cross-sections away from strokes on which the
// roughness is measured.
constexpr std::size_t kLeastRoughSample = 32;
// A mark lying on a rough rule sticks out on both sides in at least this
// many consecutive cross-sections (the rule's wobble, a quarter of the
// columns on each side, does so in one of about 4000 places).
constexpr std::size_t kMarkOnRuleLength = 3;
// The band is measured over blocks of this many line cross-sections: the
// mean of their rows while the chain is followed (so a stroke's curve
// sitting on the rule does not drag it along), their median rows when the
// pixels to remove are chosen.
constexpr int kBandBlock = 8;
// Progress is reported while the lines' pixels are chosen every this many
// cross-sections.
constexpr std::size_t kEntriesPerReport = 1 << 16;
// Working rows followed between progress reports.
constexpr int kRowsPerReport = 64;
// The progress of a call: the rows followed (and the lines that end among
// them chosen), then the lines open at the last row.
constexpr int kFollowFrom = 10, kFollowTo = 85, kChooseTo = 95;

// Whether a block of cross-sections (rows lo[i]..hi[i]) holds steady, each
// edge within the roughness, as a stretch of rule does; then its median
// rows.
// Every block of a chain is asked while it is followed, so the extremes
// and counts are taken without branches (the compiler makes them a few
// vector operations for a whole block).
inline bool SteadyBlock(const int *lo, const int *hi, int n, int &outLo, int &outHi) {
    int loMin = lo[0], loMax = lo[0], hiMin = hi[0], hiMax = hi[0];
    for (int i = 1; i < n; ++i) {
        loMin = std::min(loMin, lo[i]);
        loMax = std::max(loMax, lo[i]);
        hiMin = std::min(hiMin, hi[i]);
        hiMax = std::max(hiMax, hi[i]);
    }
    static_assert(kRoughness == 1, "the median below takes each edge to hold two values at most");
    if (loMax - loMin > kRoughness || hiMax - hiMin > kRoughness) return false;
    // Each edge holds two values at most: the median (element n / 2 in
    // order) is the lower one when more than n / 2 of them have it.
    int loAtLeast = 0, hiAtLeast = 0;
    for (int i = 0; i < n; ++i) {
        loAtLeast += lo[i] == loMin;
        hiAtLeast += hi[i] == hiMin;
    }
    outLo = loAtLeast > n / 2 ? loMin : loMin + 1;
    outHi = hiAtLeast > n / 2 ? hiMin : hiMin + 1;
    return outHi >= outLo;
}

// Element n / 2 of v[0..n-1] in order, for a block's few values (n at most
// kBandBlock): an insertion sort, which is cheaper there than a selection.
inline int BlockMedian(int *v, int n) {
    for (int i = 1; i < n; ++i) {
        const int x = v[i];
        int j = i;
        for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
        v[j] = x;
    }
    return v[n / 2];
}

// A chain of cross-sections still open; what every row reads comes first.
// One cache line each, so that a row's walk over the open chains reads one
// line a chain.
struct alignas(64) Track {
    uint32_t hint;      // index within its row of the run last looked at
    int lo, hi;         // the band
    int anchorLo, anchorHi;  // rows of the first cross-section
    int gapRun;         // rows since the last cross-section
    bool lastWasWall;
    bool recorded;      // cross-sections after the first are in its slot's PackedSections
    bool ended;         // judged: its place in the open chains is given up at the next compaction
    uint8_t inBlock;    // cross-sections toward the next band (see BandBlock)
    int start;          // first row
    int lastBody;       // last row with a line, thick or bump cross-section
    int lineRows, thickRows, walls, wallsAtBody;
    int gaps, gapsAtBody;   // rows of bridged gaps, all and up to lastBody
    uint32_t slot;      // where its band block and its cross-sections are kept
};
static_assert(sizeof(Track) == 64, "a chain fills one cache line");

// The cross-sections of an open chain toward its next band, kept apart
// from the chain so that the rows' walk over the open chains stays small.
struct BandBlock {
    int lo[kBandBlock], hi[kBandBlock];
};

// A cross-section of a line whose pixels are chosen: working row y, its run
// and what it is to the line.
struct Section {
    int y;
    Kind kind;
    RowRun run;
};

// Entries first..last of a line's cross-sections (none when first > last).
struct Span {
    std::size_t first, last;
};
// Working rows first..last.
struct RowSpan {
    int first, last;
};

// The cross-sections an open chain took, packed in words. A cross-section
// in the row after the previous one is a word: the kind in the top two
// bits, the run's start less the previous one's in the next 15 (signed)
// and its length in the low 15 (1 or more). A word of length 0 is one of
// three others: 0, a cross-section written whole in the four words after
// it (row, x0, x1, kind), for one that does not fit; with the top bit set,
// a gap of as many rows as bits 15 to 30 count; else as many cross-sections
// as bits 15 to 27 count repeating the previous one (same kind, start and
// length), each 1 to 8 rows (bits 28 to 30, less one) after the one before.
// So a straight clean rule takes a word per 8 191 cross-sections, and so
// does one broken at every other row. The first cross-section is the
// chain's own (its start and anchor), so the many chains that end after it
// write nothing here. A page of rough rules (every one of its 35 million
// column runs a rule's cross-section) takes 4 bytes a run.
class PackedSections {
public:
    void Clear() {
        codes_.clear();
        // A long line's words are given back, so that what stays between
        // chains follows the chains open at once, not the longest ever.
        if (codes_.capacity() > kKeptWords) std::vector<uint32_t>().swap(codes_);
    }
    // Adds a cross-section of the chain whose first one is `first` (kept
    // by the chain, so that a chain that ends after it leaves this alone).
    // The previous cross-section repeated, by far the most common, is
    // written here; any other by AddChanged.
    void Add(const Section &first, int y, const RowRun &r, Kind kind) {
        if (codes_.empty()) last_ = first;
        const int64_t step = static_cast<int64_t>(y) - last_.y;
        if (r == last_.run && kind == last_.kind && step <= kStepMax) {
            const uint32_t one = static_cast<uint32_t>(step - 1) << kStepShift | kRepeatOne;
            if (!codes_.empty() && IsRepeat(codes_.back()) && (codes_.back() & ~kCountMask) == (one & ~kCountMask) &&
                (codes_.back() & kCountMask) != kCountMask)
                codes_.back() += kRepeatOne;
            else
                codes_.push_back(one);
            last_.y = y;
            return;
        }
        AddChanged(y, r, kind, step);
    }
    // A cross-section that is not the previous one repeated.
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    void AddChanged(int y, const RowRun &r, Kind kind, int64_t step) {
        const int64_t dx = static_cast<int64_t>(r.x0) - last_.run.x0;
        const int length = r.Length();
        if (step > 1 && step - 1 <= kGapMax) codes_.push_back(kGap | static_cast<uint32_t>(step - 1) << kDeltaShift);
        const bool next = step - 1 <= kGapMax;
        if (next && dx >= -kDeltaRange && dx < kDeltaRange && static_cast<uint32_t>(length) <= kLengthMask) {
            codes_.push_back(static_cast<uint32_t>(kind) << kKindShift |
                             (static_cast<uint32_t>(dx) & kDeltaMask) << kDeltaShift | static_cast<uint32_t>(length));
        } else {
            const uint32_t whole[] = {kWhole, static_cast<uint32_t>(y), static_cast<uint32_t>(r.x0),
                                      static_cast<uint32_t>(r.x1), static_cast<uint32_t>(kind)};
            codes_.insert(codes_.end(), std::begin(whole), std::end(whole));
        }
        last_ = Section{y, kind, r};
    }
    // The cross-sections up to row `lastRow`, in row order, into the first
    // entries of `out`; returns their count. They lie in rows first.y to
    // lastRow, one a row at most, so `out` is made that long first and
    // written without a check per entry.
    std::size_t Unpack(const Section &first, int lastRow, std::vector<Section> &out) const {
        const std::size_t most = static_cast<std::size_t>(std::max<int64_t>(1, static_cast<int64_t>(lastRow) - first.y + 1));
        if (out.size() < most) out.resize(most);
        Section *const begin = out.data();
        Section *o = begin;
        Section s = first;
        *o++ = s;
        for (std::size_t i = 0; i < codes_.size();) {
            const uint32_t c = codes_[i];
            if (c == kWhole) {
                s = Section{static_cast<int>(codes_[i + 1]), static_cast<Kind>(codes_[i + 4]),
                            RowRun{static_cast<int>(codes_[i + 2]), static_cast<int>(codes_[i + 3])}};
                i += 5;
            } else if (c & kGap && (c & kLengthMask) == 0) {
                s.y += static_cast<int>((c & ~kGap) >> kDeltaShift);
                ++i;
                continue;
            } else if ((c & kLengthMask) == 0) {
                const int step = static_cast<int>(c >> kStepShift) + 1;
                for (uint32_t k = (c & kCountMask) >> kDeltaShift; k > 0; --k) {
                    if ((s.y += step) > lastRow) return static_cast<std::size_t>(o - begin);
                    *o++ = s;
                }
                ++i;
                continue;
            } else {
                const uint32_t d = (c >> kDeltaShift) & kDeltaMask;
                const int x0 = s.run.x0 + (d >= static_cast<uint32_t>(kDeltaRange) ? static_cast<int>(d) - 2 * kDeltaRange
                                                                                    : static_cast<int>(d));
                s = Section{s.y + 1, static_cast<Kind>(c >> kKindShift), RowRun{x0, x0 + static_cast<int>(c & kLengthMask) - 1}};
                ++i;
            }
            if (s.y > lastRow) return static_cast<std::size_t>(o - begin);
            *o++ = s;
        }
        return static_cast<std::size_t>(o - begin);
    }

private:
    static constexpr uint32_t kWhole = 0;
    static constexpr int kKindShift = 30, kDeltaShift = 15;
    static constexpr uint32_t kLengthMask = (1u << kDeltaShift) - 1, kDeltaMask = (1u << (kKindShift - kDeltaShift)) - 1;
    static constexpr int kDeltaRange = 1 << (kKindShift - kDeltaShift - 1);
    static constexpr uint32_t kGap = 1u << 31, kGapMax = (1u << 16) - 1;
    static constexpr int kStepShift = 28;
    static constexpr int64_t kStepMax = 8;
    static constexpr uint32_t kRepeatOne = 1u << kDeltaShift, kCountMask = (1u << kStepShift) - kRepeatOne;
    static bool IsRepeat(uint32_t c) { return c != kWhole && (c & kLengthMask) == 0 && !(c & kGap); }
    static constexpr std::size_t kKeptWords = 4096;
    std::vector<uint32_t> codes_;
    Section last_{};
};

// How a chain was judged (see Finish).
enum : uint8_t { kRejected = 0, kAccepted = 1, kPartial = 2 };

// Whether a chain holds a run of the row followed. Not a character type,
// so that marking a run does not make the compiler read every open chain's
// fields again (a store through a character may change any object).
enum class Held : uint8_t { kFree, kHeld };

// The tracker's tables, kept from call to call (see LineBuffers); their
// contents are the tracker's own.
struct TrackerTables {
    std::vector<Held> taken;          // per run of the row followed: a chain holds it as a line, thick or bump cross-section
    std::vector<Track> active;        // the open chains, oldest first
    std::vector<BandBlock> blocks;    // per slot (Track::slot)
    std::vector<PackedSections> sections;  // per slot
    std::vector<uint32_t> freeSlots;  // slots no open chain holds
    std::vector<Section> line;        // the cross-sections of the line whose pixels are chosen
    std::vector<uint32_t> rowIndex;   // the row followed, its runs by position (Tracker::IndexRow)
    std::vector<RowRun> lastRow;      // the runs of the row followed before
    std::vector<uint32_t> moved;      // per run of that row: where the chains' search starts in this one (Tracker::MoveHints)
};

// The white that accepted lines leave: a copy of the page, made when the
// first line is accepted, cleared piece by piece (working row y, its
// columns x0..x1; for horizontal lines working row y is page column y and
// its columns page rows).
class LineEraser {
public:
    LineEraser(const BitView &page, bool vertical) : page_(page), vertical_(vertical) {}
    void Start() {
        if (!started_) result_ = BitImage::CopyOf(page_);
        started_ = true;
    }
    bool Started() const { return started_; }
    BitImage &Result() {
        Flush();
        return result_;
    }
    // Whether the page is black at working row y, column x (false off the
    // page).
    bool Black(int y, int x) const {
        const int px = vertical_ ? x : y, py = vertical_ ? y : x;
        return px >= 0 && py >= 0 && px < page_.width && py < page_.height && page_.Get(px, py);
    }
    void operator()(int y, int x0, int x1) {
        if (vertical_) {
            FillSpan(result_.Row(y), x0, x1, false);
            return;
        }
        // A piece of a horizontal line is a page column's rows x0..x1; the
        // pieces of consecutive columns over the same rows (the rule's
        // straight stretches, by far the most) are cleared together, a
        // span of each page row at once.
        if (pending_.x0 == x0 && pending_.x1 == x1 && pending_.y1 + 1 == y) {
            pending_.y1 = y;
            return;
        }
        Flush();
        pending_ = Piece{y, y, x0, x1};
    }

private:
    // Page columns y0..y1 over page rows x0..x1 (none when y0 > y1).
    struct Piece {
        int y0, y1, x0, x1;
    };
    void Flush() {
        for (int row = pending_.x0; row <= pending_.x1 && pending_.y0 <= pending_.y1; ++row)
            FillSpan(result_.Row(row), pending_.y0, pending_.y1, false);
        pending_ = Piece{1, 0, 1, 0};
    }

    Piece pending_{1, 0, 1, 0};
    BitView page_;
    bool vertical_;
    bool started_ = false;
    BitImage result_;
};

class Tracker {
public:
    // `extent` is the working image's size: its rows' length (runs lie
    // within 0..extent.width - 1) and the number of its rows.
    struct Extent {
        int width, height;
    };
    Tracker(Extent extent, const LineRule &rule, TrackerTables &tables, LineEraser &erase, const Progress &progress)
        : rule_(Clamped(rule, extent)), rowLength_(extent.width), t_(tables), erase_(erase), progress_(progress) {
        t_.blocks.clear();
        t_.active.clear();
        t_.freeSlots.clear();
        t_.lastRow.clear();
        for (PackedSections &s : t_.sections) s.Clear();
    }

    // Follows the chains over working row y, whose runs are b..e; chains
    // that end are judged and a line's pixels chosen. False when the
    // progress callback said stop.
    bool Row(int y, const RowRun *b, const RowRun *e, int percent) {
        percent_ = percent;
        FollowRow(y, b, e);
        if ((y + 1) % kRowsPerReport == 0 && !progress_.Report(percent)) stopped_ = true;
        return !stopped_;
    }

    // Ends the chains still open after the last row; false when the
    // progress callback said stop.
    bool FinishAll(int fromPercent, int toPercent) {
        CompactOpen();
        const std::size_t open = t_.active.size();
        for (std::size_t k = 0; k < open && !stopped_; ++k) {
            percent_ = StagePercent(fromPercent, toPercent, static_cast<int64_t>(k), static_cast<int64_t>(open));
            Finish(t_.active[k]);
        }
        t_.active.clear();
        // The lines' tables are given back before the commit, which makes
        // the changed mask.
        p_ = PieceTables{};
        std::vector<uint32_t>().swap(out_);
        std::vector<uint32_t>().swap(strokeAt_);
        return !stopped_ && progress_.Report(toPercent);
    }

private:
    // Sizes beyond the page mean no more than the page's own size, and keep
    // the arithmetic on them in range.
    static LineRule Clamped(LineRule r, Extent extent) {
        r.variance = std::min(r.variance, extent.width);
        r.wallHeight = std::min(r.wallHeight, extent.width + 1);
        r.gap = std::min(r.gap, extent.height);
        r.minLength = std::min(r.minLength, extent.height + 1);
        return r;
    }

    int Variance() const { return rule_.useVariance ? rule_.variance : 0; }

    // A chain's first cross-section: a line cross-section, in its first row
    // at its anchor.
    static Section FirstOf(const Track &t) { return Section{t.start, Kind::kLine, RowRun{t.anchorLo, t.anchorHi}}; }

    void FollowRow(int y, const RowRun *b, const RowRun *e) {
        t_.taken.assign(static_cast<std::size_t>(e - b), Held::kFree);
        indexed_ = false;
        MoveHints(b, e);
        // The open chains lie side by side, oldest first as they started,
        // so that the walk over them reads memory in order; what a chain
        // reads less often stays in its slot.
        // Chains that end are marked and left in place, and the rest moved
        // up over them only once they are a good share, so that a row where
        // a few chains end near the oldest does not move all the others.
        std::vector<Track> &active = t_.active;
        for (Track &t : active) {
            if (t.ended) continue;
            const Step step = Follow(t, y, b, e);
            if (step == Step::kTaken) {
                t.gapRun = 0;
                if (t.lastBody == y) t.gapsAtBody = t.gaps;
            } else if (step == Step::kEnd || ++t.gapRun > rule_.gap) {
                Finish(t);
                t_.freeSlots.push_back(t.slot);
                t.ended = true;
                ++ended_;
            }
        }
        if (ended_ * kEndedShare > active.size()) CompactOpen();
        for (const RowRun *r = b; r != e; ++r) {
            const std::size_t ri = static_cast<std::size_t>(r - b);
            if (t_.taken[ri] == Held::kHeld || r->Length() > rule_.maxWidth) continue;
            t_.taken[ri] = Held::kHeld;
            Track fresh{};
            fresh.start = fresh.lastBody = y;
            fresh.lo = fresh.anchorLo = r->x0;
            fresh.hi = fresh.anchorHi = r->x1;
            fresh.lineRows = 1;
            fresh.hint = static_cast<uint32_t>(ri);
            if (t_.freeSlots.empty()) {
                fresh.slot = static_cast<uint32_t>(t_.blocks.size());
                t_.blocks.emplace_back();
                if (t_.sections.size() < t_.blocks.size()) t_.sections.emplace_back();
            } else {
                fresh.slot = t_.freeSlots.back();
                t_.freeSlots.pop_back();
            }
            active.push_back(fresh);
        }
        t_.lastRow.assign(b, e);
    }

    // A chain's hint is the index of a run of the row before. Where runs
    // appear or end on the way to it (a note head, a letter beside the
    // rule), the same index in this row is another run, so each run of the
    // row before is matched once, in one merge of the two rows, with the
    // first run of this row that reaches its start: mostly the run that
    // continues it, from which a chain's search then goes a run at most.
    void MoveHints(const RowRun *b, const RowRun *e) {
        const std::vector<RowRun> &last = t_.lastRow;
        std::vector<uint32_t> &moved = t_.moved;
        moved.resize(last.size() + 1);
        const RowRun *r = b;
        for (std::size_t j = 0; j < last.size(); ++j) {
            while (r != e && r->x1 < last[j].x0) ++r;
            moved[j] = static_cast<uint32_t>(r - b);
        }
        moved[last.size()] = static_cast<uint32_t>(e - b);  // past the row's last run
    }

    // The open chains without those that ended, in the same order.
    static constexpr std::size_t kEndedShare = 4;
    void CompactOpen() {
        std::vector<Track> &active = t_.active;
        active.erase(std::remove_if(active.begin(), active.end(), [](const Track &t) { return t.ended; }), active.end());
        ended_ = 0;
    }

    enum class Step { kTaken, kGap, kEnd };

    // The first run of the row being followed (b..e) that reaches row `wlo`
    // (x1 >= wlo; e if none), looked for from `hint` on. Neighbouring rows
    // hold their runs in nearly the same order, so the answer is mostly the
    // hint or a run or two on either side (a stem or a note head appearing
    // beside the line moves it by one); further away the row's index of
    // runs by position (IndexRow) gives it within a few runs, however far
    // it moved (on noise a chain's run lies tens of runs from where it was
    // a row before).
    static constexpr int kHintWalk = 4;
    const RowRun *FirstReaching(const RowRun *b, const RowRun *e, const RowRun *hint, int wlo) {
        auto below = [wlo](const RowRun &c) { return c.x1 < wlo; };
        const RowRun *r = hint;
        if (r == e || !below(*r)) {
            // The answer is the hint or lies before it.
            for (int k = 0; k < kHintWalk; ++k, --r)
                if (r == b || below(r[-1])) return r;
        } else {
            for (int k = 0; k < kHintWalk; ++k)
                if (++r == e || !below(*r)) return r;
        }
        if (wlo <= 0) return b;
        if (!indexed_) IndexRow(b, e);
        const std::size_t bucket = static_cast<std::size_t>(wlo) >> indexShift_;
        if (bucket >= t_.rowIndex.size()) return e;
        r = b + t_.rowIndex[bucket];
        while (r != e && below(*r)) ++r;
        return r;
    }

    // Entry k of the row index: the first run of the row that reaches row
    // k << indexShift_. Runs are a pixel apart at least, so the answer for
    // any row lies within 2^(indexShift_ - 1) runs of its entry. Built when
    // a row first needs it: where the open chains are at least a quarter
    // as many as the working row's rows (a page of noise) an entry for
    // every row, so that each search is one read; elsewhere one for every
    // 2^kCoarseShift rows, where a finer index would cost more than the
    // searches it saves.
    static constexpr int kCoarseShift = 3, kChainsPerEntry = 4;
    void IndexRow(const RowRun *b, const RowRun *e) {
        indexShift_ = (t_.active.size() - ended_) * kChainsPerEntry >= static_cast<std::size_t>(rowLength_) ? 0 : kCoarseShift;
        std::vector<uint32_t> &index = t_.rowIndex;
        index.resize((static_cast<std::size_t>(rowLength_) >> indexShift_) + 1);
        std::size_t k = 0;
        for (const RowRun *r = b; r != e; ++r) {
            const std::size_t upTo = std::min(index.size(), (static_cast<std::size_t>(r->x1) >> indexShift_) + 1);
            for (; k < upTo; ++k) index[k] = static_cast<uint32_t>(r - b);
        }
        for (; k < index.size(); ++k) index[k] = static_cast<uint32_t>(e - b);
        indexed_ = true;
    }

    // What run r is to chain t, and the shift of the band (within the
    // variance) that fits it when it is a line cross-section.
    Kind Classify(const RowRun &r, const Track &t, int &shift) const {
        const int v = Variance();
        shift = 0;
        // Only a run of the band's own thickness (give or take its
        // roughness) moves the band: a letter's stroke merged with the rule
        // is thicker, and must not lead the band away from the rule.
        if (v > 0 && r.Length() <= t.hi - t.lo + 1 + kRoughness) {
            const int64_t s = (static_cast<int64_t>(r.x0) - t.lo + r.x1 - t.hi) / 2;
            shift = static_cast<int>(std::max<int64_t>(-v, std::min<int64_t>(v, s)));
        }
        const int outShifted = std::max({t.lo + shift - r.x0, r.x1 - (t.hi + shift), 0});
        if (outShifted <= kRoughness) return r.Length() <= rule_.maxWidth ? Kind::kLine : Kind::kThick;
        shift = 0;
        const int out = std::max(t.lo - r.x0, r.x1 - t.hi);
        return out >= rule_.wallHeight ? Kind::kWall : Kind::kBump;
    }

    // Takes the best run of row y for `t`: kTaken, kGap when there is none,
    // kEnd when a gap would be bridged from a wall to a wall. The white
    // between two letters that sit on a text line lies between two strokes,
    // while a break of a scanned rule has the rule on at least one side.
    //
    // The best run is the one that overlaps the window most: the rows of
    // the chain's first cross-section without variance (a straight rule may
    // be rough, it may not drift), the band with it. With variance and no
    // run on the window, the nearest run within the variance on either
    // side. Only the runs next to the window are looked at, so a large
    // variance costs no more than a small one.
    Step Follow(Track &t, int y, const RowRun *b, const RowRun *e) {
        const int wlo = rule_.useVariance ? t.lo : t.anchorLo;
        const int whi = rule_.useVariance ? t.hi : t.anchorHi;
        const uint32_t hint = t_.moved[std::min<std::size_t>(t.hint, t_.moved.size() - 1)];
        Kind kind = Kind::kLine;
        int shift = 0;
        const RowRun *best = nullptr;
        // The common step, along a rule: the run looked at last is the
        // first to reach the window, the only one in it and free, so it is
        // the best without the search.
        const RowRun *h = b + std::min<std::ptrdiff_t>(hint, e - b);
        if (h != e && h->x1 >= wlo && h->x0 <= whi && (h == b || h[-1].x1 < wlo) && (h + 1 == e || h[1].x0 > whi) &&
            t_.taken[hint] == Held::kFree) {
            t.hint = hint;
            best = h;
            kind = Classify(*h, t, shift);
        } else if ((h == b || h[-1].x1 < static_cast<int64_t>(wlo) - Variance()) &&
                   (h == e || h->x0 > static_cast<int64_t>(whi) + Variance())) {
            // A gap: no run lies within the variance of the window.
            t.hint = static_cast<uint32_t>(h - b);
            return Step::kGap;
        } else {
            best = Search(t, b, e, h, wlo, whi, kind, shift);
            if (best == nullptr) return Step::kGap;
        }
        return Take(t, y, b, best, kind, shift);
    }

    // The best run of the row (b..e) for chain t, its window wlo..whi, the
    // search starting at `hint` (see Follow); null when there is none.
    const RowRun *Search(Track &t, const RowRun *b, const RowRun *e, const RowRun *hint, int wlo, int whi, Kind &bestKind,
                         int &bestShift) {
        const int v = Variance();
        const RowRun *r = FirstReaching(b, e, hint, wlo);
        t.hint = static_cast<uint32_t>(r - b);
        const RowRun *best = nullptr;
        int bestOverlap = INT32_MIN;
        auto consider = [&](const RowRun *c, int overlap) {
            // A run another chain holds stays with that chain; walls are
            // shared (one stroke may cross several lines). A run that does
            // not reach the wall height beyond the band is no wall.
            const bool held = t_.taken[static_cast<std::size_t>(c - b)] == Held::kHeld;
            if (held && std::max(t.lo - c->x0, c->x1 - t.hi) < rule_.wallHeight) return;
            int shift = 0;
            const Kind k = Classify(*c, t, shift);
            if (k != Kind::kWall && held) return;
            if (overlap > bestOverlap) {
                best = c;
                bestKind = k;
                bestShift = shift;
                bestOverlap = overlap;
            }
        };
        const RowRun *above = r;  // the first run beyond the window
        for (; above != e && above->x0 <= whi; ++above)
            consider(above, std::min(above->x1, whi) - std::max(above->x0, wlo));
        if (best == nullptr && v > 0) {
            // Nearest runs below and above the window, closer wins.
            const RowRun *below = r != b ? r - 1 : nullptr;
            const int64_t dBelow = below ? static_cast<int64_t>(wlo) - below->x1 : INT64_MAX;
            const int64_t dAbove = above != e ? static_cast<int64_t>(above->x0) - whi : INT64_MAX;
            if (dBelow <= v && dBelow <= dAbove) consider(below, static_cast<int>(-dBelow));
            if (best == nullptr && dAbove <= v) consider(above, static_cast<int>(-dAbove));
        }
        return best;
    }

    // Chain t takes run `best` of row y (runs from b), of kind bestKind
    // (bestShift: see Classify); kEnd when a gap would be bridged from a
    // wall to a wall (see Follow).
    Step Take(Track &t, int y, const RowRun *b, const RowRun *best, Kind bestKind, int bestShift) {
        const bool wall = bestKind == Kind::kWall;
        if (t.gapRun > 0 && t.lastWasWall && wall) return Step::kEnd;
        t.lastWasWall = wall;
        t.gaps += t.gapRun;
        if (bestKind != Kind::kWall) {
            // Every kBandBlock cross-sections that are not walls, the band
            // becomes their rows when they hold steady (when the line may be
            // that thick): a chain that started on a letter's edge settles
            // on the rule, and a stroke along the rule, which is not steady
            // for so long, does not move it.
            BandBlock &block = t_.blocks[t.slot];
            block.lo[t.inBlock] = best->x0;
            block.hi[t.inBlock] = best->x1;
            if (++t.inBlock == kBandBlock) {
                int lo = 0, hi = 0;
                if (SteadyBlock(block.lo, block.hi, kBandBlock, lo, hi) && hi - lo + 1 <= rule_.maxWidth) {
                    t.lo = lo;
                    t.hi = hi;
                }
                t.inBlock = 0;
            }
        }
        switch (bestKind) {
        case Kind::kLine:
            ++t.lineRows;
            if (rule_.useVariance && t.inBlock != 0) {
                t.lo += bestShift;
                t.hi += bestShift;
            }
            break;
        case Kind::kThick:
            ++t.thickRows;
            break;
        case Kind::kBump:
            break;
        case Kind::kWall:
            // Walls are shared: the run stays free for other chains.
            ++t.walls;
            t.recorded = true;
            t_.sections[t.slot].Add(FirstOf(t), y, *best, bestKind);
            return Step::kTaken;
        }
        t.lastBody = y;
        t.wallsAtBody = t.walls;
        t_.taken[static_cast<std::size_t>(best - b)] = Held::kHeld;
        t.recorded = true;
        t_.sections[t.slot].Add(FirstOf(t), y, *best, bestKind);
        return Step::kTaken;
    }

    // Judges a chain that ends; a line (whole or on its stretches) has its
    // pixels chosen from its own cross-sections at once. A rejected
    // chain's cross-sections are dropped.
    void Finish(const Track &t) {
        const int64_t span = static_cast<int64_t>(t.lastBody) - t.start + 1;
        const int64_t blocked = static_cast<int64_t>(t.wallsAtBody) + t.gapsAtBody;
        uint8_t status = kRejected;
        if (span >= rule_.minLength && t.thickRows <= t.lineRows)
            status = blocked * 100 <= static_cast<int64_t>(rule_.maxWallPercent) * span ? kAccepted : kPartial;
        if (!t.recorded && status == kRejected) return;  // nothing of it was written down
        PackedSections &sections = t_.sections[t.slot];
        if (status != kRejected && !stopped_) {
            erase_.Start();
            std::vector<Section> &line = t_.line;
            const std::size_t n = sections.Unpack(FirstOf(t), t.lastBody, line);
            LinePieces(status, t.lastBody, line.data(), line.data() + n, erase_);
            sinceReport_ += n;
            if (sinceReport_ >= kEntriesPerReport) {
                sinceReport_ = 0;
                if (!progress_.Report(percent_)) stopped_ = true;
            }
        }
        sections.Clear();
    }

    // A chain whose walls and gaps are too many over its whole span is
    // judged on its stretches: the rows covered by some stretch of
    // minLength rows whose walls and bridged gaps are within the
    // percentage. A long rule crossing many text lines goes between them
    // and stays where the text is dense.
    void JudgeStretches(int endRow, const Section *b, const Section *e, std::vector<uint8_t> &taken) const {
        const int first = b->y, span = endRow - first + 1;
        std::vector<int> blocked(static_cast<std::size_t>(span) + 1, 0);  // prefix sums
        std::vector<uint8_t> present(static_cast<std::size_t>(span), 0), wall(static_cast<std::size_t>(span), 0);
        for (const Section *p = b; p != e; ++p) {
            present[static_cast<std::size_t>(p->y - first)] = 1;
            if (p->kind == Kind::kWall) wall[static_cast<std::size_t>(p->y - first)] = 1;
        }
        for (int k = 0; k < span; ++k) {
            const std::size_t s = static_cast<std::size_t>(k);
            blocked[s + 1] = blocked[s] + (wall[s] || !present[s] ? 1 : 0);
        }
        const int window = std::max(1, std::min(rule_.minLength, span));
        std::vector<int> cover(static_cast<std::size_t>(span) + 1, 0);  // difference array
        const int64_t allowed = static_cast<int64_t>(rule_.maxWallPercent) * window;
        for (int s = 0; s + window <= span; ++s) {
            const int n = blocked[static_cast<std::size_t>(s + window)] - blocked[static_cast<std::size_t>(s)];
            if (static_cast<int64_t>(n) * 100 <= allowed) {
                ++cover[static_cast<std::size_t>(s)];
                --cover[static_cast<std::size_t>(s + window)];
            }
        }
        taken.assign(static_cast<std::size_t>(span), 0);
        int run = 0;
        for (int k = 0; k < span; ++k) {
            run += cover[static_cast<std::size_t>(k)];
            taken[static_cast<std::size_t>(k)] = run > 0;
        }
    }

    // The band of each cross-section of one line: the rows of the steady
    // block of kBandBlock line cross-sections around it (see SteadyBlock),
    // or of the nearest steady block before it, or after it; with no
    // steady block, the median rows of its block's line cross-sections.
    // `rule` receives the entries from the first steady block's first
    // cross-section to the last one's last (first > last: no steady block).
    void Bands(const Section *b, const Section *e, std::vector<int> &lo, std::vector<int> &hi, Span &rule) const {
        const std::size_t n = static_cast<std::size_t>(e - b);
        lo.resize(n);  // every entry is written below
        hi.resize(n);
        rule = Span{1, 0};
        // The cross-sections that are no walls.
        std::vector<uint32_t> &body = p_.body;
        body.resize(n);
        std::size_t bodies = 0;
        for (std::size_t i = 0; i < n; ++i) {
            body[bodies] = static_cast<uint32_t>(i);
            bodies += b[i].kind != Kind::kWall;
        }
        body.resize(bodies);
        if (body.empty()) {  // walls only: the first run
            for (std::size_t i = 0; i < n; ++i) {
                lo[i] = line_[0].run.x0;
                hi[i] = line_[0].run.x1;
            }
            return;
        }
        std::vector<Block> &blocks = p_.blocks;
        blocks.clear();
        int los[kBandBlock], his[kBandBlock];
        for (std::size_t k = 0; k < body.size(); k += kBandBlock) {
            const int count = static_cast<int>(std::min<std::size_t>(kBandBlock, body.size() - k));
            for (int j = 0; j < count; ++j) {
                los[j] = line_[body[k + static_cast<std::size_t>(j)]].run.x0;
                his[j] = line_[body[k + static_cast<std::size_t>(j)]].run.x1;
            }
            // Made in place: a block built aside and copied in is read
            // whole just after its flag is written, which stalls.
            blocks.push_back(Block{k + static_cast<std::size_t>(count) < body.size() ? body[k + static_cast<std::size_t>(count) - 1] + 1 : n,
                                   0, 0, false, body[k], body[k + static_cast<std::size_t>(count) - 1]});
            Block &blk = blocks.back();
            blk.steady = SteadyBlock(los, his, count, blk.lo, blk.hi) && blk.hi - blk.lo + 1 <= rule_.maxWidth;
            if (!blk.steady) {
                int m = 0;  // median of the block's line cross-sections, if any
                for (int j = 0; j < count; ++j) {
                    const std::size_t at = body[k + static_cast<std::size_t>(j)];
                    if (b[at].kind != Kind::kLine) continue;
                    los[m] = line_[at].run.x0;
                    his[m++] = line_[at].run.x1;
                }
                if (m == 0) {
                    los[0] = line_[body[k]].run.x0;
                    his[0] = line_[body[k]].run.x1;
                    m = 1;
                }
                blk.lo = BlockMedian(los, m);
                blk.hi = BlockMedian(his, m);
            }
        }
        // The rule's thickness is that of most steady blocks; a steady
        // block of another thickness is a stroke lying along the rule, and
        // counts as unsteady. Unsteady blocks take the band of the nearest
        // steady one.
        std::vector<int> &thickness = p_.thickness;
        thickness.clear();
        for (const Block &blk : blocks)
            if (blk.steady) thickness.push_back(blk.hi - blk.lo);
        if (!thickness.empty()) {
            std::nth_element(thickness.begin(), thickness.begin() + static_cast<std::ptrdiff_t>(thickness.size() / 2),
                             thickness.end());
            const int usual = thickness[thickness.size() / 2];
            for (Block &blk : blocks)
                if (blk.steady && blk.hi - blk.lo != usual) blk.steady = false;
        }
        for (const Block &blk : blocks) {
            if (!blk.steady) continue;
            if (rule.first > rule.last) rule.first = blk.first;
            rule.last = blk.last;
        }
        std::vector<int> &steadyBefore = p_.steadyBefore, &steadyAfter = p_.steadyAfter;
        steadyBefore.assign(blocks.size(), -1);
        steadyAfter.assign(blocks.size(), -1);
        for (std::size_t k = 0, last = SIZE_MAX; k < blocks.size(); ++k) {
            if (blocks[k].steady) last = k;
            steadyBefore[k] = last == SIZE_MAX ? -1 : static_cast<int>(last);
        }
        for (std::size_t k = blocks.size(), last = SIZE_MAX; k-- > 0;) {
            if (blocks[k].steady) last = k;
            steadyAfter[k] = last == SIZE_MAX ? -1 : static_cast<int>(last);
        }
        std::size_t next = 0;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const int from = steadyBefore[k] >= 0 ? steadyBefore[k] : steadyAfter[k];
            const Block &src = from >= 0 ? blocks[static_cast<std::size_t>(from)] : blocks[k];
            for (; next < blocks[k].upTo; ++next) {
                lo[next] = src.lo;
                hi[next] = src.hi;
            }
        }
    }

    // The pixels of one accepted line (entries b..e of one chain, in row
    // order) that turn white. In each cross-section only the band and its
    // roughness may go; ink beyond the roughness belongs to a stroke and
    // stays. Where a stroke leaves the band on both sides (it crosses the
    // rule) the band under it stays too, the columns taken from where the
    // stroke meets the band above and below, so a slanted stroke is kept
    // whole as well; a stroke that only touches it keeps its width through
    // the band, and ink of a stroke lying along it comes back at a stroke's
    // width (StrokeRows). With remove-entire the band goes under strokes
    // too.
    template <class Erase>
    void LinePieces(uint8_t status, int endRow, const Section *b, const Section *e, Erase &erase) const {
        const std::size_t n = static_cast<std::size_t>(e - b);
        line_ = b;
        std::vector<uint8_t> &taken = p_.taken;  // empty: every row of the line is taken
        taken.clear();
        if (status == kPartial) JudgeStretches(endRow, b, e, taken);
        std::vector<int> &lo = p_.lo, &hi = p_.hi;
        Span rule;
        Bands(b, e, lo, hi, rule);
        const RowSpan ruleRows = RuleRows(b, n, lo, hi, rule);
        std::vector<uint8_t> &nearStroke = p_.nearStroke;
        MeasureBeyond(b, n, lo, hi);
        NearStrokes(b, n, nearStroke);
        int roughLow = 0, roughHigh = 0;
        Roughness(b, nearStroke, roughLow, roughHigh);
        // Per cross-section: the stroke sides, and the rows kept under a
        // crossing (keepLo > keepHi: none).
        std::vector<uint8_t> &side = p_.side;  // bit 1: ink beyond the roughness below the band, 2: above
        std::vector<int> &keepLo = p_.keepLo, &keepHi = p_.keepHi;
        side.assign(n, 0);
        keepLo.assign(n, 1);
        keepHi.assign(n, 0);
        for (const uint32_t i : out_) {  // ink beyond the roughness sticks out of the band
            const RowRun &r = line_[i].run;
            side[i] = static_cast<uint8_t>((r.x0 < lo[i] - roughLow ? 1 : 0) | (r.x1 > hi[i] + roughHigh ? 2 : 0));
        }
        std::vector<int> &keepRows = p_.keepRows;  // per cross-section: band rows a touching stroke keeps (see StrokeRows); empty: none
        std::vector<uint8_t> &letterEdge = p_.letterEdge;  // per cross-section: sides whose ink within the roughness is a letter's; empty: none
        keepRows.clear();
        letterEdge.clear();
        if (!rule_.entire) {
            KeepMarksOnRoughRules(b, roughLow, roughHigh, side);
            KeepCrossings(b, n, lo, hi, roughLow, roughHigh, side, keepLo, keepHi);
            StrokeRows(b, n, lo, hi, roughLow, roughHigh, keepRows);
            LetterEdges(b, n, roughLow, roughHigh, letterEdge);
        }
        const int first = b->y;
        for (std::size_t i = 0; i < n; ++i) {
            if (b[i].y < ruleRows.first || b[i].y > ruleRows.last) continue;
            if (!taken.empty() && !taken[static_cast<std::size_t>(b[i].y - first)]) continue;
            // A stroke crossing the rule in this very cross-section keeps
            // all of it.
            if (side[i] == 3 && !rule_.entire) continue;
            const RowRun &r = line_[i].run;
            const int bandLength = hi[i] - lo[i] + 1;
            const bool stepped = r.x0 >= lo[i] - kRoughness && r.x1 <= hi[i] + kRoughness && r.Length() <= bandLength;
            const bool rough = r.x0 >= lo[i] - roughLow && r.x1 <= hi[i] + roughHigh;
            const uint8_t edge = letterEdge.empty() ? 0 : letterEdge[i];
            if (b[i].kind == Kind::kLine && (stepped || rough) && edge == 0) {
                // The rule itself, with its roughness, or a pixel off the
                // block's band where it steps.
                erase(b[i].y, r.x0, r.x1);
                continue;
            }
            int x0 = (side[i] & 1) || (edge & 1) ? lo[i] : r.x0;
            int x1 = (side[i] & 2) || (edge & 2) ? hi[i] : r.x1;
            if (!keepRows.empty()) {
                // A letter's stroke entering the band from one side keeps
                // the band's rows next to that side that are its own.
                if (side[i] == 1) x0 = std::max(x0, lo[i] + keepRows[i]);
                if (side[i] == 2) x1 = std::min(x1, hi[i] - keepRows[i]);
            }
            x0 = std::max(x0, r.x0);
            x1 = std::min(x1, r.x1);
            const int y = b[i].y;
            if (keepLo[i] > keepHi[i]) {
                if (x0 <= x1) erase(y, x0, x1);
                continue;
            }
            if (x0 < keepLo[i]) erase(y, x0, std::min(x1, keepLo[i] - 1));
            if (x1 > keepHi[i]) erase(y, std::max(x0, keepHi[i] + 1), x1);
        }
    }

    // The rows where the rule itself lies: a chain that runs on past a
    // rule's end follows the letters standing on its rows (the feet of a
    // word the rule ends under, a hyphen or a crossbar on them), which are
    // no rule. From the last steady block of the rule's thickness on (and
    // back from the first one), the rule goes on only while the page is
    // black all over its band in every row (or over the band a pixel
    // off, where a skewed rule steps): a rule is solid, while the white
    // between letters, or a serif that covers part of the band, shows
    // where it ends. Nothing beyond is removed. A chain with no steady
    // block has no end to tell and is taken whole.
    RowSpan RuleRows(const Section *b, std::size_t n, const std::vector<int> &lo, const std::vector<int> &hi,
                     const Span &rule) const {
        if (rule.first > rule.last) return RowSpan{b[0].y, b[n - 1].y};
        auto solid = [&](int y, int from, int to) {
            for (int x = from; x <= to; ++x)
                if (!erase_.Black(y, x)) return false;
            return true;
        };
        auto filled = [&](int y, std::size_t i) {
            return solid(y, lo[i], hi[i]) || solid(y, lo[i] - kRoughness, hi[i] - kRoughness) ||
                   solid(y, lo[i] + kRoughness, hi[i] + kRoughness);
        };
        // A steady block may take in a cross-section or two of the letters
        // beyond (its median rows are the rule's): the rule is known to lie
        // where a cross-section is its band exactly.
        auto exact = [&](std::size_t i) { return line_[i].run.x0 == lo[i] && line_[i].run.x1 == hi[i]; };
        std::size_t last = rule.last, firstExact = rule.first;
        while (last > rule.first && !exact(last)) --last;
        while (firstExact < last && !exact(firstExact)) ++firstExact;
        RowSpan rows{b[firstExact].y, b[last].y};
        for (std::size_t i = last; rows.last < b[n - 1].y;) {
            while (i + 1 < n && b[i + 1].y <= rows.last + 1) ++i;  // the band of the cross-section at or before the row
            if (!filled(rows.last + 1, i)) break;
            ++rows.last;
        }
        for (std::size_t i = firstExact; rows.first > b[0].y;) {
            while (i > 0 && b[i - 1].y >= rows.first - 1) --i;
            if (!filled(rows.first - 1, i)) break;
            --rows.first;
        }
        return rows;
    }

    // Calls fn(i, j) for each stretch i..j of cross-sections in consecutive
    // rows of which in(k) holds.
    template <class In, class Fn>
    static void ForEachStretch(const Section *b, std::size_t n, In in, Fn fn) {
        for (std::size_t i = 0; i < n;) {
            if (!in(i)) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < n && b[j + 1].y == b[j].y + 1 && in(j + 1)) ++j;
            fn(i, j);
            i = j + 1;
        }
    }

    // ForEachStretch for an in(k) that holds only where cross-section k
    // sticks out of its band (see MeasureBeyond): only those are visited,
    // a few on a clean rule of thousands.
    template <class In, class Fn>
    void ForEachOutStretch(const Section *b, In in, Fn fn) const {
        const std::vector<uint32_t> &out = out_;
        for (std::size_t k = 0; k < out.size();) {
            const std::size_t i = out[k++];
            if (!in(i)) continue;
            std::size_t j = i;
            while (k < out.size() && out[k] == j + 1 && b[j + 1].y == b[j].y + 1 && in(j + 1)) {
                ++j;
                ++k;
            }
            fn(i, j);
        }
    }

    // On a rough rule, a mark lying on it (a period, a speck of the
    // letters' size) sticks out by the roughness on both sides at once for
    // several cross-sections in a row, which the rule's own wobble, rough
    // on each side apart, hardly ever does: such a stretch is kept as a
    // stroke crossing the rule is (side 3), so the mark stays whole.
    void KeepMarksOnRoughRules(const Section *b, int roughLow, int roughHigh,
                               std::vector<uint8_t> &side) const {
        if (roughLow == 0 || roughHigh == 0) return;  // a clean side already keeps what sticks out
        auto both = [&](std::size_t i) { return beyondLow_[i] > 0 && beyondHigh_[i] > 0; };
        ForEachOutStretch(b, both, [&](std::size_t i, std::size_t j) {
            if (j - i + 1 >= kMarkOnRuleLength)
                for (std::size_t k = i; k <= j; ++k) side[k] = 3;
        });
    }

    // The sides of each cross-section whose ink within the rule's roughness
    // belongs to a letter (bit 1: below the band, 2: above): a stretch of
    // consecutive cross-sections with ink beyond the band on that side,
    // somewhere reaching beyond the roughness. That is a stroke's edge
    // coming down to the rule (a serif's last row, the curve of a bowl
    // meeting it), joined to the stroke outside; the rule's own roughness
    // lies in stretches of its own. Only a rough side has such pixels.
    void LetterEdges(const Section *b, std::size_t n, int roughLow, int roughHigh, std::vector<uint8_t> &out) const {
        if (roughLow == 0 && roughHigh == 0) return;  // out stays empty: no side is rough
        out.assign(n, 0);
        for (int s = 0; s < 2; ++s) {
            if ((s == 0 ? roughLow : roughHigh) == 0) continue;
            const uint8_t bit = static_cast<uint8_t>(1 << s);
            const std::vector<int> &beyond = s == 0 ? beyondLow_ : beyondHigh_;
            ForEachOutStretch(b, [&](std::size_t i) { return beyond[i] > 0; }, [&](std::size_t i, std::size_t j) {
                bool stroke = false;
                for (std::size_t k = i; k <= j && !stroke; ++k) stroke = Reach(k, s, roughLow, roughHigh) > 0;
                if (stroke)
                    for (std::size_t k = i; k <= j; ++k) out[k] = static_cast<uint8_t>(out[k] | bit);
            });
        }
    }

    // Which cross-sections lie within kStrokeNeighbourhood of a stroke
    // touching or crossing the rule (a stretch of StrokeStretches, the band
    // taken without roughness, whose ink reaches kStrokeReach, or a
    // cross-section with ink beyond the band on both sides that reaches
    // that far on one: a stem crossing the rule). Next to
    // letters, ink sticking out of the band by a pixel is as likely the
    // letters' (the bottom row of a serif, a round letter's overshoot) as
    // the rule's, so the rule's roughness is not measured there.
    void NearStrokes(const Section *b, std::size_t n, std::vector<uint8_t> &out) const {
        std::vector<uint8_t> &strokes = p_.strokes;
        const int reach = std::min(rule_.wallHeight, kStrokeReach);
        StrokeStretches(b, n, 0, 0, reach, strokes);
        // Stroke cross-sections stick out of the band: only those are looked at.
        std::vector<uint32_t> &at = strokeAt_;
        at.clear();
        for (const uint32_t i : out_) {
            if (Reach(i, 0, 0, 0) > 0 && Reach(i, 1, 0, 0) > 0 && std::max(Reach(i, 0, 0, 0), Reach(i, 1, 0, 0)) >= reach)
                strokes[i] = 1;
            if (strokes[i]) at.push_back(i);
        }
        // Each stroke cross-section marks those within the neighbourhood's
        // rows on either side, up to the next stroke one, which marks on.
        // The line cross-sections marked are counted for Roughness.
        out.assign(n, 0);
        std::size_t lines = 0;
        auto mark = [&](std::size_t i) {
            lines += static_cast<std::size_t>(out[i] == 0) & static_cast<std::size_t>(b[i].kind == Kind::kLine);
            out[i] = 1;
        };
        for (std::size_t k = 0; k < at.size(); ++k) {
            const std::size_t s = at[k], next = k + 1 < at.size() ? at[k + 1] : n;
            const std::size_t before = k > 0 ? at[k - 1] : 0;
            for (std::size_t i = s; i < next && b[i].y - b[s].y <= kStrokeNeighbourhood; ++i) mark(i);
            for (std::size_t i = s; i > before && b[s].y - b[i - 1].y <= kStrokeNeighbourhood; --i) mark(i - 1);
        }
        lineSectionsNearStrokes_ = lines;
    }

    // The rule's own roughness below lo (roughLow) and above hi
    // (roughHigh): on each side a pixel where more than one in kRoughShareDivisor of its line
    // cross-sections stick out of the band there, both over the whole rule
    // and away from strokes (see NearStrokes); none where the rule is clean
    // by either count or where too few cross-sections lie away from strokes
    // to tell. A cross-section that sticks out on one side and falls short
    // on the other is the rule stepping (a skewed rule between two blocks
    // of its band), not its roughness. The roughness takes a row of
    // whatever lies along the rule, so it is only granted where the rule
    // shows it all along: the bottom rows of letters standing on a rule,
    // or the steps of a skewed one, neither make a clean rule rough nor go
    // with it as its roughness. Both sides are counted in one pass, without
    // a branch per cross-section (a line of noise makes them unpredictable).
    void Roughness(const Section *b, const std::vector<uint8_t> &nearStroke, int &roughLow, int &roughHigh) const {
        // Counted over all line cross-sections and over those away from
        // strokes; out[side][away]. The line cross-sections are counted
        // by MeasureBeyond, those near strokes by NearStrokes; only one
        // that sticks out of the band can stick out on one side.
        const std::size_t lines[2] = {lineSections_, lineSections_ - lineSectionsNearStrokes_};
        std::size_t out[2][2] = {{0, 0}, {0, 0}};
        for (const uint32_t i : out_) {
            const std::size_t line = b[i].kind == Kind::kLine, away = line & static_cast<std::size_t>(nearStroke[i] == 0);
            // A cross-section that sticks out on one side and falls short
            // on the other is the rule stepping, not rough.
            // Both tests are made (no short cut), so the loop has no branch.
            const std::size_t low = static_cast<std::size_t>(beyondLow_[i] > 0) & static_cast<std::size_t>(beyondHigh_[i] >= 0);
            const std::size_t high = static_cast<std::size_t>(beyondHigh_[i] > 0) & static_cast<std::size_t>(beyondLow_[i] >= 0);
            out[0][0] += low & line;
            out[0][1] += low & away;
            out[1][0] += high & line;
            out[1][1] += high & away;
        }
        auto side = [&](int s) {
            // Too few cross-sections away from strokes tell nothing: the
            // rule counts as clean, which keeps the letters' pixels.
            if (lines[1] < kLeastRoughSample) return 0;
            const bool roughAway = out[s][1] * kRoughShareDivisor > lines[1];
            const bool roughAll = out[s][0] * kRoughShareDivisor > lines[0];
            return roughAway && roughAll ? kRoughness : 0;
        };
        roughLow = side(0);
        roughHigh = side(1);
    }

    // How far the ink of cross-section i reaches beyond the band and its
    // roughness on side s (0: below lo, 1: above hi); 0 or less: none.
    int Reach(std::size_t i, int s, int roughLow, int roughHigh) const {
        return s == 0 ? beyondLow_[i] - roughLow : beyondHigh_[i] - roughHigh;
    }

    // How far the ink of each cross-section of the line reaches beyond its
    // band below and above (see Reach), measured once for the several
    // passes that ask.
    void MeasureBeyond(const Section *b, std::size_t n, const std::vector<int> &lo, const std::vector<int> &hi) const {
        beyondLow_.resize(n);
        beyondHigh_.resize(n);
        out_.resize(n);
        std::size_t outs = 0, lines = 0;
        for (std::size_t i = 0; i < n; ++i) {
            beyondLow_[i] = lo[i] - line_[i].run.x0;
            beyondHigh_[i] = line_[i].run.x1 - hi[i];
            out_[outs] = static_cast<uint32_t>(i);
            // Whole numbers, not booleans, so that the sum needs no branch.
            outs += static_cast<std::size_t>(beyondLow_[i] > 0) | static_cast<std::size_t>(beyondHigh_[i] > 0);
            lines += b[i].kind == Kind::kLine;
        }
        out_.resize(outs);
        lineSections_ = lines;
    }

    // The strokes touching the rule, per side: bit 1 << s of out[i] is set
    // when cross-section i lies in a stretch of consecutive cross-sections
    // with ink beyond the band and its roughness on side s (and not on the
    // other) that reaches `leastReach` somewhere. A rule's own wobble, or a
    // speck on it, is no stroke. With `joinLetters` a stretch next to a
    // cross-section with ink beyond the band on the other side is a stroke
    // too, however little it reaches: it is the foot or serif of the letter
    // standing on or crossing the rule there (the last row of a serif
    // sinking below a baseline rule), joined to it through the band, and
    // left without the band's rows it would be cut off from its letter.
    void StrokeStretches(const Section *b, std::size_t n, int roughLow, int roughHigh, int leastReach,
                         std::vector<uint8_t> &out, bool joinLetters = false) const {
        out.assign(n, 0);
        for (int s = 0; s < 2; ++s) {
            const uint8_t bit = static_cast<uint8_t>(1 << s);
            auto only = [&](std::size_t i) {
                return Reach(i, s, roughLow, roughHigh) > 0 && Reach(i, 1 - s, roughLow, roughHigh) <= 0;
            };
            // Ink beyond the band and its roughness sticks out of the band.
            ForEachOutStretch(b, only, [&](std::size_t i, std::size_t j) {
                bool stroke = false;
                for (std::size_t k = i; k <= j && !stroke; ++k) stroke = Reach(k, s, roughLow, roughHigh) >= leastReach;
                if (joinLetters && !stroke) {
                    // Ink beyond the band on the other side: the letter
                    // standing on, or crossing, the rule there.
                    auto letterBeyond = [&](std::size_t k) { return Reach(k, 1 - s, roughLow, roughHigh) > 0; };
                    stroke = (i > 0 && b[i - 1].y + 1 == b[i].y && letterBeyond(i - 1)) ||
                             (j + 1 < n && b[j + 1].y == b[j].y + 1 && letterBeyond(j + 1));
                }
                if (stroke)
                    for (std::size_t k = i; k <= j; ++k) out[k] = static_cast<uint8_t>(out[k] | bit);
            });
        }
    }

    // The band's rows that a letter's stroke touching the rule from one
    // side keeps (side 1: from lo up, side 2: from hi down), per
    // cross-section. The strokes' thickness is taken from the line's own
    // walls (the median length of their stretches along the rule); with
    // no walls nothing is kept. A stroke is a stretch of StrokeStretches
    // whose ink reaches the wall height or that thickness. Where the ink
    // lies along the rule (the bottom of a bowl or a serif on a baseline
    // rule, a stem along a vertical rule) it keeps as many rows of the band
    // as a stroke is thick less what lies outside, so it comes back at its
    // own width and the rule beside it still goes. Where a stroke reaches
    // the wall height it enters the band and keeps its width through it:
    // as many rows as the ink lying along the rule beside it in the same
    // stretch (the letter ends in the band where its feet do), and with
    // none beside it the band's whole thickness (where it ends inside the
    // band cannot be told).
    void StrokeRows(const Section *b, std::size_t n, const std::vector<int> &lo, const std::vector<int> &hi, int roughLow,
                    int roughHigh, std::vector<int> &rows) const {
        auto isWall = [&](std::size_t i) {
            return Reach(i, 0, roughLow, roughHigh) >= rule_.wallHeight ||
                   Reach(i, 1, roughLow, roughHigh) >= rule_.wallHeight;
        };
        std::vector<int> widths;
        auto width = [&](std::size_t i, std::size_t j) { widths.push_back(static_cast<int>(j - i + 1)); };
        // A wall sticks out of the band by the wall height, 1 at least.
        if (rule_.wallHeight > 0)
            ForEachOutStretch(b, isWall, width);
        else
            ForEachStretch(b, n, isWall, width);
        if (widths.empty()) return;
        std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
        const int strokeWidth = widths[widths.size() / 2];
        std::vector<uint8_t> &strokes = p_.strokes;  // NearStrokes' are done with
        StrokeStretches(b, n, roughLow, roughHigh, std::min(rule_.wallHeight, strokeWidth), strokes, true);
        rows.assign(n, 0);
        std::vector<uint8_t> &entering = p_.entering;
        entering.assign(n, 0);
        for (const uint32_t i : out_) {  // strokes stick out of the band
            if (!strokes[i]) continue;
            const int s = (strokes[i] & 1) ? 0 : 1;
            const int band = hi[i] - lo[i] + 1, reach = Reach(i, s, roughLow, roughHigh);
            entering[i] = reach >= rule_.wallHeight;
            rows[i] = entering[i] ? band : std::clamp(strokeWidth - reach, 0, band);
        }
        // A stroke entering the band keeps as many rows as the ink lying
        // along the rule next to it (the more of the two sides).
        for (std::size_t k = 0; k < out_.size();) {
            const std::size_t i = out_[k++];
            if (!entering[i]) continue;
            std::size_t j = i;
            while (j + 1 < n && entering[j + 1] && strokes[j + 1] == strokes[i] && b[j + 1].y == b[j].y + 1) {
                ++j;
                ++k;  // j sticks out, as every entering cross-section does: the next entry
            }
            int beside = -1;
            if (i > 0 && strokes[i - 1] == strokes[i] && !entering[i - 1] && b[i - 1].y + 1 == b[i].y)
                beside = rows[i - 1];
            if (j + 1 < n && strokes[j + 1] == strokes[i] && !entering[j + 1] && b[j + 1].y == b[j].y + 1)
                beside = std::max(beside, rows[j + 1]);
            if (beside >= 0)
                for (std::size_t m = i; m <= j; ++m) rows[m] = std::min(rows[m], beside);
        }
    }

    // Finds the strokes crossing the rule: a stretch of consecutive
    // cross-sections with ink beyond the roughness below the band (side 1)
    // and one above it (side 2) that meet within the band's thickness of
    // each other. Under each the band's rows stay, row k of the band over
    // the columns between the two stretches' ends, taken in proportion.
    void KeepCrossings(const Section *b, std::size_t n, const std::vector<int> &lo, const std::vector<int> &hi,
                       int roughLow, int roughHigh, const std::vector<uint8_t> &side, std::vector<int> &keepLo, std::vector<int> &keepHi) const {
        struct Stretch {
            std::size_t i0, i1;  // entries
            int y0, y1;          // rows
        };
        std::vector<Stretch> stretches[2];
        for (int s = 0; s < 2; ++s) {
            const uint8_t bit = static_cast<uint8_t>(1 << s);
            ForEachOutStretch(b, [&](std::size_t i) { return (side[i] & bit) != 0; },
                           [&](std::size_t i, std::size_t j) { stretches[s].push_back(Stretch{i, j, b[i].y, b[j].y}); });
        }
        std::size_t firstHigh = 0;
        for (const Stretch &low : stretches[0]) {
            const int reach = hi[low.i0] - lo[low.i0] + 1 + roughLow + roughHigh;
            while (firstHigh < stretches[1].size() && stretches[1][firstHigh].y1 < low.y0 - reach) ++firstHigh;
            for (std::size_t k = firstHigh; k < stretches[1].size() && stretches[1][k].y0 <= low.y1 + reach; ++k) {
                const Stretch &high = stretches[1][k];
                // One stroke, straight or slanted: its two ends move by no
                // more than the band's thickness across it.
                if (std::abs(high.y0 - low.y0) > reach || std::abs(high.y1 - low.y1) > reach) continue;
                // Row x of the band (from lo - roughness, where the low
                // stretch meets it, to hi + roughness) keeps the rows y
                // between the two stretches' ends in proportion; for each
                // cross-section in reach that gives an interval of x.
                const int y0 = std::min(low.y0, high.y0), y1 = std::max(low.y1, high.y1);
                std::size_t i = std::min(low.i0, high.i0);
                for (; i < n && b[i].y <= y1; ++i) {
                    if (b[i].y < y0) continue;
                    const int bandLo = lo[i] - roughLow, bandHi = hi[i] + roughHigh;
                    const int depth = bandHi - bandLo;
                    int kLo = INT32_MAX, kHi = INT32_MIN;
                    for (int x = bandLo; x <= bandHi; ++x) {
                        const int64_t f = x - bandLo;  // 0 at the low side, depth at the high side
                        const int64_t from = depth ? (low.y0 * (depth - f) + high.y0 * f + depth / 2) / depth : low.y0;
                        const int64_t to = depth ? (low.y1 * (depth - f) + high.y1 * f + depth / 2) / depth : low.y1;
                        if (b[i].y >= from && b[i].y <= to) {
                            kLo = std::min(kLo, x);
                            kHi = std::max(kHi, x);
                        }
                    }
                    if (kLo > kHi) continue;
                    if (keepLo[i] > keepHi[i]) {
                        keepLo[i] = kLo;
                        keepHi[i] = kHi;
                    } else {
                        keepLo[i] = std::min(keepLo[i], kLo);
                        keepHi[i] = std::max(keepHi[i], kHi);
                    }
                }
            }
        }
    }

    const LineRule rule_;
    const int rowLength_;  // runs lie within 0..rowLength_ - 1
    std::size_t ended_ = 0;  // chains of t_.active that ended
    bool indexed_ = false;  // the row index is the row followed's
    int indexShift_ = 0;    // rows of the working row per entry of the index: 2^indexShift_
    TrackerTables &t_;
    LineEraser &erase_;
    const Progress &progress_;
    int percent_ = 0;             // reported while lines are chosen
    std::size_t sinceReport_ = 0;  // cross-sections of lines chosen since the last report
    bool stopped_ = false;
    mutable const Section *line_ = nullptr;  // the cross-sections of the line whose pixels are chosen (LinePieces)
    mutable std::vector<int> beyondLow_, beyondHigh_;  // per cross-section of that line (MeasureBeyond)
    mutable std::vector<uint32_t> out_;  // that line's cross-sections that stick out of their band, in order (MeasureBeyond)
    mutable std::vector<uint32_t> strokeAt_;  // its stroke cross-sections (NearStrokes)
    mutable std::size_t lineSections_ = 0;             // its line cross-sections (MeasureBeyond)
    mutable std::size_t lineSectionsNearStrokes_ = 0;  // those of them near strokes (NearStrokes)
    // A block of kBandBlock cross-sections that are no walls (Bands).
    struct Block {
        std::size_t upTo;  // entries before this index take this band
        int lo, hi;
        bool steady;
        std::size_t first, last;  // its first and last cross-sections
    };
    // LinePieces' tables per cross-section, kept from line to line.
    struct PieceTables {
        std::vector<Block> blocks;
        std::vector<int> thickness, steadyBefore, steadyAfter;
        std::vector<uint8_t> taken, nearStroke, side, letterEdge, strokes, entering;
        std::vector<int> lo, hi, keepLo, keepHi, keepRows;
        std::vector<uint32_t> body;
    };
    mutable PieceTables p_;
};

// The runs read and the tracker's tables of one call, kept for the next:
// the preview calls the effect on every change, and fresh memory costs
// more than reading the page. What is kept is bounded (see Trim); how the
// set is kept is kept_buffers.h's.
struct LineBuffers {
    RunRows strip;                // the column runs of one strip (horizontal lines)
    ColumnScratch columns;
    std::vector<RowRun> rowRuns;  // the runs of one page row (vertical lines)
    TrackerTables tables;

    // Gives back what a page of many runs or long lines left, so that what
    // is kept between calls stays small whatever the last page was.
    void Trim() {
        std::size_t bytes = strip.runs.capacity() * sizeof(RowRun) + rowRuns.capacity() * sizeof(RowRun) +
                            tables.active.capacity() * sizeof(Track) + tables.blocks.capacity() * sizeof(BandBlock) +
                            tables.line.capacity() * sizeof(Section) + tables.taken.capacity() +
                            tables.lastRow.capacity() * sizeof(RowRun) + tables.moved.capacity() * sizeof(uint32_t);
        if (bytes > kKeptBytes || tables.sections.size() > kKeptChains) *this = LineBuffers{};
    }
    static constexpr std::size_t kKeptBytes = std::size_t{16} << 20;
    static constexpr std::size_t kKeptChains = std::size_t{1} << 16;
};
}  // namespace

void ReleaseLineBuffers() { KeptBuffers<LineBuffers>::Release(); }
bool LineBuffersHeld() { return KeptBuffers<LineBuffers>::Held(); }

LineRule ResolveLineRule(const LineRemoveParams &params, int dpi) {
    const bool th = (params.flags & kUnitThousandths) != 0;
    LineRule r{};
    r.vertical = params.removeType == kLineVertical;
    r.minLength = SizeToPixels(params.minLineLength, th, dpi);
    r.maxWidth = params.maxLineWidth;
    r.wallHeight = SizeToPixels(params.wallHeight, th, dpi);
    r.maxWallPercent = params.maxWallPercent;
    r.gap = (params.flags & kLineUseGap) ? SizeToPixels(params.gapLength, th, dpi) : 0;
    r.useVariance = (params.flags & kLineUseVariance) != 0;
    r.variance = r.useVariance ? SizeToPixels(params.variance, th, dpi) : 0;
    r.entire = (params.flags & kLineRemoveEntire) != 0;
    return r;
}

int LineRemove(const PageRecord &page, const LineRemoveParams &params, const EffectContext &ctx) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidParams(params)) return kBadParams;
    const LineRule rule = ResolveLineRule(params, page.xResolution);
    try {
        const BitView view = page.View();
        const KeptBuffers<LineBuffers> lease;
        LineBuffers &kept = *lease;
        LineEraser erase(view, rule.vertical);
        // The working image: page rows for vertical lines, page columns for
        // horizontal ones (their runs' ends are page rows).
        const Tracker::Extent extent = rule.vertical ? Tracker::Extent{view.width, view.height}
                                                     : Tracker::Extent{view.height, view.width};
        const int rowCount = extent.height;
        auto percent = [rowCount](int y) { return StagePercent(kFollowFrom, kFollowTo, y + 1, rowCount); };
        struct Trimmed {
            LineBuffers &buffers;
            ~Trimmed() { buffers.Trim(); }
        } trimmed{kept};
        if (!ctx.progress.Report(kFollowFrom)) return kStopped;
        Tracker tracker(extent, rule, kept.tables, erase, ctx.progress);
        if (rule.vertical) {
            // The cross-sections: each page row's runs, read as it is
            // followed.
            std::vector<RowRun> &runs = kept.rowRuns;
            runs.resize(static_cast<std::size_t>(view.width) / 2 + 1);
            for (int y = 0; y < view.height; ++y) {
                const uint32_t n = RowRunsWord<NativeWord>(view.Row(y), view.width, 0, view.width, runs.data());
                if (!tracker.Row(y, runs.data(), runs.data() + n, percent(y))) return kStopped;
            }
        } else {
            // The cross-sections: the page's column runs, a strip of
            // columns at a time.
            RunRows &strip = kept.strip;
            if (!CountColumnRuns(view, ctx.progress, kFollowFrom, kept.columns.prev, kept.columns.planes, kept.columns.count))
                return kStopped;
            for (int c0 = 0, c1 = 0; c0 < view.width; c0 = c1) {
                c1 = StripEnd(view, c0, kept.columns.count);
                ColumnStripRuns(view, c0, c1, kept.columns, strip);
                if (!ctx.progress.Report(percent(c0))) return kStopped;
                const RowRun *runs = strip.runs.data();
                for (int x = c0; x < c1; ++x)
                    if (!tracker.Row(x, runs + strip.RowBegin(x - c0), runs + strip.RowEnd(x - c0), percent(x)))
                        return kStopped;
            }
        }
        if (!tracker.FinishAll(kFollowTo, kChooseTo)) return kStopped;
        // No line: no copy of the page was made.
        if (!erase.Started()) return CommitErasedRuns(view, std::vector<Run>{}, ctx);
        return CommitResultTakingBuffer(view, std::move(erase.Result()), ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    } catch (const std::length_error &) {  // a size beyond what a vector may hold here (32-bit)
        return kOutOfMemory;
    }
}

}  // namespace ks
