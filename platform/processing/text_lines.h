// text_lines.h - the text lines of a 1-bit page, estimated from its glyphs:
// for each line its x-height, stroke width and letter spacing, and its
// baseline near any column.
//
// How it works. A glyph is a component of letter size: at least 1/40 inch
// tall (so that a period or an i's dot is never one), at most 2/3 inch,
// and at most eight times as wide as it is tall (two touching letters
// still count). Each glyph is joined to its nearest neighbour to the right
// that overlaps it vertically by half the smaller height and lies within
// one and a half times that height: chains of such joins are the lines.
// A line needs three glyphs, and 60 % of them must sit on its baseline
// (within x/6 + 1): fragments of a drawing chain too, but their bottoms
// scatter. Per line:
//   x-height      the 30th percentile of its glyph heights: most letters of
//                 a line are x-height letters, and ascenders, descenders and
//                 capitals are all taller;
//   stroke        the 25th percentile of pixels per run of its glyphs (a
//                 run crosses a stroke; serifs and bars make many longer);
//   letter gap    the median of the gaps between neighbours closer than
//                 half the x-height (the gaps inside words);
//   baseline      near column x: the 40th percentile of the bottoms of the
//                 nine glyphs nearest to x, so that a skewed page keeps its
//                 baseline and descenders do not pull it down.
// The page's x-height is that of the line holding the median glyph, when
// the glyphs are ordered by the x-height of their line.
//
// Resolutions outside 75 to 2400 dpi are taken as the nearer end for the
// glyph size limits. Cost: linear in the components (each joins through a
// grid query of bounded size). May throw std::bad_alloc.
#pragma once

#include <cstdint>
#include <vector>

#include "box_grid.h"
#include "components.h"
#include "effect_common.h"

namespace ks {

struct TextLine {
    int xHeight = 0;    // pixels
    int stroke = 1;     // pixels
    int letterGap = 0;  // pixels
    uint32_t first = 0, count = 0;  // glyphs of the line in TextLines::LineGlyphs, left to right
};

class TextLines {
public:
    static constexpr int kNoLine = -1;
    static constexpr int kMinLineGlyphs = 3;

    // Finds the lines among `components` (a page of width x height at `dpi`),
    // reporting `percent` to `progress` between its steps; false when it
    // says stop (the model is then unusable).
    bool Build(const std::vector<Component> &components, int width, int height, int dpi,
               const Progress &progress = Progress{}, int percent = 0);

    bool HasText() const { return !lines_.empty(); }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const TextLine &Line(int id) const { return lines_[static_cast<std::size_t>(id)]; }
    // The x-height of the page's body text; 0 when it has no text lines.
    int PageXHeight() const { return pageXHeight_; }
    // Line of component c, or kNoLine when c is not a glyph of a line.
    int LineOf(uint32_t c) const { return lineOf_.empty() ? kNoLine : lineOf_[c]; }
    // Component numbers of the glyphs of line `id`, left to right.
    const uint32_t *LineGlyphs(int id) const { return order_.data() + lines_[static_cast<std::size_t>(id)].first; }
    // Baseline (row of the bottoms of its letters) of line `id` near column x.
    int BaselineNear(int id, int x) const;
    // Grid of the glyphs that belong to lines, for queries by position.
    const BoxGrid &Glyphs() const { return grid_; }
    const Component &Box(uint32_t c) const { return (*components_)[c]; }

    // Glyph size limits at `dpi`, for tests and the quality tool.
    static int MinGlyphHeight(int dpi);
    static int MaxGlyphHeight(int dpi);

private:
    void DropLinesWithoutBaseline();

    const std::vector<Component> *components_ = nullptr;
    std::vector<TextLine> lines_;
    std::vector<int32_t> lineOf_;   // per component
    std::vector<uint32_t> order_;   // glyphs line by line, left to right
    BoxGrid grid_;
    int pageXHeight_ = 0;
};

}  // namespace ks
