// square_opening.cpp - opening by a square on row spans: erosion then
// dilation, each a horizontal step within rows and a vertical step across
// rows by doubling windows.
#include "square_opening.h"

#include <algorithm>

namespace ks {
namespace {

// Erosion anchors a square at its top-left pixel: a point stays when the
// square starting there lies inside the shape. Dilation by the same anchor
// spreads each point right and down, so the two together give the opening.

void ErodeRowsHorizontally(RunRows &s, int side) {
    std::size_t out = 0;
    for (int y = 0; y < s.height; ++y) {
        const uint32_t b = s.RowBegin(y), e = s.RowEnd(y);
        s.rowStart[static_cast<std::size_t>(y)] = static_cast<uint32_t>(out);
        for (uint32_t r = b; r < e; ++r) {
            const int x1 = s.runs[r].x1 - (side - 1);
            if (x1 >= s.runs[r].x0) s.runs[out++] = RowRun{s.runs[r].x0, x1};
        }
    }
    s.rowStart[static_cast<std::size_t>(s.height)] = static_cast<uint32_t>(out);
    s.runs.resize(out);
}

void DilateRowsHorizontally(RunRows &s, int side) {
    std::size_t out = 0;
    for (int y = 0; y < s.height; ++y) {
        const uint32_t b = s.RowBegin(y), e = s.RowEnd(y);
        s.rowStart[static_cast<std::size_t>(y)] = static_cast<uint32_t>(out);
        const std::size_t rowFirst = out;
        for (uint32_t r = b; r < e; ++r) {
            const int x0 = s.runs[r].x0, x1 = std::min(s.width - 1, s.runs[r].x1 + (side - 1));
            if (out > rowFirst && s.runs[out - 1].x1 + 1 >= x0) {
                s.runs[out - 1].x1 = std::max(s.runs[out - 1].x1, x1);
            } else {
                s.runs[out++] = RowRun{x0, x1};
            }
        }
    }
    s.rowStart[static_cast<std::size_t>(s.height)] = static_cast<uint32_t>(out);
    s.runs.resize(out);
}

// out row y = a row ya combined with row yb of `in` (either may be outside
// the shape: an empty row), by intersection or union of the spans.
void CombineRows(const RunRows &in, int ya, int yb, bool unite, std::vector<RowRun> &out) {
    const RowRun *a = nullptr, *ae = nullptr, *b = nullptr, *be = nullptr;
    if (ya >= 0 && ya < in.height) a = in.runs.data() + in.RowBegin(ya), ae = in.runs.data() + in.RowEnd(ya);
    if (yb >= 0 && yb < in.height) b = in.runs.data() + in.RowBegin(yb), be = in.runs.data() + in.RowEnd(yb);
    if (!unite) {
        while (a != ae && b != be) {
            const int x0 = std::max(a->x0, b->x0), x1 = std::min(a->x1, b->x1);
            if (x0 <= x1) out.push_back(RowRun{x0, x1});
            if (a->x1 < b->x1) ++a; else ++b;
        }
        return;
    }
    UniteSpans(a, ae, b, be, out);
}

// Each row y of `s` becomes the rows y + shift of `s` combined with row y
// (shift < 0 looks up, > 0 looks down).
void CombineShifted(RunRows &s, int shift, bool unite, RunRows &scratch, const std::function<void(uint64_t)> &work) {
    scratch.width = s.width;
    scratch.height = s.height;
    scratch.runs.clear();
    scratch.rowStart.assign(1, 0);
    for (int y = 0; y < s.height; ++y) {
        CombineRows(s, y, y + shift, unite, scratch.runs);
        scratch.rowStart.push_back(static_cast<uint32_t>(scratch.runs.size()));
        if (work) work(s.RowEnd(y) - s.RowBegin(y) + 1);
    }
    std::swap(s.runs, scratch.runs);
    std::swap(s.rowStart, scratch.rowStart);
}

// Every row becomes the intersection (erosion: rows y .. y+side-1) or the
// union (dilation: rows y-side+1 .. y) of a window of `side` rows.
void CombineWindow(RunRows &s, int side, bool unite, RunRows &scratch, const std::function<void(uint64_t)> &work) {
    const int direction = unite ? -1 : 1;
    int covered = 1;
    while (2 * covered <= side) {
        CombineShifted(s, direction * covered, unite, scratch, work);
        covered *= 2;
    }
    // Two windows of `covered` rows, overlapping, make one of `side` rows.
    if (covered < side) CombineShifted(s, direction * (side - covered), unite, scratch, work);
}

}  // namespace

void UniteSpans(const RowRun *a, const RowRun *ae, const RowRun *b, const RowRun *be, std::vector<RowRun> &out) {
    const std::size_t first = out.size();
    while (a != ae || b != be) {
        const RowRun next = (b == be || (a != ae && a->x0 <= b->x0)) ? *a++ : *b++;
        if (out.size() > first && out.back().x1 + 1 >= next.x0) {
            out.back().x1 = std::max(out.back().x1, next.x1);
        } else {
            out.push_back(next);
        }
    }
}

void OpenBySquare(RunRows &shape, int side, RunRows &scratch, const std::function<void(uint64_t)> &work) {
    if (side <= 1 || shape.height == 0) return;
    ErodeRowsHorizontally(shape, side);
    CombineWindow(shape, side, false, scratch, work);
    CombineWindow(shape, side, true, scratch, work);
    DilateRowsHorizontally(shape, side);
}

}  // namespace ks
