// quality_core_result.cpp - the core's side of tools/quality/through-dll.sh:
// runs dot or hole-punch removal on a page with the settings its dialog
// opens with (the effect's own defaults) and writes the processed page,
// to be compared with what the DLL's export gives a host for the same page
// (tools/quality/win32/through_dll.cpp).
//
//   quality_core_result dot|hole page.pbm out.pbm
// Prints the effect's result, the black pixels before and after, and the
// places that changed: each 8-connected piece of changed pixels, with its
// box (pieces within kJoinGap pixels of each other counted as one place).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dot_remove.h"
#include "hole_punch.h"
#include "pages.h"

using namespace ks;

namespace {

long long CountBlack(const BitImage &img) {
    long long n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) n += img.Get(x, y) ? 1 : 0;
    return n;
}

struct Box {
    int left, top, right, bottom;
    long long pixels;
};

// Pieces of changed pixels whose boxes come this close are one place: a
// broken ring with its debris is one hole.
constexpr int kJoinGap = 20;

bool Near(const Box &a, const Box &b) {
    return a.left - kJoinGap <= b.right && b.left - kJoinGap <= a.right && a.top - kJoinGap <= b.bottom &&
           b.top - kJoinGap <= a.bottom;
}

// The places where `after` differs from `before`.
std::vector<Box> ChangedPlaces(const BitImage &before, const BitImage &after) {
    const int w = before.Width(), h = before.Height();
    std::vector<unsigned char> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const auto changed = [&](int x, int y) { return before.Get(x, y) != after.Get(x, y); };
    std::vector<Box> pieces;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            if (seen[at] || !changed(x, y)) continue;
            Box box{x, y, x, y, 0};
            seen[at] = 1;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++box.pixels;
                box.left = std::min(box.left, px);
                box.right = std::max(box.right, px);
                box.top = std::min(box.top, py);
                box.bottom = std::max(box.bottom, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t n = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                        if (seen[n] || !changed(nx, ny)) continue;
                        seen[n] = 1;
                        stack.push_back({nx, ny});
                    }
            }
            pieces.push_back(box);
        }
    // Join near pieces until nothing more joins.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < pieces.size() && !joined; ++i)
            for (size_t j = i + 1; j < pieces.size() && !joined; ++j)
                if (Near(pieces[i], pieces[j])) {
                    pieces[i] = {std::min(pieces[i].left, pieces[j].left), std::min(pieces[i].top, pieces[j].top),
                                 std::max(pieces[i].right, pieces[j].right),
                                 std::max(pieces[i].bottom, pieces[j].bottom), pieces[i].pixels + pieces[j].pixels};
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
    return pieces;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    if (argc < 4 || (which != "dot" && which != "hole")) {
        std::fprintf(stderr, "usage: quality_core_result dot|hole page.pbm out.pbm\n");
        return 2;
    }
    BitImage page;
    if (!support::ReadPbm(argv[2], page)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    const long long before = CountBlack(page);
    const BitImage original = page;
    PageRecord record = PageRecordOf(page, 300);
    EffectContext ctx;
    int result;
    if (which == "dot") {
        DotRemoveParams p;  // DOT_USE_SIZE clear: the effect's defaults
        p.maxWidth = 3;
        p.maxHeight = 3;
        result = DotRemove(record, p, ctx);
    } else {
        HolePunchParams p;  // no custom bit: the effect's defaults, every edge
        p.minWidth = p.minHeight = 60;
        p.maxWidth = p.maxHeight = 135;
        result = HolePunchRemove(record, p, ctx);
    }
    std::printf("%s core: result %d, black pixels %lld before, %lld after\n", which.c_str(), result, before,
                CountBlack(page));
    if (result != kDone) return 1;
    const std::vector<Box> places = ChangedPlaces(original, page);
    std::printf("changed places: %zu\n", places.size());
    // The boxes of the holes; for dots only how many, they are many.
    if (which == "hole")
        for (const Box &b : places)
            std::printf("  box (%d, %d) - (%d, %d), %d x %d px, %lld pixels\n", b.left, b.top, b.right, b.bottom,
                        b.right - b.left + 1, b.bottom - b.top + 1, b.pixels);
    return support::WritePbm(argv[3], page) ? 0 : 1;
}
