// letter_lines.h - which white letters of an area stand in a line with
// another: the letter test of the inverted-text effect, with a bounded
// search per letter.
//
// Two letters stand in one line when their heights are within a factor 3,
// they overlap vertically by at least half the smaller height, and the
// horizontal gap between them is at most twice the taller one. A letter
// counts as lined when it stands in a line with an enclosed letter (a
// hole) other than itself; letters open to the block's edge (bays) count
// only beside a hole.
//
// The search is bounded per letter: enclosed letters are binned by height
// class (heights from m·2^k to m·2^(k+1), m the least letter height) into
// grids whose cells are as large as the class's tallest letter, so a
// letter's possible neighbours lie in a fixed number of cells of at most
// five classes; the nearest cells are looked at first, the search stops at
// the first neighbour found and after kMaxChecksPerLetter comparisons.
// A page of millions of letter-sized holes costs a fixed amount per hole.
#pragma once

#include <cstdint>
#include <vector>

#include "inverted_progress.h"

namespace ks {

struct LetterBox {
    int left, top, right, bottom;  // inclusive
    bool enclosed;                 // a hole (true) or a bay (false)
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Whether p and q stand in one line (the rule above).
bool InOneLine(const LetterBox &p, const LetterBox &q);

// The comparisons one letter may make before it counts as not lined: far
// more than any real line needs (the nearest letter of the line is almost
// always the first one looked at).
constexpr int kMaxChecksPerLetter = 256;

class LetterLines {
public:
    // lined[i] = 1 when letters[i] stands in a line with an enclosed letter
    // other than itself, else 0. `minHeight` (>= 1) is the least letter
    // height. May throw std::bad_alloc and InvertedStopRequested.
    void Find(const std::vector<LetterBox> &letters, int minHeight, std::vector<uint8_t> &lined,
              InvertedProgress &progress);

private:
    struct Grid {
        int cell = 1;                 // side of a cell, pixels
        int left = 0, top = 0;        // origin of cell (0, 0)
        int columns = 0, rows = 0;
        std::vector<uint32_t> start;  // columns * rows + 1 offsets into `members`
        std::vector<uint32_t> members;
    };
    void Build(const std::vector<LetterBox> &letters, int minHeight);
    // The first enclosed letter other than `self` in one line with p, or -1.
    int64_t Search(const std::vector<LetterBox> &letters, uint32_t self, InvertedProgress &progress) const;

    std::vector<Grid> grids_;
    std::vector<uint8_t> classOf_;
    int minHeight_ = 1;
};

}  // namespace ks
