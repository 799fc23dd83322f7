// quality_holes.cpp - hole-punch removal on real pages.
//
// 1. A clean 300-dpi text page (dots/feyn.tif, which is cropped close to
//    its text, set on a white sheet with a one-inch margin all round, as a
//    punched page has) gets punched holes of known size and place drawn in: solid quarter-inch holes on the left, rings on
//    the right, two 3/8-inch holes at the top, and holes cut by the bottom
//    edge. Hole-punch removal runs at default settings; printed: the holes
//    removed (every hole pixel white) and the page's own components that
//    the effect changed (goal: none).
// 2. The two real scans holes/notesB1_1bpp_derived.tif (solid blobs) and
//    notesB2_1bpp_derived.tif (partial rings): the holes found.
// Pictures of the changed pixels (red) go to the output folder.
//
// Usage: quality_holes [output folder]   (default: current folder)
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "components.h"
#include "hole_punch.h"
#include "pages.h"

using namespace ks;

namespace {


struct Hole {
    double cx, cy, outer, inner;
};

void Draw(BitImage &img, const Hole &h) {
    for (int y = static_cast<int>(h.cy - h.outer) - 1; y <= static_cast<int>(h.cy + h.outer) + 1; ++y)
        for (int x = static_cast<int>(h.cx - h.outer) - 1; x <= static_cast<int>(h.cx + h.outer) + 1; ++x) {
            if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) continue;
            const double d = std::hypot(x + 0.5 - h.cx, y + 0.5 - h.cy);
            if (d <= h.outer && d >= h.inner) img.Set(x, y, true);
        }
}

bool Gone(const BitImage &img, const Hole &h) {
    BitImage mark(img.Width(), img.Height());
    Draw(mark, h);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = std::max(0, static_cast<int>(h.cx - h.outer) - 1);
             x <= std::min(img.Width() - 1, static_cast<int>(h.cx + h.outer) + 1); ++x)
            if (mark.Get(x, y) && img.Get(x, y)) return false;
    return true;
}

void Synthetic(const std::string &outDir) {
    BitImage text;
    if (!support::LoadDataPage("dots/feyn.tif", text)) {
        std::printf("dots/feyn.tif: not available\n");
        return;
    }
    constexpr int kMargin = 300;
    BitImage clean(text.Width() + 2 * kMargin, text.Height() + 2 * kMargin);
    for (int y = 0; y < text.Height(); ++y)
        for (int x = 0; x < text.Width(); ++x)
            if (text.Get(x, y)) clean.Set(x + kMargin, y + kMargin, true);
    const double W = clean.Width(), H = clean.Height();
    struct Scenario {
        const char *name;
        std::vector<Hole> holes;
    };
    const Scenario scenarios[] = {
        {"left, solid, 1/4 inch", {{150, H * 0.2, 37.5, 0}, {150, H * 0.5, 37.5, 0}, {150, H * 0.8, 37.5, 0}}},
        {"right, rings, 5/16 inch", {{W - 150, H * 0.2, 47, 40}, {W - 150, H * 0.5, 47, 40}, {W - 150, H * 0.8, 47, 40}}},
        {"top, solid, 3/8 inch", {{W * 0.3, 150, 56, 0}, {W * 0.7, 150, 56, 0}}},
        {"bottom, cut by the edge", {{W * 0.2, H - 15, 42, 0}, {W * 0.5, H - 15, 42, 0}, {W * 0.8, H - 15, 42, 0}}},
    };
    const ComponentSet own = FindComponents(clean.View(), Connectivity::kEight);
    int total = 0, removed = 0;
    for (const Scenario &s : scenarios) {
        BitImage page = clean;
        for (const Hole &h : s.holes) Draw(page, h);
        const BitImage before = page;
        Mask changed;
        EffectContext ctx;
        ctx.changed = &changed;
        PageRecord rec = PageRecordOf(page);
        HolePunchRemove(rec, HolePunchParams{}, ctx);
        int gone = 0;
        for (const Hole &h : s.holes) gone += Gone(page, h) ? 1 : 0;
        int touched = 0;
        for (std::size_t i = 0; i < own.Size(); ++i) {
            const Run *runs = own.RunsOf(i);
            bool hit = false;
            for (uint32_t r = 0; r < own.components[i].runCount && !hit; ++r)
                for (int x = runs[r].x0; x <= runs[r].x1 && !hit; ++x) hit = changed.Get(x, runs[r].y);
            touched += hit ? 1 : 0;
        }
        total += static_cast<int>(s.holes.size());
        removed += gone;
        std::printf("feyn + holes %-26s removed %d/%zu, page components changed %d\n", s.name, gone, s.holes.size(),
                    touched);
        std::string name = s.name;
        name = name.substr(0, name.find(','));
        if (!outDir.empty()) support::WriteDiffPicture(outDir + "/holes_feyn_" + name + ".png", before, &changed, nullptr);
    }
    std::printf("added holes removed: %d/%d\n", removed, total);
}

void Real(const std::string &file, const std::string &tag, const std::string &outDir) {
    BitImage page;
    if (!support::LoadDataPage(file, page)) {
        std::printf("%s: not available\n", file.c_str());
        return;
    }
    const BitImage before = page;
    PageRecord rec = PageRecordOf(page);
    std::vector<HoleFound> holes;
    FindHolePunches(rec, HolePunchParams{}, holes);
    std::printf("%s: %zu holes found\n", file.c_str(), holes.size());
    for (const HoleFound &h : holes)
        std::printf("  edge %u  centre (%.0f, %.0f)  diameter %.0f px (%.2f inch)\n", static_cast<unsigned>(h.edge), h.cx,
                    h.cy, 2 * h.radius, 2 * h.radius / 300);
    Mask changed;
    EffectContext ctx;
    ctx.changed = &changed;
    HolePunchRemove(rec, HolePunchParams{}, ctx);
    int changedPixels = 0;
    for (int y = 0; y < changed.Height(); ++y)
        for (int x = 0; x < changed.Width(); ++x) changedPixels += changed.Get(x, y) ? 1 : 0;
    std::printf("  pixels turned white: %d\n", changedPixels);
    if (!outDir.empty()) support::WriteDiffPicture(outDir + "/holes_" + tag + ".png", before, &changed, nullptr);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string outDir = argc > 1 ? argv[1] : ".";
    Synthetic(outDir);
    Real("holes/notesB1_1bpp_derived.tif", "notesB1", outDir);
    Real("holes/notesB2_1bpp_derived.tif", "notesB2", outDir);
    return 0;
}
