// smooth_reference.cpp - the reference pass of the smoothing effect: the rule
// of smooth.h written with one pixel test at a time, over rows or columns
// directly, so that it checks the word kernel's column passes (words of
// neighbouring columns) as well as its word arithmetic.
#include "smooth_kernels.h"

namespace ks::smooth_detail {
namespace {

// A page seen as lines: rows, or columns. Pixel (u, v) is the u-th pixel of
// line v; outside the page every pixel is white.
struct Lines {
    const BitImage &img;
    bool columns;
    int Count() const { return columns ? img.Width() : img.Height(); }
    int Length() const { return columns ? img.Height() : img.Width(); }
    bool Inside(int u, int v) const { return u >= 0 && v >= 0 && u < Length() && v < Count(); }
    bool Black(int u, int v) const {
        if (!Inside(u, v)) return false;
        return columns ? img.Get(v, u) : img.Get(u, v);
    }
};

}  // namespace

void ReferencePass(const BitImage &in, bool columns, const PassSetup &setup, const Mask *region, BitImage &out) {
    const Lines lines{in, columns};
    const int count = lines.Count(), len = lines.Length();
    const bool c = setup.black;
    auto is = [&](int u, int v) { return lines.Black(u, v) == c; };
    for (int v = 0; v < count; ++v) {
        int u = 0;
        while (u < len) {
            if (!is(u, v)) {
                ++u;
                continue;
            }
            const int a = u;
            while (u < len && is(u, v)) ++u;
            const int b = u;
            if (a == 0 || b == len || b - a > setup.length) continue;
            // The body: the inner neighbouring line is c over [a - m, b + m).
            const int vBody = v - setup.outward, m = BodyMargin(b - a);
            bool body = true;
            for (int x = a - m; x < b + m && body; ++x) body = is(x, vBody);
            if (!body) continue;
            // The box: find the seal within the depth, flanks clear before it.
            int depth = 0;
            for (int d = 1; d <= setup.depth; ++d) {
                const int vs = v + setup.outward * d;
                bool sealed = true;
                for (int x = a - 1; x < b + 1 && sealed; ++x) sealed = !is(x, vs);
                if (sealed) {
                    depth = d;
                    break;
                }
                if (d == setup.depth || is(a - 1, vs) || is(b, vs)) break;
            }
            for (int i = 0; i < depth; ++i) {
                const int vb = v + setup.outward * i;
                for (int x = a; x < b; ++x) {
                    const int px = columns ? vb : x, py = columns ? x : vb;
                    if (is(x, vb) && (region == nullptr || region->Get(px, py))) out.Set(px, py, !c);
                }
            }
        }
    }
}

}  // namespace ks::smooth_detail
