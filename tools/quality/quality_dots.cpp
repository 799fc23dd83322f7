// quality_dots.cpp - dot removal on real pages with specks of known size and
// place added: how many specks go, and which of the page's own components
// are touched, for our effect and for the plain size recipe.
//
// For each page: the page's own isolated specks (components of at most
// 3 x 3 px with no other ink within 10 px, both scaled with the page) are
// removed first, giving a clean page whose every component counts as part
// of the page. Then specks of 1..6 x 1..6 px are drawn: half in open space
// (no ink within 15 px), half 3 to 15 px from a component of letter size
// (text_lines.h), each with no other ink within 2 px. The effect runs at
// defaults (4- and 8-connected) and with the explicit range 1..5 x 1..5
// (8-connected), beside the size recipe pixSelectBySize(5, 5) +
// pixSubtract. Printed per page and setting: added specks removed (the
// range's own when explicit), page components touched, and the added
// specks kept by role. Pictures go to the output folder: the whole page
// with removed pixels red and kept added specks blue, and a sheet of the
// touched components, one of the added specks that stayed and one of the
// marks the roles keep (crops around each).
//
// Usage: quality_dots [output folder] [--small]
// KS_DOTS_PAGE=dots/feyn.tif runs that page alone (KS_DOTS_SCALE=2: doubled to
// 600 dpi); with KS_DOTS_VERBOSE the kept specks, their roles and the text
// pixels changed per component are listed, and KS_DOTS_AT=x,y names the role
// of the clean page's mark there. Degradations the rules were not built on:
// KS_DOTS_ROUND=1 draws the specks as discs and ellipses, KS_DOTS_THIN=1
// thins every stroke of the page by a pixel first.
//   --small: one 300-dpi page, fewer specks, no pictures (run by ./run test
//            through ctest); exits 1 when our settings fall below the floors
//            that hold today: 90 % of the added specks removed, and at most
//            a fifth as many components among text touched as the size
//            recipe touches. The goals (99.5 %, at most 0.05 % of the text
//            pixels changed) are reported
//            in every run as "goal missed" lines.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "components.h"
#include "dot_remove.h"
#include "mark_roles.h"
#include "pages.h"
#include "labelled_rows.h"
#include "run_labels.h"
#include "text_lines.h"

#if __has_include(<leptonica/allheaders.h>)
#include "lept_bridge.h"
#define KS_HAVE_LEPT 1
#endif

using namespace ks;

namespace {

bool InkWithin(const BitImage &img, int x0, int y0, int x1, int y1, int margin, const BitImage *ignore = nullptr) {
    for (int y = std::max(0, y0 - margin); y <= std::min(img.Height() - 1, y1 + margin); ++y)
        for (int x = std::max(0, x0 - margin); x <= std::min(img.Width() - 1, x1 + margin); ++x)
            if (img.Get(x, y) && !(ignore && ignore->Get(x, y))) return true;
    return false;
}

BitImage CleanPage(const BitImage &page, int scale, int &removed) {
    BitImage clean = page;
    const ComponentSet cs = FindComponents(page.View(), Connectivity::kEight);
    BitImage small(page.Width(), page.Height());
    const int most = 3 * scale;
    for (std::size_t i = 0; i < cs.Size(); ++i)
        if (cs.components[i].Width() <= most && cs.components[i].Height() <= most) cs.Paint(small.View(), i, true);
    removed = 0;
    for (std::size_t i = 0; i < cs.Size(); ++i) {
        const Component &c = cs.components[i];
        if (c.Width() > most || c.Height() > most) continue;
        if (InkWithin(page, c.left, c.top, c.right, c.bottom, 10 * scale, &small)) continue;
        cs.Paint(clean.View(), i, false);
        ++removed;
    }
    return clean;
}

struct Speck {
    int x, y, w, h;
    bool nearGlyph;
};

std::vector<Speck> AddSpecks(BitImage &noisy, const ComponentSet &cs, int dpi, int scale, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> letters;
    const int minH = TextLines::MinGlyphHeight(dpi), maxH = TextLines::MaxGlyphHeight(dpi);
    for (uint32_t i = 0; i < cs.Size(); ++i) {
        const Component &c = cs.components[i];
        if (c.Height() >= minH && c.Height() <= maxH && c.Width() <= 8 * c.Height()) letters.push_back(i);
    }
    std::vector<Speck> specks;
    std::uniform_int_distribution<int> size(1 * scale, 6 * scale), dist(3 * scale, 15 * scale), side(0, 3);
    std::uniform_int_distribution<int> px(20, noisy.Width() - 30), py(20, noisy.Height() - 30);
    for (int tries = 0; tries < 400000 && static_cast<int>(specks.size()) < count; ++tries) {
        const bool near = !letters.empty() && specks.size() % 2 == 0;
        Speck s{0, 0, size(rng), size(rng), near};
        if (near) {
            const Component &g = cs.components[letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(rng)]];
            const int d = dist(rng);
            const int sd = side(rng);
            std::uniform_int_distribution<int> alongX(g.left - d - s.w + 1, g.right + d), alongY(g.top - d - s.h + 1, g.bottom + d);
            if (sd == 0) { s.x = g.left - d - s.w; s.y = alongY(rng); }
            if (sd == 1) { s.x = g.right + d + 1; s.y = alongY(rng); }
            if (sd == 2) { s.y = g.top - d - s.h; s.x = alongX(rng); }
            if (sd == 3) { s.y = g.bottom + d + 1; s.x = alongX(rng); }
            if (s.x < 2 || s.y < 2 || s.x + s.w + 2 >= noisy.Width() || s.y + s.h + 2 >= noisy.Height()) continue;
            if (InkWithin(noisy, s.x, s.y, s.x + s.w - 1, s.y + s.h - 1, std::min(d - 1, 2 * scale) + 0)) continue;
            if (InkWithin(noisy, s.x, s.y, s.x + s.w - 1, s.y + s.h - 1, 2)) continue;
        } else {
            s.x = px(rng);
            s.y = py(rng);
            if (InkWithin(noisy, s.x, s.y, s.x + s.w - 1, s.y + s.h - 1, 15 * scale)) continue;
        }
        // KS_DOTS_ROUND: specks as the discs and ellipses dust makes, not
        // boxes (a shape the rules were not tuned on).
        const bool round = std::getenv("KS_DOTS_ROUND") != nullptr;
        for (int y = s.y; y < s.y + s.h; ++y)
            for (int x = s.x; x < s.x + s.w; ++x) {
                const int ex = 2 * (x - s.x) + 1 - s.w, ey = 2 * (y - s.y) + 1 - s.h;  // doubled offsets from the centre
                if (!round || ex * ex * s.h * s.h + ey * ey * s.w * s.w <= s.w * s.w * s.h * s.h) noisy.Set(x, y, true);
            }
        specks.push_back(s);
    }
    return specks;
}

// Crops of 64 x 40 px (times the scale) around the given boxes, tiled 12 to
// a row in black frames, with the page and the pixels of `changed` in red,
// as one picture.
void WriteSheet(const std::string &path, const BitImage &page, const Mask &changed, const std::vector<Component> &boxes,
                int scale, std::size_t most) {
    if (boxes.empty()) return;
    const int cw = 64 * scale, ch = 40 * scale, perRow = 12;
    const std::size_t n = std::min(boxes.size(), most);
    const int rows = static_cast<int>((n + perRow - 1) / perRow);
    BitImage sheet(perRow * (cw + 2), rows * (ch + 2)), red(sheet.Width(), sheet.Height());
    for (std::size_t k = 0; k < n; ++k) {
        const Component &b = boxes[k];
        const int ox = static_cast<int>(k % perRow) * (cw + 2), oy = static_cast<int>(k / perRow) * (ch + 2);
        const int x0 = (b.left + b.right) / 2 - cw / 2, y0 = (b.top + b.bottom) / 2 - ch / 2;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const int sx = x0 + x, sy = y0 + y;
                if (sx < 0 || sy < 0 || sx >= page.Width() || sy >= page.Height()) continue;
                sheet.Set(ox + x, oy + y, page.Get(sx, sy));
                red.Set(ox + x, oy + y, changed.Get(sx, sy));
            }
        for (int x = 0; x < cw + 2; ++x) sheet.Set(ox + x, oy + ch, true);
        for (int y = 0; y < ch + 2; ++y) sheet.Set(ox + cw, oy + y, true);
    }
    support::WriteDiffPicture(path, sheet, &red, nullptr);
}

struct Outcome {
    int specks = 0, removed = 0, touched = 0, touchedSmall = 0;
    int64_t textPixelsChanged = 0;  // pixels of page components among text that turned white
};

struct PageCase {
    const char *file;
    int scale;
    bool text;  // a text page (goals apply); else music or drawing
};

struct Verdict {
    std::vector<std::string> goalsMissed;  // 99.5 % removed, nothing among text touched
    std::vector<std::string> belowFloor;   // the floors of --small
};

constexpr int kFloorRemovedPermille = 900;
constexpr int kFloorTouchedShareOfRecipe = 5;
constexpr int64_t kGoalTextPixelsPerTenThousand = 5;  // at most 0.05 % of the text pixels changed

void RunPage(const PageCase &pageCase, const std::string &outDir, int speckCount, Verdict &verdict) {
    BitImage original;
    if (!support::LoadDataPage(pageCase.file, original, pageCase.scale)) {
        std::printf("%s: not available\n", pageCase.file);
        return;
    }
    const int dpi = 300 * pageCase.scale;
    // KS_DOTS_THIN: every run of the page loses its first pixel (strokes a
    // pixel thinner, hairlines broken), a degradation the rules were not
    // built on.
    if (std::getenv("KS_DOTS_THIN")) {
        const BitImage thick = original;
        for (int y = 0; y < thick.Height(); ++y)
            for (int x = 0; x < thick.Width(); ++x)
                if (thick.Get(x, y) && (x == 0 || !thick.Get(x - 1, y)) && x + 1 < thick.Width() && thick.Get(x + 1, y))
                    original.Set(x, y, false);
    }
    int own = 0;
    const BitImage clean = CleanPage(original, pageCase.scale, own);
    const ComponentSet pageComponents = FindComponents(clean.View(), Connectivity::kEight);
    BitImage noisy = clean;
    const std::vector<Speck> specks = AddSpecks(noisy, pageComponents, dpi, pageCase.scale, speckCount, 12345);
    BitImage addedMask(noisy.Width(), noisy.Height());
    for (const Speck &s : specks)
        for (int y = s.y; y < s.y + s.h; ++y)
            for (int x = s.x; x < s.x + s.w; ++x) addedMask.Set(x, y, true);

    std::string base = pageCase.file;
    base = base.substr(base.find('/') + 1);
    base = base.substr(0, base.find('.'));
    if (pageCase.scale > 1) base += "_600";
    // The page's text model, for the report.
    {
        RunLabels labels;
        labels.Label(clean.View(), Connectivity::kEight);
        std::vector<Component> boxes(labels.ComponentCount());
        for (uint32_t i = 0; i < labels.ComponentCount(); ++i) boxes[i] = labels.Get(i);
        TextLines text;
        text.Build(boxes, clean.Width(), clean.Height(), dpi);
        long inLines = 0, others = 0, inkLines = 0, inkOthers = 0;
        const int most = std::max(3 * pageCase.scale, text.PageXHeight() * kSpeckXHeightPercent / 100);
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            if (text.LineOf(i) != TextLines::kNoLine) { ++inLines; inkLines += boxes[i].pixels; }
            else if (boxes[i].Width() > most || boxes[i].Height() > most) { ++others; inkOthers += boxes[i].pixels; }
        }
        std::printf("  letters of lines %ld (ink %ld), other components above %d px %ld (ink %ld)\n", inLines, inkLines, most, others, inkOthers);
        std::printf("%s (%dx%d, %d dpi): %d own isolated specks cleaned, %zu page components, %d text lines, "
                    "x-height %d px; %zu specks added (%zu near letters)\n",
                    pageCase.file, clean.Width(), clean.Height(), dpi, own, pageComponents.Size(), text.LineCount(),
                    text.PageXHeight(), specks.size(),
                    static_cast<std::size_t>(std::count_if(specks.begin(), specks.end(), [](const Speck &s) { return s.nearGlyph; })));
    }

    // Which page components lie among text: within two x-heights of a
    // letter of a text line of the clean page (the streaks, rules and
    // stray specks of the margins do not).
    RunLabels cleanLabels;
    cleanLabels.Label(clean.View(), Connectivity::kEight);
    std::vector<Component> cleanBoxes(cleanLabels.ComponentCount());
    for (uint32_t i = 0; i < cleanLabels.ComponentCount(); ++i) cleanBoxes[i] = cleanLabels.Get(i);
    TextLines cleanText;
    cleanText.Build(cleanBoxes, clean.Width(), clean.Height(), dpi);
    auto amongText = [&](const Component &c) {
        const int reach = 2 * cleanText.PageXHeight();
        bool found = false;
        cleanText.Glyphs().Query(c.left - reach, c.top - reach, c.right + reach, c.bottom + reach, 64, [&](uint32_t g) {
            found = found || (cleanText.LineOf(g) != TextLines::kNoLine && !(cleanBoxes[g].left == c.left && cleanBoxes[g].top == c.top));
            return !found;
        });
        return found;
    };

    // The text pixels: every pixel of a page component among text; the
    // goal counts how many of them an effect turns white.
    std::vector<uint8_t> isText(pageComponents.Size(), 0);
    int64_t textPixels = 0;
    for (std::size_t i = 0; i < pageComponents.Size(); ++i) {
        isText[i] = amongText(pageComponents.components[i]);
        if (isText[i]) textPixels += pageComponents.components[i].pixels;
    }

    enum class Judge { kOurs, kRecipe, kBefore };
    struct Setting {
        const char *name;
        const char *tag;  // in picture names
        DotRemoveParams params;
        int maxSpeck;  // added specks counted: up to this size
        Judge run;     // the size recipe (Leptonica's when linked, else ours: the same pixels), or our size and guard
    };
    DotRemoveParams explicit5;
    explicit5.flags = kDotUseSize | kDotUseDiagonals;
    explicit5.minWidth = explicit5.minHeight = 1;
    explicit5.maxWidth = explicit5.maxHeight = 5 * pageCase.scale;
    DotRemoveParams defaults8;
    defaults8.flags = kDotUseDiagonals;
    const Setting settings[] = {
        {"size recipe 1..5 (Leptonica)", "recipe5", explicit5, 5 * pageCase.scale, Judge::kRecipe},
        {"defaults before (size and guard)", "before", DotRemoveParams{}, 6 * pageCase.scale, Judge::kBefore},
        {"defaults", "defaults", DotRemoveParams{}, 6 * pageCase.scale, Judge::kOurs},
        {"defaults, diagonals", "defaults8", defaults8, 6 * pageCase.scale, Judge::kOurs},
        {"sizes 1..5, diagonals", "sizes5", explicit5, 5 * pageCase.scale, Judge::kOurs}};
    int recipeTouchedText = -1;
    for (const Setting &s : settings) {
        BitImage work = noisy;
        Mask changed(work.Width(), work.Height());
        bool done = false;
        if (s.run == Judge::kRecipe) {
#ifdef KS_HAVE_LEPT
            PIX *pix = support::ToPix(noisy);
            PIX *sel = pixSelectBySize(pix, s.params.maxWidth, s.params.maxHeight, 8, L_SELECT_IF_BOTH, L_SELECT_IF_LTE, nullptr);
            PIX *out = pixSubtract(nullptr, pix, sel);
            work = support::FromPix(out);
            pixDestroy(&pix);
            pixDestroy(&sel);
            pixDestroy(&out);
            for (int y = 0; y < work.Height(); ++y)
                for (int x = 0; x < work.Width(); ++x) changed.Set(x, y, noisy.Get(x, y) && !work.Get(x, y));
            done = true;
#endif
        }
        if (!done) {
            EffectContext ctx;
            ctx.changed = &changed;
            PageRecord rec = PageRecordOf(work, dpi);
            const DotJudge judge = s.run == Judge::kOurs ? DotJudge::kTextAware : DotJudge::kSizeOnly;
            if (DotRemove(rec, s.params, ctx, judge) != kDone) {
                std::printf("  %s: failed\n", s.name);
                continue;
            }
        }
        Outcome o;
        std::vector<Component> keptSpecks;
        for (const Speck &sp : specks) {
            if (sp.w > s.maxSpeck || sp.h > s.maxSpeck) continue;
            ++o.specks;
            bool gone = true;
            for (int y = sp.y; y < sp.y + sp.h; ++y)
                for (int x = sp.x; x < sp.x + sp.w; ++x) gone = gone && !work.Get(x, y);
            if (gone) ++o.removed;
            else keptSpecks.push_back(Component{sp.x, sp.y, sp.x + sp.w - 1, sp.y + sp.h - 1});
        }
        std::vector<Component> touched;
        for (std::size_t i = 0; i < pageComponents.Size(); ++i) {
            const Run *runs = pageComponents.RunsOf(i);
            int64_t hit = 0;
            for (uint32_t r = 0; r < pageComponents.components[i].runCount; ++r)
                for (int x = runs[r].x0; x <= runs[r].x1; ++x) hit += changed.Get(x, runs[r].y) ? 1 : 0;
            if (hit > 0) touched.push_back(pageComponents.components[i]);
            if (hit > 0 && isText[i] && std::getenv("KS_DOTS_VERBOSE"))
                std::printf("      text hit %lld px of %dx%d at (%d, %d)\n", static_cast<long long>(hit),
                            pageComponents.components[i].Width(), pageComponents.components[i].Height(),
                            pageComponents.components[i].left, pageComponents.components[i].top);
            if (isText[i]) o.textPixelsChanged += hit;
        }
        o.touched = static_cast<int>(touched.size());
        const int touchedText = static_cast<int>(std::count_if(touched.begin(), touched.end(), amongText));
        if (s.run == Judge::kRecipe) recipeTouchedText = touchedText;
        std::printf("  %-34s added specks removed %d / %d (%.2f %%); page components touched %d, %d of them among text; "
                    "text pixels changed %lld / %lld (%.3f %%)\n",
                    s.name, o.removed, o.specks, 100.0 * o.removed / std::max(1, o.specks), o.touched, touchedText,
                    static_cast<long long>(o.textPixelsChanged), static_cast<long long>(textPixels),
                    100.0 * static_cast<double>(o.textPixelsChanged) / static_cast<double>(std::max<int64_t>(1, textPixels)));
        if (s.run == Judge::kOurs && !keptSpecks.empty()) {
            const Connectivity conn = (s.params.flags & kDotUseDiagonals) ? Connectivity::kEight : Connectivity::kFour;
            RunLabels labels;
            labels.Label(noisy.View(), conn);
            std::vector<Component> boxes(labels.ComponentCount());
            for (uint32_t i = 0; i < labels.ComponentCount(); ++i) boxes[i] = labels.Get(i);
            TextLines text;
            text.Build(boxes, noisy.Width(), noisy.Height(), dpi);
            std::vector<uint32_t> all(boxes.size());
            for (uint32_t i = 0; i < boxes.size(); ++i) all[i] = i;
            // The effect's own candidates: the roles of a field or a row of
            // dots depend on which marks are candidates with them.
            const bool bySize = (s.params.flags & kDotUseSize) != 0;
            const int guard = ResolveDotRule(s.params, dpi).guard;
            const int candMost = bySize ? s.params.maxWidth
                                        : std::max(ResolveDotRule(s.params, dpi).maxWidth,
                                                   text.PageXHeight() * kSpeckXHeightPercent / 100);
            std::vector<uint32_t> cands;
            for (uint32_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].Width() <= candMost && boxes[i].Height() <= candMost) cands.push_back(i);
            MarkRoles roles;
            roles.Build(noisy.View(), boxes, cands, text);
            const RowWindow rows = RowWindow::WholePage(labels, noisy.View());
            auto roleOf = [&](uint32_t i) {
                const MarkRole role = roles.RoleOf(i);
                return role == MarkRole::kSpeck && roles.LetterPart(i, rows) ? MarkRole::kLetterPart : role;
            };
            int byRole[kMarkRoleCount] = {};
            for (const Component &k : keptSpecks) {
                for (uint32_t i : cands)
                    if (boxes[i].left == k.left && boxes[i].top == k.top) {
                        ++byRole[static_cast<int>(roleOf(i))];
                        if (std::getenv("KS_DOTS_VERBOSE"))
                            std::printf("      kept speck %dx%d at (%d, %d): %s\n", k.Width(), k.Height(), k.left, k.top,
                                        MarkRoleName(roleOf(i)));
                        // A speck no role keeps was kept by the defaults' guard:
                        // name the ink that guarded it (neither a candidate nor
                        // a letter of a line, its box within the guard).
                        if (std::getenv("KS_DOTS_VERBOSE") && roleOf(i) == MarkRole::kSpeck)
                            for (uint32_t n = 0; n < boxes.size(); ++n) {
                                const Component &o = boxes[n];
                                const bool candidate = o.Width() <= candMost && o.Height() <= candMost;
                                if (candidate || text.LineOf(n) != TextLines::kNoLine) continue;
                                const int gap = std::max({0, o.left - k.right, k.left - o.right, o.top - k.bottom,
                                                          k.top - o.bottom});
                                if (gap <= guard)
                                    std::printf("        guarded by %dx%d at (%d, %d), box gap %d\n", o.Width(), o.Height(),
                                                o.left, o.top, gap);
                            }
                    }
            }
            std::printf("      kept added specks by role:");
            for (int r = 0; r < kMarkRoleCount; ++r)
                if (byRole[r]) std::printf(" %s %d;", MarkRoleName(static_cast<MarkRole>(r)), byRole[r]);
            std::printf("\n");
        }
        if (s.run == Judge::kOurs && pageCase.text && pageCase.scale == 1) {
            const std::string what = std::string(pageCase.file) + " " + s.name;
            if (o.removed * 1000 < o.specks * 995) verdict.goalsMissed.push_back(what + ": specks");
            if (o.textPixelsChanged * 10000 > textPixels * kGoalTextPixelsPerTenThousand)
                verdict.goalsMissed.push_back(what + ": text pixels changed");
            if (o.removed * 1000 < o.specks * kFloorRemovedPermille) verdict.belowFloor.push_back(what + ": specks");
            if (recipeTouchedText >= 0 && touchedText * kFloorTouchedShareOfRecipe > recipeTouchedText)
                verdict.belowFloor.push_back(what + ": page touched");
        }
        if (!outDir.empty()) {
            const std::string stem = outDir + "/dots_" + base + "_" + s.tag;
            Mask kept(work.Width(), work.Height());
            for (const Component &k : keptSpecks)
                for (int y = k.top; y <= k.bottom; ++y)
                    for (int x = k.left; x <= k.right; ++x) kept.Set(x, y, true);
            support::WriteDiffPicture(stem + ".png", noisy, &changed, &kept);
            // Those among text first: they are the ones that matter.
            std::stable_partition(touched.begin(), touched.end(), amongText);
            WriteSheet(stem + "_touched.png", noisy, changed, touched, pageCase.scale, 96);
            // The added specks that stayed, in red: what a reader would take
            // them for beside the letters around them.
            if (s.run == Judge::kOurs) WriteSheet(stem + "_kept_specks.png", noisy, kept, keptSpecks, pageCase.scale, 48);
        }
    }
    // What our defaults keep of the page's own small marks, by role: a sheet
    // of kept punctuation.
    if (!outDir.empty()) {
        RunLabels labels;
        labels.Label(clean.View(), Connectivity::kFour);
        std::vector<Component> boxes(labels.ComponentCount());
        for (uint32_t i = 0; i < labels.ComponentCount(); ++i) boxes[i] = labels.Get(i);
        TextLines text;
        text.Build(boxes, clean.Width(), clean.Height(), dpi);
        std::vector<uint32_t> candidates;
        const int most = std::max(3 * pageCase.scale, text.PageXHeight() * kSpeckXHeightPercent / 100);
        for (uint32_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].Width() <= most && boxes[i].Height() <= most) candidates.push_back(i);
        MarkRoles roles;
        roles.Build(clean.View(), boxes, candidates, text);
        const RowWindow rows = RowWindow::WholePage(labels, clean.View());
        int counts[kMarkRoleCount] = {};
        std::vector<Component> keptByRole[kMarkRoleCount];
        Mask keptPixels(clean.Width(), clean.Height());
        constexpr int kPerRole = 12;  // one row of the sheet per role
        for (uint32_t i : candidates) {
            MarkRole role = roles.RoleOf(i);
            if (role == MarkRole::kSpeck && roles.LetterPart(i, rows)) role = MarkRole::kLetterPart;
            ++counts[static_cast<int>(role)];
            if (const char *at = std::getenv("KS_DOTS_AT")) {
                int ax = -1, ay = -1;
                if (std::sscanf(at, "%d,%d", &ax, &ay) == 2 && ax >= boxes[i].left && ax <= boxes[i].right &&
                    ay >= boxes[i].top && ay <= boxes[i].bottom)
                    std::printf("      mark %dx%d at (%d, %d) on the clean page: %s\n", boxes[i].Width(), boxes[i].Height(),
                                boxes[i].left, boxes[i].top, MarkRoleName(role));
            }
            if (role == MarkRole::kSpeck && std::getenv("KS_DOTS_VERBOSE") && boxes[i].Width() >= 3 && boxes[i].Height() >= 3)
                std::printf("      clean-page speck %dx%d at (%d, %d)\n", boxes[i].Width(), boxes[i].Height(), boxes[i].left, boxes[i].top);
            if (role == MarkRole::kSpeck || role == MarkRole::kLetter || role == MarkRole::kField ||
                counts[static_cast<int>(role)] > kPerRole)
                continue;
            keptByRole[static_cast<int>(role)].push_back(boxes[i]);
            for (int y = boxes[i].top; y <= boxes[i].bottom; ++y)
                for (int x = boxes[i].left; x <= boxes[i].right; ++x) keptPixels.Set(x, y, clean.Get(x, y));
        }
        std::vector<Component> kept;
        for (const std::vector<Component> &k : keptByRole) kept.insert(kept.end(), k.begin(), k.end());
        std::printf("  learnt (%% of the x-height): i-dot distance %d, size %d; period gap %d, size %d\n",
                    roles.Learnt().dotGap, roles.Learnt().dotSize, roles.Learnt().periodGap, roles.Learnt().periodSize);
        std::printf("  roles of the clean page's marks up to %d px:", most);
        for (int r = 0; r < kMarkRoleCount; ++r)
            if (counts[r]) std::printf(" %s %d;", MarkRoleName(static_cast<MarkRole>(r)), counts[r]);
        std::printf("\n");
        WriteSheet(outDir + "/dots_" + base + "_kept_marks.png", clean, keptPixels, kept, pageCase.scale, 96);
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::string outDir = ".";
    bool small = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) small = true;
        else outDir = argv[i];
    }
    const PageCase full[] = {
        {"dots/feyn.tif", 1, true},          {"dots/boston_cooking_a_1bpp_derived.tif", 1, true},
        {"dots/harmoniam-11.tif", 1, true},
        {"smoothing/8087_054.3B.tif", 1, true}, {"borders/pageseg1.tif", 1, true},
        {"inverted/pageseg2.tif", 1, true},  {"inverted/pageseg3.tif", 1, true},
        {"borders/8071_093.3B.tif", 1, true}, {"dots/feyn.tif", 2, true},
        {"dots/boismort.1.tif", 1, false},   {"lines/ortiz-02.tif", 1, false},
    };
    Verdict verdict;
    if (const char *only = std::getenv("KS_DOTS_PAGE")) {
        const char *scale = std::getenv("KS_DOTS_SCALE");  // 2: the page doubled to 600 dpi
        RunPage(PageCase{only, scale && std::atoi(scale) == 2 ? 2 : 1, true}, outDir, 600, verdict);
    } else if (small) {
        RunPage(PageCase{"dots/feyn.tif", 1, true}, "", 200, verdict);
    } else {
        for (const PageCase &p : full) RunPage(p, outDir, 600, verdict);
    }
    for (const std::string &m : verdict.goalsMissed) std::printf("goal missed: %s\n", m.c_str());
    for (const std::string &m : verdict.belowFloor) std::printf("below the floor: %s\n", m.c_str());
    return small && !verdict.belowFloor.empty() ? 1 : 0;
}
