// text_lines.cpp - glyphs, their joins into lines, and the statistics of
// each line.
#include "text_lines.h"

#include "label_roots.h"
#include "work_ticker.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace ks {
namespace {

constexpr int kMinModelDpi = 75, kMaxModelDpi = 2400;
constexpr int kMaxGlyphAspect = 8;        // width / height
constexpr int kJoinQueryLimit = 64;       // neighbours looked at per glyph
constexpr int kBaselineGlyphs = 9;        // glyphs that vote for a local baseline
constexpr int kXHeightPercentile = 30;
constexpr int kBaselinePercentile = 40;
constexpr int kStrokePercentile = 25;
constexpr int kOnBaselinePercent = 60;  // letters of a line sitting on its baseline, at least  // serifs and bars lengthen the runs of most letters

// A dpi of zero or less is swapped for the fallback before the clamp, which would otherwise turn
// it into 75.
int ModelDpi(int dpi) { return std::clamp(dpi <= 0 ? kFallbackDpi : dpi, kMinModelDpi, kMaxModelDpi); }

// The p-th percentile (0..100) of v, which it reorders; v not empty.
int Percentile(std::vector<int> &v, int p) {
    // The rank rounds down, so small sets lean low: with p = 30, ten values give k = 2, the third
    // smallest, and three values give k = 0, the smallest. An empty v would wrap size() - 1.
    const std::size_t k = (v.size() - 1) * static_cast<std::size_t>(p) / 100;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

// At 300 dpi the limits come to 7 and 200 pixels; at 75 dpi the division gives 1, so the floor of
// 4 applies.
int TextLines::MinGlyphHeight(int dpi) { return std::max(4, ModelDpi(dpi) / 40); }
int TextLines::MaxGlyphHeight(int dpi) { return ModelDpi(dpi) * 2 / 3; }

bool TextLines::Build(const std::vector<Component> &components, int width, int height, int dpi, const Progress &progress,
                      int percent) {
    // Only the address is kept, and Box() and BaselineNear() read through it, so the caller's
    // vector must outlive the use of this model. It is set first because the baseline check below
    // already needs it.
    components_ = &components;
    lines_.clear();
    order_.clear();
    pageXHeight_ = 0;
    lineOf_.assign(components.size(), kNoLine);
    const int minH = MinGlyphHeight(dpi), maxH = MaxGlyphHeight(dpi);
    std::vector<uint32_t> glyphs;
    for (uint32_t c = 0; c < components.size(); ++c) {
        if (!ReportEvery(c, progress, percent)) return false;
        const Component &b = components[c];
        const int h = b.Height();
        if (h >= minH && h <= maxH && b.Width() <= kMaxGlyphAspect * h) glyphs.push_back(c);
    }
    grid_.Build(width, height, std::max(8, ModelDpi(dpi) / 12), components, glyphs);
    // A page without glyphs is a success with no lines; false is kept for a stop.
    if (glyphs.empty()) return true;
    if (!progress.Report(percent)) return false;

    // Glyph numbers local to this function: index into `glyphs`.
    std::vector<int32_t> local(components.size(), -1);
    // The grid hands back component numbers while the union-find is indexed by glyph, hence this
    // map.
    for (uint32_t g = 0; g < glyphs.size(); ++g) local[glyphs[g]] = static_cast<int32_t>(g);
    std::vector<uint32_t> parent(glyphs.size());
    std::iota(parent.begin(), parent.end(), 0u);
    for (uint32_t g = 0; g < glyphs.size(); ++g) {
        const Component &a = components[glyphs[g]];
        const int ha = a.Height();
        int bestGap = 0;
        int32_t best = -1;
        grid_.Query(a.left + 1, a.top, a.right + ha * 3 / 2 + 2, a.bottom, kJoinQueryLimit, [&](uint32_t c) {
            const Component &b = components[c];
            const int hb = b.Height(), hMin = std::min(ha, hb);
            // The strict test on the left edge rules out the glyph itself and makes every join
            // point right. Boxes may overlap by half the narrower width: with a.right = 29 and
            // widths 20 and 10, b.left must be at least 24.
            if (b.left <= a.left || b.left < a.right - std::min(a.Width(), b.Width()) / 2) return true;
            const int overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
            const int gap = b.left - a.right - 1;
            // For heights 20 and 30 this asks for 10 shared rows and a gap of at most 32. Boxes
            // with no common row have an overlap of zero or less and fail here too.
            if (2 * overlap < hMin || gap > hMin * 3 / 2 + 2) return true;
            // The best < 0 test is needed because overlapping boxes give negative gaps, so no
            // starting value of bestGap could mean "none yet".
            if (best < 0 || gap < bestGap) {
                best = local[c];
                bestGap = gap;
            }
            return true;
        });
        if (best >= 0) {
            const uint32_t ra = FindRoot(parent, g), rb = FindRoot(parent, static_cast<uint32_t>(best));
            // Several glyphs may choose the same right neighbour, so whole chains can merge here.
            // The smaller index stays root.
            if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
        }
    }

    if (!progress.Report(percent)) return false;
    // Lines: sets of three glyphs or more, numbered in the order of their
    // root; their glyphs left to right.
    std::vector<uint32_t> size(glyphs.size(), 0);
    for (uint32_t g = 0; g < glyphs.size(); ++g) ++size[FindRoot(parent, g)];
    std::vector<int32_t> lineOfRoot(glyphs.size(), kNoLine);
    uint32_t total = 0;
    for (uint32_t g = 0; g < glyphs.size(); ++g)
        if (parent[g] == g && size[g] >= static_cast<uint32_t>(kMinLineGlyphs)) {
            lineOfRoot[g] = static_cast<int32_t>(lines_.size());
            TextLine line;
            // Each line reserves its stretch of order_ here, with count still 0: sets of 5 and 4
            // glyphs start at 0 and 5.
            line.first = total;
            total += size[g];
            lines_.push_back(line);
        }
    order_.resize(total);
    for (uint32_t g = 0; g < glyphs.size(); ++g) {
        const int32_t id = lineOfRoot[FindRoot(parent, g)];
        if (id == kNoLine) continue;
        TextLine &line = lines_[static_cast<std::size_t>(id)];
        // count serves as the write cursor and ends at the size of the set.
        order_[line.first + line.count++] = glyphs[g];
        lineOf_[glyphs[g]] = id;
    }
    std::vector<int> values;
    for (TextLine &line : lines_) {
        uint32_t *begin = order_.data() + line.first, *end = begin + line.count;
        // BaselineNear() does a binary search on the left edges, so this order must hold before it
        // is called.
        std::sort(begin, end, [&](uint32_t p, uint32_t q) { return components[p].left < components[q].left; });
        values.clear();
        for (const uint32_t *g = begin; g != end; ++g) values.push_back(components[*g].Height());
        line.xHeight = Percentile(values, kXHeightPercentile);
        values.clear();
        for (const uint32_t *g = begin; g != end; ++g) {
            const Component &b = components[*g];
            // Pixels per run, rounded to nearest: 95 pixels in 20 runs give 5.
            values.push_back(static_cast<int>((b.pixels + b.runCount / 2) / std::max<uint32_t>(1, b.runCount)));
        }
        line.stroke = std::max(1, Percentile(values, kStrokePercentile));
        values.clear();
        for (const uint32_t *g = begin; g + 1 != end; ++g) {
            const int gap = components[g[1]].left - components[g[0]].right - 1;
            if (gap >= 0 && 2 * gap < line.xHeight) values.push_back(gap);
        }
        // Percentile() cannot take an empty list, which arises when all neighbours overlap or
        // stand far apart.
        line.letterGap = values.empty() ? std::max(1, line.xHeight / 8) : Percentile(values, 50);
    }
    // Runs before the page's x-height is taken, so that dropped lines have no vote in it.
    DropLinesWithoutBaseline();
    if (!lines_.empty()) {
        total = static_cast<uint32_t>(order_.size());
        std::vector<int> byLine(lines_.size());
        std::iota(byLine.begin(), byLine.end(), 0);
        std::sort(byLine.begin(), byLine.end(),
                  [&](int p, int q) { return lines_[static_cast<std::size_t>(p)].xHeight < lines_[static_cast<std::size_t>(q)].xHeight; });
        const uint32_t half = total / 2;
        uint32_t seen = 0;
        for (int id : byLine) {
            seen += lines_[static_cast<std::size_t>(id)].count;
            // Lines weigh by their glyphs: x-heights 10, 20 and 40 with 4, 9 and 3 glyphs give
            // half = 8, passed at the second line, so 20.
            if (seen > half) {
                pageXHeight_ = lines_[static_cast<std::size_t>(id)].xHeight;
                break;
            }
        }
    }
    return true;
}

void TextLines::DropLinesWithoutBaseline() {
    // Fragments of a drawing chain like letters, but their bottoms scatter;
    // most letters of a text line sit on its baseline.
    std::vector<TextLine> kept;
    // The survivors are gathered apart, since BaselineNear() still reads the old lines_ and order_
    // during the loop.
    std::vector<uint32_t> order;
    for (std::size_t id = 0; id < lines_.size(); ++id) {
        const TextLine &line = lines_[id];
        const uint32_t *g = order_.data() + line.first;
        uint32_t onBase = 0;
        for (uint32_t k = 0; k < line.count; ++k) {
            const Component &b = Box(g[k]);
            const int base = BaselineNear(static_cast<int>(id), (b.left + b.right) / 2);
            if (std::abs(b.bottom - base) <= line.xHeight / 6 + 1) ++onBase;
        }
        const bool text = onBase * 100 >= line.count * kOnBaselinePercent;
        // kept.size() is the number the line is about to get, so this must precede the push_back.
        for (uint32_t k = 0; k < line.count; ++k) lineOf_[g[k]] = text ? static_cast<int32_t>(kept.size()) : kNoLine;
        if (!text) continue;
        TextLine copy = line;
        copy.first = static_cast<uint32_t>(order.size());
        order.insert(order.end(), g, g + line.count);
        kept.push_back(copy);
    }
    lines_.swap(kept);
    order_.swap(order);
}

int TextLines::BaselineNear(int id, int x) const {
    const TextLine &line = lines_[static_cast<std::size_t>(id)];
    const uint32_t *begin = order_.data() + line.first, *end = begin + line.count;
    const uint32_t *at = std::lower_bound(begin, end, x, [&](uint32_t g, int v) { return Box(g).left < v; });
    const std::ptrdiff_t n = end - begin, k = std::min<std::ptrdiff_t>(kBaselineGlyphs, n);
    // The window slides inward at the ends of a line: of 20 glyphs, a position of 20 starts it at
    // 11, not 16. Lines shorter than nine use all their glyphs.
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>((at - begin) - k / 2, 0, n - k);
    // At most nine values: an insertion sort.
    int bottoms[kBaselineGlyphs];
    for (std::ptrdiff_t i = 0; i < k; ++i) {
        const int v = Box(begin[from + i]).bottom;
        std::ptrdiff_t j = i;
        for (; j > 0 && bottoms[j - 1] > v; --j) bottoms[j] = bottoms[j - 1];
        bottoms[j] = v;
    }
    // Nine values give index 3, the fourth smallest bottom. Rows grow downward, so descenders sort
    // to the far end, past the chosen one.
    return bottoms[static_cast<std::size_t>((k - 1) * kBaselinePercentile / 100)];
}

}  // namespace ks
