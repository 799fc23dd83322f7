// dot_remove.cpp - validation, the size rule, text pages, the roles that
// keep a mark, the guard near drawings, and the commit of the erased runs.
#include "dot_remove.h"

#include <algorithm>
#include <new>

#include "components.h"
#include "mark_roles.h"
#include "run_labels.h"
#include "runs.h"
#include "text_lines.h"

namespace ks {
namespace {

constexpr int kTextPageLetterShare = 2;       // letters of lines per other component on a text page
constexpr uint32_t kProgressEvery = 1u << 16;  // candidates between progress calls

bool ValidSizes(const DotRemoveParams &p) {
    // Sizes may be in thousandths: only the lower bound holds in either unit.
    const int least = kDotRemoveLimits.size.lower;
    return p.minWidth >= least && p.minHeight >= least && p.maxWidth >= least && p.maxHeight >= least &&
           p.minWidth <= p.maxWidth && p.minHeight <= p.maxHeight;
}

int DefaultsDpi(int dpi) { return std::min(dpi <= 0 ? kFallbackDpi : dpi, kMaxDefaultsDpi); }

// True when some black pixel of a component marked in `guarding` lies
// within `guard` pixels (Chebyshev distance) of the box of `c`.
bool NearGuarding(const RunLabels &labels, const std::vector<uint8_t> &guarding, const Component &c, int guard) {
    const int y0 = std::max(0, c.top - guard), y1 = std::min(labels.Height() - 1, c.bottom + guard);
    const int x0 = c.left - guard, x1 = c.right + guard;
    const RowRun *runs = labels.Runs();
    for (int y = y0; y <= y1; ++y) {
        // Runs of a row are sorted and disjoint: the first that may reach x0
        // is the first whose end is at or right of x0.
        const RowRun *b = runs + labels.RowBegin(y), *e = runs + labels.RowEnd(y);
        const RowRun *r = std::lower_bound(b, e, x0, [](const RowRun &run, int x) { return run.x1 < x; });
        for (; r != e && r->x0 <= x1; ++r)
            if (guarding[labels.LabelOf(static_cast<uint32_t>(r - runs))]) return true;
    }
    return false;
}

bool InRange(const Component &c, int minW, int minH, int maxW, int maxH) {
    return c.Width() >= minW && c.Width() <= maxW && c.Height() >= minH && c.Height() <= maxH;
}

}  // namespace

DotRule ResolveDotRule(const DotRemoveParams &params, int dpi) {
    if (params.flags & kDotUseSize) {
        if (params.flags & kUnitThousandths)
            return {ThousandthsToPixels(params.minWidth, dpi), ThousandthsToPixels(params.minHeight, dpi),
                    ThousandthsToPixels(params.maxWidth, dpi), ThousandthsToPixels(params.maxHeight, dpi), 0, false};
        return {params.minWidth, params.minHeight, params.maxWidth, params.maxHeight, 0, false};
    }
    const int d = ThousandthsToPixels(kDefaultDotMaxThousandths, DefaultsDpi(dpi));
    return {1, 1, d, d, ThousandthsToPixels(kDefaultDotGuardThousandths, DefaultsDpi(dpi)), true};
}

int TextSpeckSize(const DotRule &rule, int xHeight) {
    return std::max(rule.maxWidth, xHeight * kSpeckXHeightPercent / 100);
}

int DotRemove(const PageRecord &page, const DotRemoveParams &params, const EffectContext &ctx) {
    return DotRemove(page, params, ctx, DotJudge::kTextAware);
}

int DotRemove(const PageRecord &page, const DotRemoveParams &params, const EffectContext &ctx, DotJudge judge) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidSizes(params)) return kBadParams;
    const DotRule rule = ResolveDotRule(params, page.xResolution);
    const Connectivity conn = (params.flags & kDotUseDiagonals) ? Connectivity::kEight : Connectivity::kFour;
    const bool aware = judge == DotJudge::kTextAware;
    try {
        const BitView view = page.View();
        RunLabels labels;
        if (!labels.Label(view, conn, ctx.progress, 0, 50)) return kStopped;
        if (!ctx.progress.Report(50)) return kStopped;
        const uint32_t count = labels.ComponentCount();
        const std::vector<Component> &boxes = labels.Components();

        TextLines text;
        if (aware && !text.Build(boxes, view.width, view.height, page.xResolution, ctx.progress, 52)) return kStopped;
        if (!ctx.progress.Report(55)) return kStopped;
        // A text page: its letters of lines outnumber its other components
        // above the speck size twice over. There the defaults take specks up
        // to the size near text; elsewhere the fixed range.
        const int textMax = aware && rule.defaults && text.HasText() ? TextSpeckSize(rule, text.PageXHeight()) : 0;
        bool textPage = false;
        if (textMax > 0) {
            int64_t letters = 0, others = 0;
            for (uint32_t i = 0; i < count; ++i) {
                if (text.LineOf(i) != TextLines::kNoLine) ++letters;
                else if (!InRange(boxes[i], 1, 1, textMax, textMax)) ++others;
            }
            textPage = letters >= kTextPageLetterShare * others;
        }
        const int candW = textPage ? textMax : rule.maxWidth, candH = textPage ? textMax : rule.maxHeight;
        // The guard of the defaults keeps a candidate near ink that is
        // neither a candidate nor, on a text page, a letter: drawings, music,
        // rules, the parts of a figure.
        std::vector<uint32_t> candidates;
        std::vector<uint8_t> guarding(count, 0);
        for (uint32_t i = 0; i < count; ++i) {
            const bool candidate = InRange(boxes[i], rule.minWidth, rule.minHeight, candW, candH);
            if (candidate) candidates.push_back(i);
            guarding[i] = !candidate && !(textPage && text.LineOf(i) != TextLines::kNoLine);
        }
        MarkRoles roles;
        if (aware && !roles.Build(view, boxes, candidates, text, &labels, ctx.progress, 57)) return kStopped;
        if (!ctx.progress.Report(60)) return kStopped;

        std::vector<uint8_t> remove(count, 0);
        std::size_t runCount = 0;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            if (k % kProgressEvery == kProgressEvery - 1 &&
                !ctx.progress.Report(60 + static_cast<int>(30 * static_cast<int64_t>(k) /
                                                           static_cast<int64_t>(candidates.size()))))
                return kStopped;
            const uint32_t i = candidates[k];
            const Component &c = boxes[i];
            // The roles first: a field of alike dots is decided by its first
            // few neighbours, while the guard reads rows of runs.
            if (aware && roles.RoleOf(i) != MarkRole::kSpeck) continue;
            if (rule.defaults && rule.guard > 0 && NearGuarding(labels, guarding, c, rule.guard)) continue;
            remove[i] = 1;
            runCount += c.runCount;
        }
        // The result is the list of runs that turn white; the page itself is
        // written only by the commit, after the last progress call.
        std::vector<Run> erase;
        erase.reserve(runCount);
        const RowRun *runs = labels.Runs();
        if (runCount > 0)
            for (int y = 0; y < labels.Height(); ++y)
                for (uint32_t r = labels.RowBegin(y), e = labels.RowEnd(y); r < e; ++r)
                    if (remove[labels.LabelOf(r)]) erase.push_back(Run{y, runs[r].x0, runs[r].x1});
        if (!ctx.progress.Report(90)) return kStopped;
        return CommitErasedRuns(view, erase, ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks
