// quality_smooth.cpp - how well the smoothing effect cleans real scans, and
// what it costs the strokes.
//
// For each page in the data folder's smoothing set and each length 1, 2, 4,
// 8 with both favour settings it prints:
//   * roughness: corners per 1000 edge steps. An edge step is a pair of
//     4-neighbours of different colours; a corner is a 2x2 window with one
//     or three black pixels (a diagonal pair counts two). A straight edge
//     has none, a ragged one many, so fewer corners per step is smoother;
//   * pixels removed and added;
//   * black components (8-connected) before and after (Leptonica's
//     pixCountConnComp as a cross-check when it is linked), the components
//     that split into several (strokes broken) and those that vanished.
// With --pictures DIR it writes 1:1 crops before and after as PNG (after:
// removed pixels red, added blue, and a plain one).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pages.h"
#include "smooth.h"

#if __has_include(<leptonica/allheaders.h>)
#include "lept_bridge.h"
#define KS_HAVE_LEPT 1
#endif

namespace {

using ks::BitImage;

struct Roughness {
    long long steps = 0, corners = 0;
    double PerThousand() const { return steps ? 1000.0 * static_cast<double>(corners) / static_cast<double>(steps) : 0; }
};

Roughness Measure(const BitImage &img) {
    Roughness r;
    const int w = img.Width(), h = img.Height();
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const int a = img.Get(x, y), b = img.Get(x + 1, y), c = img.Get(x, y + 1), d = img.Get(x + 1, y + 1);
            r.steps += (a != b) + (a != c);
            const int n = a + b + c + d;
            if (n == 1 || n == 3) r.corners += 1;
            else if (n == 2 && a == d) r.corners += 2;
        }
    return r;
}

// 8-connected labels of the black pixels, -1 for white; union-find over runs.
struct Labels {
    std::vector<int> of;  // per pixel
    int count = 0;
};

int Find(std::vector<int> &parent, int i) {
    while (parent[static_cast<std::size_t>(i)] != i) {
        parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

Labels Label(const BitImage &img) {
    const int w = img.Width(), h = img.Height();
    struct Run { int x0, x1, id; };
    std::vector<std::vector<Run>> rows(static_cast<std::size_t>(h));
    std::vector<int> parent;
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            if (!img.Get(x, y)) { ++x; continue; }
            const int x0 = x;
            while (x < w && img.Get(x, y)) ++x;
            const int id = static_cast<int>(parent.size());
            parent.push_back(id);
            rows[static_cast<std::size_t>(y)].push_back({x0, x, id});
            if (y > 0)
                for (const Run &p : rows[static_cast<std::size_t>(y - 1)])
                    if (p.x0 <= x && p.x1 >= x0) {  // touching, diagonals included
                        const int ra = Find(parent, id), rb = Find(parent, p.id);
                        if (ra != rb) parent[static_cast<std::size_t>(ra)] = rb;
                    }
        }
    }
    Labels l;
    l.of.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
    std::vector<int> compact(parent.size(), -1);
    for (int y = 0; y < h; ++y)
        for (const Run &r : rows[static_cast<std::size_t>(y)]) {
            int &c = compact[static_cast<std::size_t>(Find(parent, r.id))];
            if (c < 0) c = l.count++;
            for (int x = r.x0; x < r.x1; ++x) l.of[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = c;
        }
    return l;
}

struct Topology {
    int split = 0, vanished = 0;
};

Topology Compare(const Labels &before, const Labels &after) {
    std::vector<int> first(static_cast<std::size_t>(before.count), -1);
    std::vector<char> splitFlag(static_cast<std::size_t>(before.count), 0);
    for (std::size_t i = 0; i < before.of.size(); ++i) {
        const int b = before.of[i], a = after.of[i];
        if (b < 0 || a < 0) continue;
        int &f = first[static_cast<std::size_t>(b)];
        if (f < 0) f = a;
        else if (f != a) splitFlag[static_cast<std::size_t>(b)] = 1;
    }
    Topology t;
    for (int b = 0; b < before.count; ++b) {
        t.split += splitFlag[static_cast<std::size_t>(b)];
        t.vanished += first[static_cast<std::size_t>(b)] < 0;
    }
    return t;
}

#ifdef KS_HAVE_LEPT
int LeptCount(const BitImage &img) {
    PIX *pix = ks::support::ToPix(img);
    l_int32 n = 0;
    pixCountConnComp(pix, 8, &n);
    pixDestroy(&pix);
    return n;
}
#endif

struct PageCrop {
    const char *file, *name;
    int x, y, w, h;
};

}  // namespace

int main(int argc, char **argv) {
    std::string pictures;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) pictures = argv[++i];
    const PageCrop pages[] = {
        {"smoothing/scots-frag.tif", "scots", 700, 1000, 360, 200},
        {"smoothing/8087_054.3B.tif", "magazine", 400, 600, 360, 200},
    };
    std::printf("| page | length | favour | roughness | removed | added | components | split | vanished |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const PageCrop &pc : pages) {
        BitImage page;
        if (!ks::support::LoadDataPage(pc.file, page)) {
            std::fprintf(stderr, "cannot load %s\n", pc.file);
            continue;
        }
        const Roughness r0 = Measure(page);
        const Labels l0 = Label(page);
        std::string lept;
#ifdef KS_HAVE_LEPT
        lept = " (Leptonica " + std::to_string(LeptCount(page)) + ")";
#endif
        std::printf("| %s | before | | %.1f | | | %d%s | | |\n", pc.name, r0.PerThousand(), l0.count, lept.c_str());
        if (!pictures.empty()) {
            const std::string base = pictures + "/smooth_" + pc.name;
            ks::support::WriteDiffPicture(base + "_before.png", ks::support::CropPage(page, pc.x, pc.y, pc.w, pc.h),
                                          nullptr, nullptr);
        }
        for (int length : {1, 2, 4, 8})
            for (bool favor : {true, false}) {
                BitImage out;
                ks::smooth_detail::SmoothImage(page, nullptr, length, favor, ks::smooth_detail::NativeKernel(), {}, out);
                long long removed = 0, added = 0;
                BitImage rem(page.Width(), page.Height()), add(page.Width(), page.Height());
                for (int y = 0; y < page.Height(); ++y)
                    for (int x = 0; x < page.Width(); ++x) {
                        const bool a = page.Get(x, y), b = out.Get(x, y);
                        if (a && !b) { ++removed; rem.Set(x, y, true); }
                        if (!a && b) { ++added; add.Set(x, y, true); }
                    }
                const Roughness r1 = Measure(out);
                const Labels l1 = Label(out);
                const Topology t = Compare(l0, l1);
#ifdef KS_HAVE_LEPT
                lept = " (" + std::to_string(LeptCount(out)) + ")";
#endif
                std::printf("| %s | %d | %s | %.1f | %lld | %lld | %d%s | %d | %d |\n", pc.name, length,
                            favor ? "nicks" : "bumps", r1.PerThousand(), removed, added, l1.count, lept.c_str(),
                            t.split, t.vanished);
                if (!pictures.empty() && (length == 2 || length == 8)) {
                    const std::string base = pictures + "/smooth_" + pc.name + "_l" + std::to_string(length) +
                                             (favor ? "_nicks" : "_bumps");
                    const BitImage c = ks::support::CropPage(out, pc.x, pc.y, pc.w, pc.h);
                    const BitImage cr = ks::support::CropPage(rem, pc.x, pc.y, pc.w, pc.h);
                    const BitImage ca = ks::support::CropPage(add, pc.x, pc.y, pc.w, pc.h);
                    ks::support::WriteDiffPicture(base + "_diff.png", c, &cr, &ca);
                    ks::support::WriteDiffPicture(base + "_after.png", c, nullptr, nullptr);
                }
            }
    }
    return 0;
}
