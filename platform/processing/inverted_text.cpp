// inverted_text.cpp - validation, the area judge (a component's runs, the
// white runs of its box, their holes and the letter-in-lines test) and the
// commit of the inverted copy.
#include "inverted_text.h"

#include <algorithm>
#include <new>

#include "run_labels.h"
#include "runs.h"

namespace ks {
namespace {

// Sizes in either unit: only the lower bound (effect_params.h).
bool ValidParams(const InvertedTextParams &p) {
    const InvertedTextLimits &l = kInvertedTextLimits;
    return p.minWidth >= l.minWidth.lower && p.minHeight >= l.minHeight.lower &&
           l.blackPercent.Contains(p.minBlackPercent) && l.blackPercent.Contains(p.maxBlackPercent) &&
           p.minBlackPercent <= p.maxBlackPercent;
}

// Flips pixels x0..x1 (inclusive) of one row.
void InvertSpan(uint8_t *row, int x0, int x1) {
    const int b0 = x0 >> 3, b1 = x1 >> 3;
    const uint8_t first = static_cast<uint8_t>(0xFFu >> (x0 & 7));
    const uint8_t last = static_cast<uint8_t>(0xFFu << (7 - (x1 & 7)));
    if (b0 == b1) {
        row[b0] = static_cast<uint8_t>(row[b0] ^ (first & last));
        return;
    }
    row[b0] = static_cast<uint8_t>(row[b0] ^ first);
    for (int b = b0 + 1; b < b1; ++b) row[b] = static_cast<uint8_t>(~row[b]);
    row[b1] = static_cast<uint8_t>(row[b1] ^ last);
}

// What a white component of the box is to the area.
enum class WhiteKind : uint8_t {
    kOutside,  // reaches the box's edge and is not a letter: not part of the area
    kHole,     // enclosed by the component
    kBay,      // a letter-sized notch open to one side of the box (a letter
               // touching the block's edge); part of the area when it stands
               // in a line with an enclosed letter
};

struct Hole {
    int left, top, right, bottom;
    int64_t pixels;
    uint32_t label;  // of the white component
    bool bay;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Judges the components of one labelled page, one at a time. The working
// arrays are kept from one component to the next.
class AreaJudge {
public:
    AreaJudge(const RunLabels &page, const InvertedRule &rule)
        : page_(page), rule_(rule), inside_(page.ComponentCount(), 0) {}

    // True when component i lies in a hole of an area already inverted (it
    // has been flipped with it and is not judged again).
    bool Inside(uint32_t i) const { return inside_[i] != 0; }

    // Judges component i. When the area is inverted and `flips` is given,
    // appends the area's runs (page coordinates) to it.
    InvertedArea Judge(uint32_t i, std::vector<Run> *flips) {
        const Component &c = page_.Get(i);
        InvertedArea a;
        a.left = c.left;
        a.top = c.top;
        a.right = c.right;
        a.bottom = c.bottom;
        CollectOwnRuns(i, c);
        CollectGaps(c.Width());
        whiteLabels_.Label(gaps_, Connectivity::kFour);
        ClassifyWhite(c.Width(), c.Height());
        InnerBlack(i, c, false);
        JudgeLetters(a);
        a.pixels = c.pixels + a.holePixels;
        a.blackPixels = c.pixels;
        for (const Hole &h : holes_)
            if (InArea(h.label)) a.blackPixels += innerBlack_[h.label];
        a.blackPercent = static_cast<int>(a.blackPixels * 100 / a.pixels);
        a.shareOk = a.blackPercent >= rule_.minPercent && a.blackPercent <= rule_.maxPercent;
        if (a.Inverted()) {
            InnerBlack(i, c, true);
            if (flips != nullptr) AppendFlips(c, *flips);
        }
        return a;
    }

private:
    bool InArea(uint32_t whiteLabel) const { return inArea_[whiteLabel] != 0; }
    bool InAreaRun(uint32_t r) const { return InArea(whiteLabels_.LabelOf(r)); }

    // The runs of component i, row by row, in box coordinates.
    void CollectOwnRuns(uint32_t i, const Component &c) {
        own_.width = c.Width();
        own_.height = c.Height();
        own_.runs.clear();
        own_.rowStart.assign(1, 0);
        const RowRun *runs = page_.Runs();
        for (int y = c.top; y <= c.bottom; ++y) {
            const RowRun *b = runs + page_.RowBegin(y), *e = runs + page_.RowEnd(y);
            const RowRun *r = std::lower_bound(b, e, c.left, [](const RowRun &run, int x) { return run.x1 < x; });
            for (; r != e && r->x0 <= c.right; ++r)
                if (page_.LabelOf(static_cast<uint32_t>(r - runs)) == i)
                    own_.runs.push_back(RowRun{r->x0 - c.left, r->x1 - c.left});
            own_.rowStart.push_back(static_cast<uint32_t>(own_.runs.size()));
        }
    }

    // The white runs of the box: what the component's runs leave of each row.
    void CollectGaps(int width) {
        gaps_.width = own_.width;
        gaps_.height = own_.height;
        gaps_.runs.clear();
        gaps_.rowStart.assign(1, 0);
        for (int y = 0; y < own_.height; ++y) {
            int next = 0;
            for (uint32_t r = own_.RowBegin(y), e = own_.RowEnd(y); r < e; ++r) {
                const RowRun &run = own_.runs[r];
                if (run.x0 > next) gaps_.runs.push_back(RowRun{next, run.x0 - 1});
                next = run.x1 + 1;
            }
            if (next < width) gaps_.runs.push_back(RowRun{next, width - 1});
            gaps_.rowStart.push_back(static_cast<uint32_t>(gaps_.runs.size()));
        }
    }

    bool LetterSized(int w, int h) const {
        return h >= rule_.minLetterHeight && h <= rule_.maxLetterHeight &&
               static_cast<int64_t>(w) <= static_cast<int64_t>(kMaxLetterAspect) * h;
    }

    // White components that do not reach the box's edge are holes; those
    // that reach exactly one side of it and are letter-sized may be bays.
    void ClassifyWhite(int width, int height) {
        const uint32_t n = whiteLabels_.ComponentCount();
        inArea_.assign(n, 0);
        innerBlack_.assign(n, 0);
        holes_.clear();
        for (uint32_t k = 0; k < n; ++k) {
            const Component &g = whiteLabels_.Get(k);
            const int sides = (g.left == 0) + (g.top == 0) + (g.right == width - 1) + (g.bottom == height - 1);
            if (sides == 0) {
                inArea_[k] = 1;
                holes_.push_back(Hole{g.left, g.top, g.right, g.bottom, g.pixels, k, false});
            } else if (sides == 1 && LetterSized(g.Width(), g.Height())) {
                holes_.push_back(Hole{g.left, g.top, g.right, g.bottom, g.pixels, k, true});
            }
        }
    }

    // Black pixels of the page inside each hole and bay (the letters'
    // counters), into innerBlack_. With `mark`, the components inside the
    // area's holes and bays are marked as inside an inverted area.
    void InnerBlack(uint32_t i, const Component &c, bool mark) {
        if (holes_.empty()) return;
        const RowRun *runs = page_.Runs();
        const RowRun *gaps = gaps_.runs.data();
        for (int y = 0; y < gaps_.height; ++y) {
            const int py = c.top + y;
            const RowRun *b = runs + page_.RowBegin(py), *e = runs + page_.RowEnd(py);
            const RowRun *r = std::lower_bound(b, e, c.left, [](const RowRun &run, int x) { return run.x1 < x; });
            for (uint32_t g = gaps_.RowBegin(y), ge = gaps_.RowEnd(y); g < ge; ++g) {
                const uint32_t white = whiteLabels_.LabelOf(g);
                if (mark ? !InArea(white) : (!InArea(white) && !IsBay(white))) continue;
                const int x0 = gaps[g].x0 + c.left, x1 = gaps[g].x1 + c.left;
                while (r != e && r->x1 < x0) ++r;
                // Runs of other components inside a hole lie wholly inside
                // it: the hole's run is bounded by the component on both
                // sides. (In a bay a run may reach past the box: only its
                // part inside counts.)
                for (; r != e && r->x0 <= x1; ++r) {
                    const uint32_t label = page_.LabelOf(static_cast<uint32_t>(r - runs));
                    if (label == i) continue;
                    if (mark) {
                        inside_[label] = 1;
                    } else {
                        innerBlack_[white] += std::min(r->x1, x1) - std::max(r->x0, x0) + 1;
                    }
                    if (r->x1 > x1) break;  // the rest of it lies in a later white run
                }
            }
        }
    }

    bool IsBay(uint32_t whiteLabel) const {
        const Component &g = whiteLabels_.Get(whiteLabel);
        const int sides = (g.left == 0) + (g.top == 0) + (g.right == own_.width - 1) + (g.bottom == own_.height - 1);
        return sides == 1 && LetterSized(g.Width(), g.Height());
    }

    void JudgeLetters(InvertedArea &a) {
        letters_.clear();
        for (const Hole &h : holes_) {
            if (!h.bay) {
                ++a.holes;
                a.holePixels += h.pixels;
                if (h.Height() >= rule_.minLetterHeight || h.Width() >= rule_.minLetterHeight) ++a.significantHoles;
            }
            if (LetterSized(h.Width(), h.Height())) letters_.push_back(h);
        }
        std::sort(letters_.begin(), letters_.end(), [](const Hole &p, const Hole &q) { return p.left < q.left; });
        lined_.assign(letters_.size(), 0);
        for (std::size_t p = 0; p < letters_.size(); ++p) {
            const Hole &h = letters_[p];
            // A neighbour is at most 3 times as high, so at most 6 times this
            // height away; sorted by left, the search stops there.
            const int64_t reach = static_cast<int64_t>(h.right) + 6 * static_cast<int64_t>(h.Height());
            for (std::size_t q = p + 1; q < letters_.size() && letters_[q].left <= reach; ++q) {
                if (!InOneLine(h, letters_[q])) continue;
                // A bay counts only beside an enclosed letter.
                if (!letters_[q].bay) lined_[p] = 1;
                if (!h.bay) lined_[q] = 1;
            }
        }
        int countered = 0;
        for (std::size_t p = 0; p < letters_.size(); ++p) {
            if (!lined_[p]) continue;
            const Hole &h = letters_[p];
            if (h.bay) {
                inArea_[h.label] = 1;
                ++a.holes;
                ++a.significantHoles;
                a.holePixels += h.pixels;
            }
            ++a.lettersInLines;
            a.linedPixels += h.pixels;
            if (innerBlack_[h.label] > 0) ++countered;
            const int64_t box = static_cast<int64_t>(h.Width()) * h.Height();
            // Solid: white almost all over its box (counters do not count as white).
            const int64_t white = h.pixels - innerBlack_[h.label];
            if (white * 100 >= box * kSolidFillPercent && 2 * static_cast<int64_t>(h.Width()) >= h.Height())
                ++a.solidLetters;
        }
        a.letterCounters = countered;
        a.text = a.lettersInLines >= kMinLettersInLines &&
                 a.lettersInLines * 100 >= a.significantHoles * kMinLinedShareOfSignificant &&
                 a.linedPixels * 100 >= a.holePixels * kMinLinedShareOfHoleArea &&
                 a.solidLetters * 100 <= a.lettersInLines * kMaxSolidSharePercent &&
                 countered * 100 >= a.lettersInLines * kMinCounterSharePercent;
    }

    static bool InOneLine(const Hole &p, const Hole &q) {
        const int hp = p.Height(), hq = q.Height();
        const int lo = std::min(hp, hq), hi = std::max(hp, hq);
        if (hi > 3 * lo) return false;
        const int overlap = std::min(p.bottom, q.bottom) - std::max(p.top, q.top) + 1;
        if (2 * overlap < lo) return false;
        const int gap = std::max(p.left, q.left) - std::min(p.right, q.right) - 1;
        return gap <= 2 * hi;
    }

    void AppendFlips(const Component &c, std::vector<Run> &flips) const {
        for (int y = 0; y < own_.height; ++y) {
            for (uint32_t r = own_.RowBegin(y), e = own_.RowEnd(y); r < e; ++r)
                flips.push_back(Run{c.top + y, own_.runs[r].x0 + c.left, own_.runs[r].x1 + c.left});
            for (uint32_t g = gaps_.RowBegin(y), e = gaps_.RowEnd(y); g < e; ++g)
                if (InAreaRun(g)) flips.push_back(Run{c.top + y, gaps_.runs[g].x0 + c.left, gaps_.runs[g].x1 + c.left});
        }
    }

    const RunLabels &page_;
    InvertedRule rule_;
    std::vector<uint8_t> inside_;
    RunRows own_, gaps_;
    RunLabels whiteLabels_;
    std::vector<uint8_t> inArea_;
    std::vector<int64_t> innerBlack_;
    std::vector<Hole> holes_, letters_;
    std::vector<uint8_t> lined_;
};

bool LargeEnough(const Component &c, const InvertedRule &rule) {
    return c.Width() >= rule.minWidth && c.Height() >= rule.minHeight;
}

constexpr int kLabelEndPercent = 40;
constexpr int kJudgeEndPercent = 90;
constexpr uint32_t kComponentsPerReport = 64;

}  // namespace

InvertedRule ResolveInvertedRule(const InvertedTextParams &params, int dpi) {
    InvertedRule rule{};
    if (params.flags & kUnitThousandths) {
        rule.minWidth = ThousandthsToPixels(params.minWidth, dpi);
        rule.minHeight = ThousandthsToPixels(params.minHeight, dpi);
    } else {
        rule.minWidth = params.minWidth;
        rule.minHeight = params.minHeight;
    }
    rule.minPercent = params.minBlackPercent;
    rule.maxPercent = params.maxBlackPercent;
    rule.minLetterHeight = ThousandthsToPixels(kMinLetterHeightThousandths, dpi);
    rule.maxLetterHeight = ThousandthsToPixels(kMaxLetterHeightThousandths, dpi);
    return rule;
}

std::vector<InvertedArea> FindInvertedAreas(const BitView &page, const InvertedRule &rule) {
    RunLabels labels;
    labels.Label(page, Connectivity::kEight);
    AreaJudge judge(labels, rule);
    std::vector<InvertedArea> areas;
    for (uint32_t i = 0, n = labels.ComponentCount(); i < n; ++i)
        if (LargeEnough(labels.Get(i), rule) && !judge.Inside(i)) areas.push_back(judge.Judge(i, nullptr));
    return areas;
}

int InvertedText(const PageRecord &page, const InvertedTextParams &params, const EffectContext &ctx) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidParams(params)) return kBadParams;
    const InvertedRule rule = ResolveInvertedRule(params, page.xResolution);
    try {
        const BitView view = page.View();
        RunLabels labels;
        if (!labels.Label(view, Connectivity::kEight, ctx.progress, 0, kLabelEndPercent)) return kStopped;
        AreaJudge judge(labels, rule);
        std::vector<Run> flips;
        const uint32_t n = labels.ComponentCount();
        for (uint32_t i = 0; i < n; ++i) {
            if (i % kComponentsPerReport == 0) {
                const int pct = kLabelEndPercent +
                                static_cast<int>(static_cast<int64_t>(kJudgeEndPercent - kLabelEndPercent) * i / n);
                if (!ctx.progress.Report(pct)) return kStopped;
            }
            if (LargeEnough(labels.Get(i), rule) && !judge.Inside(i)) judge.Judge(i, &flips);
        }
        if (!ctx.progress.Report(kJudgeEndPercent)) return kStopped;
        if (flips.empty()) {
            if (!ctx.progress.Report(100)) return kStopped;
            if (ctx.changed) ctx.changed->Reset(page.width, page.height);
            return kDone;
        }
        BitImage result = BitImage::CopyOf(view);
        for (const Run &r : flips) InvertSpan(result.Row(r.y), r.x0, r.x1);
        return CommitResult(view, result, ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks
