// quality_dots.cpp - dot removal on real 300-dpi pages with specks of known
// size added.
//
// For each page: the page's own isolated specks (components of at most
// 3 x 3 px with no larger ink within 10 px) are removed first, giving a
// clean page whose every component counts as a glyph or part of one. Then
// specks of 1..3 x 1..3 px are added at random places with no ink within
// 12 px (a speck closer to a glyph is indistinguishable from an i's dot or
// a period: see docs/effects/dots.md), and dot removal runs at default
// settings and with the explicit size range 1..3 (no guard). Printed: the
// fraction of added specks removed and the page components that the effect
// changed; a picture of the changed pixels (red) goes to the output folder.
//
// Usage: quality_dots [output folder]   (default: current folder)
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "components.h"
#include "dot_remove.h"
#include "pages.h"

using namespace ks;

namespace {

PageRecord RecordOf(BitImage &img) { return PageRecordOf(img); }

bool InkWithin(const BitImage &img, int x0, int y0, int x1, int y1, int margin, const BitImage *ignore) {
    for (int y = std::max(0, y0 - margin); y <= std::min(img.Height() - 1, y1 + margin); ++y)
        for (int x = std::max(0, x0 - margin); x <= std::min(img.Width() - 1, x1 + margin); ++x)
            if (img.Get(x, y) && !(ignore && ignore->Get(x, y))) return true;
    return false;
}

// Removes the page's own isolated specks.
BitImage CleanPage(const BitImage &page, int &removed) {
    BitImage clean = page;
    const ComponentSet cs = FindComponents(page.View(), Connectivity::kEight);
    BitImage small(page.Width(), page.Height());
    for (std::size_t i = 0; i < cs.Size(); ++i)
        if (cs.components[i].Width() <= 3 && cs.components[i].Height() <= 3) cs.Paint(small.View(), i, true);
    removed = 0;
    for (std::size_t i = 0; i < cs.Size(); ++i) {
        const Component &c = cs.components[i];
        if (c.Width() > 3 || c.Height() > 3) continue;
        if (InkWithin(page, c.left, c.top, c.right, c.bottom, 10, &small)) continue;
        cs.Paint(clean.View(), i, false);
        ++removed;
    }
    return clean;
}

struct Speck {
    int x, y, w, h;
};

void RunPage(const std::string &file, const std::string &outDir) {
    BitImage original;
    if (!support::LoadDataPage(file, original)) {
        std::printf("%s: not available\n", file.c_str());
        return;
    }
    int ownSpecks = 0;
    const BitImage clean = CleanPage(original, ownSpecks);
    // Added specks, each in a clear 12-px neighbourhood of the clean page
    // and of the specks added before it.
    std::mt19937 rng(12345);
    BitImage noisy = clean;
    std::vector<Speck> specks;
    std::uniform_int_distribution<int> px(20, clean.Width() - 24), py(20, clean.Height() - 24), sz(1, 3);
    for (int tries = 0; tries < 200000 && specks.size() < 600; ++tries) {
        const Speck s{px(rng), py(rng), sz(rng), sz(rng)};
        if (InkWithin(noisy, s.x, s.y, s.x + s.w - 1, s.y + s.h - 1, 12, nullptr)) continue;
        for (int y = s.y; y < s.y + s.h; ++y)
            for (int x = s.x; x < s.x + s.w; ++x) noisy.Set(x, y, true);
        specks.push_back(s);
    }
    const ComponentSet pageComponents = FindComponents(clean.View(), Connectivity::kEight);

    struct Setting {
        const char *name;
        DotRemoveParams params;
    };
    DotRemoveParams explicit3;
    explicit3.flags = kDotUseSize;
    explicit3.minWidth = explicit3.minHeight = 1;
    explicit3.maxWidth = explicit3.maxHeight = 3;
    DotRemoveParams defaults8;
    defaults8.flags = kDotUseDiagonals;
    const Setting settings[] = {{"default", DotRemoveParams{}}, {"default+diagonals", defaults8},
                                {"explicit 1..3", explicit3}};
    std::string base = file.substr(file.find('/') + 1);
    base = base.substr(0, base.find('.'));
    std::printf("%s: %dx%d, %d own isolated specks cleaned, %zu page components, %zu specks added\n", file.c_str(),
                clean.Width(), clean.Height(), ownSpecks, pageComponents.Size(), specks.size());
    for (const Setting &s : settings) {
        BitImage work = noisy;
        Mask changed;
        EffectContext ctx;
        ctx.changed = &changed;
        PageRecord rec = RecordOf(work);
        if (DotRemove(rec, s.params, ctx) != kDone) {
            std::printf("  %s: failed\n", s.name);
            continue;
        }
        int removedSpecks = 0;
        for (const Speck &sp : specks) {
            bool gone = true;
            for (int y = sp.y; y < sp.y + sp.h; ++y)
                for (int x = sp.x; x < sp.x + sp.w; ++x) gone = gone && !work.Get(x, y);
            removedSpecks += gone ? 1 : 0;
        }
        int touched = 0, touchedSmall = 0;
        for (std::size_t i = 0; i < pageComponents.Size(); ++i) {
            const Run *runs = pageComponents.RunsOf(i);
            bool hit = false;
            for (uint32_t r = 0; r < pageComponents.components[i].runCount && !hit; ++r)
                for (int x = runs[r].x0; x <= runs[r].x1 && !hit; ++x) hit = changed.Get(x, runs[r].y);
            if (hit) {
                ++touched;
                const Component &c = pageComponents.components[i];
                if (c.Width() <= 8 && c.Height() <= 8) ++touchedSmall;
            }
        }
        std::printf("  %-18s added specks removed %d/%zu (%.1f %%); page components changed %d (%d of them up to 8x8)\n",
                    s.name, removedSpecks, specks.size(), 100.0 * removedSpecks / static_cast<double>(specks.size()),
                    touched, touchedSmall);
        if (!outDir.empty()) {
            std::string name = s.name;
            for (char &ch : name)
                if (ch == ' ' || ch == '+' || ch == '.') ch = '_';
            support::WriteDiffPicture(outDir + "/dots_" + base + "_" + name + ".png", noisy, &changed, nullptr);
        }
    }
    // The untouched original page at defaults: what a user sees on the scan.
    BitImage work = original;
    Mask changed;
    EffectContext ctx;
    ctx.changed = &changed;
    PageRecord rec = RecordOf(work);
    DotRemove(rec, DotRemoveParams{}, ctx);
    const ComponentSet removed = FindComponents(changed.View(), Connectivity::kEight);
    std::printf("  original page at defaults: %zu specks removed\n", removed.Size());
    if (!outDir.empty())
        support::WriteDiffPicture(outDir + "/dots_" + base + "_original_default.png", original, &changed, nullptr);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string outDir = argc > 1 ? argv[1] : ".";
    for (const char *f : {"dots/feyn.tif", "dots/boismort.1.tif", "dots/harmoniam-11.tif"}) RunPage(f, outDir);
    return 0;
}
