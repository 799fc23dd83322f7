// dot_remove.cpp - validation, the size rule, the default guard near glyphs,
// and the commit of the cleaned copy.
#include "dot_remove.h"

#include <algorithm>
#include <new>

#include "components.h"
#include "run_labels.h"
#include "runs.h"

namespace ks {
namespace {

bool ValidSizes(const DotRemoveParams &p) {
    // Sizes may be in thousandths: only the lower bound holds in either unit.
    const int least = kDotRemoveLimits.size.lower;
    return p.minWidth >= least && p.minHeight >= least && p.maxWidth >= least && p.maxHeight >= least &&
           p.minWidth <= p.maxWidth && p.minHeight <= p.maxHeight;
}

// True when some black pixel of a component that is not a dot lies within
// `guard` pixels (Chebyshev distance) of the box of `c`.
bool NearGlyph(const RunLabels &labels, const std::vector<uint8_t> &isDot, const Component &c, int guard) {
    const int y0 = std::max(0, c.top - guard), y1 = std::min(labels.Height() - 1, c.bottom + guard);
    const int x0 = c.left - guard, x1 = c.right + guard;
    const RowRun *runs = labels.Runs();
    for (int y = y0; y <= y1; ++y) {
        // Runs of a row are sorted and disjoint: the first that may reach x0
        // is the first whose end is at or right of x0.
        const RowRun *b = runs + labels.RowBegin(y), *e = runs + labels.RowEnd(y);
        const RowRun *r = std::lower_bound(b, e, x0, [](const RowRun &run, int x) { return run.x1 < x; });
        for (; r != e && r->x0 <= x1; ++r)
            if (!isDot[labels.LabelOf(static_cast<uint32_t>(r - runs))]) return true;
    }
    return false;
}

}  // namespace

DotRule ResolveDotRule(const DotRemoveParams &params, int dpi) {
    if (params.flags & kDotUseSize) {
        if (params.flags & kUnitThousandths)
            return {ThousandthsToPixels(params.minWidth, dpi), ThousandthsToPixels(params.minHeight, dpi),
                    ThousandthsToPixels(params.maxWidth, dpi), ThousandthsToPixels(params.maxHeight, dpi), 0};
        return {params.minWidth, params.minHeight, params.maxWidth, params.maxHeight, 0};
    }
    const int d = ThousandthsToPixels(kDefaultDotMaxThousandths, dpi);
    return {1, 1, d, d, ThousandthsToPixels(kDefaultDotGuardThousandths, dpi)};
}

int DotRemove(const PageRecord &page, const DotRemoveParams &params, const EffectContext &ctx) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidSizes(params)) return kBadParams;
    const DotRule rule = ResolveDotRule(params, page.xResolution);
    const Connectivity conn = (params.flags & kDotUseDiagonals) ? Connectivity::kEight : Connectivity::kFour;
    try {
        const BitView view = page.View();
        RunLabels labels;
        if (!labels.Label(view, conn, ctx.progress, 0, 50)) return kStopped;
        if (!ctx.progress.Report(70)) return kStopped;

        const uint32_t count = labels.ComponentCount();
        std::vector<uint8_t> isDot(count, 0);
        bool any = false;
        for (uint32_t i = 0; i < count; ++i) {
            const Component &c = labels.Get(i);
            const int w = c.Width(), h = c.Height();
            isDot[i] = w >= rule.minWidth && w <= rule.maxWidth && h >= rule.minHeight && h <= rule.maxHeight;
            any = any || isDot[i];
        }
        // The result is the list of runs that turn white; the page itself is
        // written only by the commit, after the last progress call.
        std::vector<Run> erase;
        if (any) {
            std::vector<uint8_t> remove(count, 0);
            std::size_t runCount = 0;
            for (uint32_t i = 0; i < count; ++i) {
                if (!isDot[i]) continue;
                if (rule.guard > 0 && NearGlyph(labels, isDot, labels.Get(i), rule.guard)) continue;
                remove[i] = 1;
                runCount += labels.Get(i).runCount;
            }
            erase.reserve(runCount);
            const RowRun *runs = labels.Runs();
            if (runCount > 0)
                for (int y = 0; y < labels.Height(); ++y)
                    for (uint32_t r = labels.RowBegin(y), e = labels.RowEnd(y); r < e; ++r)
                        if (remove[labels.LabelOf(r)]) erase.push_back(Run{y, runs[r].x0, runs[r].x1});
        }
        if (!ctx.progress.Report(90)) return kStopped;
        return CommitErasedRuns(view, erase, ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks
