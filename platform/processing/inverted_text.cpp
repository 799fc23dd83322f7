// inverted_text.cpp - validation, the page's labelling, the judging of
// each large component (inverted_judge.h) and the commit: the pixels of the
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

// The page's runs are kept by its labelling while they take at most this
// (12 bytes a run); on a page of more, the page is labelled as its
// components close, only those that can be areas are kept, and the judge
// reads the runs from the page again as it walks it (labelled_rows.h), so
// that memory does not grow with the page's content.
constexpr std::size_t kKeptRunBytes = std::size_t{32} << 20;

// With the changed mask asked for, the runs are kept only while they take
// at most as much as the mask will, or at most kFewKeptRunBytes: the mask
// is made after the judging, when the labelling is gone, and neither then
// takes more than the page (a page of many runs for its size, a whole
// page's column rules and the text they enclose, is labelled as its
// components close instead). Below a few megabytes (a 300-dpi page) the
// judging of its largest component, not the runs, sets the peak.
constexpr std::size_t kFewKeptRunBytes = std::size_t{4} << 20;

std::size_t KeptRunBytesWithMask(const BitView &page) {
    const uint64_t most = std::max<uint64_t>(kFewKeptRunBytes, PageImageBytes(page));
    return static_cast<std::size_t>(std::min<uint64_t>(kKeptRunBytes, most));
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
    InvertedProgress never;
    AreaJudge judge;
    judge.Start(page, rule, true, never, kKeptRunBytes);
    std::vector<InvertedArea> areas;
    BitImage flips(page.width, page.height);  // only to mark what inverted areas hold
    judge.JudgeAll(&areas, &flips, 0, 0);
    return areas;
}

int InvertedText(const PageRecord &page, const InvertedTextParams &params, const EffectContext &ctx) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidParams(params)) return kBadParams;
    const InvertedRule rule = ResolveInvertedRule(params, page.xResolution);
    try {
        const BitView view = page.View();
        InvertedProgress progress(&ctx.progress);
        // The judge goes back to the spare slot however the call ends.
        struct Kept {
            std::unique_ptr<AreaJudge> judge = TakeAreaJudge();
            ~Kept() { KeepAreaJudge(std::move(judge)); }
        } kept;
        AreaJudge &judge = *kept.judge;
        // The pixels of the inverted areas; a pixel two areas claim (thin
        // ink in the overlap of two pieces' boxes) flips once. Inside the
        // region, it is the changed mask when the caller asks for one.
        // A caller that asks for the changed pixels (the preview, which
        // calls again on the same page as a marker of the share moves) has
        // the areas of text remembered: the same page with other shares is
        // then answered from them. The mask is made only once the judging
        // is done and its arrays are let go of, so that the two are never
        // held at once.
        const bool remember = ctx.changed != nullptr;
        BitImage fresh;
        if (remember && judge.Remembers(view, rule)) {
            progress.SetPercent(kJudgeEndPercent);
        } else {
            BitImage *flips = remember ? nullptr : &judge.KeptFlips(page.width, page.height);
            const std::size_t keptRunBytes = remember ? KeptRunBytesWithMask(view) : kKeptRunBytes;
            if (!judge.Start(view, rule, false, progress, keptRunBytes, ctx.progress, 0, kLabelEndPercent))
                return kStopped;
            progress.SetPercent(kLabelEndPercent);
            judge.JudgeAll(nullptr, flips, kLabelEndPercent, kJudgeEndPercent);
            if (remember) {
                judge.RememberPage();
                judge.ReleaseWorkingArrays();
            }
        }
        if (remember) {
            fresh.Reset(page.width, page.height);
            judge.Replay(rule.minPercent, rule.maxPercent, fresh, progress);
        }
        BitImage &flips = remember ? fresh : judge.KeptFlips();
        if (!ctx.progress.Report(100)) return kStopped;
        // The page is written only now, after the last chance to stop.
        const std::size_t rowBytes = view.RowBytes();
        for (int y = std::max(0, judge.FlippedTop()); y <= std::min(page.height - 1, judge.FlippedBottom()); ++y) {
            uint8_t *row = view.Row(y), *flip = flips.Row(y);
            const uint8_t *allowed = ctx.region ? ctx.region->Row(y) : nullptr;
            for (std::size_t b = 0; b < rowBytes; ++b) {
                if (allowed != nullptr) flip[b] = static_cast<uint8_t>(flip[b] & allowed[b]);
                row[b] = static_cast<uint8_t>(row[b] ^ flip[b]);
            }
        }
        if (ctx.changed) *ctx.changed = std::move(fresh);
        return kDone;
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    } catch (const InvertedStopRequested &) {
        return kStopped;
    }
}

}  // namespace ks
