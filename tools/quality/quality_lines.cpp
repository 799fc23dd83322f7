// quality_lines.cpp - line removal on real forms and scores, and on real
// text pages with rules of known pixels drawn over them.
//
// Case 1, added rules: a clean 300-dpi text page gets rules drawn across
// it (through text lines, broken by gaps, slightly skewed, roughened like a
// scan, vertical through the text), and line removal runs at the settings
// of the scenario. Printed per scenario:
//   * added line pixels (rule pixels that were white on the page) and the
//     fraction of them the effect removed;
//   * text pixels lost: page pixels that became white, and how many of them
//     the effect also takes from the page without rules (the page's own
//     lines, such as fraction bars, which it is right to remove);
//   * glyphs cut: 8-connected components of the page whose surviving pixels
//     fall apart into several pieces (a stroke cut by the removal), and
//     glyphs that vanished; again with the page-alone figures beside them.
// Case 2, real pages: pixels removed, and glyphs cut by the removal, for
// the forms, tables and the music page of the data folder.
//
// Usage: quality_lines [picture folder]   (pictures only when given)
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "components.h"
#include "line_remove.h"
#include "pages.h"
#include "quality_lines_sweep.h"

using namespace ks;

namespace {


using quality::And;
using quality::AndNot;
using quality::Count;
using quality::Crop;

// Glyphs of `page` whose pixels left in `after` form several 8-connected
// pieces (cut), and glyphs with no pixel left (vanished).
struct Cuts {
    int cut = 0, vanished = 0;
};

Cuts CountCuts(const BitImage &page, const BitImage &after) {
    const RunRows rows = ExtractRuns(page.View());
    std::vector<uint32_t> labels;
    const ComponentSet glyphs = FindComponents(rows, Connectivity::kEight, &labels);
    const ComponentSet pieces = FindComponents(And(page, after).View(), Connectivity::kEight);
    std::vector<int> count(glyphs.Size(), 0);
    for (std::size_t i = 0; i < pieces.Size(); ++i) {
        const Run &r = pieces.RunsOf(i)[0];
        const RowRun *b = rows.runs.data() + rows.RowBegin(r.y), *e = rows.runs.data() + rows.RowEnd(r.y);
        const RowRun *g = std::lower_bound(b, e, r.x0, [](const RowRun &run, int x) { return run.x1 < x; });
        ++count[labels[static_cast<std::size_t>(g - rows.runs.data())]];
    }
    Cuts c;
    for (int n : count) {
        c.cut += n > 1;
        c.vanished += n == 0;
    }
    return c;
}

BitImage Apply(const BitImage &page, const LineRemoveParams &p) {
    BitImage work = page;
    PageRecord rec = PageRecordOf(work);
    if (LineRemove(rec, p, EffectContext{}) != kDone) std::fprintf(stderr, "line removal failed\n");
    return work;
}

// A rule drawn over the page; `rng` roughens its edges when rough.
struct RuleDrawing {
    bool vertical = false;
    int thickness = 3;
    int stepEvery = 0;     // 1-px step in position every this many pixels (0: straight)
    int dashOn = 0, dashOff = 0;  // broken rule: dashOn pixels, then dashOff white
    bool rough = false;
    int place = 0;  // horizontal rules: 0 every 290 rows, 1 through the middle of text lines, 2 under them
};

// Text lines of the left column (x 120..1180) of a page: rows whose ink
// reaches half of the line's densest row form its core (the x-height band).
struct TextLine {
    int coreTop, coreBottom;
};

std::vector<TextLine> FindTextLines(const BitImage &page) {
    std::vector<int> ink(static_cast<std::size_t>(page.Height()), 0);
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 120; x < 1180 && x < page.Width(); ++x) ink[static_cast<std::size_t>(y)] += page.Get(x, y);
    std::vector<TextLine> lines;
    int y = 0;
    while (y < page.Height()) {
        if (ink[static_cast<std::size_t>(y)] < 6) { ++y; continue; }
        const int top = y;
        int peak = 0;
        while (y < page.Height() && ink[static_cast<std::size_t>(y)] >= 6) peak = std::max(peak, ink[static_cast<std::size_t>(y++)]);
        int a = top, b = y - 1;
        while (a < b && ink[static_cast<std::size_t>(a)] * 2 < peak) ++a;
        while (b > a && ink[static_cast<std::size_t>(b)] * 2 < peak) --b;
        if (y - top >= 15 && y - top <= 60) lines.push_back({a, b});
    }
    return lines;
}

void DrawRule(BitImage &img, BitImage &ruleMask, int at, int from, int to, const RuleDrawing &s, std::mt19937 &rng) {
    std::bernoulli_distribution bump(0.25);
    for (int t = from; t < to; ++t) {
        if (s.dashOn > 0 && (t - from) % (s.dashOn + s.dashOff) >= s.dashOn) continue;
        const int offset = s.stepEvery > 0 ? (t - from) / s.stepEvery : 0;
        int a = at + offset, b = at + offset + s.thickness - 1;
        if (s.rough) {
            a -= bump(rng) ? 1 : 0;
            b += bump(rng) ? 1 : 0;
        }
        for (int k = a; k <= b; ++k) {
            const int x = s.vertical ? k : t, y = s.vertical ? t : k;
            if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) continue;
            img.Set(x, y, true);
            ruleMask.Set(x, y, true);
        }
    }
}

struct Scenario {
    const char *name;
    RuleDrawing rule;
    LineRemoveParams params;
};

LineRemoveParams Sensible(unsigned type, unsigned extraFlags = 0) {
    LineRemoveParams p;
    p.flags = extraFlags;
    p.removeType = type;
    p.minLineLength = 150;  // half an inch
    p.maxLineWidth = 6;
    p.wallHeight = 3;
    p.maxWallPercent = 45;
    p.gapLength = 8;
    p.variance = 1;
    return p;
}

void AddedRules(const char *file, const std::string &pictures) {
    BitImage scan;
    if (!support::LoadDataPage(file, scan)) {
        std::printf("%s: not available\n", file);
        return;
    }
    const Scenario scenarios[] = {
        {"straight, through text", RuleDrawing{}, Sensible(kLineHorizontal)},
        {"broken by 6-px gaps", RuleDrawing{false, 3, 0, 80, 6, false}, Sensible(kLineHorizontal, kLineUseGap)},
        {"skewed 1 px per 120", RuleDrawing{false, 3, 120, 0, 0, false}, Sensible(kLineHorizontal, kLineUseVariance)},
        {"rough edges", RuleDrawing{false, 3, 0, 0, 0, true}, Sensible(kLineHorizontal)},
        {"skewed, gaps, rough", RuleDrawing{false, 3, 150, 90, 5, true},
         Sensible(kLineHorizontal, kLineUseGap | kLineUseVariance)},
        {"through the middle of text lines", RuleDrawing{false, 3, 0, 0, 0, false, 1}, Sensible(kLineHorizontal)},
        {"underlines touching the text", RuleDrawing{false, 3, 0, 0, 0, false, 2}, Sensible(kLineHorizontal)},
        {"vertical, through text", RuleDrawing{true, 3, 0, 0, 0, false}, Sensible(kLineVertical)},
        {"vertical, skewed, gaps", RuleDrawing{true, 3, 200, 120, 5, false},
         Sensible(kLineVertical, kLineUseGap | kLineUseVariance)},
    };
    std::printf("%s: %dx%d\n\n", file, scan.Width(), scan.Height());
    std::printf("| rules | page's own line px | added line px | removed | text px lost | glyphs cut | glyphs vanished |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int index = 0;
    for (const Scenario &s : scenarios) {
        std::mt19937 rng(777 + static_cast<unsigned>(index));
        // The page's own lines (a rule in the heading, a scanned gutter
        // line) go first, at the same settings: what is left is text.
        const BitImage page = Apply(scan, s.params);
        const long long own = Count(AndNot(scan, page));
        BitImage ruled = page, rule(page.Width(), page.Height());
        if (s.rule.vertical) {
            for (int x = 300; x + 200 < page.Width(); x += 410) DrawRule(ruled, rule, x, 150, page.Height() - 150, s.rule, rng);
        } else if (s.rule.place == 0) {
            for (int y = 330; y + 200 < page.Height(); y += 290) DrawRule(ruled, rule, y, 120, page.Width() - 120, s.rule, rng);
        } else {
            const std::vector<TextLine> lines = FindTextLines(page);
            for (std::size_t i = 0; i < lines.size(); i += 2) {
                const TextLine &l = lines[i];
                const int y = s.rule.place == 1 ? (l.coreTop + l.coreBottom) / 2 - 1 : l.coreBottom + 1;
                DrawRule(ruled, rule, y, 110, 1190, s.rule, rng);
            }
        }
        const BitImage added = AndNot(rule, page);
        const BitImage after = Apply(ruled, s.params);
        const long long addedPx = Count(added), addedLeft = Count(And(added, after));
        const long long lost = Count(AndNot(page, after));
        const Cuts c = CountCuts(page, after);
        std::printf("| %s | %lld | %lld | %.2f %% | %lld | %d | %d |\n", s.name, own, addedPx,
                    100.0 * static_cast<double>(addedPx - addedLeft) / static_cast<double>(addedPx), lost, c.cut,
                    c.vanished);
        if (!pictures.empty() && (index == 0 || index == 4 || index == 5 || index == 6 || index == 7)) {
            const BitImage removed = AndNot(ruled, after);
            const int cx = s.rule.vertical ? 200 : s.rule.place ? 110 : 560, cy = s.rule.place ? 1640 : 560;
            const std::string base = pictures + "/lines_feyn_" + std::to_string(index);
            support::WriteDiffPicture(base + "_before.png", Crop(ruled, cx, cy, 700, 420), nullptr, nullptr);
            const BitImage removedCrop = Crop(removed, cx, cy, 700, 420);
            support::WriteDiffPicture(base + "_removed.png", Crop(ruled, cx, cy, 700, 420), &removedCrop, nullptr);
            support::WriteDiffPicture(base + "_after.png", Crop(after, cx, cy, 700, 420), nullptr, nullptr);
        }
        ++index;
    }
    std::printf("\n");
}

struct RealPage {
    const char *file, *name;
    LineRemoveParams params;
    int cx, cy, cw, ch;  // crop for the pictures
};

void RealPages(const std::string &pictures) {
    auto rule = [](unsigned type, int length, int width, int wall, int percent, unsigned flags, int gap, int variance) {
        LineRemoveParams p;
        p.removeType = type;
        p.minLineLength = length;
        p.maxLineWidth = width;
        p.wallHeight = wall;
        p.maxWallPercent = percent;
        p.flags = flags;
        p.gapLength = gap;
        p.variance = variance;
        return p;
    };
    const unsigned gv = kLineUseGap | kLineUseVariance;
    const RealPage pages[] = {
        {"lines/form1.tif", "form1_h", rule(kLineHorizontal, 60, 6, 3, 40, gv, 3, 1), 0, 0, 390, 516},
        {"lines/form1.tif", "form1_v", rule(kLineVertical, 60, 6, 3, 40, gv, 3, 1), 0, 0, 390, 516},
        {"lines/form2.tif", "form2_h", rule(kLineHorizontal, 60, 6, 3, 40, gv, 3, 1), 0, 0, 394, 510},
        {"lines/table.15.tif", "table15_h", rule(kLineHorizontal, 100, 5, 3, 40, gv, 3, 1), 0, 0, 600, 500},
        {"lines/table.15.tif", "table15_v", rule(kLineVertical, 100, 5, 3, 40, gv, 3, 1), 0, 0, 600, 500},
        {"lines/tel_3.tif", "tel3_h", rule(kLineHorizontal, 100, 5, 3, 40, gv, 3, 1), 0, 0, 600, 500},
        {"lines/ortiz-02.tif", "ortiz_h", rule(kLineHorizontal, 150, 6, 4, 40, gv, 4, 1), 200, 300, 900, 500},
        {"lines/ortiz-02.tif", "ortiz_v", rule(kLineVertical, 150, 6, 4, 40, gv, 4, 1), 200, 300, 900, 500},
    };
    std::printf("| page | lines | settings (length, width, wall, %%, gap, variance) | px removed | glyphs cut | glyphs vanished |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const RealPage &rp : pages) {
        BitImage page;
        if (!support::LoadDataPage(rp.file, page)) {
            std::printf("| %s | not available |\n", rp.file);
            continue;
        }
        const BitImage after = Apply(page, rp.params);
        const BitImage removed = AndNot(page, after);
        const Cuts c = CountCuts(page, after);
        const LineRemoveParams &p = rp.params;
        std::printf("| %s | %s | %d, %d, %d, %d, %d, %d | %lld | %d | %d |\n", rp.file,
                    p.removeType == kLineVertical ? "vertical" : "horizontal", p.minLineLength, p.maxLineWidth,
                    p.wallHeight, p.maxWallPercent, p.gapLength, p.variance, Count(removed), c.cut, c.vanished);
        if (!pictures.empty()) {
            const std::string base = pictures + "/lines_" + rp.name;
            const BitImage crop = Crop(page, rp.cx, rp.cy, rp.cw, rp.ch), rem = Crop(removed, rp.cx, rp.cy, rp.cw, rp.ch);
            support::WriteDiffPicture(base + "_removed.png", crop, &rem, nullptr);
            support::WriteDiffPicture(base + "_after.png", Crop(after, rp.cx, rp.cy, rp.cw, rp.ch), nullptr, nullptr);
        }
    }
}

BitImage Enlarge(const BitImage &img, int f) {
    BitImage out(img.Width() * f, img.Height() * f);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, img.Get(x / f, y / f));
    return out;
}

void Rect(BitImage &img, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) img.Set(x, y, true);
}

// Small figures of the rules, 6x enlarged, removed pixels red.
void RuleFigures(const std::string &pictures) {
    struct Figure {
        const char *name;
        void (*draw)(BitImage &);
        LineRemoveParams params;
    };
    auto params = [](int wall, unsigned flags, int gap, int variance) {
        LineRemoveParams p;
        p.minLineLength = 40;
        p.maxLineWidth = 4;
        p.wallHeight = wall;
        p.maxWallPercent = 45;
        p.flags = flags;
        p.gapLength = gap;
        p.variance = variance;
        return p;
    };
    const Figure figures[] = {
        {"walls", [](BitImage &img) { Rect(img, 4, 12, 72, 3); Rect(img, 20, 2, 3, 24); Rect(img, 44, 4, 4, 9); Rect(img, 60, 10, 5, 2); },
         params(3, 0, 0, 0)},
        {"walls_entire", [](BitImage &img) { Rect(img, 4, 12, 72, 3); Rect(img, 20, 2, 3, 24); Rect(img, 44, 4, 4, 9); Rect(img, 60, 10, 5, 2); },
         params(3, kLineRemoveEntire, 0, 0)},
        {"gaps", [](BitImage &img) { Rect(img, 4, 8, 30, 2); Rect(img, 38, 8, 36, 2); Rect(img, 4, 20, 20, 2); Rect(img, 22, 14, 3, 8); Rect(img, 28, 14, 3, 8); Rect(img, 28, 20, 30, 2); },
         params(3, kLineUseGap, 4, 0)},
        {"variance", [](BitImage &img) { for (int x = 4; x < 76; ++x) Rect(img, x, 6 + (x - 4) / 12, 1, 1); for (int x = 4; x < 76; ++x) Rect(img, x, 20 + (x - 4) / 36, 1, 1); },
         params(3, kLineUseVariance, 0, 1)},
        {"slanted", [](BitImage &img) { Rect(img, 4, 12, 72, 3); for (int y = 1; y < 27; ++y) Rect(img, 14 + y / 2, y, 3, 1); for (int y = 1; y < 27; ++y) Rect(img, 60 - y / 2, y, 3, 1); },
         params(3, 0, 0, 0)},
        {"letter", [](BitImage &img) { Rect(img, 4, 12, 72, 3); Rect(img, 14, 3, 16, 2); Rect(img, 14, 23, 16, 2); Rect(img, 14, 3, 2, 22); Rect(img, 28, 3, 2, 22); Rect(img, 44, 3, 2, 22); Rect(img, 44, 3, 10, 2); Rect(img, 52, 3, 2, 22); },
         params(15, kLineUseVariance, 0, 3)},
        {"percent", [](BitImage &img) { Rect(img, 4, 12, 72, 2); for (int x = 6; x < 72; x += 9) Rect(img, x, 4, 5, 18); },
         params(3, 0, 0, 0)},
    };
    for (const Figure &f : figures) {
        BitImage img(80, 28);
        f.draw(img);
        const BitImage after = Apply(img, f.params);
        const BitImage removed = AndNot(img, after);
        const BitImage big = Enlarge(img, 6), bigRemoved = Enlarge(removed, 6);
        support::WriteDiffPicture(pictures + "/lines_rule_" + f.name + ".png", big, &bigRemoved, nullptr);
    }
}

}  // namespace

int main(int argc, char **argv) {
    const std::string pictures = argc > 1 ? argv[1] : "";
    if (!pictures.empty()) RuleFigures(pictures);
    AddedRules("dots/feyn.tif", pictures);
    RealPages(pictures);
    return 0;
}
