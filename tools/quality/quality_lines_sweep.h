// quality_lines_sweep.h - rules of known pixels drawn over a real text page
// and line removal measured on them, for the sweep tool
// (quality_lines_sweep.cpp) and the small sweep of the native tests.
//
// A case is one kind of rule drawn at every text line of the page's left
// column (through the x-height, on the baseline, through the descenders) or
// as vertical rules through both columns; straight, broken, skewed by 1 px
// per 300 or roughened, 1 to 4 px thick. A setting is one choice of the
// dialog's parameters. Measured per case and setting, against what the
// same setting does to the page without rules:
//   * added rule pixels (rule pixels that were white on the page) and the
//     share of them removed;
//   * text pixels lost, as a share of the page's black pixels;
//   * glyphs (8-connected components of the page) the rules cross or
//     touch, glyphs cut (their pixels left fall into several pieces) and
//     glyphs vanished (no pixel left).
// Native build only; never part of the product.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bit_image.h"
#include "components.h"
#include "effect_common.h"
#include "line_remove.h"

namespace ks::quality {

inline BitImage AndNot(const BitImage &a, const BitImage &b) {
    BitImage r(a.Width(), a.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (std::ptrdiff_t i = 0; i < a.Stride(); ++i) r.Row(y)[i] = static_cast<uint8_t>(a.Row(y)[i] & ~b.Row(y)[i]);
    return r;
}

inline BitImage And(const BitImage &a, const BitImage &b) {
    BitImage r(a.Width(), a.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (std::ptrdiff_t i = 0; i < a.Stride(); ++i) r.Row(y)[i] = static_cast<uint8_t>(a.Row(y)[i] & b.Row(y)[i]);
    return r;
}

inline long long Count(const BitImage &img) {
    long long n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (std::ptrdiff_t i = 0; i < img.Stride(); ++i) n += __builtin_popcount(img.Row(y)[i]);
    return n;
}

inline BitImage Crop(const BitImage &img, int x0, int y0, int w, int h) {
    w = std::min(w, img.Width() - x0);
    h = std::min(h, img.Height() - y0);
    BitImage c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.Set(x, y, img.Get(x0 + x, y0 + y));
    return c;
}

// The glyphs of a page, labelled once so that many results can be judged.
class Glyphs {
public:
    explicit Glyphs(const BitImage &page) : page_(page), rows_(ExtractRuns(page.View())) {
        count_ = FindComponents(rows_, Connectivity::kEight, &labels_).Size();
    }
    std::size_t Size() const { return count_; }

    // Label of the glyph holding black pixel (x, y) of the page.
    uint32_t LabelAt(int x, int y) const {
        const RowRun *b = rows_.runs.data() + rows_.RowBegin(y), *e = rows_.runs.data() + rows_.RowEnd(y);
        const RowRun *g = std::lower_bound(b, e, x, [](const RowRun &run, int v) { return run.x1 < v; });
        return labels_[static_cast<std::size_t>(g - rows_.runs.data())];
    }

    // Glyphs whose pixels left in `after` form several pieces, and glyphs
    // with none left.
    void Cuts(const BitImage &after, int &cut, int &vanished) const {
        const ComponentSet pieces = FindComponents(And(page_, after).View(), Connectivity::kEight);
        std::vector<int> count(count_, 0);
        for (std::size_t i = 0; i < pieces.Size(); ++i) {
            const Run &r = pieces.RunsOf(i)[0];
            ++count[LabelAt(r.x0, r.y)];
        }
        cut = vanished = 0;
        for (int n : count) {
            cut += n > 1;
            vanished += n == 0;
        }
    }

    // Glyphs with a pixel in `mask` or next to one (8-neighbourhood).
    int Touched(const BitImage &mask) const {
        std::vector<uint8_t> hit(count_, 0);
        int n = 0;
        for (int y = 0; y < mask.Height(); ++y)
            for (int x = 0; x < mask.Width(); ++x) {
                if (!mask.Get(x, y)) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = x + dx, py = y + dy;
                        if (px < 0 || py < 0 || px >= page_.Width() || py >= page_.Height() || !page_.Get(px, py))
                            continue;
                        uint8_t &h = hit[LabelAt(px, py)];
                        n += h == 0;
                        h = 1;
                    }
            }
        return n;
    }

private:
    const BitImage &page_;
    RunRows rows_;
    std::vector<uint32_t> labels_;
    std::size_t count_ = 0;
};

// Text lines of one column of a page: the rows of a text line's x-height
// band hold far more ink than those of its ascenders and descenders, so a
// line's core grows from a row whose ink is the most within half a line
// pitch (kPeakReach rows either way) to the rows around it that hold at
// least half as much.
struct TextLine {
    int coreTop, coreBottom;
    int XHeight() const { return coreBottom - coreTop + 1; }
};

constexpr int kPeakReach = 15;
constexpr double kLeastPeakInk = 0.05;

inline std::vector<TextLine> FindTextLines(const BitImage &page, int x0, int x1, int scale = 1) {
    x1 = std::min(x1, page.Width());
    const int h = page.Height();
    std::vector<int> ink(static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = x0; x < x1; ++x) ink[static_cast<std::size_t>(y)] += page.Get(x, y);
    auto at = [&](int y) { return ink[static_cast<std::size_t>(y)]; };
    const int reach = kPeakReach * scale, least = static_cast<int>(kLeastPeakInk * (x1 - x0));
    std::vector<TextLine> lines;
    for (int y = reach; y < h - reach; ++y) {
        if (at(y) < least) continue;
        // A peak: more ink than the rows before it, and at least as much as
        // those after (the first of equal rows).
        bool peak = true;
        for (int d = -reach; d <= reach && peak; ++d) peak = d == 0 || (d < 0 ? at(y + d) < at(y) : at(y + d) <= at(y));
        if (!peak) continue;
        int a = y, b = y;
        while (a > 0 && at(a - 1) * 2 >= at(y)) --a;
        while (b + 1 < h && at(b + 1) * 2 >= at(y)) ++b;
        if (b - a + 1 >= 8 * scale && b - a + 1 <= 40 * scale) lines.push_back({a, b});
    }
    return lines;
}

inline int MedianXHeight(const std::vector<TextLine> &lines) {
    std::vector<int> h;
    for (const TextLine &l : lines) h.push_back(l.XHeight());
    if (h.empty()) return 0;
    std::nth_element(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(h.size() / 2), h.end());
    return h[h.size() / 2];
}

// The core of text line `l` over columns x0..x1 only: the row of most ink
// near the line's core and the rows around it with at least half as much.
inline TextLine LocalCore(const BitImage &page, const TextLine &l, int x0, int x1, int scale) {
    const int reach = kPeakReach * scale / 2;
    const int top = std::max(0, l.coreTop - reach), bottom = std::min(page.Height() - 1, l.coreBottom + reach);
    std::vector<int> ink(static_cast<std::size_t>(bottom - top + 1), 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = x0; x < x1 && x < page.Width(); ++x) ink[static_cast<std::size_t>(y - top)] += page.Get(x, y);
    const int peak = static_cast<int>(std::max_element(ink.begin(), ink.end()) - ink.begin());
    const int half = ink[static_cast<std::size_t>(peak)];
    int a = peak, b = peak;
    while (a > 0 && ink[static_cast<std::size_t>(a - 1)] * 2 >= half) --a;
    while (b + 1 < static_cast<int>(ink.size()) && ink[static_cast<std::size_t>(b + 1)] * 2 >= half) ++b;
    return TextLine{top + a, top + b};
}

enum class Place { kXHeight, kBaseline, kDescender, kVertical };

struct RuleDrawing {
    Place place = Place::kXHeight;
    int thickness = 3;
    bool gaps = false;   // broken: 80 px of rule, then 6 px white
    bool skew = false;   // 1 px step every 300 px
    bool rough = false;  // each edge 1 px out in a quarter of the columns
    std::string Name() const {
        static const char *const places[] = {"x-height", "baseline", "descenders", "vertical"};
        std::string n = places[static_cast<int>(place)];
        n += ", " + std::to_string(thickness) + " px";
        if (gaps) n += ", gaps";
        if (skew) n += ", skewed";
        if (rough) n += ", rough";
        if (!gaps && !skew && !rough) n += ", straight";
        return n;
    }
};

constexpr int kSkewRun = 300;
constexpr int kDashOn = 80, kDashOff = 6;
constexpr int kPieceGap = 10;  // white between the pieces of a rule along a text line

// Draws one rule along [from, to) at `at` (its first row, or column), into
// the page and the rule mask.
inline void DrawRule(BitImage &img, BitImage &mask, bool vertical, int at, int from, int to, const RuleDrawing &s,
                     int scale, std::mt19937 &rng) {
    std::bernoulli_distribution bump(0.25);
    const int thickness = s.thickness * scale;
    int bumpLow = 0, bumpHigh = 0;
    for (int t = from; t < to; ++t) {
        if (s.gaps && (t - from) % ((kDashOn + kDashOff) * scale) >= kDashOn * scale) continue;
        // Skewed rules step half way into their first 300 px, so that the
        // short pieces along text lines step too.
        const int offset = s.skew ? (t - from + kSkewRun * scale / 2) / (kSkewRun * scale) : 0;
        int a = at + offset, b = at + offset + thickness - 1;
        if (s.rough) {
            // The same bump over `scale` pixels, as a scan at that
            // resolution would show it.
            if ((t - from) % scale == 0) {
                bumpLow = bump(rng) ? scale : 0;
                bumpHigh = bump(rng) ? scale : 0;
            }
            a -= bumpLow;
            b += bumpHigh;
        }
        for (int k = a; k <= b; ++k) {
            const int x = vertical ? k : t, y = vertical ? t : k;
            if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) continue;
            img.Set(x, y, true);
            mask.Set(x, y, true);
        }
    }
}

// The page, its text lines and the columns the rules are drawn in.
struct SweepPage {
    BitImage page;
    int scale = 1;  // 2: a 300-dpi page doubled to 600 dpi
    std::vector<TextLine> lines;
    int xHeight = 0;
    // The left text column (x) and the text's rows (y), at 300 dpi.
    static constexpr int kColumnLeft = 110, kColumnRight = 1190, kTextTop = 880, kTextBottom = 3150;
    static constexpr int kVerticalStart = 200, kVerticalStep = 150, kVerticalEnd = 2400;
    static constexpr int kRulePieces = 4;  // rules through text lines: pieces per line

    void Prepare() {
        lines = FindTextLines(page, (kColumnLeft + 10) * scale, (kColumnRight - 10) * scale, scale);
        xHeight = MedianXHeight(lines);
    }
};

// A page with one case's rules drawn on it.
struct RuledPage {
    BitImage ruled, mask, added;  // added: rule pixels that were white on the page
};

// `pieces`: pieces of rule per text line (each on the line's core over its
// own columns).
inline RuledPage DrawCase(const SweepPage &sp, const RuleDrawing &s, unsigned seed,
                          int pieces = SweepPage::kRulePieces) {
    std::mt19937 rng(seed);
    RuledPage r;
    r.ruled = sp.page;
    r.mask = BitImage(sp.page.Width(), sp.page.Height());
    BitImage &mask = r.mask;
    const int k = sp.scale;
    if (s.place == Place::kVertical) {
        for (int x = SweepPage::kVerticalStart; x < SweepPage::kVerticalEnd; x += SweepPage::kVerticalStep)
            DrawRule(r.ruled, mask, true, x * k, SweepPage::kTextTop * k, SweepPage::kTextBottom * k, s, k, rng);
    } else {
        // The page is not quite straight, so each text line gets its rule
        // in pieces, each placed on the line's core over its own columns.
        const int width = (SweepPage::kColumnRight - SweepPage::kColumnLeft) * k / pieces;
        for (const TextLine &l : sp.lines)
            for (int piece = 0; piece < pieces; ++piece) {
                const int x0 = SweepPage::kColumnLeft * k + piece * width;
                const TextLine c = LocalCore(sp.page, l, x0, x0 + width, k);
                const int t = s.thickness * k;
                int at = 0;
                switch (s.place) {
                case Place::kXHeight: at = (c.coreTop + c.coreBottom + 1 - t) / 2; break;
                case Place::kBaseline: at = c.coreBottom - t / 2; break;
                default: at = c.coreBottom + c.XHeight() / 2 - t / 2; break;
                }
                DrawRule(r.ruled, mask, false, at, x0, x0 + width - kPieceGap * k, s, k, rng);
            }
    }
    r.added = AndNot(mask, sp.page);
    return r;
}

struct SweepSetting {
    int wall = 3, width = 4, percent = 30, variance = 0;
    int minLength = 150, gap = 8;  // at 300 dpi
    LineRemoveParams Params(bool vertical, int scale) const {
        LineRemoveParams p;
        p.removeType = vertical ? kLineVertical : kLineHorizontal;
        p.minLineLength = minLength * scale;
        p.maxLineWidth = std::min(width * scale, kLineMaxWidthLimit);
        p.wallHeight = wall * scale;
        p.maxWallPercent = percent;
        p.gapLength = gap * scale;
        p.variance = variance * scale;
        p.flags = kLineUseGap | (variance > 0 ? kLineUseVariance : 0u);
        return p;
    }
};

struct CaseResult {
    long long added = 0, addedRemoved = 0;
    long long text = 0, textLost = 0;
    long long textLostOutside = 0;  // of textLost, pixels the rules did not cover
    int crossings = 0, cut = 0, vanished = 0;
    // The same against the page itself rather than against what the
    // setting does to it without rules, so that two builds whose pages
    // without rules differ compare on the same ground.
    long long pageLostOutside = 0;
    int pageCut = 0, pageVanished = 0;
    double RemovedPercent() const { return added ? 100.0 * static_cast<double>(addedRemoved) / static_cast<double>(added) : 100.0; }
    double LostPercent() const { return Percent(textLost); }
    double LostOutsidePercent() const { return Percent(textLostOutside); }
    double Percent(long long px) const { return text ? 100.0 * static_cast<double>(px) / static_cast<double>(text) : 0.0; }
};

// What a setting does to the page without rules: the text that a result
// is judged against (the page's own lines, which it is right to remove,
// left out) and the glyphs that already fall apart there.
struct TextBaseline {
    BitImage text;
    long long pixels = 0;
    int cut = 0, vanished = 0;
};

inline TextBaseline BaselineOf(const BitImage &text, const Glyphs &glyphs) {
    TextBaseline b;
    b.text = text;
    b.pixels = Count(text);
    glyphs.Cuts(text, b.cut, b.vanished);
    return b;
}

// Judges `after` (the ruled page after the effect) against the baseline of
// the same setting.
inline CaseResult Judge(const TextBaseline &base, const Glyphs &glyphs, const RuledPage &r, const BitImage &after,
                        int crossings) {
    CaseResult c;
    c.added = Count(r.added);
    c.addedRemoved = c.added - Count(And(r.added, after));
    c.text = base.pixels;
    const BitImage kept = And(base.text, after);
    c.textLost = base.pixels - Count(kept);
    c.textLostOutside = Count(AndNot(AndNot(base.text, after), r.mask));
    c.crossings = crossings;
    glyphs.Cuts(kept, c.cut, c.vanished);
    c.cut = std::max(0, c.cut - base.cut);
    c.vanished = std::max(0, c.vanished - base.vanished);
    const BitImage page = AndNot(r.ruled, r.added);
    c.pageLostOutside = Count(AndNot(AndNot(page, after), r.mask));
    glyphs.Cuts(And(page, after), c.pageCut, c.pageVanished);
    return c;
}

inline BitImage ApplyLines(const BitImage &page, const LineRemoveParams &p) {
    BitImage work = page;
    PageRecord rec = PageRecordOf(work, 300);
    if (LineRemove(rec, p, EffectContext{}) != kDone) work = BitImage();
    return work;
}

// The goals a result is held to: no glyph vanishes and at most 0.2 % of
// the text is lost at every setting whose greatest width holds the rule;
// at settings a user would pick for the page (wall height at most the
// x-height, wall percent 30 or more), at least 99 % of the rule goes and at
// most 1 glyph is cut per 100 crossings.
constexpr double kMaxLostPercent = 0.2, kMinRemovedPercent = 99.0, kMaxCutsPerHundred = 1.0;
constexpr int kUserMinPercent = 30;

inline bool UserSetting(const SweepSetting &s, int xHeight300) { return s.wall <= xHeight300 && s.percent >= kUserMinPercent; }
// Whether the greatest width holds the rule: a rough rule is up to 2 px
// thicker than its nominal thickness.
inline bool Holds(const SweepSetting &s, const RuleDrawing &r) { return s.width >= r.thickness + (r.rough ? 2 : 0); }

}  // namespace ks::quality
