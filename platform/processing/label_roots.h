// label_roots.h - the root of a label in a union-find forest, as every
// labelling of the core (runs, closing components, white spans, text
// lines) keeps its provisional labels.
//
// A label's parent is a smaller label, a root is its own parent. Each look-up
// halves the path it walks (every label on it is pointed at its
// grandparent), so the forest stays flat without a second pass and without
// ranks: the smaller label always becomes the root when two sets unite.
#pragma once

#include <cstdint>
#include <vector>

namespace ks {

inline uint32_t FindRoot(uint32_t *parent, uint32_t a) {
    while (parent[a] != a) {
        parent[a] = parent[parent[a]];
        a = parent[a];
    }
    return a;
}

inline uint32_t FindRoot(std::vector<uint32_t> &parent, uint32_t a) { return FindRoot(parent.data(), a); }

}  // namespace ks
