// sort_ticking.h - a sort of millions of items that lets progress be
// reported while it runs.
//
// std::sort of a million components takes about 0.1 s in one call. Here
// slices of kSliceItems are sorted one by one and then merged pairwise
// (bottom up), with a tick after each slice and each merge, so that no
// single step is longer than a slice's sort or one merge of a pair. Items
// that compare equal may end in any order, so callers order every pair.
// Memory: a merge takes a buffer of up to all the items.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ks {

// Sorts `items` by `less`; `tick(work)` is called after each step with the
// items it handled and returns false to stop (the order is then partial).
// Returns false when a tick said stop. May throw std::bad_alloc (a merge's
// buffer).
template <class T, class Less, class Tick>
bool SortTicking(std::vector<T> &items, Less less, Tick &&tick) {
    constexpr std::size_t kSliceItems = std::size_t{1} << 16;
    const std::size_t n = items.size();
    for (std::size_t at = 0; at < n; at += kSliceItems) {
        const std::size_t end = std::min(n, at + kSliceItems);
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(at), items.begin() + static_cast<std::ptrdiff_t>(end),
                  less);
        if (!tick(end - at)) return false;
    }
    for (std::size_t width = kSliceItems; width < n; width *= 2) {
        for (std::size_t at = 0; at + width < n; at += 2 * width) {
            const std::size_t mid = at + width, end = std::min(n, at + 2 * width);
            std::inplace_merge(items.begin() + static_cast<std::ptrdiff_t>(at),
                               items.begin() + static_cast<std::ptrdiff_t>(mid),
                               items.begin() + static_cast<std::ptrdiff_t>(end), less);
            if (!tick(end - at)) return false;
        }
    }
    return true;
}

}  // namespace ks
