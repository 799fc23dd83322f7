// quality_lines_sweep.cpp - the sweep of line removal over rules drawn on a
// real text page (quality_lines_sweep.h says what a case, a setting and
// the measures are), with Leptonica's opening recipe (the page minus its
// opening by an N x 1 brick, N the least line length) on the same cases.
//
// Cases: the 300-dpi text page data/dots/feyn.tif with rules through the
// x-height, on the baseline, through the descenders and vertical through
// the text; straight, broken, skewed and rough; 1 to 4 px thick. Settings:
// wall height 2 to 15, greatest width 1 to 8, wall percent 10 to 50,
// variance 0 to 3 (least length 150, gap 8 always). Then a smaller sweep on
// the same page doubled to 600 dpi; and a host's usual call, horizontal
// then vertical lines at one setting, on 300-dpi cases whose horizontal
// rules cross the whole column.
//
// Usage: quality_lines_sweep [--quick] [--csv file] [picture folder]
//   --quick  a few cases and settings
//   --csv    every case at every setting, one line each, for comparing two
//            builds case by case (text lost, cuts and vanished glyphs, also
//            against the page itself: page_*)
// Prints Markdown tables: one row per setting, over the cases whose rule
// the greatest width holds; per place of the rules at the settings a user
// would pick, beside the recipe; every case at one of them. Pictures
// (before, after, removed in red) of a few cases when a folder is given.
#include <leptonica/allheaders.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <cstring>
#include <mutex>
#include <thread>

#include "lept_bridge.h"
#include "pages.h"
#include "quality_lines_sweep.h"

using namespace ks;
using namespace ks::quality;

namespace {

// A drawing with its ruled page, prepared once and then only read, so the sweep's threads can
// share it without a lock.
struct PreparedCase {
    RuleDrawing drawing;
    RuledPage page;
    // Glyphs of the page with a pixel under the rules or next to them, the divisor for cuts per
    // hundred. It depends on the rule mask and not on the setting, so one count serves all
    // settings.
    int crossings = 0;
};

// Totals and extremes of one setting over the cases its width holds. The extremes start at the
// good end (100 % removed, 0 lost) so that a min or max with the first case takes over that case's
// value.
struct SettingRow {
    SweepSetting setting;
    int cases = 0;
    double minRemoved = 100.0, maxLost = 0.0, maxLostOutside = 0.0, maxCutsPerHundred = 0.0;
    int cut = 0, crossings = 0, vanished = 0;
    bool user = false, met = true;
    std::string missedBy;  // the first case that misses a goal
};

// Opening by a brick of `length` keeps only what can hold the whole brick, so long strokes stay in
// `lines` and letters drop out; subtracting that from the page leaves the text. Each PIX made here
// is owned here and has to be destroyed once the result is copied back to a BitImage.
BitImage LeptRecipe(const BitImage &page, bool vertical, int length) {
    PIX *pix = support::ToPix(page);
    PIX *lines = vertical ? pixOpenCompBrick(nullptr, pix, 1, length) : pixOpenCompBrick(nullptr, pix, length, 1);
    PIX *out = pixSubtract(nullptr, pix, lines);
    BitImage r = support::FromPix(out);
    pixDestroy(&pix);
    pixDestroy(&lines);
    pixDestroy(&out);
    return r;
}

// The four variants exclude one another: 0 straight, 1 broken, 2 skewed, 3 rough. The full list
// has 4 places x 4 variants x 4 thicknesses = 64 cases; the quick one keeps the straight 3-px rule
// at each place, 4 cases. A case's position in the list later decides its random seed in Prepare,
// so reordering the loops changes the rough edges.
std::vector<RuleDrawing> Cases(bool quick) {
    std::vector<RuleDrawing> cases;
    const Place places[] = {Place::kXHeight, Place::kBaseline, Place::kDescender, Place::kVertical};
    for (Place p : places)
        for (int variant = 0; variant < 4; ++variant)
            for (int t = 1; t <= 4; ++t) {
                if (quick && (variant != 0 || t != 3)) continue;
                RuleDrawing s;
                s.place = p;
                s.thickness = t;
                s.gaps = variant == 1;
                s.skew = variant == 2;
                s.rough = variant == 3;
                cases.push_back(s);
            }
    return cases;
}

// The full grid is 5 x 4 x 3 x 3 = 180 settings. Quick keeps two, both of width 4: wall 3, 30 %,
// variance 1, and wall 15, 50 %, variance 3, in that order.
std::vector<SweepSetting> Settings(bool quick) {
    std::vector<SweepSetting> out;
    for (int wall : {2, 3, 5, 10, 15})
        for (int width : {1, 2, 4, 8})
            for (int percent : {10, 30, 50})
                for (int variance : {0, 1, 3}) {
                    if (quick && !(width == 4 && ((wall == 3 && percent == 30 && variance == 1) ||
                                                   (wall == 15 && percent == 50 && variance == 3))))
                        continue;
                    SweepSetting s;
                    s.wall = wall;
                    s.width = width;
                    s.percent = percent;
                    s.variance = variance;
                    out.push_back(s);
                }
    return out;
}

// One sweep over `cases` x `settings` on one page; returns the rows.
std::vector<SettingRow> Sweep(const SweepPage &sp, const Glyphs &glyphs, const std::vector<PreparedCase> &cases,
                              const std::vector<SweepSetting> &settings, std::vector<std::vector<CaseResult>> &all) {
    // Both result tables get their full size before a thread starts. Threads then write to
    // separate elements and nothing reallocates under them, which is why no lock is needed.
    std::vector<SettingRow> rows(settings.size());
    // Cases a setting skips keep their default CaseResult, whose `added` is 0; PrintCases and
    // PrintPlaces rely on that zero to leave them out.
    all.assign(settings.size(), std::vector<CaseResult>(cases.size()));
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        // The atomic increment hands each index to exactly one thread. Taking the next free
        // setting instead of a fixed share keeps threads busy when some settings run longer than
        // others.
        for (std::size_t i = next++; i < settings.size(); i = next++) {
            const SweepSetting &s = settings[i];
            SettingRow &row = rows[i];
            row.setting = s;
            // Wall heights in a setting are 300-dpi pixels, so the measured x-height is brought
            // back to that scale first: 40 px on a doubled page compares as 20.
            row.user = UserSetting(s, sp.xHeight / sp.scale);
            TextBaseline base[2];
            // Index 0 is horizontal and 1 vertical. For one setting the parameters differ only by
            // direction, so the page without rules is processed at most twice per setting, and not
            // at all for a direction with no case to judge.
            bool haveBase[2] = {false, false};
            for (std::size_t c = 0; c < cases.size(); ++c) {
                const PreparedCase &pc = cases[c];
                // Width 4 holds straight, broken and skewed rules up to 4 px but rough ones only
                // up to 2 px (2 + 2 = 4). Of the 64 full cases that makes 48 + 8 = 56; width 1
                // holds just 12.
                if (!Holds(s, pc.drawing)) continue;
                const bool vertical = pc.drawing.place == Place::kVertical;
                const LineRemoveParams p = s.Params(vertical, sp.scale);
                if (!haveBase[vertical]) {
                    base[vertical] = BaselineOf(ApplyLines(sp.page, p), glyphs);
                    haveBase[vertical] = true;
                }
                // Judging against the same setting's result on the unruled page keeps text and
                // glyphs that the setting damages anyway from being charged to the rules.
                const CaseResult r = Judge(base[vertical], glyphs, pc.page, ApplyLines(pc.page.ruled, p), pc.crossings);
                all[i][c] = r;
                ++row.cases;
                row.minRemoved = std::min(row.minRemoved, r.RemovedPercent());
                row.maxLost = std::max(row.maxLost, r.LostPercent());
                row.maxLostOutside = std::max(row.maxLostOutside, r.LostOutsidePercent());
                const double perHundred = r.crossings ? 100.0 * r.cut / r.crossings : 0.0;
                row.maxCutsPerHundred = std::max(row.maxCutsPerHundred, perHundred);
                row.cut += r.cut;
                row.crossings += r.crossings;
                row.vanished += r.vanished;
                // Vanished glyphs and text lost beside the rules count against every setting. The
                // share of rule removed and the cuts per hundred count only where the setting is
                // one a user would pick, so an odd setting may leave rules standing and still meet
                // its goals.
                const bool missed = r.vanished > 0 || r.LostOutsidePercent() > kMaxLostPercent ||
                                    (row.user && (r.RemovedPercent() < kMinRemovedPercent || perHundred > kMaxCutsPerHundred));
                // Must come before `met` is cleared: while `met` is still true this is the first
                // miss, and later misses leave the name alone.
                if (missed && row.met) row.missedBy = pc.drawing.Name();
                if (missed) row.met = false;
            }
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the count is unknown; one worker is then started,
    // since with none the rows would stay empty.
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    // The workers hold references to locals of this function, so all must have ended before it
    // returns.
    for (std::thread &t : threads) t.join();
    return rows;
}

// Draws each case once, ahead of the sweep. The seed comes from the case's index, so a rough rule
// has the same bumps at every setting and in every run over the same list, and differences between
// rows come from the settings alone.
std::vector<PreparedCase> Prepare(const SweepPage &sp, const Glyphs &glyphs, const std::vector<RuleDrawing> &drawings) {
    std::vector<PreparedCase> cases(drawings.size());
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        cases[i].drawing = drawings[i];
        cases[i].page = DrawCase(sp, drawings[i], 1000u + static_cast<unsigned>(i));
        cases[i].crossings = glyphs.Touched(cases[i].page.mask);
    }
    return cases;
}

void PrintRows(const std::vector<SettingRow> &rows) {
    std::printf("| wall | width | %% | variance | cases | least removed | most text lost beside the rules (all) | "
                "glyphs cut / crossings | most cut per 100 | vanished | user setting | goals |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int met = 0;
    for (const SettingRow &r : rows) {
        met += r.met;
        // The joined "missed: ..." string is a temporary that lives until the end of this full
        // expression, so its c_str() stays valid for the printf call.
        std::printf("| %d | %d | %d | %d | %d | %.2f %% | %.3f %% (%.2f %%) | %d / %d | %.2f | %d | %s | %s |\n",
                    r.setting.wall, r.setting.width, r.setting.percent, r.setting.variance, r.cases, r.minRemoved,
                    r.maxLostOutside, r.maxLost, r.cut,
                    r.crossings, r.maxCutsPerHundred, r.vanished, r.user ? "yes" : "",
                    r.met ? "met" : ("missed: " + r.missedBy).c_str());
    }
    std::printf("\nGoals met at %d of %zu settings.\n\n", met, rows.size());
}

// `ours` and `lept` are indexed like `cases`. The recipe has a result for every case, so the skip
// below has to look at `ours`, and both columns then cover the same cases.
void PrintCases(const std::vector<PreparedCase> &cases, const std::vector<CaseResult> &ours,
                const std::vector<CaseResult> &lept) {
    std::printf("| case | added px | crossings | removed (ours / recipe) | text lost beside the rules (all) | glyphs cut | vanished |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const CaseResult &o = ours[c], &l = lept[c];
        if (o.added == 0) continue;  // the setting's width does not hold the rule
        std::printf("| %s | %lld | %d | %.2f %% / %.2f %% | %.3f %% (%.2f %%) / %.3f %% (%.2f %%) | %d / %d | %d / %d |\n",
                    cases[c].drawing.Name().c_str(), o.added, o.crossings, o.RemovedPercent(), l.RemovedPercent(),
                    o.LostOutsidePercent(), o.LostPercent(), l.LostOutsidePercent(), l.LostPercent(), o.cut, l.cut,
                    o.vanished, l.vanished);
    }
    std::printf("\n");
}

// Per place of the rules, the cases summed (over the kinds and thicknesses
// the setting's width holds): ours beside the recipe.
void PrintPlaces(const std::vector<PreparedCase> &cases, const std::vector<CaseResult> &ours,
                 const std::vector<CaseResult> &lept) {
    // Indexed by the value of Place, so the order must follow the enum.
    static const char *const names[] = {"through the x-height", "on the baseline", "through the descenders",
                                        "vertical, through the text"};
    std::printf("| rules | cases | removed (ours / recipe) | text lost beside the rules (ours / recipe) | "
                "glyphs cut per 100 crossings (ours / recipe) | vanished (ours / recipe) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int place = 0; place < 4; ++place) {
        CaseResult o, l;
        int n = 0;
        for (std::size_t c = 0; c < cases.size(); ++c) {
            if (static_cast<int>(cases[c].drawing.place) != place || ours[c].added == 0) continue;
            ++n;
            // The recipe is summed over the same cases as ours, even where it has results for
            // more. Counts are added and percentages taken from the sums, so big cases weigh more:
            // 50 of 100 px and 900 of 900 px removed give 95 %, not the mean of 75 %. `textLost`
            // is not summed, so only the loss beside the rules can be read from these totals.
            for (auto [sum, r] : {std::pair<CaseResult *, const CaseResult *>{&o, &ours[c]}, {&l, &lept[c]}}) {
                sum->added += r->added;
                sum->addedRemoved += r->addedRemoved;
                sum->text += r->text;
                sum->textLostOutside += r->textLostOutside;
                sum->cut += r->cut;
                sum->crossings += r->crossings;
                sum->vanished += r->vanished;
            }
        }
        if (n == 0) continue;
        // The max with 1 avoids a division by zero where the rules touch no glyph.
        std::printf("| %s | %d | %.2f %% / %.2f %% | %.3f %% / %.3f %% | %.2f / %.2f | %d / %d |\n", names[place], n,
                    o.RemovedPercent(), l.RemovedPercent(), o.LostOutsidePercent(), l.LostOutsidePercent(),
                    100.0 * o.cut / std::max(1, o.crossings), 100.0 * l.cut / std::max(1, l.crossings), o.vanished,
                    l.vanished);
    }
    std::printf("\n");
}

// The file of --csv, or null; written by one thread at a time.
FILE *g_csv = nullptr;

void CsvHeader() {
    if (g_csv)
        std::fprintf(g_csv, "dpi,setting,case,added,removed,text,lost,lost_beside,crossings,cut,vanished,"
                            "page_lost_beside,page_cut,page_vanished\n");
}

void CsvRow(int dpi, const std::string &setting, const std::string &name, const CaseResult &r) {
    if (!g_csv || r.added == 0) return;
    std::fprintf(g_csv, "%d,%s,%s,%lld,%lld,%lld,%lld,%lld,%d,%d,%d,%lld,%d,%d\n", dpi, setting.c_str(), name.c_str(),
                 r.added, r.addedRemoved, r.text, r.textLost, r.textLostOutside, r.crossings, r.cut, r.vanished,
                 r.pageLostOutside, r.pageCut, r.pageVanished);
}

std::string SettingName(const SweepSetting &s) {
    return "wall " + std::to_string(s.wall) + " width " + std::to_string(s.width) + " " + std::to_string(s.percent) +
           " % variance " + std::to_string(s.variance) + " length " + std::to_string(s.minLength) + " gap " +
           std::to_string(s.gap);
}

std::string CaseName(const RuleDrawing &d) {
    std::string n = d.Name();
    std::replace(n.begin(), n.end(), ',', ';');
    return n;
}

// The recipe's one parameter is its length, which no setting changes, so a single pass over the
// cases serves every table. `length` is in pixels of this page, already scaled by the caller.
std::vector<CaseResult> LeptCases(const SweepPage &sp, const Glyphs &glyphs, const std::vector<PreparedCase> &cases,
                                  int length) {
    std::vector<CaseResult> out(cases.size());
    TextBaseline base[2] = {BaselineOf(LeptRecipe(sp.page, false, length), glyphs),
                            BaselineOf(LeptRecipe(sp.page, true, length), glyphs)};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const bool vertical = cases[c].drawing.place == Place::kVertical;
        out[c] = Judge(base[vertical], glyphs, cases[c].page, LeptRecipe(cases[c].page.ruled, vertical, length),
                       cases[c].crossings);
    }
    return out;
}

// A host's usual call: horizontal lines removed, then vertical ones, at
// the same settings (least length 300, width 5, wall height 10, 20 %, gap
// 10, variance 2, in pixels); the recipe likewise opens by 300 x 1 and then
// 1 x 300. The horizontal rules run along each text line in one piece
// across the column (1070 px), so that the least length holds them. Each
// case is judged against the page with both passes applied.
// wall, width, percent, variance, least length, gap
SweepSetting BothWaysSetting() { return SweepSetting{10, 5, 20, 2, 300, 10}; }

BitImage BothWays(const BitImage &page, bool recipe) {
    if (recipe) return LeptRecipe(LeptRecipe(page, false, 300), true, 300);
    return ApplyLines(ApplyLines(page, BothWaysSetting().Params(false, 1)), BothWaysSetting().Params(true, 1));
}

void PrintBothWays(const SweepPage &sp, const Glyphs &glyphs, const std::vector<RuleDrawing> &drawings) {
    std::vector<PreparedCase> cases;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        if (!Holds(BothWaysSetting(), drawings[i])) continue;
        PreparedCase pc;
        pc.drawing = drawings[i];
        pc.page = DrawCase(sp, drawings[i], 2000u + static_cast<unsigned>(i), 1);
        pc.crossings = glyphs.Touched(pc.page.mask);
        cases.push_back(std::move(pc));
    }
    std::vector<CaseResult> results[2];
    for (int recipe = 0; recipe < 2; ++recipe) {
        const TextBaseline base = BaselineOf(BothWays(sp.page, recipe == 1), glyphs);
        results[recipe].resize(cases.size());
        std::atomic<std::size_t> next{0};
        auto worker = [&]() {
            for (std::size_t c = next++; c < cases.size(); c = next++)
                results[recipe][c] = Judge(base, glyphs, cases[c].page, BothWays(cases[c].page.ruled, recipe == 1),
                                           cases[c].crossings);
        };
        std::vector<std::thread> threads;
        const unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
        for (std::thread &t : threads) t.join();
    }
    std::printf("Horizontal then vertical at least length 300, width 5, wall 10, 20 %%, gap 10, variance 2 "
                "(pixels), beside the recipe (300 x 1, then 1 x 300):\n\n");
    PrintPlaces(cases, results[0], results[1]);
    for (std::size_t c = 0; c < cases.size(); ++c)
        CsvRow(300, "both ways " + SettingName(BothWaysSetting()), CaseName(cases[c].drawing), results[0][c]);
}

void Pictures(const SweepPage &sp, const std::vector<PreparedCase> &cases, const SweepSetting &s,
              const std::string &folder) {
    // One case per place, 3 px, at the user setting; crops of 700 x 300.
    for (const PreparedCase &pc : cases) {
        if (pc.drawing.thickness != 3 || pc.drawing.gaps || pc.drawing.rough) continue;
        const bool vertical = pc.drawing.place == Place::kVertical;
        // The removal is run again here because the sweep keeps counts only, not the resulting
        // images.
        const BitImage after = ApplyLines(pc.page.ruled, s.Params(vertical, sp.scale));
        const BitImage removed = AndNot(pc.page.ruled, after);
        const int cx = vertical ? 120 : 110, cy = vertical ? 1500 : 1700;
        static const char *const names[] = {"xheight", "baseline", "descenders", "vertical"};
        // Skewed 3-px cases pass the filter too; without the suffix they would overwrite the
        // pictures of the straight case at the same place.
        const std::string base = folder + "/lines_sweep_" + names[static_cast<int>(pc.drawing.place)] +
                                 (pc.drawing.skew ? "_skewed" : "");
        const BitImage crop = Crop(pc.page.ruled, cx, cy, 700, 300), rem = Crop(removed, cx, cy, 700, 300);
        support::WriteDiffPicture(base + "_before.png", crop, nullptr, nullptr);
        support::WriteDiffPicture(base + "_removed.png", crop, &rem, nullptr);
        support::WriteDiffPicture(base + "_after.png", Crop(after, cx, cy, 700, 300), nullptr, nullptr);
    }
}

int SweepAt(int scale, bool quick, const std::string &pictures) {
    SweepPage sp;
    sp.scale = scale;
    if (!support::LoadDataPage("dots/feyn.tif", sp.page, scale)) {
        std::printf("dots/feyn.tif: not available\n");
        return 1;
    }
    sp.Prepare();
    const Glyphs glyphs(sp.page);
    std::vector<RuleDrawing> drawings = Cases(quick);
    std::vector<SweepSetting> settings = Settings(quick);
    if (scale > 1) {
        // At 600 dpi: 3-px rules (6 px there), straight and skewed, and the
        // settings around the user's choice.
        std::vector<RuleDrawing> few;
        for (const RuleDrawing &s : drawings)
            if (s.thickness == 3 && !s.gaps && !s.rough) few.push_back(s);
        drawings = few;
        std::vector<SweepSetting> some;
        for (const SweepSetting &s : settings)
            if (s.width >= 4 && (s.wall == 3 || s.wall == 10) && s.percent == 30 && s.variance <= 1) some.push_back(s);
        settings = some;
    }
    const std::vector<PreparedCase> cases = Prepare(sp, glyphs, drawings);
    std::printf("## %d dpi: %dx%d, %zu text lines, x-height %d px, %zu glyphs; %zu cases, %zu settings\n\n",
                300 * scale, sp.page.Width(), sp.page.Height(), sp.lines.size(), sp.xHeight, glyphs.Size(),
                cases.size(), settings.size());
    std::vector<std::vector<CaseResult>> all;
    const std::vector<SettingRow> rows = Sweep(sp, glyphs, cases, settings, all);
    PrintRows(rows);
    for (std::size_t i = 0; i < settings.size(); ++i)
        for (std::size_t c = 0; c < cases.size(); ++c)
            CsvRow(300 * scale, SettingName(settings[i]), CaseName(cases[c].drawing), all[i][c]);
    // The cases at the setting a user would pick: wall 5, width 4, 30 %,
    // variance 1, beside the recipe.
    const std::vector<CaseResult> lept = LeptCases(sp, glyphs, cases, 150 * scale);
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const SweepSetting &s = settings[i];
        const bool summary = s.width == 4 && s.variance == 1 && (s.percent == 30 || s.percent == 50);
        if (!quick && !summary) continue;
        std::printf("By place, at wall %d, width %d, %d %%, variance %d:\n\n", s.wall, s.width, s.percent, s.variance);
        PrintPlaces(cases, all[i], lept);
        if (quick ? i == 0 : s.wall == (scale > 1 ? 3 : 5) && s.percent == 50) {
            std::printf("Cases at wall %d, width %d, %d %%, variance %d (ours / recipe):\n\n", s.wall, s.width,
                        s.percent, s.variance);
            PrintCases(cases, all[i], lept);
            if (!pictures.empty() && scale == 1) Pictures(sp, cases, s, pictures);
        }
    }
    if (scale == 1 && !quick) PrintBothWays(sp, glyphs, drawings);
    int missed = 0;
    for (const SettingRow &r : rows) missed += !r.met;
    return missed;
}

}  // namespace

int main(int argc, char **argv) {
    bool quick = false;
    std::string pictures;
    std::unique_ptr<FILE, int (*)(FILE *)> csv(nullptr, std::fclose);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--csv") == 0 && i + 1 < argc) {
            csv.reset(std::fopen(argv[++i], "w"));
            if (!csv) {
                std::fprintf(stderr, "cannot write %s\n", argv[i]);
                return 1;
            }
        } else {
            pictures = argv[i];
        }
    }
    g_csv = csv.get();
    CsvHeader();
    const int missed = SweepAt(1, quick, pictures) + (quick ? 0 : SweepAt(2, false, ""));
    std::printf("Settings that miss a goal: %d\n", missed);
    return 0;
}
