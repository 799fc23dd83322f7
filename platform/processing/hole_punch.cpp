// hole_punch.cpp - candidates in the edge bands, the circle test, the
// alignment of the holes of one edge, and the commit.
//
// Coordinates along an edge: for the left and right edges "along" is y and
// "depth" (distance from the edge) is x measured from that edge; for the top
// and bottom edges along is x and depth is y from that edge.
#include "hole_punch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <tuple>

#include "box_clusters.h"
#include "closing_labels.h"
#include "components.h"
#include "kept_buffers.h"
#include "labelled_rows.h"
#include "runs.h"
#include "sort_ticking.h"
#include "word_bits.h"
#include "work_ticker.h"

namespace ks {

namespace hole_detail {

namespace {

// Black pixels among pixels x0..x1 (inclusive) of a row.
int CountBlack(const uint8_t *row, int x0, int x1) {
    const int b0 = x0 >> 3, b1 = x1 >> 3;
    int n = 0;
    for (int i = b0; i <= b1; ++i) {
        unsigned m = 0xFFu;
        if (i == b0) m &= 0xFFu >> (x0 & 7);
        if (i == b1) m &= 0xFFu << (7 - (x1 & 7));
        n += WordBits<uint32_t>::PopCount(static_cast<uint32_t>(row[i] & m));
    }
    return n;
}

// The x within [lo, hi] for which `in` holds, given that they form one
// stretch there holding `seed` (lo <= seed <= hi, in(seed) true), with `in`
// failing everywhere past the first failure on either side; `guess0`,
// `guess1` are near the ends and only save steps.
template <class In>
void Stretch(const In &in, int seed, int guess0, int guess1, int lo, int hi, int &x0, int &x1) {
    int l = std::clamp(std::min(guess0, seed), lo, hi);
    if (in(l)) {
        while (l > lo && in(l - 1)) --l;
    } else {
        while (!in(l)) ++l;
    }
    int r = std::clamp(std::max(guess1, seed), lo, hi);
    if (in(r)) {
        while (r < hi && in(r + 1)) ++r;
    } else {
        while (!in(r)) --r;
    }
    x0 = l;
    x1 = r;
}

// `v` rounded down (or up) to an int within [lo, hi]; values beyond them,
// however far, and not-a-number give the nearer end.
int FloorWithin(double v, int lo, int hi) {
    const double f = std::floor(v);
    if (!(f > lo)) return lo;
    return f < hi ? static_cast<int>(f) : hi;
}
int CeilWithin(double v, int lo, int hi) {
    const double c = std::ceil(v);
    if (!(c > lo)) return lo;
    return c < hi ? static_cast<int>(c) : hi;
}

}  // namespace

double RingBlackShare(const BitView &page, double cx, double cy, double r, double from, double to, bool spans) {
    int64_t black = 0, total = 0;
    const double ro = to * r, ri2 = from * r * from * r;
    // Rows and columns of the circle's box that lie on the page (one pixel
    // beyond each side stands for everything farther out).
    const int y0 = FloorWithin(cy - ro, -1, page.height), y1 = CeilWithin(cy + ro, -1, page.height);
    const int x0 = FloorWithin(cx - ro, -1, page.width), x1 = CeilWithin(cx + ro, -1, page.width);
    if (!spans) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (x < 0 || y < 0 || x >= page.width || y >= page.height) continue;
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d2 = dx * dx + dy * dy;
                if (d2 > ro * ro || d2 < ri2) continue;
                ++total;
                black += page.Get(x, y) ? 1 : 0;
            }
        return total ? static_cast<double>(black) / static_cast<double>(total) : -1.0;
    }
    // Row by row, the pixels counted are a stretch (distance at most ro)
    // less a stretch inside it (distance below the inner radius): the
    // rounded squared distance falls, then rises along a row, so each test
    // holds on one stretch around the pixel nearest the centre, whose ends
    // are found from estimates with the very test of the reference. Only
    // the page's columns are searched: the pixel nearest the centre among
    // them is the seed, and when neither test holds there, it holds
    // nowhere on the row.
    const double ro2 = ro * ro;
    const int xa = std::max(x0, 0), xb = std::min(x1, page.width - 1);
    const int nearest = FloorWithin(cx - 0.5, xa - 2, xb + 2);
    for (int y = std::max(y0, 0); y <= std::min(y1, page.height - 1) && xa <= xb; ++y) {
        const double dy = y + 0.5 - cy, dy2 = dy * dy;
        auto d2 = [&](int x) {
            const double dx = x + 0.5 - cx;
            return dx * dx + dy2;
        };
        // The smallest distance is at one of these (an off-by-one in
        // `nearest` from rounding is covered).
        int seed = nearest - 1;
        for (int x = nearest; x <= nearest + 2; ++x)
            if (d2(x) < d2(seed)) seed = x;
        seed = std::clamp(seed, xa, xb);
        auto outer = [&](int x) { return !(d2(x) > ro2); };
        if (!outer(seed)) continue;
        const double half = std::sqrt(std::max(0.0, ro2 - dy2));
        int o0, o1;
        Stretch(outer, seed, FloorWithin(cx - 0.5 - half, xa, xb), CeilWithin(cx - 0.5 + half, xa, xb), xa, xb, o0, o1);
        const uint8_t *row = page.Row(y);
        total += o1 - o0 + 1;
        black += CountBlack(row, o0, o1);
        auto inner = [&](int x) { return d2(x) < ri2; };
        if (!inner(seed)) continue;
        const double ih = std::sqrt(std::max(0.0, ri2 - dy2));
        int i0, i1;
        Stretch(inner, seed, FloorWithin(cx - 0.5 - ih, o0, o1), CeilWithin(cx - 0.5 + ih, o0, o1), o0, o1, i0, i1);
        total -= i1 - i0 + 1;
        black -= CountBlack(row, i0, i1);
    }
    return total ? static_cast<double>(black) / static_cast<double>(total) : -1.0;
}

int SectorOf(double dx, double dy, bool fast) {
    constexpr double kPiHere = 3.14159265358979323846;
    auto reference = [&] {
        const double ang = std::atan2(dy, dx);
        // ang + pi >= 0, so truncation is the floor.
        return std::clamp(static_cast<int>((ang + kPiHere) / (2 * kPiHere) * kSectorCount), 0, kSectorCount - 1);
    };
    if (!fast) return reference();
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    const double hi = std::max(ax, ay), lo = std::min(ax, ay);
    if (!(hi > 0 && hi < 1e300)) return reference();  // zero, huge or not a number
    // atan(lo / hi) in [0, pi/4]: above tan 15 degrees, shifted down by 30
    // degrees; then the series z - z^3/3 + ... - z^15/15, whose remainder
    // is below 2e-11 for |z| <= tan 15 degrees.
    constexpr double kTan15 = 0.26794919243112270, kSqrt3 = 1.7320508075688772;
    double z = lo / hi, base = 0;
    if (z > kTan15) {
        z = (z * kSqrt3 - 1) / (z + kSqrt3);
        base = kPiHere / 6;
    }
    const double z2 = z * z;
    const double series =
        1 - z2 * (1.0 / 3 - z2 * (1.0 / 5 - z2 * (1.0 / 7 - z2 * (1.0 / 9 - z2 * (1.0 / 11 - z2 * (1.0 / 13 - z2 / 15))))));
    double ang = base + z * series;
    if (ay > ax) ang = kPiHere / 2 - ang;
    if (dx < 0) ang = kPiHere - ang;
    if (dy < 0) ang = -ang;
    // Off from the reference by far less than 1e-9 sectors: only a value
    // this close to a sector's edge needs the exact angle.
    const double u = (ang + kPiHere) / (2 * kPiHere) * kSectorCount;
    constexpr double kMargin = 1e-6;
    if (!(u - kMargin >= 0 && u + kMargin < kSectorCount)) return reference();
    const int sector = static_cast<int>(u - kMargin);
    return sector == static_cast<int>(u + kMargin) ? sector : reference();
}

}  // namespace hole_detail

namespace {

struct HoleRule {
    int minW, minH, maxW, maxH;
    int minCount, maxCount;
    bool edges[5];  // indexed by HoleLocation
    int band;       // depth of the band searched along an edge
    int pieceMax;   // the largest piece (either side) that may be part of a hole
    int clusterGap; // pieces this close form one cluster
    int labelDepth; // depth of the bands labelled
    int alignTolerance;
};

// Thresholds of the circle test (fractions of the fitted radius or of the
// circle); chosen on real scans (docs/effects/holes.md).
constexpr double kMaxFitError = 0.16;      // RMS outline distance / radius
constexpr int kMinCoverDegrees = 150;      // outline (or page edge) around the circle
constexpr double kSolidInside = 0.60;      // middle this black or more: solid hole
constexpr double kRingInside = 0.20;       // middle this black or less: ring
constexpr double kMaxSurround = 0.015;     // holes sit in clear margin: surround this white
constexpr double kInnerRadius = 0.5;       // "middle" = this fraction of the radius
constexpr double kSurroundFrom = 1.25;     // "surround" = the ring between these radii
constexpr double kSurroundTo = 1.75;
constexpr double kClusterGapOfMax = 0.125;  // pieces this close form one cluster
constexpr double kPi = 3.14159265358979323846;
constexpr double kKeepOfRadius = 0.85;     // refits keep outline points this far out

bool ValidParams(const HolePunchParams &p) {
    const int least = kHolePunchLimits.size.lower;  // sizes may be in thousandths
    const bool sizes = p.minWidth >= least && p.minHeight >= least && p.maxWidth >= least &&
                       p.maxHeight >= least && p.minWidth <= p.maxWidth && p.minHeight <= p.maxHeight;
    const bool counts = p.minCount >= kHolePunchLimits.count.lower && p.maxCount <= kHolePunchLimits.count.upper &&
                        p.minCount <= p.maxCount;
    const bool location = p.location >= 1 && p.location <= 4;
    return sizes && counts && location;
}

// The rule for a page of `width` x `height`. Every size derived from the
// parameters (the band, the largest piece, the gap of a cluster) is worked
// out in 64 bits and kept within the page's larger side, which is all it is
// ever compared with: a size near INT_MAX or a huge resolution behaves as
// one as large as the page.
HoleRule Resolve(const HolePunchParams &p, int dpi, int width, int height) {
    HoleRule r{};
    if (p.flags & kHoleCustomSize) {
        const bool t = (p.flags & kUnitThousandths) != 0;
        r.minW = t ? ThousandthsToPixels(p.minWidth, dpi) : p.minWidth;
        r.minH = t ? ThousandthsToPixels(p.minHeight, dpi) : p.minHeight;
        r.maxW = t ? ThousandthsToPixels(p.maxWidth, dpi) : p.maxWidth;
        r.maxH = t ? ThousandthsToPixels(p.maxHeight, dpi) : p.maxHeight;
    } else {
        r.minW = r.minH = ThousandthsToPixels(kDefaultHoleMinThousandths, dpi);
        r.maxW = r.maxH = ThousandthsToPixels(kDefaultHoleMaxThousandths, dpi);
    }
    if (p.flags & kHoleCustomCount) {
        r.minCount = p.minCount;
        r.maxCount = p.maxCount;
    } else {
        r.minCount = kDefaultHoleMinCount;
        r.maxCount = kDefaultHoleMaxCount;
    }
    for (bool &e : r.edges) e = !(p.flags & kHoleCustomLocation);
    r.edges[0] = false;
    if (p.flags & kHoleCustomLocation) r.edges[p.location] = true;
    const int64_t side = std::max(width, height);
    const int64_t maxDim = std::max(r.maxW, r.maxH);
    r.band = static_cast<int>(std::min(side, std::max<int64_t>(ThousandthsToPixels(kHoleBandThousandths, dpi), 2 * maxDim)));
    r.pieceMax = static_cast<int>(std::min(side, maxDim + maxDim / 8));
    r.clusterGap = static_cast<int>(std::min(side, std::max<int64_t>(2, static_cast<int64_t>(static_cast<double>(maxDim) * kClusterGapOfMax))));
    // Pieces start within the band and are at most pieceMax deep; what lies
    // inside a hole is within 1.15 radii + 1 of a centre in the band.
    r.labelDepth = static_cast<int>(std::min(side, r.band + std::max<int64_t>(r.pieceMax, maxDim) + 3));
    r.alignTolerance = ThousandthsToPixels(30, dpi);
    return r;
}

struct Box {
    int left, top, right, bottom;
};

// Depth (distance from `edge`) and along-edge extent of a box.
struct EdgeFrame {
    HoleLocation edge;
    int width, height;
    int NearDepth(const Box &b) const {
        switch (edge) {
            case HoleLocation::kLeft: return b.left;
            case HoleLocation::kRight: return width - 1 - b.right;
            case HoleLocation::kTop: return b.top;
            case HoleLocation::kBottom: return height - 1 - b.bottom;
        }
        return 0;
    }
    bool Vertical() const { return edge == HoleLocation::kLeft || edge == HoleLocation::kRight; }
    int AlongStart(const Box &b) const { return Vertical() ? b.top : b.left; }
    int AlongEnd(const Box &b) const { return Vertical() ? b.bottom : b.right; }
    int DepthStart(const Box &b) const { return Vertical() ? b.left : b.top; }
    int DepthEnd(const Box &b) const { return Vertical() ? b.right : b.bottom; }
    double Depth(double cx, double cy) const {
        switch (edge) {
            case HoleLocation::kLeft: return cx;
            case HoleLocation::kRight: return width - cx;
            case HoleLocation::kTop: return cy;
            case HoleLocation::kBottom: return height - cy;
        }
        return 0;
    }
    double Along(double cx, double cy) const { return Vertical() ? cy : cx; }
};

struct Candidate {
    std::vector<uint32_t> pieces;  // component numbers
    Box box;
    double cx = 0, cy = 0, r = 0, fitError = 0;
    double depth = 0, along = 0;
};

Box BoxOf(const Component &c) { return Box{c.left, c.top, c.right, c.bottom}; }

// Components of fewer pixels than this are dust, never a piece of a hole.
int64_t DustOf(const HoleRule &rule) {
    const int minDim = std::min(rule.minW, rule.minH);
    return std::max<int64_t>(4, static_cast<int64_t>(minDim / 10) * (minDim / 10));
}

// Algebraic least-squares circle x^2 + y^2 + D x + E y + F = 0 through
// `pts`, solved in coordinates centred on their mean for numeric range.
// Returns false when the points do not determine a circle.
bool FitCircle(const std::vector<std::pair<double, double>> &pts, double &cx, double &cy, double &r) {
    const double n = static_cast<double>(pts.size());
    double ox = 0, oy = 0;
    for (const auto &p : pts) {
        ox += p.first;
        oy += p.second;
    }
    ox /= n;
    oy /= n;
    double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0, sxz = 0, syz = 0, sz = 0;
    for (const auto &p : pts) {
        const double x = p.first - ox, y = p.second - oy, z = x * x + y * y;
        sxx += x * x; sxy += x * y; syy += y * y; sx += x; sy += y;
        sxz += x * z; syz += y * z; sz += z;
    }
    const double m[3][3] = {{sxx, sxy, sx}, {sxy, syy, sy}, {sx, sy, n}};
    const double rhs[3] = {-sxz, -syz, -sz};
    auto det3 = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double det = det3(m);
    if (!(std::fabs(det) > 1e-9)) return false;
    double sol[3];
    for (int c = 0; c < 3; ++c) {
        double mc[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) mc[i][j] = j == c ? rhs[i] : m[i][j];
        sol[c] = det3(mc) / det;
    }
    const double ax = -sol[0] / 2, ay = -sol[1] / 2, r2 = ax * ax + ay * ay - sol[2];
    if (!(r2 > 1)) return false;
    cx = ax + ox;
    cy = ay + oy;
    r = std::sqrt(r2);
    return true;
}

// The search's progress (WorkTicker) is a stage of the caller's
// percentages counted in steps, with a report between steps and after
// every WorkTicker::kUnitsPerReport pixels of circle tests, so that a stop
// is seen within a fraction of a second on any page.
constexpr int kSearchStepsPerEdge = 3;

// The crop of a cluster: 1 = the cluster's pixels, 0 = white, with a white
// frame one pixel wide round the box `b`.
//
// White pixels that the frame cannot reach through white 4-neighbours are
// holes of the shape (the white middle of a closed ring, gashes of a solid
// blob): they become part of it, so that only the outer outline remains.
// Span by span (a scanline fill from the frame, which is all white and
// connected); FillEnclosedAndOutlineScalar is the pixel-by-pixel reference.
//
// On the way it counts the pairs of a shape pixel and a white 4-neighbour
// the fill reached (leaving out the frame where the box touches the page's
// edge, which OutlineOf makes black): each such shape pixel is an outline
// point, counted at most four times. When the pairs pass 4 x `limit` the
// outline has more than `limit` points whatever is left to fill, and the
// fill ends with `tooLong` set (a page of noise in one cluster needs no
// fill of its millions of white spans to be given up). Returns false when
// the progress callback said stop.
bool FillEnclosedSpans(std::vector<uint8_t> &crop, const Box &b, const BitView &page, std::size_t limit,
                       WorkTicker &progress, bool &tooLong) {
    constexpr uint8_t kOutside = 2, kShape = 1;
    const int cw = b.right - b.left + 3, ch = b.bottom - b.top + 3;
    uint8_t *px = crop.data();
    const std::size_t stride = static_cast<std::size_t>(cw);
    // The frame's pixels that lie off the page: no outline beside them.
    const int firstX = b.left == 0 ? 1 : 0, lastX = b.right == page.width - 1 ? cw - 2 : cw - 1;
    const int firstY = b.top == 0 ? 1 : 0, lastY = b.bottom == page.height - 1 ? ch - 2 : ch - 1;
    const uint64_t pairLimit = 4 * static_cast<uint64_t>(limit);
    uint64_t pairs = 0;
    tooLong = false;
    std::vector<std::pair<int, int>> seeds{{0, 0}};
    while (!seeds.empty()) {
        const auto [x, y] = seeds.back();
        seeds.pop_back();
        uint8_t *row = px + static_cast<std::size_t>(y) * stride;
        if (row[x] != 0) continue;
        int l = x, r = x;
        while (l > 0 && row[l - 1] == 0) --l;
        while (r + 1 < cw && row[r + 1] == 0) ++r;
        std::fill(row + l, row + r + 1, kOutside);
        // The span and the two rows beside it are read.
        if (!progress.Work(int64_t{3} * (r - l + 1))) return false;
        const bool onPage = y >= firstY && y <= lastY;
        const int pageL = std::max(l, firstX), pageR = std::min(r, lastX);
        if (onPage) {
            pairs += (l > 0 && row[l - 1] == kShape && l >= firstX && l <= lastX) ? 1 : 0;
            pairs += (r + 1 < cw && row[r + 1] == kShape && r >= firstX && r <= lastX) ? 1 : 0;
        }
        // Every white stretch of the rows above and below that touches the
        // span is reached from its first pixel.
        for (const int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= ch) continue;
            const uint8_t *next = px + static_cast<std::size_t>(ny) * stride;
            for (int i = l; i <= r; ++i) {
                if (next[i] == 0 && (i == l || next[i - 1] != 0)) seeds.emplace_back(i, ny);
                if (onPage && next[i] == kShape && i >= pageL && i <= pageR) ++pairs;
            }
        }
        if (pairs > pairLimit) {
            tooLong = true;
            return true;
        }
    }
    for (int y = 0; y < ch; ++y) {
        uint8_t *row = px + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < cw; ++x) row[x] = row[x] == kOutside ? 0 : 1;
        if (!progress.Work(cw)) return false;
    }
    return true;
}

// Outline points of the filled crop: shape pixels with a white 4-neighbour
// on the page (off the page counts as black), in raster order, as pixel
// centres in page coordinates. Stops as soon as there are more than
// `limit` (returns true then, with pts holding limit + 1 points); returns
// false when the progress callback said stop.
bool OutlineOf(std::vector<uint8_t> &crop, const Box &b, const BitView &page, std::size_t limit,
               WorkTicker &progress, std::vector<std::pair<double, double>> &pts) {
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1, cw = w + 2, ch = h + 2;
    const std::size_t stride = static_cast<std::size_t>(cw);
    uint8_t *px = crop.data();
    // The frame lies off the page where the box touches the page's edge:
    // black there, so that the page edge makes no outline.
    if (b.top == 0) std::fill(px, px + stride, uint8_t{1});
    if (b.bottom == page.height - 1) std::fill(px + static_cast<std::size_t>(ch - 1) * stride, px + crop.size(), uint8_t{1});
    for (int y = 0; y < ch; ++y) {
        if (b.left == 0) px[static_cast<std::size_t>(y) * stride] = 1;
        if (b.right == page.width - 1) px[static_cast<std::size_t>(y) * stride + stride - 1] = 1;
    }
    for (int y = 1; y <= h; ++y) {
        const uint8_t *row = px + static_cast<std::size_t>(y) * stride;
        const uint8_t *up = row - stride, *down = row + stride;
        for (int x = 1; x <= w; ++x)
            if (row[x] && !(row[x - 1] && row[x + 1] && up[x] && down[x])) {
                pts.emplace_back(x - 1 + b.left + 0.5, y - 1 + b.top + 0.5);
                if (pts.size() > limit) return true;
            }
        if (!progress.Work(w)) return false;
    }
    return true;
}

// The reference for the two above, pixel by pixel.
void FillEnclosedAndOutlineScalar(std::vector<uint8_t> &crop, const Box &b, const BitView &page,
                                  std::vector<std::pair<double, double>> &pts) {
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1, cw = w + 2, ch = h + 2;
    auto at = [&](int x, int y) -> bool {  // crop coordinates; off-page counts as black
        const int px = x - 1 + b.left, py = y - 1 + b.top;
        if (px < 0 || py < 0 || px >= page.width || py >= page.height) return true;
        return crop[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x)] != 0;
    };
    {
        std::vector<uint8_t> outside(crop.size(), 0);
        std::vector<std::size_t> stack;
        auto push = [&](std::size_t i) {
            if (!crop[i] && !outside[i]) {
                outside[i] = 1;
                stack.push_back(i);
            }
        };
        for (int x = 0; x < cw; ++x) {
            push(static_cast<std::size_t>(x));
            push(static_cast<std::size_t>(ch - 1) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x));
        }
        for (int y = 0; y < ch; ++y) {
            push(static_cast<std::size_t>(y) * static_cast<std::size_t>(cw));
            push(static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(cw - 1));
        }
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const std::size_t x = i % static_cast<std::size_t>(cw);
            if (x > 0) push(i - 1);
            if (x + 1 < static_cast<std::size_t>(cw)) push(i + 1);
            if (i >= static_cast<std::size_t>(cw)) push(i - static_cast<std::size_t>(cw));
            if (i + static_cast<std::size_t>(cw) < crop.size()) push(i + static_cast<std::size_t>(cw));
        }
        for (std::size_t i = 0; i < crop.size(); ++i) crop[i] = outside[i] ? 0 : 1;
    }
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x)
            if (crop[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x)] &&
                (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)))
                pts.emplace_back(x - 1 + b.left + 0.5, y - 1 + b.top + 0.5);
}

// The outline of a hole: a solid disc of diameter d has about 2 d points,
// a ring broken into pieces twice that (its inner edges count too), for each
// side of its box. A cluster with more than this many per side of its box is
// not a round blob, however large the greatest hole size (1-px stripes near
// an edge make one cluster of the page with an outline point for every
// black pixel), and is given up as soon as its outline gets that long.
constexpr int kMaxOutlinePerBoxSide = 8;

enum class Verdict { kHole, kNoHole, kStopped };

// The components kept from the labelling that may be pieces of a hole, in
// component order (the order of their first runs), with the order numbers
// the labelling gave them.
using Pieces = std::vector<ClosedComponent>;

// What the search labels: the page, or (the fast path, when the bands of
// the edges searched do not cover it) a copy of the page white outside the
// bands, deep enough that every component that could be a piece of a hole,
// or lie inside one, is found whole (its box stays at least a pixel clear
// of the bands' inner side); components that reach that side may be cut
// short and are never used (MayBeCut). The scalar reference path labels the
// whole page; both find the same pieces.
class LabelledPage {
public:
    // `storage` holds the copy (its memory is reused when it has room).
    LabelledPage(const BitView &page, const HoleRule &rule, BitImage &storage) : view_(page) {
        if (!UseWordKernels()) return;
        const int w = page.width, h = page.height, depth = rule.labelDepth;
        const int left = rule.edges[static_cast<unsigned>(HoleLocation::kLeft)] ? std::min(depth, w) : 0;
        const int right = w - (rule.edges[static_cast<unsigned>(HoleLocation::kRight)] ? std::min(depth, w) : 0);
        const int top = rule.edges[static_cast<unsigned>(HoleLocation::kTop)] ? std::min(depth, h) : 0;
        const int bottom = h - (rule.edges[static_cast<unsigned>(HoleLocation::kBottom)] ? std::min(depth, h) : 0);
        if (left >= right || top >= bottom) return;  // the bands cover the page
        storage.Reset(w, h);
        const std::size_t rowBytes = page.RowBytes();
        for (int y = 0; y < h; ++y) {
            std::memcpy(storage.Row(y), page.Row(y), rowBytes);
            if (y >= top && y < bottom) ClearBits(storage.Row(y), left, right);
        }
        storage.ClearPadBits();
        view_ = storage.View();
        cut_ = true;
        cutLeft_ = left - 1;
        cutRight_ = right;
        cutTop_ = top - 1;
        cutBottom_ = bottom;
    }
    const BitView &View() const { return view_; }
    // True when `c` may be only part of a component of the page: it comes
    // within one pixel of the part left out.
    bool MayBeCut(const Component &c) const {
        return cut_ && c.right >= cutLeft_ && c.left <= cutRight_ && c.bottom >= cutTop_ && c.top <= cutBottom_;
    }

private:
    // Clears pixels [x0, x1) of a row.
    static void ClearBits(uint8_t *row, int x0, int x1) {
        for (int x = x0; x < x1 && (x & 7); ++x) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] & ~(0x80u >> (x & 7)));
        const int whole0 = (x0 + 7) & ~7, whole1 = x1 & ~7;
        if (whole0 < whole1) std::memset(row + (whole0 >> 3), 0, static_cast<std::size_t>((whole1 - whole0) >> 3));
        for (int x = std::max(whole1, x0); x < x1; ++x)
            row[x >> 3] = static_cast<uint8_t>(row[x >> 3] & ~(0x80u >> (x & 7)));
    }

    BitView view_;
    bool cut_ = false;
    int cutLeft_ = 0, cutRight_ = 0, cutTop_ = 0, cutBottom_ = 0;
};

// Sets `count` bytes of a crop row to the pixels of a page row from column
// `from` (1 black, 0 white).
void ExpandBits(const uint8_t *row, int from, int count, uint8_t *out) {
    for (int i = 0; i < count; ++i) {
        const int x = from + i;
        out[i] = static_cast<uint8_t>((row[x >> 3] >> (7 - (x & 7))) & 1u);
    }
}

// Copies `count` pixels of a page row from column `from` to a bit row (all
// white) from its column `to`.
void CopyBits(const uint8_t *row, int from, int count, uint8_t *out, int to) {
    for (int i = 0; i < count; ++i) {  // without a branch on the pixel: noise would mispredict it
        const int x = from + i, o = to + i;
        const unsigned bit = (row[x >> 3] >> (7 - (x & 7))) & 1u;
        out[o >> 3] = static_cast<uint8_t>(out[o >> 3] | (bit << (7 - (o & 7))));
    }
}

// Whether two components are the same: a component that is a piece is told
// from every other by its box and pixel count (another with both equal
// would be a piece too, in the same cluster, so it is a piece of the same
// cluster either way).
struct PieceKey {
    int left, top, right, bottom;
    int64_t pixels;
    bool operator<(const PieceKey &o) const {
        return std::tie(left, top, right, bottom, pixels) < std::tie(o.left, o.top, o.right, o.bottom, o.pixels);
    }
    bool operator==(const PieceKey &o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom && pixels == o.pixels;
    }
};
PieceKey KeyOf(const Component &c) { return PieceKey{c.left, c.top, c.right, c.bottom, c.pixels}; }

// Tags, in a labelling of a cluster's box with a frame of one pixel, the
// components that are pieces of the cluster: those wholly inside the box
// (so whole components of the page) whose key is a piece's.
class TagClusterPieces : public ClosedComponentSink {
public:
    // `byKey`: the cluster's pieces (numbers into `comps`) in the order of
    // their keys. With `allPieces` (the cluster holds every piece of its
    // edge that lies inside its box) a component is told to be a piece by
    // the tests of a piece alone, with no search.
    TagClusterPieces(ClosingLabels &labels, const Pieces &comps, const std::vector<uint32_t> &byKey, const Box &box,
                     const HoleRule &rule, const LabelledPage &labelled, const EdgeFrame &frame, bool allPieces)
        : labels_(labels),
          comps_(comps),
          byKey_(byKey),
          box_(box),
          dust_(DustOf(rule)),
          pieceMax_(rule.pieceMax),
          band_(rule.band),
          labelled_(labelled),
          frame_(frame),
          allPieces_(allPieces) {}
    void Closed(const ClosedComponent *closed, uint32_t count, int) override {
        for (uint32_t i = 0; i < count; ++i) {
            // Dust and pieces too large are never a piece: no search.
            if (closed[i].box.pixels < dust_ || closed[i].box.Width() > pieceMax_ || closed[i].box.Height() > pieceMax_)
                continue;
            Component c = closed[i].box;  // to page coordinates
            c.left += box_.left - 1;
            c.right += box_.left - 1;
            c.top += box_.top - 1;
            c.bottom += box_.top - 1;
            if (c.left < box_.left || c.right > box_.right || c.top < box_.top || c.bottom > box_.bottom) continue;
            if (allPieces_) {  // every piece of the edge inside the box is the cluster's
                if (!labelled_.MayBeCut(c) && frame_.NearDepth(BoxOf(c)) <= band_) labels_.SetTag(closed[i].order, 1);
                continue;
            }
            const PieceKey key = KeyOf(c);
            const auto at = std::lower_bound(byKey_.begin(), byKey_.end(), key,
                                             [&](uint32_t k, const PieceKey &v) { return KeyOf(comps_[k].box) < v; });
            if (at != byKey_.end() && KeyOf(comps_[*at].box) == key) labels_.SetTag(closed[i].order, 1);
        }
    }

private:
    ClosingLabels &labels_;
    const Pieces &comps_;
    const std::vector<uint32_t> &byKey_;
    Box box_;
    int64_t dust_;
    int pieceMax_, band_;
    const LabelledPage &labelled_;
    EdgeFrame frame_;
    bool allPieces_;
};

// The cluster's own pixels in a byte-per-pixel crop of its box with a white
// frame one pixel wide. When the box holds no other black pixels they are
// the box's; otherwise the box with its frame is labelled and the runs of
// the components that are the cluster's pieces are taken (`local` is kept
// between calls for its buffers). False when the progress callback said
// stop.
bool FillCrop(const BitView &page, const Pieces &comps, const LabelledPage &labelled, const HoleRule &rule,
              const EdgeFrame &frame, const Candidate &cand, ClosingLabels &local, WorkTicker &progress,
              std::vector<uint8_t> &crop) {
    const Box &b = cand.box;
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1, cw = w + 2, ch = h + 2;
    const std::size_t stride = static_cast<std::size_t>(cw);
    // Taken at once but zeroed a row at a time, with ticks: a crop of the
    // whole page is 70 MB on A3.
    crop.clear();
    crop.reserve(stride * static_cast<std::size_t>(ch));
    for (int y = 0; y < ch; ++y) {
        crop.resize(crop.size() + stride, 0);
        if (!progress.Work(cw)) return false;
    }
    int64_t members = 0, black = 0;
    for (uint32_t k : cand.pieces) members += comps[k].box.pixels;
    for (int y = b.top; y <= b.bottom; ++y) black += hole_detail::CountBlack(page.Row(y), b.left, b.right);
    if (!progress.Work(int64_t{h} * (w / 8 + 1))) return false;
    if (black == members) {
        for (int y = b.top; y <= b.bottom; ++y) {
            ExpandBits(page.Row(y), b.left, w, crop.data() + static_cast<std::size_t>(y - b.top + 1) * stride + 1);
            if (!progress.Work(cw)) return false;
        }
        return true;
    }
    // The box with its frame (what lies off the page stays white).
    BitImage area(cw, ch);
    const int x0 = std::max(0, b.left - 1), x1 = std::min(page.width - 1, b.right + 1);
    for (int y = std::max(0, b.top - 1); y <= std::min(page.height - 1, b.bottom + 1); ++y) {
        CopyBits(page.Row(y), x0, x1 - x0 + 1, area.Row(y - (b.top - 1)), x0 - (b.left - 1));
        if (!progress.Work(cw)) return false;
    }
    // A cluster of many pieces (a page of noise in one) is told its pieces
    // by their tests when it holds every piece of the edge inside its box;
    // the others by a search among their keys.
    constexpr std::size_t kManyPieces = 4096;
    bool allPieces = false;
    if (cand.pieces.size() >= kManyPieces) {
        std::size_t inside = 0;
        for (const ClosedComponent &p : comps)
            inside += p.box.left >= b.left && p.box.right <= b.right && p.box.top >= b.top &&
                      p.box.bottom <= b.bottom && frame.NearDepth(BoxOf(p.box)) <= rule.band;
        allPieces = inside == cand.pieces.size();
        if (!progress.Work(static_cast<int64_t>(comps.size()))) return false;
    }
    // A sorted item costs about as much as 16 pixels of a circle test.
    constexpr int64_t kPixelsPerSorted = 16;
    std::vector<uint32_t> byKey;
    if (!allPieces) byKey = cand.pieces;
    auto byKeyThenNumber = [&](uint32_t x, uint32_t y) {
        const PieceKey a = KeyOf(comps[x].box), c = KeyOf(comps[y].box);
        return a < c || (a == c && x < y);
    };
    if (!SortTicking(byKey, byKeyThenNumber,
                     [&](std::size_t n) { return progress.Work(static_cast<int64_t>(n) * kPixelsPerSorted); }))
        return false;
    TagClusterPieces sink(local, comps, byKey, b, rule, labelled, frame, allPieces);
    if (!local.Label(area.View(), Connectivity::kEight, sink, true, progress.Raw(), progress.Percent(),
                     progress.Percent()) ||
        !local.ResolveTags(progress.Raw(), progress.Percent()))
        return false;
    LabelledRowWalk walk(local, area.View());
    while (walk.Next()) {
        uint8_t *line = crop.data() + static_cast<std::size_t>(walk.Row()) * stride;
        const RowRun *runs = walk.Runs();
        for (uint32_t r = 0; r < walk.Count(); ++r)
            if (walk.Components()[r] == 1) std::fill(line + runs[r].x0, line + runs[r].x1 + 1, uint8_t{1});
        if (!progress.Work(cw)) return false;
    }
    return true;
}

// Fits a circle to the outline of the cluster and applies the circle test.
// Fills the circle of `cand` and returns kHole when the cluster is a hole.
Verdict CircleTest(const BitView &page, const Pieces &comps, const LabelledPage &labelled, ClosingLabels &local,
                   const HoleRule &rule, const EdgeFrame &frame, WorkTicker &progress, Candidate &cand) {
    const Box &b = cand.box;
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
    std::vector<uint8_t> crop;
    if (!FillCrop(page, comps, labelled, rule, frame, cand, local, progress, crop)) return Verdict::kStopped;
    std::vector<std::pair<double, double>> pts;
    const std::size_t outlineLimit = static_cast<std::size_t>(kMaxOutlinePerBoxSide) * static_cast<std::size_t>(w + h);
    if (UseWordKernels()) {
        bool tooLong = false;
        if (!FillEnclosedSpans(crop, b, page, outlineLimit, progress, tooLong)) return Verdict::kStopped;
        if (tooLong) return Verdict::kNoHole;
        if (!OutlineOf(crop, b, page, outlineLimit, progress, pts)) return Verdict::kStopped;
    } else {
        FillEnclosedAndOutlineScalar(crop, b, page, pts);
    }
    if (pts.size() < 12 || pts.size() > outlineLimit) return Verdict::kNoHole;
    // The rim of a hole is its outer outline. Fit to all outline points,
    // then repeatedly to the envelope: the farthest outline point in each
    // 5-degree sector around the last centre, leaving out envelope points
    // well inside the circle (the bottom of a gash, the inner edge of a
    // crescent).
    constexpr int kSectors = hole_detail::kSectorCount;
    const bool fastSectors = UseWordKernels();
    auto sectorOf = [&](double x, double y, double ccx, double ccy) {
        return hole_detail::SectorOf(x - ccx, y - ccy, fastSectors);
    };
    double r = 0;
    if (!FitCircle(pts, cand.cx, cand.cy, r)) return Verdict::kNoHole;
    // Far outside the size range already: no refit can bring it back (the
    // refits move the radius by a fraction, not by a factor of two).
    if (4 * r < std::min(rule.minW, rule.minH) || r > std::max(rule.maxW, rule.maxH)) return Verdict::kNoHole;
    std::vector<std::pair<double, double>> env;
    for (int round = 0; round < 3; ++round) {
        std::pair<double, double> far[kSectors];
        double farD[kSectors];
        for (double &d : farD) d = -1;
        for (const auto &p : pts) {
            const int sct = sectorOf(p.first, p.second, cand.cx, cand.cy);
            const double d = std::hypot(p.first - cand.cx, p.second - cand.cy);
            if (d > farD[sct]) {
                farD[sct] = d;
                far[sct] = p;
            }
        }
        env.clear();
        for (int sct = 0; sct < kSectors; ++sct)
            if (farD[sct] >= kKeepOfRadius * r) env.push_back(far[sct]);
        if (env.size() < 8) return Verdict::kNoHole;
        if (!FitCircle(env, cand.cx, cand.cy, r)) return Verdict::kNoHole;
    }
    cand.r = r;
    double err = 0;
    for (const auto &p : env) {
        const double d = std::hypot(p.first - cand.cx, p.second - cand.cy) - r;
        err += d * d;
    }
    cand.fitError = std::sqrt(err / static_cast<double>(env.size())) / r;
    if (cand.fitError > kMaxFitError) return Verdict::kNoHole;

    // Size: the larger of the cluster's box and the circle.
    const double holeW = std::max<double>(w, 2 * r), holeH = std::max<double>(h, 2 * r);
    if (holeW < rule.minW || holeW > rule.maxW || holeH < rule.minH || holeH > rule.maxH) return Verdict::kNoHole;

    // Coverage: sectors holding envelope points, or lying off the page.
    bool covered[kSectors] = {};
    for (const auto &p : env) covered[sectorOf(p.first, p.second, cand.cx, cand.cy)] = true;
    for (int sct = 0; sct < kSectors; ++sct) {
        const double ang = (sct + 0.5) * 2 * kPi / kSectors - kPi;
        const double px = cand.cx + r * std::cos(ang), py = cand.cy + r * std::sin(ang);
        if (px < 0 || py < 0 || px >= page.width || py >= page.height) covered[sct] = true;
    }
    int longestGap = 0, gap = 0;
    for (int s = 0; s < 2 * kSectors; ++s) {
        gap = covered[s % kSectors] ? 0 : gap + 1;
        longestGap = std::max(longestGap, std::min(gap, kSectors));
    }
    if ((kSectors - longestGap) * 5 < kMinCoverDegrees) return Verdict::kNoHole;

    // The middle (within kInnerRadius of the radius) is mostly black or
    // mostly white, and the surround (a ring from kSurroundFrom to
    // kSurroundTo radii) is clear: fractions of black page pixels. The
    // middle is the cheaper count and decides more often, so it goes first.
    const bool spans = UseWordKernels();
    const double inside = hole_detail::RingBlackShare(page, cand.cx, cand.cy, r, 0, kInnerRadius, spans);
    if (inside < 0 || (inside < kSolidInside && inside > kRingInside)) return Verdict::kNoHole;
    return hole_detail::RingBlackShare(page, cand.cx, cand.cy, r, kSurroundFrom, kSurroundTo, spans) <= kMaxSurround
               ? Verdict::kHole
               : Verdict::kNoHole;
}

// Clusters of pieces near one edge that pass the circle test.

// The clusters of the last edge searched that passed the circle test, with
// the pieces (in number order) they came from. Clusters and circle tests
// depend on the pieces only, not on the edge: an edge whose band holds the
// very same pieces (a greatest size as large as the page makes every band
// the whole page) has the same clusters, and their tests are not run again.
struct SearchMemo {
    bool valid = false;
    std::vector<uint32_t> pieces;
    std::vector<Candidate> passed;
};

// The candidates of `passed` that lie in the band of the edge of `frame`,
// with their place along it, into `out`, in the order the search of that
// edge gives its clusters: by their first piece along the edge (where it
// starts, ties by number).
void PlaceOnEdge(const std::vector<Candidate> &passed, const Pieces &comps, const HoleRule &rule,
                 const EdgeFrame &frame, std::vector<Candidate> &out) {
    std::vector<std::pair<std::pair<int, uint32_t>, std::size_t>> order;
    for (std::size_t i = 0; i < passed.size(); ++i) {
        std::pair<int, uint32_t> first{INT_MAX, UINT32_MAX};
        for (uint32_t k : passed[i].pieces) first = std::min(first, {frame.AlongStart(BoxOf(comps[k].box)), k});
        order.emplace_back(first, i);
    }
    std::sort(order.begin(), order.end());
    for (const auto &entry : order) {
        Candidate cl = passed[entry.second];
        cl.depth = frame.Depth(cl.cx, cl.cy);
        cl.along = frame.Along(cl.cx, cl.cy);
        if (cl.depth < -0.6 * cl.r || cl.depth > rule.band) continue;
        out.push_back(std::move(cl));
    }
}

// Returns false when the progress callback said stop.
bool CandidatesOf(const BitView &page, const Pieces &comps, const LabelledPage &labelled, ClosingLabels &local,
                  const HoleRule &rule, const EdgeFrame &frame, WorkTicker &progress, SearchMemo &memo,
                  std::vector<Candidate> &out) {
    const int minDim = std::min(rule.minW, rule.minH);
    const int pieceMax = rule.pieceMax;
    const int64_t dust = DustOf(rule);
    std::vector<uint32_t> pieces;
    for (uint32_t i = 0; i < static_cast<uint32_t>(comps.size()); ++i) {
        const Component &c = comps[i].box;
        if (c.Width() > pieceMax || c.Height() > pieceMax || c.pixels < dust) continue;
        if (frame.NearDepth(BoxOf(c)) > rule.band) continue;
        pieces.push_back(i);
    }
    if (!progress.Work(static_cast<int64_t>(comps.size()))) return false;
    out.clear();
    if (memo.valid && memo.pieces == pieces) {
        PlaceOnEdge(memo.passed, comps, rule, frame, out);
        for (int step = 0; step < kSearchStepsPerEdge; ++step)
            if (!progress.Step()) return false;
        return true;
    }
    memo.valid = false;
    memo.pieces = pieces;
    memo.passed.clear();
    // Along the edge, by where they start, ties by number: counted into
    // one slot per position along the edge (pieces come in number order).
    {
        const int length = frame.Vertical() ? page.height : page.width;
        std::vector<uint32_t> start(static_cast<std::size_t>(length) + 1, 0);
        for (uint32_t k : pieces) ++start[static_cast<std::size_t>(frame.AlongStart(BoxOf(comps[k].box))) + 1];
        for (std::size_t a = 1; a < start.size(); ++a) start[a] += start[a - 1];
        std::vector<uint32_t> sorted(pieces.size());
        for (uint32_t k : pieces) sorted[start[static_cast<std::size_t>(frame.AlongStart(BoxOf(comps[k].box)))]++] = k;
        pieces.swap(sorted);
    }
    if (!progress.Step()) return false;
    // Pieces whose boxes come within the gap of each other form one
    // cluster (on the grid; the scalar reference compares pairs).
    std::vector<ClusterBox> boxes(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Box bx = BoxOf(comps[pieces[i]].box);
        boxes[i] = ClusterBox{frame.AlongStart(bx), frame.AlongEnd(bx), frame.DepthStart(bx), frame.DepthEnd(bx)};
    }
    std::vector<uint32_t> rootOf;
    // A part of the grid costs about as much as 16 pixels of a circle test.
    constexpr int64_t kPixelsPerClusterWork = 16;
    if (!ClusterBoxes(boxes, rule.clusterGap, UseWordKernels(), rootOf,
                      [&](int64_t work) { return progress.Work(work * kPixelsPerClusterWork); }))
        return false;
    if (!progress.Step()) return false;
    auto find = [&](std::size_t i) { return static_cast<std::size_t>(rootOf[i]); };
    std::vector<Candidate> clusters;
    std::vector<std::size_t> clusterOf(pieces.size(), SIZE_MAX);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t root = find(i);
        if (clusterOf[root] == SIZE_MAX) {
            clusterOf[root] = clusters.size();
            clusters.emplace_back();
            clusters.back().box = BoxOf(comps[pieces[i]].box);
        }
        Candidate &cl = clusters[clusterOf[root]];
        const Box bx = BoxOf(comps[pieces[i]].box);
        cl.pieces.push_back(pieces[i]);
        cl.box = Box{std::min(cl.box.left, bx.left), std::min(cl.box.top, bx.top), std::max(cl.box.right, bx.right),
                     std::max(cl.box.bottom, bx.bottom)};
    }
    for (Candidate &cl : clusters) {
        const int w = cl.box.right - cl.box.left + 1, h = cl.box.bottom - cl.box.top + 1;
        // The hole is at least as wide and high as the cluster's box.
        if (w > rule.maxW || h > rule.maxH) continue;
        if (int64_t{std::max(w, h)} * 2 < minDim) continue;
        // A test costs about the pixels of the box and of the surround.
        if (!progress.Work(int64_t{w} * h * 4 + static_cast<int64_t>(cl.pieces.size()))) return false;
        const Verdict verdict = CircleTest(page, comps, labelled, local, rule, frame, progress, cl);
        if (verdict == Verdict::kStopped) return false;
        if (verdict == Verdict::kHole) memo.passed.push_back(std::move(cl));
    }
    memo.valid = true;
    PlaceOnEdge(memo.passed, comps, rule, frame, out);
    return progress.Step();
}

// The largest group of candidates lined up along the edge, into `best`;
// false when the progress callback said stop. Once a group is larger than
// the count range allows the edge is left alone whatever else is found, so
// the search ends there.
bool AlignedGroup(const std::vector<Candidate> &cands, const HoleRule &rule, WorkTicker &progress,
                  std::vector<std::size_t> &best) {
    best.clear();
    double bestError = 0;
    for (std::size_t i = 0; i < cands.size() && best.size() <= static_cast<std::size_t>(rule.maxCount); ++i) {
        if (!progress.Work(static_cast<int64_t>(cands.size()))) return false;
        const Candidate &a = cands[i];
        const double tol = std::max<double>(rule.alignTolerance, 2 * a.r / 3);
        std::vector<std::size_t> members;
        for (std::size_t j = 0; j < cands.size(); ++j) {
            const Candidate &c = cands[j];
            const double ratio = c.r / a.r;
            if (std::fabs(c.depth - a.depth) <= tol && ratio >= 0.75 && ratio <= 4.0 / 3.0) members.push_back(j);
        }
        std::sort(members.begin(), members.end(), [&](std::size_t x, std::size_t y) { return cands[x].along < cands[y].along; });
        // Holes do not overlap along the edge: keep the first of overlapping ones.
        std::vector<std::size_t> group;
        for (std::size_t j : members)
            if (group.empty() || cands[j].along - cands[group.back()].along >= cands[j].r + cands[group.back()].r)
                group.push_back(j);
        double error = 0;
        for (std::size_t j : group) error += cands[j].fitError;
        if (group.size() > best.size() || (group.size() == best.size() && error < bestError)) {
            best = group;
            bestError = error;
        }
    }
    return true;
}

// Whether component `p` lies wholly inside hole `h` (a small piece of it:
// dust, a bit of a broken ring): its box within 1.15 radii and a pixel of
// the centre, corners included.
bool InsideHole(const Component &p, const HoleFound &h) {
    const double reach = h.radius * 1.15 + 1;
    if (p.left < h.cx - reach || p.right > h.cx + reach || p.top < h.cy - reach || p.bottom > h.cy + reach)
        return false;
    const double dx = std::max(std::fabs(p.left - h.cx), std::fabs(p.right + 1 - h.cx));
    const double dy = std::max(std::fabs(p.top - h.cy), std::fabs(p.bottom + 1 - h.cy));
    return dx * dx + dy * dy <= reach * reach;
}

// Finds the holes, and for each hole the order numbers of its pieces
// (`pieceOf`: order, hole). The components cleared with a hole are its
// pieces and those inside it that no earlier hole took; here they are
// followed among the pieces only (a later edge offers no cluster with a
// piece taken), the rest and the holes' final boxes are found by
// ClearWithHoles. Returns false when the progress callback said stop.
bool Detect(const BitView &page, const Pieces &comps, const LabelledPage &labelled, const HoleRule &rule,
            ClosingLabels &local, WorkTicker &progress, std::vector<HoleFound> &holes,
            std::vector<std::pair<uint32_t, uint32_t>> &pieceOf) {
    std::vector<uint8_t> clear(comps.size(), 0);
    std::vector<Candidate> cands;
    SearchMemo memo;
    for (unsigned e = 1; e <= 4; ++e) {
        if (!rule.edges[e]) continue;
        const EdgeFrame frame{static_cast<HoleLocation>(e), page.width, page.height};
        if (!CandidatesOf(page, comps, labelled, local, rule, frame, progress, memo, cands)) return false;
        // A cluster taken by an earlier edge (near a corner) is not offered again.
        cands.erase(std::remove_if(cands.begin(), cands.end(),
                                   [&](const Candidate &c) {
                                       return std::any_of(c.pieces.begin(), c.pieces.end(),
                                                          [&](uint32_t k) { return clear[k] != 0; });
                                   }),
                    cands.end());
        std::vector<std::size_t> group;
        if (!AlignedGroup(cands, rule, progress, group)) return false;
        const int count = static_cast<int>(group.size());
        if (count < rule.minCount || count > rule.maxCount) continue;
        for (std::size_t gi : group) {
            const Candidate &c = cands[gi];
            const HoleFound hf{frame.edge, c.cx, c.cy, c.r, c.box.left, c.box.top, c.box.right, c.box.bottom};
            for (uint32_t k : c.pieces) {
                clear[k] = 1;
                pieceOf.emplace_back(comps[k].order, static_cast<uint32_t>(holes.size()));
            }
            for (uint32_t k = 0; k < static_cast<uint32_t>(comps.size()); ++k)
                if (!clear[k] && InsideHole(comps[k].box, hf)) clear[k] = 1;
            holes.push_back(hf);
            if (!progress.Work(static_cast<int64_t>(comps.size()))) return false;
        }
    }
    std::sort(pieceOf.begin(), pieceOf.end());
    return true;
}

// ---- Labelling -------------------------------------------------------------------

// Keeps, as they close, the components that may be a piece of a hole near
// some edge searched: not cut, no side beyond the largest piece, no fewer
// pixels than dust, and starting within the band of that edge.
class KeepPieces : public ClosedComponentSink {
public:
    KeepPieces(const LabelledPage &labelled, const HoleRule &rule, Pieces &kept)
        : labelled_(labelled), rule_(rule), kept_(kept) {}
    void Closed(const ClosedComponent *closed, uint32_t count, int) override {
        const int w = labelled_.View().width, h = labelled_.View().height;
        for (uint32_t i = 0; i < count; ++i) {
            const Component &c = closed[i].box;
            if (c.Width() > rule_.pieceMax || c.Height() > rule_.pieceMax || c.pixels < DustOf(rule_)) continue;
            if (labelled_.MayBeCut(c)) continue;
            bool near = false;
            for (unsigned e = 1; e <= 4 && !near; ++e)
                near =
                    rule_.edges[e] && EdgeFrame{static_cast<HoleLocation>(e), w, h}.NearDepth(BoxOf(c)) <= rule_.band;
            if (near) kept_.push_back(closed[i]);
        }
    }

private:
    const LabelledPage &labelled_;
    const HoleRule &rule_;
    Pieces &kept_;
};

// The pieces of the labelled page, in component order; false when the
// progress callback said stop.
bool FindPieces(const LabelledPage &labelled, const HoleRule &rule, const Progress &progress, int fromPercent,
                int toPercent, ClosingLabels &labels, Pieces &pieces) {
    KeepPieces sink(labelled, rule, pieces);
    if (!labels.Label(labelled.View(), Connectivity::kEight, sink, false, progress, fromPercent, toPercent))
        return false;
    return SortTicking(
        pieces, [](const ClosedComponent &a, const ClosedComponent &b) { return a.order < b.order; },
        [&](std::size_t) { return progress.Report(toPercent); });
}

// In a second labelling of the same page, decides for each component
// whether it goes with a hole, as Detect's order of holes gives it: the
// first hole (in the order they were found) that has it as a piece or
// wholly inside it takes it, its pieces before what lies inside it; a
// component inside a hole grows that hole's box. Tags the components that
// go with 1 when `labels` keeps tags.
class ClearWithHoles : public ClosedComponentSink {
public:
    ClearWithHoles(const LabelledPage &labelled, const std::vector<std::pair<uint32_t, uint32_t>> &pieceOf,
                   std::vector<HoleFound> &holes, ClosingLabels *labels)
        : labelled_(labelled), pieceOf_(pieceOf), holes_(holes), labels_(labels) {}
    void Closed(const ClosedComponent *closed, uint32_t count, int) override {
        for (uint32_t i = 0; i < count; ++i) {
            const Component &c = closed[i].box;
            const auto piece = std::lower_bound(pieceOf_.begin(), pieceOf_.end(), std::make_pair(closed[i].order, 0u));
            const std::size_t pieceHole =
                piece != pieceOf_.end() && piece->first == closed[i].order ? piece->second : holes_.size();
            std::size_t inside = 0;
            if (!labelled_.MayBeCut(c))
                while (inside < pieceHole && !InsideHole(c, holes_[inside])) ++inside;
            else
                inside = pieceHole;
            if (inside < pieceHole) {
                HoleFound &hf = holes_[inside];
                hf.left = std::min(hf.left, c.left);
                hf.top = std::min(hf.top, c.top);
                hf.right = std::max(hf.right, c.right);
                hf.bottom = std::max(hf.bottom, c.bottom);
            } else if (pieceHole == holes_.size()) {
                continue;
            }
            if (labels_) labels_->SetTag(closed[i].order, 1);
        }
    }

private:
    const LabelledPage &labelled_;
    const std::vector<std::pair<uint32_t, uint32_t>> &pieceOf_;
    std::vector<HoleFound> &holes_;
    ClosingLabels *labels_;
};

// The buffers of a search, kept from one call to the next as the
// labelling's are (working_buffers.h): a preview searches the same page
// again and again, and fresh memory for the banded copy and the labellings
// costs more than the labelling of an ordinary page's bands
// (kept_buffers.h).
struct HoleBuffers {
    BitImage banded;
    ClosingLabels labels;  // the pieces, then the components that go with the holes
    ClosingLabels local;   // the crops of clusters whose boxes hold other pixels too
};
int SearchSteps(const HoleRule &rule) {
    int edges = 0;
    for (unsigned e = 1; e <= 4; ++e) edges += rule.edges[e] ? 1 : 0;
    return edges * kSearchStepsPerEdge;
}

}  // namespace

void ReleaseHoleBuffers() { KeptBuffers<HoleBuffers>::Release(); }
bool HoleBuffersHeld() { return KeptBuffers<HoleBuffers>::Held(); }

int FindHolePunches(const PageRecord &page, const HolePunchParams &params, std::vector<HoleFound> &out) {
    out.clear();
    const int check = CheckPage(page);
    if (check != kDone) return check;
    if (!ValidParams(params)) return kBadParams;
    try {
        const HoleRule rule = Resolve(params, page.xResolution, page.width, page.height);
        const KeptBuffers<HoleBuffers> lease;
        HoleBuffers &buffers = *lease;
        const LabelledPage labelled(page.View(), rule, buffers.banded);
        Pieces pieces;
        const Progress none;
        FindPieces(labelled, rule, none, 0, 0, buffers.labels, pieces);
        WorkTicker search(none);
        search.Stage(0, 0, 1);
        std::vector<std::pair<uint32_t, uint32_t>> pieceOf;
        Detect(page.View(), pieces, labelled, rule, buffers.local, search, out, pieceOf);
        if (!out.empty()) {
            ClearWithHoles sink(labelled, pieceOf, out, nullptr);
            buffers.labels.Label(labelled.View(), Connectivity::kEight, sink, false);
        }
        return kDone;
    } catch (const std::bad_alloc &) {
        out.clear();
        return kOutOfMemory;
    }
}

int HolePunchRemove(const PageRecord &page, const HolePunchParams &params, const EffectContext &ctx) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidParams(params)) return kBadParams;
    try {
        const BitView view = page.View();
        const HoleRule rule = Resolve(params, page.xResolution, page.width, page.height);
        const KeptBuffers<HoleBuffers> lease;
        HoleBuffers &buffers = *lease;
        const LabelledPage labelled(view, rule, buffers.banded);
        Pieces pieces;
        if (!FindPieces(labelled, rule, ctx.progress, 0, 50, buffers.labels, pieces)) return kStopped;
        std::vector<HoleFound> holes;
        std::vector<std::pair<uint32_t, uint32_t>> pieceOf;
        WorkTicker search(ctx.progress);
        search.Stage(50, 90, SearchSteps(rule));
        if (!Detect(view, pieces, labelled, rule, buffers.local, search, holes, pieceOf)) return kStopped;
        std::vector<Run> erase;
        if (!holes.empty()) {
            // The components that go with the holes, labelled again and
            // tagged, and their runs.
            ClosingLabels &labels = buffers.labels;
            ClearWithHoles sink(labelled, pieceOf, holes, &labels);
            if (!labels.Label(labelled.View(), Connectivity::kEight, sink, true, ctx.progress, 90, 95) ||
                !labels.ResolveTags(ctx.progress, 95))
                return kStopped;
            LabelledRowWalk walk(labels, labelled.View());
            const int band = RowsPerReport(view.width);
            while (walk.Next()) {
                const int y = walk.Row();
                if (y % band == 0 && !ctx.progress.Report(BandPercent(95, 99, y, view.height))) return kStopped;
                for (uint32_t r = 0; r < walk.Count(); ++r)
                    if (walk.Components()[r] == 1) erase.push_back(Run{y, walk.Runs()[r].x0, walk.Runs()[r].x1});
            }
        }
        return CommitErasedRuns(view, erase, ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
}

}  // namespace ks
