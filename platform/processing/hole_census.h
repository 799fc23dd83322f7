// hole_census.h - the holes of many components counted at once, in one walk
// down the page, without keeping any of their runs or spans.
//
// A hole of a component is a 4-connected white region of its box (white:
// not the component's own pixels) that touches none of the box's sides.
// The census follows each component from its top row to its bottom row:
// the white spans its runs leave in the row are joined to those of the row
// above that they overlap, in a union-find over the spans of one row; a
// region that no span of the new row continues has closed, and is counted
// as a hole when it touched no side. Memory is the spans of two rows of
// each component open at the row walked, never its area: a page-sized
// component of millions of one-pixel holes costs two rows.
//
// The inverted-text judge uses it to decide the components that cannot be
// text (fewer than two letter-sized holes) without labelling their white.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runs.h"

namespace ks {

class HoleCensus {
public:
    struct Counts {
        uint32_t holes = 0;
        int64_t holePixels = 0;
        uint32_t letterHoles = 0;  // holes `letterSized` accepts
        uint64_t regions = 0;      // white regions of the box, holes or not
        uint64_t letterRegions = 0;  // of those, the letter-sized ones
    };

    // `letterSized(width, height)` says which holes are letter-sized.
    explicit HoleCensus(std::function<bool(int, int)> letterSized);
    ~HoleCensus();
    HoleCensus(const HoleCensus &) = delete;
    HoleCensus &operator=(const HoleCensus &) = delete;

    // Starts following a component whose box is left..right x top..bottom
    // (inclusive); returns its slot. Its rows must then be given in order,
    // top to bottom, every row of the box (a component has runs in each).
    uint32_t Open(int left, int top, int right, int bottom);
    // Adds a run (page columns, left to right within a row) of row y to the
    // component in `slot`.
    void AddRun(uint32_t slot, int y, int x0, int x1);
    // Ends row y for every component given runs in it and tells
    // `counted(slot, counts, last)` the counts so far (`last`: it was the
    // component's bottom row). The slot is free again after its last row,
    // or when `counted` returns true (the caller has seen enough: no more
    // runs of that component are given). Returns the spans worked through
    // (for progress).
    uint64_t EndRow(int y, const std::function<bool(uint32_t, const Counts &, bool)> &counted);

private:
    struct Region {
        int left, top, right, bottom;
        int64_t pixels;
        bool touches;  // reaches a side of the box
    };
    struct Follow;
    void Step(Follow &f, int y);

    std::function<bool(int, int)> letterSized_;
    std::vector<std::unique_ptr<Follow>> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> touched_;  // slots given runs in the current row
};

}  // namespace ks
