// inverted_text.cpp - validation, the page's labelling, the judging of
// each large component (inverted_judge.h) and the commit: the spans of the
// inverted areas flipped in the page itself, inside the region, once the
// last progress call has said go on.
#include "inverted_text.h"

#include <algorithm>
#include <new>

#include "inverted_judge.h"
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

// Flips pixels x0..x1 (inclusive) of one row where `allowed` (a region
// row, or null for everywhere) is set, and sets the flipped pixels in
// `changed` when given. The spans given must not overlap.
void InvertSpan(uint8_t *row, const uint8_t *allowed, uint8_t *changed, int x0, int x1) {
    const int b0 = x0 >> 3, b1 = x1 >> 3;
    for (int b = b0; b <= b1; ++b) {
        uint8_t bits = 0xFF;
        if (b == b0) bits = static_cast<uint8_t>(bits & (0xFFu >> (x0 & 7)));
        if (b == b1) bits = static_cast<uint8_t>(bits & (0xFFu << (7 - (x1 & 7))));
        if (allowed != nullptr) bits = static_cast<uint8_t>(bits & allowed[b]);
        row[b] = static_cast<uint8_t>(row[b] ^ bits);
        if (changed != nullptr) changed[b] = static_cast<uint8_t>(changed[b] | bits);
    }
}

bool LargeEnough(const Component &c, const InvertedRule &rule) {
    return c.Width() >= rule.minWidth && c.Height() >= rule.minHeight;
}

constexpr int kLabelEndPercent = 40;
constexpr int kJudgeEndPercent = 99;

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
    rule.blockCoreSide = ThousandthsToPixels(kBlockCoreThousandths, dpi);
    return rule;
}

std::vector<InvertedArea> FindInvertedAreas(const BitView &page, const InvertedRule &rule) {
    RunLabels labels;
    labels.Label(page, Connectivity::kEight);
    InvertedProgress never;
    AreaJudge judge;
    judge.Start(labels, rule, never);
    std::vector<InvertedArea> areas;
    std::vector<Run> flips;  // only to mark what inverted areas hold
    for (uint32_t i = 0, n = labels.ComponentCount(); i < n; ++i)
        if (LargeEnough(labels.Get(i), rule) && !judge.Inside(i)) judge.Judge(i, &areas, &flips);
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
        InvertedProgress progress(&ctx.progress);
        progress.SetPercent(kLabelEndPercent);
        std::vector<Run> flips;
        {
            // The judge goes back to the spare slot however the judging ends.
            struct Kept {
                std::unique_ptr<AreaJudge> judge = TakeAreaJudge();
                ~Kept() { KeepAreaJudge(std::move(judge)); }
            } kept;
            AreaJudge &judge = *kept.judge;
            judge.Start(labels, rule, progress);
            const uint32_t n = labels.ComponentCount();
            for (uint32_t i = 0; i < n; ++i) {
                progress.SetPercent(StagePercent(kLabelEndPercent, kJudgeEndPercent, i, n));
                progress.Tick();
                if (LargeEnough(labels.Get(i), rule) && !judge.Inside(i)) judge.Judge(i, nullptr, &flips);
            }
        }
        // A pixel two areas claim (thin ink in the overlap of two pieces'
        // boxes) flips once: the spans are joined row by row first.
        std::sort(flips.begin(), flips.end(),
                  [](const Run &a, const Run &b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
        std::size_t kept = 0;
        for (std::size_t k = 0; k < flips.size(); ++k) {
            if (kept > 0 && flips[kept - 1].y == flips[k].y && flips[kept - 1].x1 + 1 >= flips[k].x0) {
                flips[kept - 1].x1 = std::max(flips[kept - 1].x1, flips[k].x1);
            } else {
                flips[kept++] = flips[k];
            }
        }
        flips.resize(kept);
        if (!ctx.progress.Report(100)) return kStopped;
        if (ctx.changed) ctx.changed->Reset(page.width, page.height);
        // The page is written only now, after the last chance to stop.
        for (const Run &r : flips)
            InvertSpan(view.Row(r.y), ctx.region ? ctx.region->Row(r.y) : nullptr,
                       ctx.changed ? ctx.changed->Row(r.y) : nullptr, r.x0, r.x1);
        return kDone;
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    } catch (const InvertedStopRequested &) {
        return kStopped;
    }
}

}  // namespace ks
