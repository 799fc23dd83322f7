// dot_remove.cpp - validation, the size rule, text pages, the roles that
// keep a mark, the guard near drawings, and the commit of the erased runs.
#include "dot_remove.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "components.h"
#include "closing_labels.h"
#include "dot_components.h"
#include "erased_runs.h"
#include "labelled_rows.h"
#include "mark_roles.h"
#include "runs.h"
#include "text_lines.h"
#include "word_bits.h"
#include "work_ticker.h"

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

// On a text page, where the guard stands for the marks of words too short
// to make a line: a component at least as tall as a glyph (kept, with its
// box, however the page is labelled) carries its dots and accents over its
// columns, its periods and quotes beside it, and its broken pieces within
// a break's width; a candidate wholly above its top whose centre lies
// beside its columns, farther off than a break, is none of these.
struct GuardAboveLetters {
    const std::vector<Component> *boxes = nullptr;  // null: every guarding component guards
    int minGlyphHeight = 0;
    int breakWidth = 0;  // the farthest a letter part of body text lies from its letter
};
constexpr int kBreakXHeights = 10;  // a break is at most a tenth of the x-height wide, rounded up

bool DiagonallyAbove(const GuardAboveLetters &letters, uint32_t owner, const Component &c, const RowRun &run, int y) {
    if (!letters.boxes || owner < DotComponents::kFirstKept) return false;
    const Component &g = (*letters.boxes)[owner];
    const int centre = (c.left + c.right) / 2;
    if (g.Height() < letters.minGlyphHeight || c.bottom >= g.top || (centre >= g.left && centre <= g.right))
        return false;
    const int dx = std::max({0, c.left - run.x1, run.x0 - c.right}), dy = std::max({0, c.top - y, y - c.bottom});
    return std::max(dx, dy) > letters.breakWidth;
}

// True when some black pixel of a component marked in `guarding` lies
// within `guard` pixels (Chebyshev distance) of the box of `c` (but for
// letters it lies diagonally above); `rows` holds the rows from `guard`
// above the box to as far below it.
bool NearGuarding(const RowWindow &rows, int height, const std::vector<uint8_t> &guarding, const Component &c,
                  int guard, const GuardAboveLetters &letters) {
    const int y0 = std::max(0, c.top - guard), y1 = std::min(height - 1, c.bottom + guard);
    const int x0 = c.left - guard, x1 = c.right + guard;
    for (int y = y0; y <= y1; ++y) {
        if (!rows.Holds(y)) continue;  // a row the walk skipped is white
        const RowRun *runs = rows.Runs(y);
        const uint32_t *owners = rows.Components(y);
        for (uint32_t r = rows.FirstReaching(y, x0), e = rows.Count(y); r < e && runs[r].x0 <= x1; ++r)
            if (guarding[owners[r]] && !DiagonallyAbove(letters, owners[r], c, runs[r], y)) return true;
    }
    return false;
}

// Adds the runs of component `c` in rows top..bottom of `rows` to `erase`.
void EraseFromWindow(const RowWindow &rows, const Component &c, uint32_t id, ErasedRuns &erase) {
    for (int y = c.top; y <= c.bottom; ++y) {
        if (!rows.Holds(y)) continue;
        const RowRun *runs = rows.Runs(y);
        const uint32_t *owners = rows.Components(y);
        for (uint32_t r = rows.FirstReaching(y, c.left), e = rows.Count(y); r < e && runs[r].x0 <= c.right; ++r)
            if (owners[r] == id) erase.Add(Run{y, runs[r].x0, runs[r].x1});
    }
}

// A speck is a blob: dust and toner fill most of their box (a disc
// three quarters of it). A candidate of the sizes the defaults add near
// text (above the fixed range) that fills less than kSliverFillEighths
// eighths of its box is a sliver of a stroke that fading or a threshold
// broke (of a stamp, an engraving, a letter's hairline), slanted or bent,
// and stays.
constexpr int kSliverFillEighths = 5;
bool StrokeSliver(const Component &c, const DotRule &rule) {
    if (c.Width() <= rule.maxWidth && c.Height() <= rule.maxHeight) return false;
    return 8 * c.pixels < kSliverFillEighths * static_cast<int64_t>(c.Width()) * c.Height();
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
    return DotRemove(page, params, ctx, judge, kDotKeepEveryBudget);
}

int DotRemove(const PageRecord &page, const DotRemoveParams &params, const EffectContext &ctx, DotJudge judge,
              std::size_t keepEveryBytes) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidSizes(params)) return kBadParams;
    const DotRule rule = ResolveDotRule(params, page.xResolution);
    const Connectivity conn = (params.flags & kDotUseDiagonals) ? Connectivity::kEight : Connectivity::kFour;
    const bool aware = judge == DotJudge::kTextAware;
    try {
        const BitView view = page.View();
        // The runs that turn white (at most the page's size). The labelling
        // and the judging are freed before the commit, which makes the
        // changed mask.
        ErasedRuns erase(view);
        {
            // The page is labelled once, each component judged as it closes:
            // only those whose boxes the judging needs are kept, the others
            // are tagged with what they are (dot_components.h), and a second
            // walk reads the rows where candidates go or ask (from the runs
            // kept, on a page of few of them).
            ClosingLabels labels;
            DotComponents sink(labels, rule, aware, page.xResolution, view.width, view.height, keepEveryBytes);
            if (!labels.Label(view, conn, sink, true, ctx.progress, 0, 45, keepEveryBytes)) return kStopped;
            sink.Finish();
            if (!labels.ResolveTags(ctx.progress, 45) || !ctx.progress.Report(50)) return kStopped;
            const std::vector<Component> &boxes = sink.Components();
            const uint32_t count = static_cast<uint32_t>(boxes.size());

            TextLines text;
            if (aware && !text.Build(boxes, view.width, view.height, page.xResolution, ctx.progress, 52))
                return kStopped;
            if (!ctx.progress.Report(55)) return kStopped;
            // A text page: its letters of lines outnumber its other components
            // above the speck size twice over. There the defaults take specks up
            // to the size near text; elsewhere the fixed range.
            const int textMax = aware && rule.defaults && text.HasText() ? TextSpeckSize(rule, text.PageXHeight()) : 0;
            bool textPage = false;
            if (textMax > 0) {
                int64_t letters = 0, others = sink.OthersNotKept();
                for (uint32_t i = DotComponents::kFirstKept; i < count; ++i) {
                    if (!ReportEvery(i, ctx.progress, 55)) return kStopped;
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
            guarding[DotComponents::kOther] = 1;  // no candidate, no glyph
            for (uint32_t i = DotComponents::kFirstKept; i < count; ++i) {
                if (!ReportEvery(i, ctx.progress, 55)) return kStopped;
                const bool candidate = InRange(boxes[i], rule.minWidth, rule.minHeight, candW, candH);
                if (candidate) candidates.push_back(i);
                guarding[i] = !candidate && !(textPage && text.LineOf(i) != TextLines::kNoLine);
            }
            MarkRoles roles;
            if (aware && !roles.Build(view, boxes, candidates, text, ctx.progress, 57, &sink.UnlistedFields()))
                return kStopped;
            if (!ctx.progress.Report(60)) return kStopped;

            // Each candidate is kept, removed, or left for the second walk when
            // only the runs around it can tell (a letter part, the guard). The
            // walk reads the page again with its component numbers, keeps a
            // window of rows as deep as the tallest such candidate and the
            // reach around it, and lists the runs that turn white; the page
            // itself is written only by the commit, after the last progress
            // call.
            enum : uint8_t { kKeep, kRemove, kAskRows };
            std::vector<uint8_t> verdict(count, kKeep);
            const bool askLetterPart = aware && text.HasText();
            const bool askGuard = rule.defaults && rule.guard > 0;
            const int reach = std::max(askGuard ? rule.guard : 0, askLetterPart ? roles.LetterPartReach() : 0);
            GuardAboveLetters aboveLetters;
            if (textPage)
                aboveLetters = {&boxes, TextLines::MinGlyphHeight(page.xResolution),
                                std::max(1, (text.PageXHeight() + kBreakXHeights - 1) / kBreakXHeights)};
            std::vector<std::pair<int, uint32_t>> asking;  // (row after which it is decided, candidate)
            int tallest = 0;
            std::size_t removedRuns = 0;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                if (k % kProgressEvery == kProgressEvery - 1 &&
                    !ctx.progress.Report(60 + static_cast<int>(10 * static_cast<int64_t>(k) /
                                                               static_cast<int64_t>(candidates.size()))))
                    return kStopped;
                const uint32_t i = candidates[k];
                if (textPage && StrokeSliver(boxes[i], rule)) continue;
                // The roles first: a field of alike dots is decided by its first
                // few neighbours, while the runs around a mark take the walk.
                if (aware && roles.RoleOf(i) != MarkRole::kSpeck) continue;
                if (askLetterPart || askGuard) {
                    verdict[i] = kAskRows;
                    asking.emplace_back(std::min(boxes[i].bottom + reach, view.height - 1), i);
                    tallest = std::max(tallest, boxes[i].Height());
                } else {
                    verdict[i] = kRemove;
                    removedRuns += boxes[i].runCount;
                }
            }
            std::sort(asking.begin(), asking.end());
            if (!ctx.progress.Report(70)) return kStopped;

            // The rows the walk must read: those of the candidates that go and
            // those around the ones that ask, merged. It starts again below a
            // white row wherever it may, and skips what lies between.
            std::vector<std::pair<int, int>> spans;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                if (!ReportEvery(k, ctx.progress, 70)) return kStopped;
                const uint32_t i = candidates[k];
                if (verdict[i] == kRemove) spans.emplace_back(boxes[i].top, boxes[i].bottom);
                if (verdict[i] == kAskRows)
                    spans.emplace_back(std::max(0, boxes[i].top - reach),
                                       std::min(view.height - 1, boxes[i].bottom + reach));
            }
            std::sort(spans.begin(), spans.end());

            erase.Reserve(removedRuns);
            RowWindow rows(asking.empty() ? 1 : tallest + 2 * reach + 1);
            LabelledRowWalk walk(labels, view);
            std::size_t next = 0;
            const int band = RowsPerReport(view.width);
            int sinceReport = 0;
            for (std::size_t k = 0; k < spans.size(); ++k) {
                const int begin = spans[k].first;
                int end = spans[k].second;
                while (k + 1 < spans.size() && spans[k + 1].first <= end + 1) end = std::max(end, spans[++k].second);
                const int from = walk.Row() + 1;
                int start = std::max(begin, from);
                // Not so far back that the skip gains nothing: the walk reads on.
                while (start > from && !walk.MayStartAt(start)) --start;
                if (start > from) walk.StartAt(start);
                while (walk.Row() < end && walk.Next()) {
                    const int y = walk.Row();
                    if (++sinceReport == band) {
                        sinceReport = 0;
                        if (!ctx.progress.Report(BandPercent(70, 90, y, view.height))) return kStopped;
                    }
                    const RowRun *runs = walk.Runs();
                    const uint32_t *owners = walk.Components();
                    for (uint32_t r = 0, n = walk.Count(); r < n; ++r)
                        if (verdict[owners[r]] == kRemove) erase.Add(Run{y, runs[r].x0, runs[r].x1});
                    if (asking.empty()) continue;
                    rows.Keep(y, runs, owners, walk.Count());
                    for (; next < asking.size() && asking[next].first <= y; ++next) {
                        const uint32_t i = asking[next].second;
                        if (askLetterPart && roles.LetterPart(i, rows)) continue;
                        if (askGuard && NearGuarding(rows, view.height, guarding, boxes[i], rule.guard, aboveLetters))
                            continue;
                        EraseFromWindow(rows, boxes[i], i, erase);
                    }
                }
            }
            if (!ctx.progress.Report(90)) return kStopped;
        }
        return erase.Commit(ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    } catch (const std::length_error &) {
        // An array of more elements than the address space holds (a 32-bit
        // build on a page of a hundred million components).
        return kOutOfMemory;
    }
}

}  // namespace ks
