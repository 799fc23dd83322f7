// box_clusters.cpp - the sweep over pairs (reference) and the grid of cells.
#include "box_clusters.h"

#include <algorithm>
#include <numeric>

namespace ks {
namespace {

// Union-find whose root is always the smallest index of its set.
class SmallestRoot {
public:
    // Each index starts as its own parent, a set of one.
    explicit SmallestRoot(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), uint32_t{0}); }
    // Halves the path while climbing: each node visited is pointed at its grandparent, so later
    // lookups are shorter. The climb ends because no parent is larger than its child.
    uint32_t Find(uint32_t a) {
        while (parent_[a] != a) a = parent_[a] = parent_[parent_[a]];
        return a;
    }
    void Unite(uint32_t a, uint32_t b) {
        a = Find(a);
        b = Find(b);
        // The larger root goes under the smaller, whichever argument it came from; this keeps the
        // smallest index as root.
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }
    bool Same(uint32_t a, uint32_t b) { return Find(a) == Find(b); }

private:
    std::vector<uint32_t> parent_;
};

// Counts work and passes it to the caller's tick in lumps.
class Ticker {
public:
    explicit Ticker(const WorkTick &tick) : tick_(tick) {}
    // Returns false only when the tick does, and the caller must then stop. Work below one lump
    // stays pending and is not reported at the end.
    bool Add(int64_t work) {
        if (!tick_) return true;
        pending_ += work;
        if (pending_ < kLump) return true;
        const int64_t lump = pending_;
        pending_ = 0;
        return tick_(lump);
    }

private:
    static constexpr int64_t kLump = int64_t{1} << 16;
    // Held by reference, so the tick must outlive the Ticker.
    const WorkTick &tick_;
    int64_t pending_ = 0;
};

// Boxes are visited by ascending a0, so on the first axis a pair is tested only one way round; the
// second axis has no order and needs both tests.
bool ClusterBySweep(const std::vector<ClusterBox> &boxes, int64_t gap, SmallestRoot &sets, Ticker &ticker) {
    std::vector<uint32_t> order(boxes.size());
    std::iota(order.begin(), order.end(), uint32_t{0});
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return boxes[x].a0 < boxes[y].a0; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ClusterBox &bi = boxes[order[i]];
        std::size_t j = i + 1;
        for (; j < order.size(); ++j) {
            const ClusterBox &bj = boxes[order[j]];
            // Later boxes start no earlier, so none of them can be near bi either. With gap 2 and
            // bi.a1 = 10, a box at a0 = 12 still counts and one at 13 ends the scan.
            if (bj.a0 > bi.a1 + gap) break;
            if (bj.b0 > bi.b1 + gap || bi.b0 > bj.b1 + gap) continue;
            sets.Unite(order[i], order[j]);
        }
        if (!ticker.Add(static_cast<int64_t>(j - i))) return false;
    }
    return true;
}

// The part of a box inside one cell.
struct Part {
    // KeyOf the cell; the extents below are the box clipped to it, both ends included.
    uint64_t cell;
    uint32_t box;
    int a0, a1, b0, b1;
};

// A run of parts sharing one key, with the outer bounds of those parts together.
struct Cell {
    uint64_t key;
    uint32_t begin, end;  // its parts
    int minA0, maxA1, minB0, maxB1;
};

// The column sits in the high half, so ascending keys run column by column. Both numbers must be
// non-negative and fit 32 bits.
uint64_t KeyOf(int64_t ca, int64_t cb) { return static_cast<uint64_t>(ca) << 32 | static_cast<uint64_t>(cb); }

// True when some p and q have q.x - p.x <= gap and q.y - p.y <= gap.
// `q` is sorted here; `prefix` is scratch.
bool AnyPairWithin(const std::vector<std::pair<int64_t, int64_t>> &p, std::vector<std::pair<int64_t, int64_t>> &q,
                   int64_t gap, std::vector<int64_t> &prefix) {
    // With q sorted by x, the candidates for a point of p are a prefix of q, and the smallest y in
    // that prefix decides. With gap 2, p = (5,5) and q = (6,9), (7,6), (9,0), the first two are in
    // reach, their smallest y is 6, and 6 <= 7 gives true.
    std::sort(q.begin(), q.end());
    prefix.resize(q.size());
    for (std::size_t i = 0; i < q.size(); ++i) prefix[i] = i == 0 ? q[i].second : std::min(prefix[i - 1], q[i].second);
    for (const auto &pt : p) {
        // INT64_MAX as second member keeps points whose x is exactly at the gap inside the prefix.
        const auto reach = std::upper_bound(q.begin(), q.end(), std::pair<int64_t, int64_t>{pt.first + gap, INT64_MAX});
        const std::size_t n = static_cast<std::size_t>(reach - q.begin());
        if (n > 0 && prefix[n - 1] <= pt.second + gap) return true;
    }
    return false;
}

bool ClusterByGrid(const std::vector<ClusterBox> &boxes, int64_t gap, SmallestRoot &sets, Ticker &ticker) {
    // Coordinates in one cell differ by at most gap, and those two cells apart by at least gap +
    // 2, so only touching cells need comparing. Coordinates must not be negative, since they are
    // divided into column indices.
    const int64_t size = gap + 1;
    // The parts, placed by column of cells (first axis) with one count per
    // column, then each column sorted along the second axis.
    int64_t columns = 0;
    for (const ClusterBox &b : boxes) columns = std::max(columns, b.a1 / size + 1);
    // Counts go one slot ahead, so the running sum turns slot c into the start of column c and the
    // last slot into the total.
    std::vector<std::size_t> columnStart(static_cast<std::size_t>(columns) + 1, 0);
    for (const ClusterBox &b : boxes)
        for (int64_t ca = b.a0 / size; ca <= b.a1 / size; ++ca)
            columnStart[static_cast<std::size_t>(ca) + 1] += static_cast<std::size_t>(b.b1 / size - b.b0 / size + 1);
    for (std::size_t c = 1; c < columnStart.size(); ++c) columnStart[c] += columnStart[c - 1];
    std::vector<Part> parts(columnStart.back());
    {
        // A moving copy of the starts; columnStart itself is still needed for the column ranges
        // sorted below.
        std::vector<std::size_t> next(columnStart.begin(), columnStart.end() - 1);
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            const ClusterBox &b = boxes[i];
            // A box gets a part in each cell it touches. With gap 9, a box spanning 5..23 on the
            // first axis is cut into 5..9, 10..19 and 20..23.
            for (int64_t ca = b.a0 / size; ca <= b.a1 / size; ++ca)
                for (int64_t cb = b.b0 / size; cb <= b.b1 / size; ++cb)
                    parts[next[static_cast<std::size_t>(ca)]++] =
                        Part{KeyOf(ca, cb), i, static_cast<int>(std::max<int64_t>(b.a0, ca * size)),
                             static_cast<int>(std::min<int64_t>(b.a1, ca * size + gap)),
                             static_cast<int>(std::max<int64_t>(b.b0, cb * size)),
                             static_cast<int>(std::min<int64_t>(b.b1, cb * size + gap))};
            if (!ticker.Add(1)) return false;
        }
    }
    for (std::size_t c = 0; c + 1 < columnStart.size(); ++c) {
        const auto first = parts.begin() + static_cast<std::ptrdiff_t>(columnStart[c]);
        const auto last = parts.begin() + static_cast<std::ptrdiff_t>(columnStart[c + 1]);
        // Columns already lie in order, so sorting inside each leaves all parts ascending by key,
        // which the grouping and the binary search below rely on.
        std::sort(first, last, [](const Part &x, const Part &y) { return x.cell < y.cell; });
        // The extra 1 lets empty columns count as work too.
        if (!ticker.Add(static_cast<int64_t>(last - first) * 4 + 1)) return false;
    }
    // Boxes that reach into one cell are close: they become one set.
    std::vector<Cell> cells;
    for (uint32_t i = 0; i < parts.size();) {
        Cell c{parts[i].cell, i, i, parts[i].a0, parts[i].a1, parts[i].b0, parts[i].b1};
        for (; i < parts.size() && parts[i].cell == c.key; ++i) {
            const Part &pt = parts[i];
            // From here on the first part's box can stand for the whole cell in the set tests.
            sets.Unite(parts[c.begin].box, pt.box);
            c.minA0 = std::min(c.minA0, pt.a0);
            c.maxA1 = std::max(c.maxA1, pt.a1);
            c.minB0 = std::min(c.minB0, pt.b0);
            c.maxB1 = std::max(c.maxB1, pt.b1);
        }
        c.end = i;
        cells.push_back(c);
        if (!ticker.Add(c.end - c.begin)) return false;
    }
    auto find = [&](int64_t ca, int64_t cb) -> const Cell * {
        // A negative cb would spill into the column half of the key.
        if (cb < 0) return nullptr;
        const uint64_t key = KeyOf(ca, cb);
        const auto it = std::lower_bound(cells.begin(), cells.end(), key, [](const Cell &c, uint64_t k) { return c.key < k; });
        return it != cells.end() && it->key == key ? &*it : nullptr;
    };
    // Side by side, the other axis is always within the gap: only the
    // nearest parts along the first one count.
    for (const Cell &c : cells) {
        const int64_t ca = static_cast<int64_t>(c.key >> 32), cb = static_cast<int64_t>(c.key & 0xFFFFFFFFu);
        const uint32_t mine = parts[c.begin].box;
        // Looking only towards higher cells meets each neighbouring pair once. With gap 9, maxA1 =
        // 12 and minA0 = 21 join, while 22 would not.
        if (const Cell *n = find(ca + 1, cb); n && !sets.Same(mine, parts[n->begin].box) && n->minA0 - c.maxA1 <= gap)
            sets.Unite(mine, parts[n->begin].box);
        if (const Cell *n = find(ca, cb + 1); n && !sets.Same(mine, parts[n->begin].box) && n->minB0 - c.maxB1 <= gap)
            sets.Unite(mine, parts[n->begin].box);
        if (!ticker.Add(4)) return false;
    }
    // Corner to corner: some part of one must come within the gap of some
    // part of the other on both axes at once.
    std::vector<std::pair<int64_t, int64_t>> p, q;
    std::vector<int64_t> prefix;
    for (const Cell &c : cells) {
        const int64_t ca = static_cast<int64_t>(c.key >> 32), cb = static_cast<int64_t>(c.key & 0xFFFFFFFFu);
        const uint32_t mine = parts[c.begin].box;
        for (const int db : {+1, -1}) {
            const Cell *n = find(ca + 1, cb + db);
            // Pairs already in one set skip the costlier search over parts.
            if (!n || sets.Same(mine, parts[n->begin].box)) continue;
            p.clear();
            q.clear();
            // Below (db = +1): q.b0 - p.b1 <= gap; above: p.b0 - q.b1 <= gap.
            for (uint32_t k = c.begin; k < c.end; ++k) p.emplace_back(parts[k].a1, db > 0 ? parts[k].b1 : -int64_t{parts[k].b0});
            // Negating the second axis turns "above" into the same test as "below": with p.b0 = 20
            // and q.b1 = 12, -12 - (-20) = 8 is the distance. Cell bounds would not do here, as
            // their extremes may come from different parts.
            for (uint32_t k = n->begin; k < n->end; ++k) q.emplace_back(parts[k].a0, db > 0 ? parts[k].b0 : -int64_t{parts[k].b1});
            if (AnyPairWithin(p, q, gap, prefix)) sets.Unite(mine, parts[n->begin].box);
            if (!ticker.Add(static_cast<int64_t>(p.size() + q.size()) * 4)) return false;
        }
        if (!ticker.Add(4)) return false;
    }
    return true;
}

}  // namespace

// Gives each box the smallest index in its cluster, so the numbers may have holes. A negative gap
// counts as 0. When the tick stops the work, the result is false and `cluster` is left as it was.
bool ClusterBoxes(const std::vector<ClusterBox> &boxes, int gap, bool grid, std::vector<uint32_t> &cluster,
                  const WorkTick &tick) {
    SmallestRoot sets(boxes.size());
    Ticker ticker(tick);
    const int64_t g = std::max(gap, 0);
    if (!(grid ? ClusterByGrid(boxes, g, sets, ticker) : ClusterBySweep(boxes, g, sets, ticker))) return false;
    cluster.resize(boxes.size());
    for (uint32_t i = 0; i < boxes.size(); ++i) cluster[i] = sets.Find(i);
    return true;
}

}  // namespace ks
