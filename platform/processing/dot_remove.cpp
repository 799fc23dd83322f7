// dot_remove.cpp - validation, the size rule, the default guard near glyphs,
// and the commit of the cleaned copy.
#include "dot_remove.h"

#include <algorithm>
#include <new>

#include "components.h"
#include "runs.h"

namespace ks {
namespace {

bool ValidSizes(const DotRemoveParams &p) {
    return p.minWidth >= 1 && p.minHeight >= 1 && p.maxWidth >= 1 && p.maxHeight >= 1 &&
           p.minWidth <= p.maxWidth && p.minHeight <= p.maxHeight;
}

// True when some black pixel of a component that is not a dot lies within
// `guard` pixels (Chebyshev distance) of the box of `c`.
bool NearGlyph(const RunRows &rows, const std::vector<uint32_t> &labels,
               const std::vector<uint8_t> &isDot, const Component &c, int guard) {
    const int y0 = std::max(0, c.top - guard), y1 = std::min(rows.height - 1, c.bottom + guard);
    const int x0 = c.left - guard, x1 = c.right + guard;
    const RowRun *runs = rows.runs.data();
    for (int y = y0; y <= y1; ++y) {
        // Runs of a row are sorted and disjoint: the first that may reach x0
        // is the first whose end is at or right of x0.
        const RowRun *b = runs + rows.RowBegin(y), *e = runs + rows.RowEnd(y);
        const RowRun *r = std::lower_bound(b, e, x0, [](const RowRun &run, int x) { return run.x1 < x; });
        for (; r != e && r->x0 <= x1; ++r)
            if (!isDot[labels[static_cast<std::size_t>(r - runs)]]) return true;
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
    const int check = CheckPage(page);
    if (check != kDone) return check;
    if (!ValidSizes(params)) return kBadParams;
    const DotRule rule = ResolveDotRule(params, page.xResolution);
    const Connectivity conn = (params.flags & kDotUseDiagonals) ? Connectivity::kEight : Connectivity::kFour;
    try {
        const BitView view = page.View();
        RunRows rows;
        if (!ExtractRuns(view, ctx.progress, 0, 50, rows)) return kStopped;
        std::vector<uint32_t> labels;
        const ComponentSet set = FindComponents(rows, conn, &labels);
        if (!ctx.progress.Report(70)) return kStopped;

        std::vector<uint8_t> isDot(set.Size(), 0);
        bool any = false;
        for (std::size_t i = 0; i < set.Size(); ++i) {
            const Component &c = set.components[i];
            const int w = c.Width(), h = c.Height();
            isDot[i] = w >= rule.minWidth && w <= rule.maxWidth && h >= rule.minHeight && h <= rule.maxHeight;
            any = any || isDot[i];
        }
        // The result is the list of runs that turn white; the page itself is
        // written only by the commit, after the last progress call.
        std::vector<Run> erase;
        if (any)
            for (std::size_t i = 0; i < set.Size(); ++i) {
                if (!isDot[i]) continue;
                if (rule.guard > 0 && NearGlyph(rows, labels, isDot, set.components[i], rule.guard)) continue;
                erase.insert(erase.end(), set.RunsOf(i), set.RunsOf(i) + set.components[i].runCount);
            }
        if (!ctx.progress.Report(90)) return kStopped;
        return CommitErasedRuns(view, erase, ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks
