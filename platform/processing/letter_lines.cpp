// letter_lines.cpp - the line rule between two letters, and the grids of
// enclosed letters by height class that bound each letter's search.
#include "letter_lines.h"

#include <algorithm>

namespace ks {
namespace {

// Heights within a factor 3 differ by at most two classes (a class spans a
// factor 2).
constexpr int kClassReach = 2;
constexpr int kMaxClasses = 31;
constexpr uint32_t kCellsPerLetter = 4;
constexpr uint32_t kFewCells = 4096;

int ClassOf(int height, int minHeight) {
    int k = 0;
    while (k + 1 < kMaxClasses && static_cast<int64_t>(minHeight) << (k + 1) <= height) ++k;
    return k;
}

}  // namespace

bool InOneLine(const LetterBox &p, const LetterBox &q) {
    const int hp = p.Height(), hq = q.Height();
    const int lo = std::min(hp, hq), hi = std::max(hp, hq);
    if (hi > 3 * lo) return false;
    const int overlap = std::min(p.bottom, q.bottom) - std::max(p.top, q.top) + 1;
    if (2 * overlap < lo) return false;
    const int gap = std::max(p.left, q.left) - std::min(p.right, q.right) - 1;
    return gap <= 2 * hi;
}

void LetterLines::Build(const std::vector<LetterBox> &letters, int minHeight) {
    minHeight_ = std::max(1, minHeight);
    classOf_.resize(letters.size());
    int classes = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        classOf_[i] = static_cast<uint8_t>(ClassOf(letters[i].Height(), minHeight_));
        if (letters[i].enclosed) classes = std::max(classes, classOf_[i] + 1);
    }
    grids_.assign(static_cast<std::size_t>(classes), Grid{});
    // Extent of each class's letters, then counts per cell, then members.
    std::vector<int> right(grids_.size(), 0), bottom(grids_.size(), 0);
    for (std::size_t k = 0; k < grids_.size(); ++k) {
        grids_[k].cell = static_cast<int>(std::min<int64_t>(int64_t{minHeight_} << (k + 1), int64_t{1} << 30));
        grids_[k].left = grids_[k].top = INT32_MAX;
    }
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (!letters[i].enclosed) continue;
        Grid &g = grids_[classOf_[i]];
        g.left = std::min(g.left, letters[i].left);
        g.top = std::min(g.top, letters[i].top);
        right[classOf_[i]] = std::max(right[classOf_[i]], letters[i].left);
        bottom[classOf_[i]] = std::max(bottom[classOf_[i]], letters[i].top);
    }
    std::vector<uint32_t> members(grids_.size(), 0);
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (letters[i].enclosed) ++members[classOf_[i]];
    for (std::size_t k = 0; k < grids_.size(); ++k) {
        Grid &g = grids_[k];
        if (g.left == INT32_MAX) {
            g.columns = g.rows = 0;
            g.start.assign(1, 0);
            continue;
        }
        // Few letters spread over a large page would make a grid of mostly
        // empty cells: the cells grow (a larger cell holds every neighbour
        // the search needs all the same) until the grid has at most a few
        // cells per letter.
        const uint64_t most = static_cast<uint64_t>(kCellsPerLetter) * members[k] + kFewCells;
        for (;;) {
            g.columns = (right[k] - g.left) / g.cell + 1;
            g.rows = (bottom[k] - g.top) / g.cell + 1;
            if (static_cast<uint64_t>(g.columns) * static_cast<uint64_t>(g.rows) <= most) break;
            g.cell *= 2;
        }
        g.start.assign(static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows) + 1, 0);
    }
    auto cellOf = [](const Grid &g, const LetterBox &b) {
        return static_cast<std::size_t>((b.top - g.top) / g.cell) * static_cast<std::size_t>(g.columns) +
               static_cast<std::size_t>((b.left - g.left) / g.cell);
    };
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (letters[i].enclosed) ++grids_[classOf_[i]].start[cellOf(grids_[classOf_[i]], letters[i]) + 1];
    for (Grid &g : grids_) {
        for (std::size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
        g.members.resize(g.start.back());
    }
    // Fill in letter order, with a running position per cell (start[c] is
    // moved on and put back afterwards).
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (!letters[i].enclosed) continue;
        Grid &g = grids_[classOf_[i]];
        g.members[g.start[cellOf(g, letters[i])]++] = static_cast<uint32_t>(i);
    }
    for (Grid &g : grids_) {
        for (std::size_t c = g.start.size() - 1; c > 0; --c) g.start[c] = g.start[c - 1];
        g.start[0] = 0;
    }
}

int64_t LetterLines::Search(const std::vector<LetterBox> &letters, uint32_t self, InvertedProgress &progress) const {
    const LetterBox &p = letters[self];
    const int kp = classOf_[self];
    int checks = 0;
    for (int step = 0; step <= 2 * kClassReach; ++step) {
        // Own class first, then the nearer classes.
        const int j = kp + ((step & 1) ? (step + 1) / 2 : -(step / 2));
        if (j < 0 || j >= static_cast<int>(grids_.size())) continue;
        const Grid &g = grids_[static_cast<std::size_t>(j)];
        if (g.columns == 0) continue;
        const int64_t hmax = std::max<int64_t>(p.Height(), g.cell);
        const int64_t cell = g.cell;
        // A neighbour's top lies above p's bottom and less than a cell above
        // its top; its left lies within the gap rule's reach (a letter is at
        // most kMaxLetterAspect = 6 cells wide).
        const int64_t row0 = std::max<int64_t>(0, (p.top - cell - g.top) / cell);
        const int64_t row1 = std::min<int64_t>(g.rows - 1, (static_cast<int64_t>(p.bottom) - g.top) / cell);
        const int64_t colLo = (static_cast<int64_t>(p.left) - 1 - 2 * hmax - 6 * cell - g.left) / cell;
        const int64_t colHi = (static_cast<int64_t>(p.right) + 1 + 2 * hmax - g.left) / cell;
        if (row1 < row0 || colHi < 0 || colLo >= g.columns) continue;
        const int64_t first = std::max<int64_t>(0, colLo), last = std::min<int64_t>(g.columns - 1, colHi);
        const int64_t home = std::clamp<int64_t>((static_cast<int64_t>(p.left) - g.left) / cell, first, last);
        // Columns by distance from p's own: home, home+1, home-1, ...
        for (int64_t d = 0; home + d <= last || home - d >= first; ++d) {
            for (int side = 0; side < 2; ++side) {
                const int64_t col = side == 0 ? home + d : home - d;
                if ((side == 1 && d == 0) || col < first || col > last) continue;
                for (int64_t row = row0; row <= row1; ++row) {
                    const std::size_t c = static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                                          static_cast<std::size_t>(col);
                    progress.Tick();
                    for (uint32_t m = g.start[c], e = g.start[c + 1]; m < e; ++m) {
                        const uint32_t q = g.members[m];
                        if (q == self) continue;
                        if (InOneLine(p, letters[q])) return q;
                        if (++checks >= kMaxChecksPerLetter) return -1;
                    }
                }
            }
        }
    }
    return -1;
}

void LetterLines::Find(const std::vector<LetterBox> &letters, int minHeight, std::vector<uint8_t> &lined,
                       InvertedProgress &progress) {
    lined.assign(letters.size(), 0);
    if (letters.size() < 2) return;
    Build(letters, minHeight);
    for (uint32_t i = 0; i < letters.size(); ++i) {
        progress.Tick();
        if (lined[i]) continue;
        const int64_t q = Search(letters, i, progress);
        if (q < 0) continue;
        lined[i] = 1;
        // The pair holds both ways when p is enclosed too.
        if (letters[i].enclosed) lined[static_cast<std::size_t>(q)] = 1;
    }
}

}  // namespace ks
