// border_lines.h - the lines of one edge of a page and the bands found along
// the edges, as border removal (border_remove.cpp) and the joining of its
// bands (border_join.cpp) see them. Internal to those files.
#pragma once

#include <vector>

#include "bit_image.h"
#include "effect_params.h"

// Internal to border removal: its own namespace, so that these short names
// meet no other effect's.
namespace ks::border {

// One edge seen as lines that start at the edge: pixel `d` of line `i` is
// the d-th pixel inward from the edge.
struct EdgeLines {
    BitView page;
    unsigned edge;

    bool Rows() const { return edge == kEdgeLeft || edge == kEdgeRight; }
    int Count() const { return Rows() ? page.height : page.width; }
    int Across() const { return Rows() ? page.width : page.height; }
    int X(int i, int d) const {
        return edge == kEdgeLeft ? d : edge == kEdgeRight ? page.width - 1 - d : i;
    }
    int Y(int i, int d) const {
        return edge == kEdgeTop ? d : edge == kEdgeBottom ? page.height - 1 - d : i;
    }
    bool Black(int i, int d) const { return page.Get(X(i, d), Y(i, d)); }
};

// The bands of the four edges as found so far, by kEdge bit (empty: the
// edge is not treated).
struct Bands {
    std::vector<int> left, right, top, bottom;

    const std::vector<int> &Of(unsigned edge) const {
        return edge == kEdgeLeft ? left : edge == kEdgeRight ? right : edge == kEdgeTop ? top : bottom;
    }
    std::vector<int> &Of(unsigned edge) {
        return const_cast<std::vector<int> &>(static_cast<const Bands &>(*this).Of(edge));
    }
    // Whether pixel (x, y) of a w x h page lies in the band of an edge across
    // `edge` (top or bottom for the left and right edges, and the other way).
    bool InBandAcross(unsigned edge, int x, int y, int w, int h) const {
        auto in = [](const std::vector<int> &depth, int line, int d) {
            return !depth.empty() && depth[static_cast<std::size_t>(line)] > d;
        };
        if (edge == kEdgeLeft || edge == kEdgeRight) return in(top, x, y) || in(bottom, x, h - 1 - y);
        return in(left, y, x) || in(right, y, w - 1 - x);
    }
};

}  // namespace ks::border
