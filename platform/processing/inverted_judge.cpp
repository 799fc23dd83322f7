// inverted_judge.cpp - the areas of one component: its runs and the white
// of its box, its filled shape opened to the block's body, and the
// letter, shape and share tests of each piece.
#include "inverted_judge.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>

#include "hole_census.h"
#include "labelled_rows.h"
#include "sort_ticking.h"
#include "square_opening.h"

namespace ks {
namespace {

// isHole_ values: white open to the box's edge, a hole of the component,
// a hole of the area being judged.
constexpr uint8_t kHole = 1, kHoleOfArea = 2;

// A row or column just outside a block's body belongs to its rough edge
// when at least this share of it is black: the edge of a scanned block is
// black along most of its length, while the strokes of text touching the
// block from outside (descenders, a letter's foot) cross such a row in a
// few narrow places.
constexpr int64_t kEdgeBlackPercent = 20;

// A piece's box loses its outer rows and columns while they hold less than
// this share of its body (the filled counter of a letter of the line above
// that touches the block, a "g" whose loop the block closes, is a bump on
// the body, not part of the block), or while their black runs on past the
// box's sides (a rule along the block's edge, as thick as the body there).
constexpr int64_t kMinBodyLinePercent = 25;

// Boxes compared with one piece's box at the most, here and where holes are
// given to pieces by their boxes (beyond, a piece counts as overlapped, and
// a hole not on any body belongs to none).
constexpr std::size_t kPiecesComparedByBox = 16;
constexpr std::size_t kAreasComparedByBox = 64;  // areas remembered before, compared with a component's box
constexpr uint32_t kWholeComponent = UINT32_MAX;  // the area judged is all of the component
constexpr uint32_t kNotInBody = UINT32_MAX - 1;  // a hole whose first pixel is on no piece's body

// Set bits of each byte value.
constexpr struct BitCounts {
    uint8_t n[256];
    constexpr BitCounts() : n() {
        for (int v = 0; v < 256; ++v) n[v] = static_cast<uint8_t>((v & 1) + ((v >> 1) & 1) + ((v >> 2) & 1) + ((v >> 3) & 1) + ((v >> 4) & 1) + ((v >> 5) & 1) + ((v >> 6) & 1) + ((v >> 7) & 1));
    }
    uint8_t operator[](unsigned v) const { return n[v]; }
} kBitsInByte;

template <class Box>
int SidesTouched(const Box &g, int width, int height) {
    return (g.left == 0) + (g.top == 0) + (g.right == width - 1) + (g.bottom == height - 1);
}

void StartRows(RunRows &rows, int width, int height) {
    rows.width = width;
    rows.height = height;
    rows.runs.clear();
    rows.rowStart.assign(1, 0);
}

// The spans of row y of `rows` that reach into columns x0..x1.
std::pair<const RowRun *, const RowRun *> SpansIn(const RunRows &rows, int y, int x0, int x1) {
    const RowRun *b = rows.runs.data() + rows.RowBegin(y), *e = rows.runs.data() + rows.RowEnd(y);
    const RowRun *first = std::partition_point(b, e, [x0](const RowRun &r) { return r.x1 < x0; });
    return {first, std::partition_point(first, e, [x1](const RowRun &r) { return r.x0 <= x1; })};
}

// The spare judge: its arrays, grown to the largest page judged, serve the
// next call (a preview runs the effect on every change), as the labelling's
// buffers do (run_labels.h). A call on another thread at the same time
// makes a judge of its own.
struct SpareJudge {
    std::atomic<AreaJudge *> slot{nullptr};
    ~SpareJudge() { delete slot.exchange(nullptr); }
};
SpareJudge g_spareJudge;

}  // namespace

std::unique_ptr<AreaJudge> TakeAreaJudge() {
    std::unique_ptr<AreaJudge> judge(g_spareJudge.slot.exchange(nullptr));
    if (!judge) judge.reset(new AreaJudge);
    return judge;
}

void KeepAreaJudge(std::unique_ptr<AreaJudge> judge) { delete g_spareJudge.slot.exchange(judge.release()); }

void ReleaseInvertedBuffers() { delete g_spareJudge.slot.exchange(nullptr); }
bool InvertedBuffersHeld() { return g_spareJudge.slot.load() != nullptr; }

void ForgetInvertedPage() {
    std::unique_ptr<AreaJudge> judge = TakeAreaJudge();
    judge->Forget();
    KeepAreaJudge(std::move(judge));
}

namespace {

// Whether component c is large enough to be an area at all and, when no
// figures are asked for, to hold two letter-sized holes (a letter-sized hole
// needs a row above and below it and a column beside it): the components
// the census follows. No other is judged, counted or walked.
bool Followed(const Component &c, const InvertedRule &rule, bool figures) {
    const int leastHeight = figures ? 3 : rule.minLetterHeight + 2;
    return c.Width() >= rule.minWidth && c.Height() >= rule.minHeight && c.Width() >= 3 && c.Height() >= leastHeight;
}

// Keeps the components that are followed and have two runs in as many rows
// as a letter is high at least (a row that crosses a hole has black on both
// sides of it), or with figures asked for, every one whose box is at least
// the rule's least size.
class LargeComponents : public ClosedComponentSink {
public:
    LargeComponents(const InvertedRule &rule, bool figures, std::deque<ClosedComponent> &kept)
        : rule_(rule), figures_(figures), kept_(kept) {}
    void Closed(const ClosedComponent *closed, uint32_t count, int) override {
        for (uint32_t i = 0; i < count; ++i) {
            const Component &c = closed[i].box;
            const bool mayHoldLetter = Followed(c, rule_, false) &&
                                       int64_t{c.runCount} >= int64_t{c.Height()} + rule_.minLetterHeight;
            if (figures_ ? c.Width() >= rule_.minWidth && c.Height() >= rule_.minHeight : mayHoldLetter)
                kept_.push_back(closed[i]);
        }
    }

private:
    const InvertedRule &rule_;
    const bool figures_;
    std::deque<ClosedComponent> &kept_;
};

}  // namespace

bool AreaJudge::Start(const BitView &bits, const InvertedRule &rule, bool figures, InvertedProgress &progress,
                      std::size_t keptRunBytes, const Progress &labelling, int fromPercent, int toPercent) {
    bits_ = bits;
    rule_ = rule;
    progress_ = &progress;
    coreSide_ = rule.blockCoreSide;
    remembering_ = false;
    constexpr uint64_t kBytesPerKeptRun = sizeof(RowRun) + sizeof(uint32_t);
    uint64_t runs = 0;
    if (!CountRunsReporting(bits, labelling, fromPercent, runs)) return false;
    if (runs * kBytesPerKeptRun <= keptRunBytes) {
        // Few runs: labelled with them kept, which the walks read (quicker
        // than reading the page again, and the labels are at most the runs).
        few_.reset();  // its buffers back to the spare set before a new one takes them
        few_.reset(new RunLabels);
        RunLabels &few = *few_;
        fewRuns_ = &few;
        if (!few.LabelCounted(bits, Connectivity::kEight, runs, labelling, fromPercent, toPercent)) return false;
        components_ = &few.Components();
        return true;
    }
    fewRuns_ = nullptr;
    few_.reset();
    components_ = &large_;
    closedLarge_.clear();
    LargeComponents sink(rule, figures, closedLarge_);
    if (!labels_.Label(bits, Connectivity::kEight, sink, true, labelling, fromPercent, toPercent)) return false;
    // A page of millions of small blocks keeps millions: their numbers are
    // sorted by order (4 bytes each, not the records), in slices with
    // progress between them.
    const std::size_t kept = closedLarge_.size();
    byOrder_.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) byOrder_[i] = static_cast<uint32_t>(i);
    if (!SortTicking(
            byOrder_, [this](uint32_t a, uint32_t b) { return closedLarge_[a].order < closedLarge_[b].order; },
            [&](std::size_t) { return labelling.Report(toPercent); }))
        return false;
    large_.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        if (!ReportEvery(i, labelling, toPercent)) return false;
        const ClosedComponent &c = closedLarge_[byOrder_[i]];
        large_[i] = c.box;
        labels_.SetTag(c.order, static_cast<uint32_t>(i));
    }
    return labels_.ResolveTags(labelling, toPercent);
}

bool AreaJudge::LetterSized(int w, int h) const {
    return h >= rule_.minLetterHeight && h <= rule_.maxLetterHeight &&
           static_cast<int64_t>(w) <= static_cast<int64_t>(kMaxLetterAspect) * h;
}

int64_t AreaJudge::BlackInSpan(int y, int x0, int x1) const {
    // The page is not written while it is judged: its bits are counted.
    const uint8_t *row = bits_.Row(y);
    const int b0 = x0 >> 3, b1 = x1 >> 3;
    const unsigned head = 0xFFu >> (x0 & 7), tail = (0xFFu << (7 - (x1 & 7))) & 0xFFu;
    if (b0 == b1) return kBitsInByte[row[b0] & head & tail];
    int64_t sum = kBitsInByte[row[b0] & head] + kBitsInByte[row[b1] & tail];
    int b = b0 + 1;
    for (; b + 8 <= b1; b += 8) {
        // Eight bytes at a time, counted in the word (no popcount
        // instruction is assumed of the 32-bit build's processor).
        uint64_t v;
        std::memcpy(&v, row + b, sizeof v);
        v = v - ((v >> 1) & 0x5555555555555555ull);
        v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        sum += static_cast<int64_t>((v * 0x0101010101010101ull) >> 56);
    }
    for (; b < b1; ++b) sum += kBitsInByte[row[b]];
    progress_->Tick(static_cast<uint64_t>(b1 - b0) / 8 + 1);
    return sum;
}

void AreaJudge::SetFlipped(int y, int x0, int x1) {
    if (remembering_) {
        remembered_.spans.push_back(Run{y, x0, x1});
        return;
    }
    flippedTop_ = std::min(flippedTop_, y);
    flippedBottom_ = std::max(flippedBottom_, y);
    if (flips_ == &keptFlips_) {
        keptTop_ = std::min(keptTop_, y);
        keptBottom_ = std::max(keptBottom_, y);
    }
    uint8_t *row = flips_->Row(y);
    const int b0 = x0 >> 3, b1 = x1 >> 3;
    for (int b = b0; b <= b1; ++b) {
        unsigned bits = 0xFFu;
        if (b == b0) bits &= 0xFFu >> (x0 & 7);
        if (b == b1) bits &= (0xFFu << (7 - (x1 & 7))) & 0xFFu;
        row[b] = static_cast<uint8_t>(row[b] | bits);
    }
}

bool AreaJudge::AnyFlipped(int y, int x0, int x1) const {
    const uint8_t *row = flips_->Row(y);
    for (int b = x0 >> 3; b <= (x1 >> 3); ++b) {
        unsigned bits = row[b];
        if (b == (x0 >> 3)) bits &= 0xFFu >> (x0 & 7);
        if (b == (x1 >> 3)) bits &= (0xFFu << (7 - (x1 & 7))) & 0xFFu;
        if (bits != 0) return true;
    }
    return false;
}

bool AreaJudge::OwnRunsFlipped(const Component &c) const {
    if (c.bottom < flippedTop_ || c.top > flippedBottom_) return false;
    for (int y = std::max(0, flippedTop_ - c.top), end = std::min(own_.height, flippedBottom_ - c.top + 1); y < end; ++y) {
        for (uint32_t r = own_.RowBegin(y), e = own_.RowEnd(y); r < e; ++r)
            if (AnyFlipped(c.top + y, own_.runs[r].x0 + c.left, own_.runs[r].x1 + c.left)) return true;
        progress_->Tick(own_.RowEnd(y) - own_.RowBegin(y) + 1);
    }
    return false;
}

namespace {

constexpr uint8_t kFull = 1;  // full_: the component is judged in full
constexpr uint8_t kFullWalked = 3;  // full_ while GatherRuns walks for its runs
// slot_ during the census: a census slot (below kInGathered), kNoSlot, or
// judged in full with its runs gathered by the walk after it (kGathered)
// or by this walk into gathered_[slot - kInGathered].
constexpr uint32_t kNoSlot = UINT32_MAX, kGathered = UINT32_MAX - 1, kInGathered = 0x80000000u;

// The census walk gathers the runs of the components it follows as it goes,
// in arrays made at once for all of a component's runs, while those of the
// components not yet known take at most as many bytes as the page; when
// the census knows them, those judged in full keep theirs, and only the
// components it could not gather are walked for again.

uint64_t GatheredBytes(const Component &c) {
    return sizeof(RowRun) * uint64_t{c.runCount} + sizeof(uint32_t) * (static_cast<uint64_t>(c.Height()) + 1);
}

// rows made ready for the runs of component c, all room made at once.
void StartGathering(RunRows &rows, const Component &c) {
    rows.width = c.Width();
    rows.height = c.Height();
    rows.runs.clear();
    rows.runs.reserve(c.runCount);
    rows.rowStart.clear();
    rows.rowStart.reserve(static_cast<std::size_t>(c.Height()) + 1);
    rows.rowStart.push_back(0);
}

// Run r of row y (page coordinates) of component c added to its rows.
void AddGathered(RunRows &rows, const Component &c, int y, const RowRun &r) {
    while (static_cast<int>(rows.rowStart.size()) <= y - c.top)
        rows.rowStart.push_back(static_cast<uint32_t>(rows.runs.size()));
    rows.runs.push_back(RowRun{r.x0 - c.left, r.x1 - c.left});
}

// What judging a component in full holds at most, from its census (the
// bound of docs/reliability.md): per run of it and per row, its own runs,
// the white spans between them, the filled shape and its opening, the bays'
// spans (room for three times the spans while an array grows) and their
// labels; per white region of its box, its piece record, figures and hole
// lists; per letter-sized region, its letter records and grid entries.
constexpr uint64_t kJudgeBytesPerSpan = 64, kJudgeBytesPerRegion = 96, kJudgeBytesPerLetter = 64;

uint64_t JudgeBytes(const Component &c, const HoleCensus::Counts &counts) {
    return kJudgeBytesPerSpan * (uint64_t{c.runCount} + static_cast<uint64_t>(c.Height()) + 1) +
           kJudgeBytesPerRegion * counts.regions + kJudgeBytesPerLetter * counts.letterRegions;
}

// The same for any white the component may have: a row has at most one
// white span more than runs, and each span may start a region.
uint64_t JudgeBytesAtMost(const Component &c) {
    HoleCensus::Counts most;
    most.regions = most.letterRegions = uint64_t{c.runCount} + static_cast<uint64_t>(c.Height());
    return JudgeBytes(c, most);
}

}  // namespace

uint64_t InvertedJudgeBytes(const Component &c, uint64_t regions, uint64_t letterRegions) {
    HoleCensus::Counts counts;
    counts.regions = regions;
    counts.letterRegions = letterRegions;
    return JudgeBytes(c, counts);
}

void AreaJudge::CountHoles(bool keepCounts, int fromPercent, int toPercent) {
    const uint32_t n = static_cast<uint32_t>(components_->size());
    FillTicking(full_, n, uint8_t{0}, *progress_);
    FillTicking(slot_, n, kNoSlot, *progress_);
    if (keepCounts) FillTicking(counted_, n, Counted{}, *progress_);
    // Only components that may hold a hole are followed: a box at least
    // 3 x 3, and when no figures are asked for, one that may hold a
    // letter-sized hole (what decides whether it is judged in full).
    std::vector<uint8_t> &followed = full_;  // 2: followed, turned into kFull or 0 as each closes
    constexpr uint8_t kFollowed = 2;
    walkRows_.clear();  // the rows of the components followed
    for (uint32_t k = 0; k < n; ++k) {
        const Component &c = (*components_)[k];
        if (Followed(c, rule_, keepCounts)) {
            followed[k] = kFollowed;
            AddWalkRows(c.top, c.bottom);
        }
        if ((k & 0xFFFF) == 0) progress_->Tick(0x10000);
    }
    // With figures asked for, every component's first pixel is noted too.
    if (keepCounts) walkRows_.assign(1, {0, bits_.height - 1});
    HoleCensus census([this](int w, int h) { return LetterSized(w, h); });
    std::vector<uint32_t> slotComp;  // the component followed in each census slot
    // The runs gathered ahead, by census slot (empty where there was no room).
    std::vector<RunRows> &ahead = aheadBySlot_;
    std::vector<uint8_t> &gathering = gatheringBySlot_;
    const uint64_t aheadBudget = PageImageBytes(bits_);
    uint64_t aheadBytes = 0;
    gatheredCount_ = 0;
    auto run = [&](int y, const RowRun &r, uint32_t k) {
        if (keepCounts && counted_[k].firstX < 0) counted_[k].firstX = r.x0;
        const uint32_t s = slot_[k];
        if (s != kNoSlot && s != kGathered && s >= kInGathered) {
            // Known to be judged in full, its runs gathered from its top.
            AddGathered(gathered_[s - kInGathered], (*components_)[k], y, r);
            return;
        }
        if (followed[k] != kFollowed || s == kGathered) return;
        if (s == kNoSlot) {
            const Component &c = (*components_)[k];
            const uint32_t opened = census.Open(c.left, c.top, c.right, c.bottom);
            slot_[k] = opened;
            if (opened >= slotComp.size()) {
                slotComp.resize(opened + 1);
                ahead.resize(opened + 1);
                gathering.resize(opened + 1);
            }
            slotComp[opened] = k;
            gathering[opened] = aheadBytes + GatheredBytes(c) <= aheadBudget;
            if (gathering[opened]) {
                aheadBytes += GatheredBytes(c);
                StartGathering(ahead[opened], c);
            }
        }
        census.AddRun(slot_[k], y, r.x0, r.x1);
        if (gathering[slot_[k]]) AddGathered(ahead[slot_[k]], (*components_)[k], y, r);
    };
    WalkRows(fromPercent, toPercent, run, [&](int y) {
        const uint64_t work = census.EndRow(y, [&](uint32_t slot, const HoleCensus::Counts &counts, bool last) {
            const uint32_t k = slotComp[slot];
            const Component &c = (*components_)[k];
            // Two letter-sized holes at least, and arrays within bounds. A
            // component whose bound holds for any white it may have is
            // known as soon as its second letter-sized hole closes.
            const bool anyWhiteFits = JudgeBytesAtMost(c) <= kMostJudgedBytes;
            const bool full = counts.letterHoles >= 2 && (anyWhiteFits || JudgeBytes(c, counts) <= kMostJudgedBytes);
            if (!last && !(full && anyWhiteFits && !keepCounts)) return false;
            slot_[k] = full ? kGathered : kNoSlot;
            full_[k] = full ? kFull : 0;
            if (keepCounts) counted_[k].holes = counts.holes, counted_[k].holePixels = counts.holePixels;
            if (gathering[slot]) {
                // Its runs so far are kept when it is judged in full, and
                // its later ones added to them; else they are let go of.
                gathering[slot] = 0;
                aheadBytes -= GatheredBytes(c);
                if (full) {
                    if (gatheredCount_ == gathered_.size()) gathered_.emplace_back();
                    std::swap(gathered_[gatheredCount_], ahead[slot]);
                    slot_[k] = kInGathered + gatheredCount_++;
                }
                ahead[slot] = RunRows{};
            }
            return true;
        });
        progress_->Tick(work);
    });
}

void AreaJudge::AddWalkRows(int top, int bottom) {
    // Components come in order of their top rows: a span either joins the
    // last one or starts after it.
    if (!walkRows_.empty() && top <= walkRows_.back().second + 1) {
        walkRows_.back().second = std::max(walkRows_.back().second, bottom);
    } else {
        walkRows_.emplace_back(top, bottom);
    }
}

template <class OnRun, class RowEnd>
void AreaJudge::WalkRows(int fromPercent, int toPercent, OnRun &&run, RowEnd &&rowEnd) {
    LabelledRowWalk walk = fewRuns_ != nullptr ? LabelledRowWalk(*fewRuns_, bits_) : LabelledRowWalk(labels_, bits_);
    for (const auto &span : walkRows_) {
        // Rows between spans are skipped where the walk may start again
        // (the page's runs kept, or a white row above), else walked by.
        if (walk.Row() < span.first - 1 && walk.MayStartAt(span.first)) walk.StartAt(span.first);
        while (walk.Row() < span.second && walk.Next()) {
            const int y = walk.Row();
            if (y >= span.first) {
                const RowRun *runs = walk.Runs();
                const uint32_t *comps = walk.Components();
                for (uint32_t j = 0, m = walk.Count(); j < m; ++j)
                    if (comps[j] != ClosingLabels::kNoTag) run(y, runs[j], comps[j]);
                rowEnd(y);
            }
            if ((y & 63) == 0) progress_->SetPercent(StagePercent(fromPercent, toPercent, y, bits_.height));
            progress_->Tick(walk.Count() + 1);
        }
    }
}

void AreaJudge::GatherRuns(int fromPercent, int toPercent) {
    // The components judged in full whose runs the census walk gathered
    // take their slots in gathered_; the others are walked for here.
    const uint32_t n = static_cast<uint32_t>(components_->size());
    uint32_t count = gatheredCount_;
    walkRows_.clear();
    for (uint32_t k = 0; k < n; ++k) {
        if ((k & 0xFFFF) == 0) progress_->Tick(0x10000);
        if (full_[k] != kFull) continue;
        if (slot_[k] != kGathered) {
            slot_[k] -= kInGathered;
            continue;
        }
        const Component &c = (*components_)[k];
        full_[k] = kFullWalked;
        slot_[k] = count++;
        if (slot_[k] == gathered_.size()) gathered_.emplace_back();
        StartGathering(gathered_[slot_[k]], c);
        AddWalkRows(c.top, c.bottom);
    }
    gatheredCount_ = count;
    if (!walkRows_.empty()) {
        auto run = [&](int y, const RowRun &r, uint32_t k) {
            if (full_[k] == kFullWalked) AddGathered(gathered_[slot_[k]], (*components_)[k], y, r);
        };
        WalkRows(fromPercent, toPercent, run, [](int) {});
        for (uint32_t k = 0; k < n; ++k)
            if (full_[k] == kFullWalked) full_[k] = kFull;
    }
    for (uint32_t g = 0; g < count; ++g) {
        RunRows &rows = gathered_[g];
        while (static_cast<int>(rows.rowStart.size()) <= rows.height)
            rows.rowStart.push_back(static_cast<uint32_t>(rows.runs.size()));
    }
}

BitImage &AreaJudge::KeptFlips(int width, int height) {
    if (keptFlips_.Width() != width || keptFlips_.Height() != height) {
        keptFlips_.Reset(width, height);
    } else {
        // The calls that used it (however they ended) set pixels in these
        // rows only.
        for (int y = std::max(0, keptTop_); y <= std::min(height - 1, keptBottom_); ++y)
            std::memset(keptFlips_.Row(y), 0, static_cast<std::size_t>(keptFlips_.Stride()));
    }
    keptTop_ = INT32_MAX;
    keptBottom_ = -1;
    return keptFlips_;
}

void AreaJudge::JudgeAll(std::vector<InvertedArea> *areas, BitImage *flips, int fromPercent, int toPercent) {
    flips_ = flips;
    flippedTop_ = INT32_MAX;
    flippedBottom_ = -1;
    // Remembering, every component judged in full is judged, inside an
    // area or not, and the areas that hold text are remembered with their
    // shares; the shares then pick the flips (Replay), and a later call on
    // the same page with other shares needs nothing more.
    remembering_ = flips == nullptr && areas == nullptr;
    remembered_.valid = false;
    remembered_.components.clear();
    remembered_.areas.clear();
    remembered_.spans.clear();
    remembered_.own.clear();
    const int span = toPercent - fromPercent;
    const int countEnd = fromPercent + span / 4, gatherEnd = fromPercent + span / 3;
    CountHoles(areas != nullptr, fromPercent, countEnd);
    GatherRuns(countEnd, gatherEnd);
    const uint32_t n = static_cast<uint32_t>(components_->size());
    // Component k, judged in full, with its runs in gathered_[slot].
    auto judge = [&](uint32_t slot, const Component &c) {
        // The runs are lent to the judging and given back, so that their
        // arrays serve the next call too; remembering, they are let go of.
        std::swap(own_, gathered_[slot]);
        const std::size_t areasBefore = remembered_.areas.size();
        if (remembering_ || !OwnRunsFlipped(c)) Judge(c, areas);
        if (remembered_.areas.size() > areasBefore) Remember(c, areasBefore);
        std::swap(own_, gathered_[slot]);
        if (remembering_) gathered_[slot] = RunRows{};
    };
    if (remembering_) {
        // Only the components judged in full are needed from here on: they
        // are noted, and the page's labelling and marks let go of before
        // the first is judged.
        judged_.clear();
        for (uint32_t k = 0; k < n; ++k) {
            const Component &c = (*components_)[k];
            if (full_[k] == kFull && c.Width() >= rule_.minWidth && c.Height() >= rule_.minHeight)
                judged_.push_back(Judged{k, slot_[k], c});
            if ((k & 0xFFFF) == 0) progress_->Tick(0x10000);
        }
        ReleaseLabelling();
        uint32_t ticked = 0;
        for (const Judged &j : judged_) {
            progress_->SetPercent(StagePercent(gatherEnd, toPercent, j.k, n));
            progress_->Tick(j.k + 1 - ticked);
            ticked = j.k + 1;
            judge(j.slot, j.c);
        }
        progress_->Tick(n - ticked);
    }
    for (uint32_t k = 0; k < n && !remembering_; ++k) {
        progress_->SetPercent(StagePercent(gatherEnd, toPercent, k, n));
        progress_->Tick();
        const Component &c = (*components_)[k];
        if (c.Width() < rule_.minWidth || c.Height() < rule_.minHeight) continue;
        if (full_[k] != kFull) {
            // Fewer than two letter-sized holes: a letter in a line needs
            // another enclosed letter beside it, so the component is not
            // text; or more to judge than the judge's bound (a page-sized
            // pattern of millions of holes), left as it is. Its figures
            // come from the census.
            if (areas == nullptr) continue;
            const Counted &counts = counted_[k];
            if (flips_->Get(counts.firstX, c.top)) continue;  // inside an area inverted before
            InvertedArea a;
            a.left = c.left, a.top = c.top, a.right = c.right, a.bottom = c.bottom;
            a.pixels = c.pixels + counts.holePixels;
            a.blackPixels = c.pixels;
            a.holes = static_cast<int>(counts.holes);
            a.blackPercent = static_cast<int>(a.blackPixels * 100 / a.pixels);
            a.shareOk = a.blackPercent >= rule_.minPercent && a.blackPercent <= rule_.maxPercent;
            areas->push_back(a);
            continue;
        }
        judge(slot_[k], c);
    }
    // The labelling's buffers go back to the spare set for the next call.
    few_.reset();
    if (remembering_) {
        remembering_ = false;
        remembered_.width = bits_.width;
        remembered_.height = bits_.height;
        remembered_.rule = rule_;
    }
}

void AreaJudge::ReleaseLabelling() {
    // The spare set of the labelling's buffers is freed too: the caller
    // that remembers lets go of the working arrays before making its mask.
    const bool held = few_ != nullptr;
    few_.reset();
    if (held) ReleaseLabelBuffers();
    fewRuns_ = nullptr;
    labels_ = ClosingLabels{};
    std::vector<Component>().swap(large_);
    std::deque<ClosedComponent>().swap(closedLarge_);
    std::vector<uint32_t>().swap(byOrder_);
    components_ = &large_;
    std::vector<uint8_t>().swap(full_);
    std::vector<uint32_t>().swap(slot_);
    std::vector<Counted>().swap(counted_);
}

void AreaJudge::ReleaseWorkingArrays() {
    // Everything but what is remembered: the labelling, the marks and runs
    // of the page's components, and one component's arrays.
    ReleaseLabelling();
    keptFlips_ = BitImage{};
    keptTop_ = INT32_MAX;
    keptBottom_ = -1;
    std::vector<Judged>().swap(judged_);
    std::vector<RunRows>().swap(gathered_);
    gatheredCount_ = 0;
    std::vector<RunRows>().swap(aheadBySlot_);
    std::vector<uint8_t>().swap(gatheringBySlot_);
    std::vector<std::pair<int, int>>().swap(walkRows_);
    for (RunRows *rows : {&own_, &gaps_, &shape_, &scratch_, &bayRows_}) *rows = RunRows{};
    for (SpanLabels *labels : {&whiteLabels_, &pieceLabels_, &bayLabels_}) *labels = SpanLabels{};
    std::vector<uint8_t>().swap(isHole_);
    std::vector<int64_t>().swap(holeBlack_);
    std::vector<int64_t>().swap(bayBlack_);
    std::vector<Box>().swap(pieces_);
    std::vector<InvertedArea>().swap(pieceAreas_);
    std::vector<uint32_t>().swap(allHoles_);
    lastHoles_ = lastHolesEnd_ = nullptr;
    std::vector<int64_t>().swap(columnCounts_);
    std::vector<uint8_t>().swap(judgeable_);
    std::vector<uint8_t>().swap(decided_);
    std::vector<uint8_t>().swap(overlapped_);
    std::vector<uint32_t>().swap(byLeft_);
    std::vector<RowRun>().swap(clipScratch_);
    std::vector<RowRun>().swap(rowSpans_);
    std::vector<RowRun>().swap(openRow_);
    std::vector<uint32_t>().swap(holeOwner_);
    std::vector<uint32_t>().swap(pieceHoleStart_);
    std::vector<uint32_t>().swap(pieceHoles_);
    std::vector<LetterBox>().swap(letters_);
    std::vector<uint32_t>().swap(letterLabel_);
    std::vector<uint8_t>().swap(lined_);
    std::vector<uint8_t>().swap(bayTaken_);
    lines_ = LetterLines{};
}

void AreaJudge::CollectGaps() {
    StartRows(gaps_, own_.width, own_.height);
    gaps_.runs.reserve(own_.runs.size() + static_cast<std::size_t>(own_.height));
    gaps_.rowStart.reserve(static_cast<std::size_t>(own_.height) + 1);
    for (int y = 0; y < own_.height; ++y) {
        int next = 0;
        for (uint32_t r = own_.RowBegin(y), e = own_.RowEnd(y); r < e; ++r) {
            const RowRun &run = own_.runs[r];
            if (run.x0 > next) gaps_.runs.push_back(RowRun{next, run.x0 - 1});
            next = run.x1 + 1;
        }
        if (next < own_.width) gaps_.runs.push_back(RowRun{next, own_.width - 1});
        gaps_.rowStart.push_back(static_cast<uint32_t>(gaps_.runs.size()));
        progress_->Tick(own_.RowEnd(y) - own_.RowBegin(y) + 1);
    }
}

void AreaJudge::FindPieces() {
    // The filled shape: the component's runs and its holes.
    StartRows(shape_, own_.width, own_.height);
    std::vector<RowRun> &holeRow = scratch_.runs;
    for (int y = 0; y < own_.height; ++y) {
        holeRow.clear();
        for (uint32_t g = gaps_.RowBegin(y), e = gaps_.RowEnd(y); g < e; ++g)
            if (isHole_[whiteLabels_.LabelOf(g)]) holeRow.push_back(gaps_.runs[g]);
        UniteSpans(own_.runs.data() + own_.RowBegin(y), own_.runs.data() + own_.RowEnd(y), holeRow.data(),
                   holeRow.data() + holeRow.size(), shape_.runs);
        shape_.rowStart.push_back(static_cast<uint32_t>(shape_.runs.size()));
        progress_->Tick(gaps_.RowEnd(y) - gaps_.RowBegin(y) + 1);
    }
    progress_->Tick(shape_.runs.size());
    OpenBySquare(shape_, coreSide_, scratch_, [this](uint64_t n) { progress_->Tick(n); });
    progress_->Tick(shape_.runs.size());
    pieceLabels_.Label(shape_, Connectivity::kEight, *progress_);
    pieces_.clear();
    for (uint32_t k = 0; k < pieceLabels_.Count(); ++k) {
        const SpanLabels::Piece &p = pieceLabels_.Get(k);
        pieces_.push_back(Box{p.left, p.top, p.right, p.bottom});
        TrimToBody(pieces_.back(), k);
        GrowToEdges(pieces_.back());
    }
    // Pieces whose boxes overlap keep their boxes; each then leaves out the
    // body of the other (ClipToPiece), so that no pixel belongs to two areas.
    // Found by a sweep over the pieces in order of their left edge; a piece
    // that meets more than a few others is taken as overlapped without
    // looking further.
    overlapped_.assign(pieces_.size(), 0);
    byLeft_.resize(pieces_.size());
    for (uint32_t p = 0; p < pieces_.size(); ++p) byLeft_[p] = p;
    std::sort(byLeft_.begin(), byLeft_.end(), [this](uint32_t a, uint32_t b) { return pieces_[a].left < pieces_[b].left; });
    for (std::size_t i = 0; i < byLeft_.size(); ++i) {
        const Box &p = pieces_[byLeft_[i]];
        std::size_t looked = 0;
        for (std::size_t j = i + 1; j < byLeft_.size() && pieces_[byLeft_[j]].left <= p.right; ++j) {
            const Box &q = pieces_[byLeft_[j]];
            progress_->Tick();
            if (++looked > kPiecesComparedByBox) {
                overlapped_[byLeft_[i]] = 1;
                break;
            }
            if (p.top > q.bottom || q.top > p.bottom) continue;
            overlapped_[byLeft_[i]] = overlapped_[byLeft_[j]] = 1;
        }
    }
}

void AreaJudge::ClipToPiece(const RowRun *first, const RowRun *last, int y, const Box &b, uint32_t piece,
                            std::vector<RowRun> &out) const {
    out.clear();
    for (const RowRun *r = first; r != last; ++r) {
        const int x0 = std::max(b.left, r->x0), x1 = std::min(b.right, r->x1);
        if (x0 <= x1) out.push_back(RowRun{x0, x1});
    }
    if (piece >= pieces_.size() || !overlapped_[piece] || out.empty()) return;
    // Take away the other pieces' bodies in this row.
    const auto body = SpansIn(shape_, y, b.left, b.right);
    std::vector<RowRun> &cut = clipScratch_;
    cut.clear();
    // Both lists are sorted: one walk through the bodies serves all spans.
    const RowRun *o = body.first;
    for (const RowRun &r : out) {
        int x = r.x0;
        while (o != body.second && o->x1 < x) ++o;
        for (const RowRun *q = o; q != body.second && q->x0 <= r.x1 && x <= r.x1; ++q) {
            if (pieceLabels_.LabelOf(static_cast<uint32_t>(q - shape_.runs.data())) == piece) continue;
            if (q->x0 > x) cut.push_back(RowRun{x, q->x0 - 1});
            x = std::max(x, q->x1 + 1);
        }
        if (x <= r.x1) cut.push_back(RowRun{x, r.x1});
    }
    out.swap(cut);
}

int64_t AreaJudge::BodyInRow(int y, const Box &b, uint32_t piece) const {
    int64_t n = 0;
    const auto span = SpansIn(shape_, y, b.left, b.right);
    for (const RowRun *r = span.first; r != span.second; ++r)
        if (pieceLabels_.LabelOf(static_cast<uint32_t>(r - shape_.runs.data())) == piece)
            n += std::min(b.right, r->x1) - std::max(b.left, r->x0) + 1;
    return n;
}

void AreaJudge::ColumnCounts(const RunRows &rows, int y0, int y1, int x0, int x1, uint32_t piece,
                             std::vector<int64_t> &counts) const {
    counts.assign(static_cast<std::size_t>(x1 - x0) + 2, 0);
    for (int y = std::max(0, y0); y <= std::min(rows.height - 1, y1); ++y) {
        const auto span = SpansIn(rows, y, x0, x1);
        for (const RowRun *r = span.first; r != span.second; ++r) {
            if (piece != kWholeComponent &&
                pieceLabels_.LabelOf(static_cast<uint32_t>(r - rows.runs.data())) != piece)
                continue;
            ++counts[static_cast<std::size_t>(std::max(x0, r->x0) - x0)];
            --counts[static_cast<std::size_t>(std::min(x1, r->x1) - x0 + 1)];
        }
        progress_->Tick(static_cast<uint64_t>(span.second - span.first) + 1);
    }
    for (std::size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
}

bool AreaJudge::RowSideways(int y, const Box &b) const {
    const auto span = SpansIn(own_, y, b.left, b.right);
    return span.first != span.second &&
           (span.first->x0 < b.left - coreSide_ || (span.second - 1)->x1 > b.right + coreSide_);
}

bool AreaJudge::ColumnSideways(int x, const Box &b) const {
    // Black without a break from the box's edge to a square's side beyond
    // it (another block a few rows away is not a rule).
    auto runsOn = [&](int from, int step) {
        for (int k = 0; k < coreSide_; ++k)
            if (!Covered(x, from + k * step)) return false;
        return true;
    };
    return runsOn(b.top - 1, -1) || runsOn(b.bottom + 1, 1);
}

void AreaJudge::TrimToBody(Box &b, uint32_t piece) {
    // Rows first, then columns over the rows kept (counted once).
    auto thinRow = [&](int y) {
        return 100 * BodyInRow(y, b, piece) < static_cast<int64_t>(b.Width()) * kMinBodyLinePercent ||
               RowSideways(y, b);
    };
    for (int step = 0; step < rule_.maxLetterHeight && b.Height() > 1 && thinRow(b.top); ++step) ++b.top;
    for (int step = 0; step < rule_.maxLetterHeight && b.Height() > 1 && thinRow(b.bottom); ++step) --b.bottom;
    ColumnCounts(shape_, b.top, b.bottom, b.left, b.right, piece, columnCounts_);
    const int64_t columnNeeds = static_cast<int64_t>(b.Height()) * kMinBodyLinePercent;
    const int first = b.left;
    auto thinColumn = [&](int x) {
        return 100 * columnCounts_[static_cast<std::size_t>(x - first)] < columnNeeds || ColumnSideways(x, b);
    };
    for (int step = 0; step < rule_.maxLetterHeight && b.Width() > 1 && thinColumn(b.left); ++step) ++b.left;
    for (int step = 0; step < rule_.maxLetterHeight && b.Width() > 1 && thinColumn(b.right); ++step) --b.right;
}

bool AreaJudge::Covered(int x, int y) const {
    if (y < 0 || y >= own_.height) return false;
    const auto span = SpansIn(own_, y, x, x);
    return span.first != span.second;
}

AreaJudge::EdgeLine AreaJudge::RowOutside(int y, int outward, const Box &b) const {
    EdgeLine line;
    const auto span = SpansIn(own_, y, b.left, b.right);
    const int beyond = y + outward;
    line.sideways = RowSideways(y, b);
    for (const RowRun *r = span.first; r != span.second; ++r) {
        const int x0 = std::max(b.left, r->x0), x1 = std::min(b.right, r->x1);
        line.black += x1 - x0 + 1;
        // Black beyond it, next to the run or at its corners (8-connected).
        if (beyond >= 0 && beyond < own_.height) {
            const auto next = SpansIn(own_, beyond, x0 - 1, x1 + 1);
            line.outward = line.outward || next.first != next.second;
        }
    }
    return line;
}

void AreaJudge::GrowToEdges(Box &b) {
    // A line just outside the box joins it when it is largely black, or when
    // its black goes no further out (dust and bumps of the edge, not strokes
    // that reach the block from outside), and never when its black runs on
    // along the block's side (a rule the block touches). Rows first; then
    // columns, from the component's black counted once per column over the
    // rows kept (a column's black goes further out when the next column out
    // has black in those rows).
    auto joins = [](const EdgeLine &line, int length) {
        return !line.sideways &&
               (100 * line.black >= kEdgeBlackPercent * length || (line.black > 0 && !line.outward));
    };
    for (int step = 1; step < coreSide_ && b.top > 0 && joins(RowOutside(b.top - 1, -1, b), b.Width()); ++step)
        --b.top;
    for (int step = 1; step < coreSide_ && b.bottom < own_.height - 1 && joins(RowOutside(b.bottom + 1, 1, b), b.Width());
         ++step)
        ++b.bottom;
    const int x0 = std::max(0, b.left - coreSide_), x1 = std::min(own_.width - 1, b.right + coreSide_);
    ColumnCounts(own_, b.top, b.bottom, x0, x1, kWholeComponent, columnCounts_);
    auto column = [&](int x, int outward) {
        EdgeLine line;
        line.black = columnCounts_[static_cast<std::size_t>(x - x0)];
        const int beyond = x + outward;
        line.outward = beyond >= x0 && beyond <= x1 && columnCounts_[static_cast<std::size_t>(beyond - x0)] > 0;
        line.sideways = ColumnSideways(x, b);
        return line;
    };
    for (int step = 1; step < coreSide_ && b.left > x0 && joins(column(b.left - 1, -1), b.Height()); ++step) --b.left;
    for (int step = 1; step < coreSide_ && b.right < x1 && joins(column(b.right + 1, 1), b.Height()); ++step) ++b.right;
}

void AreaJudge::AssignHoles() {
    const uint32_t whites = whiteLabels_.Count();
    holeOwner_.assign(whites, UINT32_MAX);
    // A hole belongs to the piece whose body holds its first pixel, when
    // that piece's box holds all of it; failing that (its first pixel on a
    // thin part), to the first of a few pieces whose box holds it.
    for (int y = 0; y < gaps_.height; ++y)
        for (uint32_t g = gaps_.RowBegin(y), e = gaps_.RowEnd(y); g < e; ++g) {
            const uint32_t k = whiteLabels_.LabelOf(g);
            progress_->Tick();
            if (!isHole_[k] || holeOwner_[k] != UINT32_MAX) continue;
            holeOwner_[k] = kNotInBody;
            const auto span = SpansIn(shape_, y, gaps_.runs[g].x0, gaps_.runs[g].x0);
            if (span.first == span.second) continue;
            const uint32_t p = pieceLabels_.LabelOf(static_cast<uint32_t>(span.first - shape_.runs.data()));
            if (pieces_[p].Contains(whiteLabels_.Get(k))) holeOwner_[k] = p;
        }
    if (pieces_.size() <= kPiecesComparedByBox)
        for (uint32_t k = 0; k < whites; ++k) {
            progress_->Tick();
            if (holeOwner_[k] != kNotInBody) continue;
            for (uint32_t p = 0; p < pieces_.size(); ++p)
                if (pieces_[p].Contains(whiteLabels_.Get(k))) {
                    holeOwner_[k] = p;
                    break;
                }
        }
    pieceHoleStart_.assign(pieces_.size() + 1, 0);
    for (uint32_t k = 0; k < whites; ++k)
        if (holeOwner_[k] < pieces_.size()) ++pieceHoleStart_[holeOwner_[k] + 1];
    for (std::size_t p = 1; p < pieceHoleStart_.size(); ++p) pieceHoleStart_[p] += pieceHoleStart_[p - 1];
    pieceHoles_.resize(pieceHoleStart_.back());
    std::vector<uint32_t> &next = letterLabel_;  // free until the pieces are judged
    next.assign(pieceHoleStart_.begin(), pieceHoleStart_.end() - 1);
    for (uint32_t k = 0; k < whites; ++k)
        if (holeOwner_[k] < pieces_.size()) pieceHoles_[next[holeOwner_[k]]++] = k;
    progress_->Tick(whites);
}

void AreaJudge::Judge(const Component &c, std::vector<InvertedArea> *areas) {
    progress_->Tick(own_.runs.size());
    CollectGaps();
    progress_->Tick(gaps_.runs.size());
    whiteLabels_.Label(gaps_, Connectivity::kFour, *progress_);
    if (remembering_) whiteLabels_.ReleaseForest();
    const uint32_t whites = whiteLabels_.Count();
    FillTicking(isHole_, whites, uint8_t{0}, *progress_);
    FillTicking(holeBlack_, whites, int64_t{0}, *progress_);
    allHoles_.clear();
    allHoles_.reserve(whites);  // never copied while it grows: millions on a page of holes
    uint32_t letterHoles = 0;
    for (uint32_t k = 0; k < whites; ++k) {
        const SpanLabels::Piece &h = whiteLabels_.Get(k);
        if (SidesTouched(h, own_.width, own_.height) == 0) {
            isHole_[k] = 1;
            allHoles_.push_back(k);
            letterHoles += LetterSized(h.Width(), h.Height());
        }
        progress_->Tick();
    }
    if (letterHoles < 2) {
        // A letter in a line needs another enclosed letter beside it: with
        // fewer than two letter-sized holes the component is not text.
        if (areas != nullptr) {
            InvertedArea a;
            a.left = c.left, a.top = c.top, a.right = c.right, a.bottom = c.bottom;
            a.pixels = c.pixels;
            a.blackPixels = c.pixels;
            for (uint32_t k : allHoles_) a.pixels += whiteLabels_.Get(k).pixels, ++a.holes;
            a.blackPercent = static_cast<int>(a.blackPixels * 100 / a.pixels);
            a.shareOk = a.blackPercent >= rule_.minPercent && a.blackPercent <= rule_.maxPercent;
            areas->push_back(a);
        }
        return;
    }
    for (int y = 0; y < gaps_.height; ++y) {
        for (uint32_t g = gaps_.RowBegin(y), e = gaps_.RowEnd(y); g < e; ++g) {
            const uint32_t k = whiteLabels_.LabelOf(g);
            progress_->Tick();
            // A hole's span lies between two runs of the component: the
            // page's black in it.
            if (isHole_[k]) holeBlack_[k] += BlackInSpan(c.top + y, gaps_.runs[g].x0 + c.left, gaps_.runs[g].x1 + c.left);
        }
    }
    progress_->Tick(gaps_.runs.size());
    // The component as a whole must look like text, as it always had to.
    const Box whole{0, 0, own_.width - 1, own_.height - 1};
    InvertedArea all;
    JudgeBox(c, whole, kWholeComponent, allHoles_.data(), allHoles_.data() + allHoles_.size(), all);
    FindPieces();
    if (pieces_.size() == 1 && pieces_[0].left == 0 && pieces_[0].top == 0 && pieces_[0].right == whole.right &&
        pieces_[0].bottom == whole.bottom) {
        // Its body is all of it: the area is the component.
        if (Flips(all)) FlipBox(c, whole, kWholeComponent, all.blackPercent);
        if (areas != nullptr) areas->push_back(all);
        return;
    }
    // Its body is less than all of it (strokes of text touching it from
    // outside, thin joins to other shapes): each piece of the body that is
    // large enough is an area, inverted when it looks like text on its own
    // and either has a block's shape or the component as a whole looks like
    // text too (counters, or such a block among its pieces). An irregular
    // piece cut from a picture is not trusted on its own.
    AssignHoles();
    pieceAreas_.clear();
    judgeable_.assign(pieces_.size(), 0);
    decided_.assign(pieces_.size(), 0);
    bool shapedPiece = false;
    // The component's verdict needs a piece of a block's shape only when
    // its letters are in lines and lack counters; otherwise it is known now,
    // and so is each piece's as soon as it is judged (a piece of a block's
    // shape never needs the component's): it is flipped at once, while its
    // bays are at hand.
    const bool verdictKnown = !all.lettersOk || all.countersOk;
    for (uint32_t p = 0; p < pieces_.size(); ++p) {
        const Box &b = pieces_[p];
        InvertedArea a;
        judgeable_[p] = Judgeable(p);
        if (judgeable_[p])
            JudgeBox(c, b, p, pieceHoles_.data() + pieceHoleStart_[p], pieceHoles_.data() + pieceHoleStart_[p + 1], a);
        shapedPiece = shapedPiece || (a.lettersOk && a.blockShaped);
        if (judgeable_[p] && (verdictKnown || a.blockShaped)) {
            a.text = a.text && (all.lettersOk || a.blockShaped);
            if (Flips(a)) FlipBox(c, b, p, a.blackPercent);
            decided_[p] = 1;
        }
        pieceAreas_.push_back(a);
    }
    const bool componentText = all.lettersOk && (all.countersOk || shapedPiece);
    for (uint32_t p = 0; p < pieces_.size(); ++p) {
        InvertedArea &a = pieceAreas_[p];
        const Box &b = pieces_[p];
        if (!judgeable_[p]) continue;
        if (!decided_[p]) {
            a.text = a.text && (componentText || a.blockShaped);
            if (Flips(a)) {
                // The judging of the box is done again to rebuild its bays.
                InvertedArea again;
                JudgeBox(c, b, p, pieceHoles_.data() + pieceHoleStart_[p],
                         pieceHoles_.data() + pieceHoleStart_[p + 1], again);
                FlipBox(c, b, p, a.blackPercent);
            }
        }
        if (areas != nullptr) areas->push_back(a);
    }
}

bool AreaJudge::Judgeable(uint32_t p) const {
    const Box &b = pieces_[p];
    if (b.Width() < rule_.minWidth || b.Height() < rule_.minHeight) return false;
    // As for a whole component: two letter-sized holes at least.
    int letters = 0;
    for (uint32_t m = pieceHoleStart_[p], e = pieceHoleStart_[p + 1]; m < e && letters < 2; ++m) {
        const SpanLabels::Piece &h = whiteLabels_.Get(pieceHoles_[m]);
        letters += LetterSized(h.Width(), h.Height());
    }
    return letters >= 2;
}

void AreaJudge::TakeBays(const Component &c, const Box &b, const SpanLabels &labels, const RunRows &rows,
                         bool ofComponent) {
    // Spans of `rows` are in box coordinates (the component's box: b is all of it).
    const uint32_t count = labels.Count();
    // The component's own bays are white regions that are not holes: their
    // black is counted beside the holes' (zero until here), in the same
    // array, as a piece's bays are counted in their own.
    std::vector<int64_t> &black = ofComponent ? holeBlack_ : bayBlack_;
    if (!ofComponent) FillTicking(bayBlack_, count, int64_t{0}, *progress_);
    FillTicking(bayTaken_, count, uint8_t{0}, *progress_);
    const std::size_t before = letters_.size();
    for (uint32_t k = 0; k < count; ++k) {
        const SpanLabels::Piece &g = labels.Get(k);
        progress_->Tick();
        if ((ofComponent && isHole_[k]) || SidesTouched(g, b.Width(), b.Height()) != 1 ||
            !LetterSized(g.Width(), g.Height()))
            continue;
        bayTaken_[k] = 1;  // a candidate; taken below when lined
        letters_.push_back(LetterBox{g.left + b.left, g.top + b.top, g.right + b.left, g.bottom + b.top, false});
        letterLabel_.push_back(k);
    }
    if (letters_.size() == before) return;
    const int x = c.left + b.left, y0 = c.top + b.top;
    for (int y = 0; y < rows.height; ++y)
        for (uint32_t g = rows.RowBegin(y), e = rows.RowEnd(y); g < e; ++g) {
            const uint32_t k = labels.LabelOf(g);
            progress_->Tick();
            if (bayTaken_[k]) black[k] += BlackInSpan(y0 + y, rows.runs[g].x0 + x, rows.runs[g].x1 + x);
        }
}

void AreaJudge::JudgeBox(const Component &c, const Box &b, uint32_t piece, const uint32_t *holes,
                         const uint32_t *holesEnd, InvertedArea &a) {
    a = InvertedArea{};
    a.left = c.left + b.left;
    a.top = c.top + b.top;
    a.right = c.left + b.right;
    a.bottom = c.top + b.bottom;
    // The component's pixels inside the box, and those on the box's outline.
    int64_t own = 0, outline = 0;
    for (int y = b.top; y <= b.bottom; ++y) {
        bool leftBlack = false, rightBlack = false;
        const auto span = SpansIn(own_, y, b.left, b.right);
        ClipToPiece(span.first, span.second, y, b, piece, rowSpans_);
        for (const RowRun &r : rowSpans_) {
            const int x0 = r.x0, x1 = r.x1;
            own += x1 - x0 + 1;
            if (y == b.top || y == b.bottom) outline += x1 - x0 + 1;
            leftBlack = leftBlack || x0 == b.left;
            rightBlack = rightBlack || x1 == b.right;
        }
        if (y != b.top && y != b.bottom) outline += leftBlack + (b.right != b.left && rightBlack);
        progress_->Tick(rowSpans_.size() + 1);
    }
    progress_->Tick(static_cast<uint64_t>(b.Height()));
    // The holes given are the area's enclosed letters and counters.
    letters_.clear();
    letterLabel_.clear();
    int64_t holePixels = 0, holeBlack = 0;
    for (const uint32_t *m = holes; m != holesEnd; ++m) {
        const uint32_t k = *m;
        const SpanLabels::Piece &h = whiteLabels_.Get(k);
        progress_->Tick();
        isHole_[k] = kHoleOfArea;
        ++a.holes;
        holePixels += h.pixels;
        holeBlack += holeBlack_[k];
        if (h.Height() >= rule_.minLetterHeight || h.Width() >= rule_.minLetterHeight) ++a.significantHoles;
        if (LetterSized(h.Width(), h.Height())) {
            letters_.push_back(LetterBox{h.left, h.top, h.right, h.bottom, true});
            letterLabel_.push_back(k);
        }
    }
    progress_->Tick(static_cast<uint64_t>(holesEnd - holes));
    // Bays: letter-sized white of the box open to exactly one of its sides.
    // (The white of other holes of the component in the box, outside this
    // area, is not a bay.) In the component's own box they are its white
    // regions that are not holes, labelled already; a piece's box has
    // white of its own, cut by its edges and the other pieces' bodies.
    const std::size_t enclosedLetters = letters_.size();
    baysAreWhite_ = piece == kWholeComponent;
    if (baysAreWhite_) {
        TakeBays(c, b, whiteLabels_, gaps_, true);
    } else {
        StartRows(bayRows_, b.Width(), b.Height());
        // Room for the box's white that is no hole, counted first (the
        // array is not grown by doubling; only a span that another piece's
        // body cuts in two may need more).
        std::size_t room = 0;
        for (int y = b.top; y <= b.bottom; ++y) {
            const auto span = SpansIn(gaps_, y, b.left, b.right);
            for (const RowRun *g = span.first; g != span.second; ++g)
                room += !isHole_[whiteLabels_.LabelOf(static_cast<uint32_t>(g - gaps_.runs.data()))];
            progress_->Tick(static_cast<uint64_t>(span.second - span.first) + 1);
        }
        bayRows_.runs.reserve(room);
        bayRows_.rowStart.reserve(static_cast<std::size_t>(b.Height()) + 1);
        for (int y = b.top; y <= b.bottom; ++y) {
            const auto span = SpansIn(gaps_, y, b.left, b.right);
            openRow_.clear();
            for (const RowRun *g = span.first; g != span.second; ++g)
                if (!isHole_[whiteLabels_.LabelOf(static_cast<uint32_t>(g - gaps_.runs.data()))])
                    openRow_.push_back(*g);
            ClipToPiece(openRow_.data(), openRow_.data() + openRow_.size(), y, b, piece, rowSpans_);
            for (const RowRun &g : rowSpans_) bayRows_.runs.push_back(RowRun{g.x0 - b.left, g.x1 - b.left});
            progress_->Tick(static_cast<uint64_t>(span.second - span.first) + 1);
            bayRows_.rowStart.push_back(static_cast<uint32_t>(bayRows_.runs.size()));
        }
        progress_->Tick(bayRows_.runs.size());
        bayLabels_.Label(bayRows_, Connectivity::kFour, *progress_);
        TakeBays(c, b, bayLabels_, bayRows_, false);
    }
    lines_.Find(letters_, rule_.minLetterHeight, lined_, *progress_);
    // The letter counts.
    int countered = 0;
    int64_t bayPixels = 0, bayInk = 0;
    for (std::size_t p = 0; p < letters_.size(); ++p) {
        const bool bay = p >= enclosedLetters;
        const uint32_t k = letterLabel_[p];
        progress_->Tick();
        if (bay) bayTaken_[k] = lined_[p];
        if (!lined_[p]) continue;
        const LetterBox &h = letters_[p];
        const int64_t pixels = bay && !baysAreWhite_ ? bayLabels_.Get(k).pixels : whiteLabels_.Get(k).pixels;
        const int64_t ink = bay && !baysAreWhite_ ? bayBlack_[k] : holeBlack_[k];
        if (bay) {
            ++a.holes;
            ++a.significantHoles;
            bayPixels += pixels;
            bayInk += ink;
        }
        ++a.lettersInLines;
        a.linedPixels += pixels;
        if (ink > 0) ++countered;
        const int64_t box = static_cast<int64_t>(h.Width()) * h.Height();
        // Solid: white almost all over its box (counters do not count as white).
        if ((pixels - ink) * 100 >= box * kSolidFillPercent && 2 * static_cast<int64_t>(h.Width()) >= h.Height())
            ++a.solidLetters;
    }
    for (const uint32_t *m = holes; m != holesEnd; ++m) isHole_[*m] = kHole;
    a.letterCounters = countered;
    a.holePixels = holePixels + bayPixels;
    a.pixels = own + holePixels + bayPixels;
    a.blackPixels = own + holeBlack + bayInk;
    a.blackPercent = static_cast<int>(a.blackPixels * 100 / a.pixels);
    a.shareOk = a.blackPercent >= rule_.minPercent && a.blackPercent <= rule_.maxPercent;
    // The block's own shape: filled nearly all over its box (without the
    // bays: the white between a black word's letters is open to the box's
    // edge as bays are), and black nearly all round its outline.
    const int64_t boxPixels = static_cast<int64_t>(b.Width()) * b.Height();
    const int64_t outlineLength =
        b.Height() == 1 || b.Width() == 1 ? boxPixels : 2 * static_cast<int64_t>(b.Width()) + 2 * (b.Height() - 2);
    a.fillPercent = static_cast<int>((own + holePixels) * 100 / boxPixels);
    a.outlinePercent = static_cast<int>(outline * 100 / outlineLength);
    a.blockShaped = a.fillPercent >= kMinBlockFillPercent && a.outlinePercent >= kMinBlockOutlinePercent;
    a.lettersOk = a.lettersInLines >= kMinLettersInLines &&
                  a.lettersInLines * 100 >= a.significantHoles * kMinLinedShareOfSignificant &&
                  a.linedPixels * 100 >= a.holePixels * kMinLinedShareOfHoleArea &&
                  a.solidLetters * 100 <= a.lettersInLines * kMaxSolidSharePercent;
    a.countersOk = countered * 100 >= a.lettersInLines * kMinCounterSharePercent && countered > 0;
    a.text = a.lettersOk && (a.countersOk || a.blockShaped);
    lastHoles_ = holes;
    lastHolesEnd_ = holesEnd;
}

void AreaJudge::FlipBox(const Component &c, const Box &b, uint32_t piece, int blackPercent) {
    if (remembering_)
        remembered_.areas.push_back(RememberedArea{c.left + b.left, c.top + b.top, c.left + b.right, c.top + b.bottom,
                                                   blackPercent, remembered_.spans.size(), 0});
    // The component's pixels in the box, the area's holes, the bays taken
    // (as the last JudgeBox of this box left them); what lies inside them
    // flips with the area, and a component found in them later is not
    // judged (OwnRunsFlipped).
    for (const uint32_t *m = lastHoles_; m != lastHolesEnd_; ++m) isHole_[*m] = kHoleOfArea;
    for (int y = b.top; y <= b.bottom; ++y) {
        const int py = c.top + y;
        progress_->Tick();
        const auto ownSpan = SpansIn(own_, y, b.left, b.right);
        ClipToPiece(ownSpan.first, ownSpan.second, y, b, piece, rowSpans_);
        for (const RowRun &r : rowSpans_) SetFlipped(py, r.x0 + c.left, r.x1 + c.left);
        const auto gapSpan = SpansIn(gaps_, y, b.left, b.right);
        for (const RowRun *g = gapSpan.first; g != gapSpan.second; ++g) {
            const uint32_t k = whiteLabels_.LabelOf(static_cast<uint32_t>(g - gaps_.runs.data()));
            if (isHole_[k] != kHoleOfArea && !(baysAreWhite_ && !isHole_[k] && bayTaken_[k])) continue;
            SetFlipped(py, g->x0 + c.left, g->x1 + c.left);
        }
        if (!baysAreWhite_)
            for (uint32_t g = bayRows_.RowBegin(y - b.top), e = bayRows_.RowEnd(y - b.top); g < e; ++g) {
                if (!bayTaken_[bayLabels_.LabelOf(g)]) continue;
                SetFlipped(py, bayRows_.runs[g].x0 + b.left + c.left, bayRows_.runs[g].x1 + b.left + c.left);
            }
        progress_->Tick(rowSpans_.size() + static_cast<uint64_t>(gapSpan.second - gapSpan.first));
    }
    for (const uint32_t *m = lastHoles_; m != lastHolesEnd_; ++m) isHole_[*m] = kHole;
    if (remembering_) remembered_.areas.back().spanEnd = remembered_.spans.size();
}

void AreaJudge::Remember(const Component &c, std::size_t firstArea) {
    RememberedComponent rc{firstArea, remembered_.areas.size(), remembered_.own.size(), 0};
    // Its runs are kept for the test of whether an area remembered before
    // holds it, when one's box meets its own (none can otherwise); past a
    // few areas they are kept without looking, so that a page of many
    // small blocks costs no search of every pair.
    bool met = firstArea > kAreasComparedByBox;
    for (std::size_t a = 0; a < firstArea && !met; ++a) {
        const RememberedArea &r = remembered_.areas[a];
        met = r.left <= c.right && c.left <= r.right && r.top <= c.bottom && c.top <= r.bottom;
    }
    if (met)
        for (int y = 0; y < own_.height; ++y) {
            for (uint32_t r = own_.RowBegin(y), e = own_.RowEnd(y); r < e; ++r)
                remembered_.own.push_back(Run{c.top + y, own_.runs[r].x0 + c.left, own_.runs[r].x1 + c.left});
            progress_->Tick(own_.RowEnd(y) - own_.RowBegin(y) + 1);
        }
    rc.ownEnd = remembered_.own.size();
    remembered_.components.push_back(rc);
}

AreaJudge::PageHash AreaJudge::HashOf(const BitView &bits) {
    // A hash of every pixel in four lanes (a word of a row to each in
    // turn, so that a processor works on the four at once), with a key
    // drawn once per process so that no page can be made on purpose to look
    // like another; the bits past a row's last pixel left out. The 256 bits
    // of the lanes are folded into two words: pages that differ give the
    // same pair with a chance of about 2^-128.
    static const uint64_t key = [] {
        uint64_t k = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        k ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&k));
        return k * 0x9E3779B97F4A7C15ull | 1u;
    }();
    constexpr uint64_t kP1 = 0x87C37B91114253D5ull, kP2 = 0x4CF5AD432745937Full, kP3 = 0xFF51AFD7ED558CCDull;
    auto rotl = [](uint64_t v, int r) { return (v << r) | (v >> (64 - r)); };
    auto step = [&](uint64_t h, uint64_t w) { return rotl(h ^ (w * kP1), 31) * kP2; };
    uint64_t lane[4] = {key, ~key, key ^ kP3, key + kP1};
    const std::size_t bytes = bits.RowBytes(), words = bytes / 8, rest = bytes % 8;
    const unsigned tail = bits.width % 8 != 0 ? (0xFF00u >> (bits.width % 8)) & 0xFFu : 0xFFu;
    for (int y = 0; y < bits.height; ++y) {
        const uint8_t *row = bits.Row(y);
        // The row's last bytes with its pad bits cleared, as a word of its own.
        uint8_t end[16] = {};
        const std::size_t whole = rest == 0 && words > 0 ? words - 1 : words;  // words read as they are
        std::memcpy(end, row + 8 * whole, bytes - 8 * whole);
        end[bytes - 8 * whole - 1] = static_cast<uint8_t>(end[bytes - 8 * whole - 1] & tail);
        std::size_t i = 0;
        for (; i + 4 <= whole; i += 4)
            for (int l = 0; l < 4; ++l) {
                uint64_t w;
                std::memcpy(&w, row + 8 * (i + static_cast<std::size_t>(l)), 8);
                lane[l] = step(lane[l], w);
            }
        for (; i < whole; ++i) {
            uint64_t w;
            std::memcpy(&w, row + 8 * i, 8);
            lane[i & 3] = step(lane[i & 3], w);
        }
        uint64_t e0, e1;
        std::memcpy(&e0, end, 8);
        std::memcpy(&e1, end + 8, 8);
        lane[0] = step(lane[0], e0 ^ static_cast<uint64_t>(y));
        lane[1] = step(lane[1], e1);
    }
    auto fold = [&](uint64_t h) { return (h ^ (h >> 33)) * kP3; };
    PageHash h;
    h.a = fold(fold(lane[0]) ^ rotl(lane[1], 17) ^ rotl(lane[2], 29) * kP1 ^ lane[3]);
    h.b = fold(fold(lane[3] * kP2) ^ rotl(lane[2], 41) ^ rotl(lane[0], 7) * kP2 ^ lane[1]);
    return h;
}

bool AreaJudge::Remembers(const BitView &bits, const InvertedRule &rule) {
    const Remembered &r = remembered_;
    lastHash_ = HashOf(bits);
    return r.valid && bits.width == r.width && bits.height == r.height && rule.minWidth == r.rule.minWidth &&
           rule.minHeight == r.rule.minHeight && rule.minLetterHeight == r.rule.minLetterHeight &&
           rule.maxLetterHeight == r.rule.maxLetterHeight && rule.blockCoreSide == r.rule.blockCoreSide &&
           lastHash_.a == r.hash.a && lastHash_.b == r.hash.b;
}

void AreaJudge::Replay(int minPercent, int maxPercent, BitImage &flips, InvertedProgress &progress) {
    progress_ = &progress;
    flips_ = &flips;
    flippedTop_ = INT32_MAX;
    flippedBottom_ = -1;
    // In component order, as they were judged: a component with a pixel in
    // an area flipped before is inside it and flips with it.
    for (const RememberedComponent &rc : remembered_.components) {
        progress_->Tick();
        bool inside = false;
        for (std::size_t r = rc.ownBegin; r < rc.ownEnd && !inside; ++r) {
            const Run &run = remembered_.own[r];
            inside = run.y >= flippedTop_ && run.y <= flippedBottom_ && AnyFlipped(run.y, run.x0, run.x1);
        }
        progress_->Tick(rc.ownEnd - rc.ownBegin);
        if (inside) continue;
        for (std::size_t a = rc.areaBegin; a < rc.areaEnd; ++a) {
            const RememberedArea &area = remembered_.areas[a];
            if (area.blackPercent < minPercent || area.blackPercent > maxPercent) continue;
            for (std::size_t s = area.spanBegin; s < area.spanEnd; ++s)
                SetFlipped(remembered_.spans[s].y, remembered_.spans[s].x0, remembered_.spans[s].x1);
            progress_->Tick(area.spanEnd - area.spanBegin);
        }
    }
}

void AreaJudge::RememberPage() {
    remembered_.hash = lastHash_;
    remembered_.valid = true;
}

void AreaJudge::Forget() {
    remembered_ = Remembered{};
}

}  // namespace ks
