// quality_borders.cpp - border removal on pages with bands of known pixels
// drawn along their edges, beside Leptonica's pixRemoveBorderConnComps, and
// on real scans with dark borders.
//
// Scanner bands first: bands as scanners leave them (black with white
// pinholes, the inner edge wandering from line to line, 40 to 150 px deep,
// one to four edges; and two degradations the rules were not built for)
// on text, music, form, table and photo pages, removed at the settings a
// user would pick. Printed per case: the share of the band's added pixels
// removed; the page's content lost beyond the band, and of it what was not
// joined to the band (which must be 0); the same for the peer.
// Then drawn bands on three 300-dpi pages (text, and two of music):
// straight, ragged, skewed, speckled with white noise, stepping, one
// reaching into the text so that it touches it. Printed per scenario:
//   * added border pixels (band pixels that were white on the page) and
//     the fraction removed;
//   * page content removed: page pixels that became white outside the
//     drawn band (what the effect took beyond the border), and the page
//     pixels the band itself covers (lost with it by construction).
// Last, real scans: pixels removed per page and edge setting, with
// pictures.
//
// Usage: quality_borders [--scanner] [picture folder]   (pictures only
// when a folder is given; --scanner: the scanner bands only)
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "border_remove.h"
#include "components.h"
#include "pages.h"

#if __has_include(<leptonica/allheaders.h>)
#include "lept_bridge.h"
#define KS_HAVE_LEPT 1
#endif

using namespace ks;

namespace {

long long CountAndNot(const BitImage &a, const BitImage &b, const BitImage *c = nullptr, bool cSet = false) {
    long long n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (std::ptrdiff_t i = 0; i < a.Stride(); ++i) {
            uint8_t v = static_cast<uint8_t>(a.Row(y)[i] & ~b.Row(y)[i]);
            if (c) v = static_cast<uint8_t>(cSet ? v & c->Row(y)[i] : v & ~c->Row(y)[i]);
            n += __builtin_popcount(v);
        }
    return n;
}

BitImage Downscale(const BitImage &img, int f) {
    BitImage out(img.Width() / f, img.Height() / f);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            int n = 0;
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i) n += img.Get(x * f + i, y * f + j);
            out.Set(x, y, 2 * n >= f * f);
        }
    return out;
}

// The page's own dark marks along its edges (a scanned bar, a smudge):
// components lying within this share of the page's size from an edge and
// reaching along it over at least a quarter of the page. They are borders,
// not content, so they are counted apart.
constexpr int kOwnMarkMarginPercent = 5;

BitImage OwnEdgeMarks(const BitImage &page) {
    const int w = page.Width(), h = page.Height();
    const int mx = w * kOwnMarkMarginPercent / 100, my = h * kOwnMarkMarginPercent / 100;
    const ComponentSet cs = FindComponents(page.View(), Connectivity::kEight);
    BitImage marks(w, h);
    for (std::size_t i = 0; i < cs.Size(); ++i) {
        const Component &c = cs.components[i];
        const bool alongSide = (c.right < mx || c.left >= w - mx) && 4 * c.Height() >= h;
        const bool alongEnd = (c.bottom < my || c.top >= h - my) && 4 * c.Width() >= w;
        if (alongSide || alongEnd) cs.Paint(marks.View(), i, true);
    }
    return marks;
}

// A band along one edge: depth of the band in each line.
struct BandDrawing {
    unsigned edges;
    int depth;        // mean depth in pixels
    int ragged;       // the inner edge takes a random step of up to this per line
    int skew;         // the depth grows by this much from one end of the edge to the other
    int noise;        // white specks of up to this size inside the band (0: none)
    bool touch;       // left edge: the band's inner edge reaches the text column
    int step = 0;      // the inner edge steps by this much at once ...
    int stepEvery = 0; // ... every this many lines, in and out by turns
};

// Where the text column nearest the left edge begins: the column that
// only a twentieth of the rows with ink in the first 400 px start left of.
int TextLeft(const BitImage &img) {
    std::vector<int> first;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < 400 && x < img.Width(); ++x)
            if (img.Get(x, y)) {
                first.push_back(x);
                break;
            }
    if (first.empty()) return 0;
    std::nth_element(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(first.size() / 20), first.end());
    return first[first.size() / 20];
}

void DrawBands(BitImage &img, BitImage &band, const BandDrawing &s, std::mt19937 &rng) {
    const int w = img.Width(), h = img.Height();
    const unsigned edges[] = {kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom};
    const int textLeft = s.touch ? TextLeft(img) : 0;
    for (unsigned edge : edges) {
        if (!(s.edges & edge)) continue;
        const bool rows = edge == kEdgeLeft || edge == kEdgeRight;
        const int n = rows ? h : w;
        std::uniform_int_distribution<int> step(-s.ragged, s.ragged);
        int wander = 0;
        for (int i = 0; i < n; ++i) {
            wander = std::clamp(wander + step(rng), -2 * s.ragged, 2 * s.ragged);
            int d = s.depth + wander + s.skew * i / n;
            if (s.stepEvery > 0 && (i / s.stepEvery) % 2 == 1) d += s.step;
            if (s.touch && edge == kEdgeLeft) d = textLeft + 1 + wander;  // overlaps the text's first pixels
            for (int k = 0; k < d; ++k) {
                const int x = edge == kEdgeLeft ? k : edge == kEdgeRight ? w - 1 - k : i;
                const int y = edge == kEdgeTop ? k : edge == kEdgeBottom ? h - 1 - k : i;
                img.Set(x, y, true);
                band.Set(x, y, true);
            }
        }
    }
    if (s.noise > 0) {
        std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1), sz(1, s.noise);
        for (int k = 0; k < 4000; ++k) {
            const int x0 = px(rng), y0 = py(rng), sx = sz(rng), sy = sz(rng);
            if (!band.Get(x0, y0)) continue;
            for (int y = y0; y < y0 + sy && y < h; ++y)
                for (int x = x0; x < x0 + sx && x < w; ++x)
                    if (band.Get(x, y)) img.Set(x, y, false);
        }
    }
}

struct Scenario {
    const char *name;
    BandDrawing band;
    BorderRemoveParams params;
};

BorderRemoveParams Params(unsigned edges, int percent, int noise, int variance) {
    BorderRemoveParams p;
    p.edges = edges;
    p.borderPercent = percent;
    p.whiteNoiseLength = noise;
    p.flags = variance > 0 ? kBorderUseVariance : 0;
    p.variance = variance;
    return p;
}

// "feyn" for "dots/feyn.tif": the short name the pictures carry.
std::string PageName(const std::string &file) {
    const std::size_t slash = file.rfind('/'), dot = file.find('.', slash + 1);
    return file.substr(slash + 1, dot - slash - 1);
}

// A picture of pixels set in `a` and clear in `b` (and in `c` when given).
BitImage AndNot(const BitImage &a, const BitImage &b, const BitImage *c = nullptr) {
    BitImage out(a.Width(), a.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (std::ptrdiff_t i = 0; i < a.Stride(); ++i)
            out.Row(y)[i] = static_cast<uint8_t>(a.Row(y)[i] & ~b.Row(y)[i] & (c ? ~c->Row(y)[i] : 0xFF));
    return out;
}

BitImage Crop(const BitImage &img, int x0, int y0, int w, int h) {
    BitImage out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.Set(x, y, img.Get(x0 + x, y0 + y));
    return out;
}

long long Count(const BitImage &img) { return CountAndNot(img, BitImage(img.Width(), img.Height())); }

void AddedBorders(const char *file, const std::string &pictures) {
    BitImage page;
    if (!support::LoadDataPage(file, page)) {
        std::printf("%s: not available\n", file);
        return;
    }
    const Scenario scenarios[] = {
        {"left, straight 60 px", {kEdgeLeft, 60, 0, 0, 0, false}, Params(kEdgeLeft, 10, 0, 0)},
        {"right, ragged", {kEdgeRight, 60, 2, 0, 0, false}, Params(kEdgeRight, 10, 0, 4)},
        {"top and bottom, white noise", {kEdgeTop | kEdgeBottom, 70, 1, 0, 4, false},
         Params(kEdgeTop | kEdgeBottom, 10, 4, 2)},
        {"left, skewed 30 to 90 px", {kEdgeLeft, 30, 1, 60, 0, false}, Params(kEdgeLeft, 10, 0, 2)},
        {"all four, ragged and noisy", {0xF, 50, 2, 0, 3, false}, Params(0xF, 10, 3, 4)},
        {"left, touching the text column", {kEdgeLeft, 0, 1, 0, 0, true}, Params(kEdgeLeft, 10, 0, 2)},
        {"all four, ragged by 3 and noisy, at 20 %", {0xF, 60, 3, 0, 5, false}, Params(0xF, 20, 5, 3)},
        {"all four, ragged by 2, skewed and noisy, at 20 %", {0xF, 40, 2, 40, 5, false}, Params(0xF, 20, 5, 3)},
        {"all four, ragged by 3, noisy, stepping by 8 px every 300 lines, at 20 %",
         {0xF, 50, 3, 0, 5, false, 8, 300}, Params(0xF, 20, 5, 3)},
        {"all four, ragged by 3, noisy, stepping by 20 px every 150 lines, at 20 %",
         {0xF, 50, 3, 0, 5, false, 20, 150}, Params(0xF, 20, 5, 3)},
    };
    const BitImage marks = OwnEdgeMarks(page);
    const long long content = CountAndNot(page, marks);
    std::printf("%s: %dx%d, %lld content px, %lld px of its own edge marks\n\n", file, page.Width(), page.Height(),
                content, Count(marks));
    std::printf("| bands | settings (edges, %%, noise, variance) | added border px | removed | left in corners | content lost beyond the band | own edge marks taken | content under the band |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    int index = 0;
    for (const Scenario &s : scenarios) {
        std::mt19937 rng(4242 + static_cast<unsigned>(index));
        BitImage bordered = page, band(page.Width(), page.Height());
        DrawBands(bordered, band, s.band, rng);
        BitImage after = bordered;
        PageRecord rec = PageRecordOf(after);
        if (BorderRemove(rec, s.params, EffectContext{}) != kDone) std::fprintf(stderr, "border removal failed\n");
        // Added: black in the bordered page, white on the page.
        const BitImage added = AndNot(bordered, page);
        const BitImage left = AndNot(added, AndNot(added, after));  // added and still black
        const long long addedCount = Count(added), leftCount = Count(left);
        // In a corner: within the reach of both edges that meet there.
        const int w = page.Width(), h = page.Height();
        const int rx = w * s.params.borderPercent / 100, ry = h * s.params.borderPercent / 100;
        long long leftInCorners = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (left.Get(x, y) && (x < rx || x >= w - rx) && (y < ry || y >= h - ry)) ++leftInCorners;
        const BitImage removedPage = AndNot(page, after);
        const long long under = CountAndNot(removedPage, BitImage(w, h), &band, true);
        BitImage notContent = band;
        for (int y = 0; y < h; ++y)
            for (std::ptrdiff_t i = 0; i < page.Stride(); ++i) notContent.Row(y)[i] |= marks.Row(y)[i];
        const BitImage lost = AndNot(removedPage, notContent);
        const long long marksTaken = CountAndNot(removedPage, band, &marks, true);
        const long long lostCount = Count(lost);
        const BorderRemoveParams &p = s.params;
        std::printf("| %s | 0x%X, %d, %d, %d | %lld | %.3f %% | %lld | %lld (%.4f %%) | %lld | %lld |\n", s.name, p.edges,
                    p.borderPercent, p.whiteNoiseLength, p.variance, addedCount,
                    100.0 * static_cast<double>(addedCount - leftCount) / static_cast<double>(addedCount),
                    leftInCorners, lostCount, 100.0 * static_cast<double>(lostCount) / static_cast<double>(content),
                    marksTaken, under);
        if (!pictures.empty() && index >= 6) {
            // Before, after, and the bordered page with the removed pixels
            // in red and content lost beyond the band in blue (4x smaller),
            // and the top-left corner at full size.
            const BitImage removed = AndNot(bordered, after, &lost);
            const std::string base = pictures + "/borders_" + PageName(file) + "_" + std::to_string(index);
            const BitImage smallRemoved = Downscale(removed, 4), smallLost = Downscale(lost, 4);
            support::WriteDiffPicture(base + "_before.png", Downscale(bordered, 4), nullptr, nullptr);
            support::WriteDiffPicture(base + "_removed.png", Downscale(bordered, 4), &smallRemoved, &smallLost);
            support::WriteDiffPicture(base + "_after.png", Downscale(after, 4), nullptr, nullptr);
            const int cw = std::min(w, 240), ch = std::min(h, 240);
            const BitImage cornerRemoved = Crop(removed, 0, 0, cw, ch), cornerLost = Crop(lost, 0, 0, cw, ch);
            support::WriteDiffPicture(base + "_corner.png", Crop(bordered, 0, 0, cw, ch), &cornerRemoved, &cornerLost);
        }
        ++index;
    }
    std::printf("\n");
}

// A scanner's band as real scans have it: black with white pinholes
// scattered through it, its inner edge wandering from one line to the next
// (a random walk kept within kScannerWanderSpan of its mean depth).
struct ScannerBand {
    unsigned edges;
    int depth[4];               // mean depth of the left, right, top and bottom bands
    int wander = 3;             // the inner edge moves by up to this from line to line
    int pinholePerMille = 50;   // share of the band's pixels that are white
    int specks = 0;             // white specks of up to speckSize x speckSize inside the band
    int speckSize = 0;
};
constexpr int kScannerWanderSpan = 12;
// The white-noise length the scanner bands are removed with.
constexpr int kScannerNoise = 5;

void DrawScannerBand(BitImage &img, BitImage &band, const ScannerBand &s, std::mt19937 &rng) {
    const int w = img.Width(), h = img.Height();
    const unsigned edges[] = {kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom};
    for (int e = 0; e < 4; ++e) {
        const unsigned edge = edges[e];
        if (!(s.edges & edge)) continue;
        const int n = edge == kEdgeLeft || edge == kEdgeRight ? h : w;
        std::uniform_int_distribution<int> step(-s.wander, s.wander);
        int wander = 0;
        for (int i = 0; i < n; ++i) {
            wander = std::clamp(wander + step(rng), -kScannerWanderSpan, kScannerWanderSpan);
            const int d = std::max(1, s.depth[e] + wander);
            for (int k = 0; k < d; ++k) {
                const int x = edge == kEdgeLeft ? k : edge == kEdgeRight ? w - 1 - k : i;
                const int y = edge == kEdgeTop ? k : edge == kEdgeBottom ? h - 1 - k : i;
                if (x < 0 || x >= w || y < 0 || y >= h) continue;
                img.Set(x, y, true);
                band.Set(x, y, true);
            }
        }
    }
    std::uniform_int_distribution<int> perMille(0, 999);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (band.Get(x, y) && perMille(rng) < s.pinholePerMille) img.Set(x, y, false);
    if (s.specks > 0) {
        std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1), sz(1, s.speckSize);
        for (int k = 0; k < s.specks;) {
            const int x0 = px(rng), y0 = py(rng), sx = sz(rng), sy = sz(rng);
            if (!band.Get(x0, y0)) continue;
            ++k;
            for (int y = y0; y < y0 + sy && y < h; ++y)
                for (int x = x0; x < x0 + sx && x < w; ++x)
                    if (band.Get(x, y)) img.Set(x, y, false);
        }
    }
}

// The page's content that border removal may take with the band: what is
// joined to the band or to the page's edge through black, with white gaps
// of at most `noise` pixels (each gap at most that long, and content joined
// to joined content counts too). Found as the components of the bordered
// page grown by half a gap in every direction (so two pixels closer than
// noise + 2 meet: a little more than the effect joins, never less) that
// reach the band or the page's edge. Border removal must never take
// anything else.
BitImage JoinableContent(const BitImage &page, const BitImage &band, int noise) {
    const int w = page.Width(), h = page.Height();
    const int grow = (noise + 2) / 2;
    BitImage wide(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            if (!page.Get(x, y) && !band.Get(x, y)) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && (page.Get(x, y) || band.Get(x, y))) ++x;
            for (int i = std::max(0, x0 - grow); i < std::min(w, x + grow); ++i) wide.Set(i, y, true);
        }
    BitImage grown(w, h);
    for (int y = 0; y < h; ++y)
        for (int j = std::max(0, y - grow); j <= std::min(h - 1, y + grow); ++j)
            for (std::ptrdiff_t i = 0; i < wide.Stride(); ++i) grown.Row(y)[i] |= wide.Row(j)[i];
    const ComponentSet cs = FindComponents(grown.View(), Connectivity::kEight);
    BitImage joinable(w, h);
    for (std::size_t i = 0; i < cs.Size(); ++i) {
        const Component &c = cs.components[i];
        const bool atEdge = c.left <= noise || c.top <= noise || c.right >= w - 1 - noise || c.bottom >= h - 1 - noise;
        if (atEdge) cs.Paint(joinable.View(), i, true);
    }
    for (int y = 0; y < h; ++y)
        for (std::ptrdiff_t i = 0; i < page.Stride(); ++i) joinable.Row(y)[i] &= page.Row(y)[i];
    return joinable;
}

// What one removal did to a page with a drawn band: the share of the band's
// added pixels (black on the bordered page, white on the page) that went,
// and the page's own pixels that went outside the band (content lost), in
// how many places (8-connected groups), split into content the band
// touches and content it does not.
struct BandOutcome {
    long long added = 0, addedLeft = 0, lost = 0, lostPlaces = 0, lostUntouched = 0;
    double RemovedPercent() const {
        return added == 0 ? 100.0 : 100.0 * static_cast<double>(added - addedLeft) / static_cast<double>(added);
    }
};

BandOutcome Judge(const BitImage &page, const BitImage &bordered, const BitImage &band, const BitImage &touched,
                  const BitImage &after, BitImage *lostOut = nullptr) {
    BandOutcome o;
    const BitImage added = AndNot(bordered, page);
    o.added = Count(added);
    o.addedLeft = o.added - Count(AndNot(added, after));
    const BitImage lost = AndNot(page, after, &band);
    o.lost = Count(lost);
    o.lostUntouched = Count(AndNot(lost, touched));
    o.lostPlaces = static_cast<long long>(FindComponents(lost.View(), Connectivity::kEight).Size());
    if (lostOut) *lostOut = lost;
    return o;
}

#ifdef KS_HAVE_LEPT
BitImage LeptRemoveBorder(const BitImage &bordered) {
    PIX *pix = support::ToPix(bordered);
    PIX *out = pixRemoveBorderConnComps(pix, 8);
    BitImage result = support::FromPix(out);
    pixDestroy(&out);
    pixDestroy(&pix);
    return result;
}
#endif

std::string Percent(long long part, long long whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f %%", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

// The place where most content went, at full size: a crop around the
// largest group of lost pixels.
void WriteLostCrop(const std::string &path, const BitImage &bordered, const BitImage &removed, const BitImage &lost) {
    const ComponentSet groups = FindComponents(lost.View(), Connectivity::kEight);
    if (groups.Size() == 0) return;
    std::size_t largest = 0;
    for (std::size_t i = 1; i < groups.Size(); ++i)
        if (groups.components[i].pixels > groups.components[largest].pixels) largest = i;
    const Component &c = groups.components[largest];
    constexpr int kCropSide = 300;
    const int cw = std::min(bordered.Width(), kCropSide), ch = std::min(bordered.Height(), kCropSide);
    const int x0 = std::clamp((c.left + c.right) / 2 - cw / 2, 0, bordered.Width() - cw);
    const int y0 = std::clamp((c.top + c.bottom) / 2 - ch / 2, 0, bordered.Height() - ch);
    const BitImage cropRemoved = Crop(removed, x0, y0, cw, ch), cropLost = Crop(lost, x0, y0, cw, ch);
    support::WriteDiffPicture(path, Crop(bordered, x0, y0, cw, ch), &cropRemoved, &cropLost);
}

// Scanner bands on a text, a music, a form page and a page with a photo near
// its edge, removed at the settings a user would choose for them (all four
// edges, 20 %, white noise 5, variance 3), beside the peer (every component
// touching an edge goes).
void ScannerBands(const std::string &pictures) {
    struct Page {
        const char *file, *kind;
        int scale;  // pixels enlarged this many times (a small scan made page-sized)
    };
    const Page pages[] = {{"smoothing/8087_054.3B.tif", "text", 1},
                          {"lines/ortiz-02.tif", "music", 1},
                          {"lines/bois-2.tif", "music", 1},
                          {"lines/form2.tif", "form, pixels x4", 4},
                          {"lines/table.15.tif", "table", 1},
                          {"inverted/pageseg3.tif", "photos near the edges", 1},
                          {"inverted/pageseg2.tif", "photos near the edges", 1}};
    // Edges treated: those with a band, as a user checks them, and in one
    // case all four on a page with a band along one edge only (the others
    // judged on the page's own content).
    struct Case {
        const char *name;
        ScannerBand band;
        unsigned treated;
        bool picture = false;  // pictures of this case for every page
    };
    const Case cases[] = {
        {"left, 40 px", {kEdgeLeft, {40, 0, 0, 0}}, kEdgeLeft},
        {"right, 150 px", {kEdgeRight, {0, 150, 0, 0}}, kEdgeRight},
        {"top and bottom, 90 px", {kEdgeTop | kEdgeBottom, {0, 0, 90, 90}}, kEdgeTop | kEdgeBottom},
        {"all four, 60 px", {0xF, {60, 60, 60, 60}}, 0xF, true},
        {"all four, 150 px", {0xF, {150, 150, 150, 150}}, 0xF, true},
        {"all four, 40 / 150 / 100 / 70 px", {0xF, {40, 150, 100, 70}}, 0xF, true},
        {"left, 40 px, all four edges treated", {kEdgeLeft, {40, 0, 0, 0}}, 0xF},
        // Not what the rules were built for: white specks of up to 8 x 8 px
        // inside the band, longer than the white-noise length; three times
        // the pinholes.
        {"all four, 80 px, large specks", {0xF, {80, 80, 80, 80}, 3, 50, 3000, 8}, 0xF},
        {"all four, 80 px, 15 % pinholes", {0xF, {80, 80, 80, 80}, 3, 150}, 0xF},
    };
    std::printf("Scanner bands: 5 %% white pinholes, inner edge wandering by up to 3 px a line; "
                "removed at 20 %%, noise 5, variance 3\n\n");
    std::printf("| page | bands | added band px | content under the band | content the band touches | removed |"
                " content lost beyond the band: all (places) | of it not touched by the band |"
                " peer: removed | peer: content lost beyond the band (places) | peer: not touched |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Page &pg : pages) {
        BitImage page;
        if (!support::LoadDataPage(pg.file, page, pg.scale)) {
            std::printf("| %s | not available |\n", pg.file);
            continue;
        }
        const long long content = Count(page);
        int index = 0;
        for (const Case &c : cases) {
            std::mt19937 rng(777 + static_cast<unsigned>(index));
            BitImage bordered = page, band(page.Width(), page.Height());
            DrawScannerBand(bordered, band, c.band, rng);
            const BitImage touched = JoinableContent(page, band, kScannerNoise);
            BitImage after = bordered;
            PageRecord rec = PageRecordOf(after);
            const BorderRemoveParams params = Params(c.treated, 20, kScannerNoise, 3);
            if (BorderRemove(rec, params, EffectContext{}) != kDone) std::fprintf(stderr, "border removal failed\n");
            BitImage lost;
            const BandOutcome ours = Judge(page, bordered, band, touched, after, &lost);
            const long long under = CountAndNot(page, BitImage(page.Width(), page.Height()), &band, true);
            const long long touchedBeyond = Count(AndNot(touched, band));
            std::string peer = "| | | ";
#ifdef KS_HAVE_LEPT
            const BandOutcome lept = Judge(page, bordered, band, touched, LeptRemoveBorder(bordered));
            peer = "| " + Percent(lept.added - lept.addedLeft, lept.added) + " | " + std::to_string(lept.lost) + " (" +
                   Percent(lept.lost, content) + ", " + std::to_string(lept.lostPlaces) + ") | " +
                   std::to_string(lept.lostUntouched);
#endif
            std::printf("| %s (%s) | %s | %lld | %lld | %lld | %.3f %% | %lld (%s, %lld) | %lld %s |\n",
                        PageName(pg.file).c_str(), pg.kind, c.name, ours.added, under, touchedBeyond,
                        ours.RemovedPercent(), ours.lost, Percent(ours.lost, content).c_str(), ours.lostPlaces,
                        ours.lostUntouched, peer.c_str());
            if (!pictures.empty() && c.picture) {
                const BitImage removed = AndNot(bordered, after, &lost);
                const std::string base = pictures + "/borders_scan_" + PageName(pg.file) + "_" + std::to_string(index);
                const BitImage smallRemoved = Downscale(removed, 4), smallLost = Downscale(lost, 4);
                support::WriteDiffPicture(base + "_removed.png", Downscale(bordered, 4), &smallRemoved, &smallLost);
                if (ours.lost > 0) WriteLostCrop(base + "_lost.png", bordered, removed, lost);
            }
            ++index;
        }
    }
    std::printf("\n");
}

void RealScans(const std::string &pictures) {
    struct Real {
        const char *file, *name;
        BorderRemoveParams params;
    };
    const Real pages[] = {
        {"borders/8071_093.3B.tif", "8071_rb", Params(kEdgeRight | kEdgeBottom, 15, 10, 3)},
        {"borders/8071_093.3B.tif", "8071_all", Params(0xF, 15, 10, 3)},
        {"borders/8071_093.3B.tif", "8071_all_noise3", Params(0xF, 15, 3, 3)},
        {"borders/8071_093.3B.tif", "8071_all_20_5_3", Params(0xF, 20, 5, 3)},
        {"borders/pageseg1.tif", "pageseg1_all", Params(0xF, 10, 3, 3)},
        {"borders/binding-example.45.jpg", "binding_all", Params(0xF, 20, 5, 5)},
        {"borders/boston_cooking_a.jpg", "boston_all", Params(0xF, 20, 5, 5)},
    };
    std::printf("| page | settings (edges, %%, noise, variance) | px removed | of the page's black px |\n");
    std::printf("|---|---|---|---|\n");
    for (const Real &r : pages) {
        BitImage page;
        if (!support::LoadDataPage(r.file, page)) {
            std::printf("| %s | not available |\n", r.file);
            continue;
        }
        BitImage after = page;
        PageRecord rec = PageRecordOf(after);
        Mask changed;
        EffectContext ctx;
        ctx.changed = &changed;
        BorderRemove(rec, r.params, ctx);
        const long long removed = CountAndNot(page, after);
        const long long black = CountAndNot(page, BitImage(page.Width(), page.Height()));
        std::printf("| %s | 0x%X, %d, %d, %d | %lld | %.1f %% |\n", r.file, r.params.edges, r.params.borderPercent,
                    r.params.whiteNoiseLength, r.params.variance, removed,
                    100.0 * static_cast<double>(removed) / static_cast<double>(black));
        if (!pictures.empty()) {
            const int f = page.Width() > 2000 ? 4 : 1;
            const BitImage small = Downscale(page, f), smallChanged = Downscale(changed, f);
            support::WriteDiffPicture(pictures + "/borders_" + r.name + "_removed.png", small, &smallChanged, nullptr);
            support::WriteDiffPicture(pictures + "/borders_" + r.name + "_after.png", Downscale(after, f), nullptr,
                                      nullptr);
        }
    }
}

BitImage Enlarge(const BitImage &img, int f) {
    BitImage out(img.Width() * f, img.Height() * f);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, img.Get(x / f, y / f));
    return out;
}

void Rect(BitImage &img, int x0, int y0, int w, int h, bool on = true) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) img.Set(x, y, on);
}

// Small figures of the rules (left edge), 5x enlarged, removed pixels red.
void RuleFigures(const std::string &pictures) {
    BitImage ragged(60, 60);
    for (int y = 0; y < 60; ++y) Rect(ragged, 0, y, 10 + ((y / 3) % 3), 1);
    BitImage touching = ragged;
    Rect(touching, 11, 10, 16, 14);  // a photo flush with the band
    Rect(touching, 12, 36, 14, 5);   // a heading touching it
    BitImage noisy(60, 60);
    Rect(noisy, 0, 0, 14, 60);
    for (int y = 0; y < 60; y += 7) Rect(noisy, 4 + y % 5, y, 2, 2, false);
    Rect(noisy, 6, 30, 4, 3, false);
    BitImage close(60, 60);
    Rect(close, 0, 8, 12, 14);  // a letter at the edge
    Rect(close, 0, 40, 40, 2);  // a rule ending at the edge
    // A band 10 px deep stepping to 16 px for 30 rows (more than the
    // variance at once), with a photo flush with the deep stretch and a
    // bump as long as it is high.
    BitImage step(60, 60);
    Rect(step, 0, 0, 10, 60);
    Rect(step, 10, 12, 6, 30);
    Rect(step, 16, 20, 14, 10);
    Rect(step, 10, 48, 6, 6);
    // Two ragged bands meeting at the top-left corner.
    BitImage corner(60, 60);
    for (int i = 0; i < 60; ++i) {
        Rect(corner, 0, i, 8 + (i * 7) % 4, 1);
        Rect(corner, i, 0, 1, 7 + (i * 5) % 4);
    }
    Rect(corner, 20, 18, 6, 8);  // a letter near the corner
    struct Figure {
        const char *name;
        const BitImage *page;
        BorderRemoveParams params;
    };
    const Figure figures[] = {
        {"ragged_straight", &ragged, Params(kEdgeLeft, 50, 0, 0)},
        {"ragged_variance", &ragged, Params(kEdgeLeft, 50, 0, 2)},
        {"touching", &touching, Params(kEdgeLeft, 50, 0, 2)},
        {"noise_1", &noisy, Params(kEdgeLeft, 50, 1, 0)},
        {"noise_4", &noisy, Params(kEdgeLeft, 50, 4, 0)},
        {"close", &close, Params(kEdgeLeft, 50, 0, 2)},
        {"step", &step, Params(kEdgeLeft, 50, 0, 2)},
        {"corner", &corner, Params(kEdgeLeft | kEdgeTop, 50, 0, 3)},
    };
    for (const Figure &f : figures) {
        BitImage after = *f.page;
        PageRecord rec = PageRecordOf(after);
        BorderRemove(rec, f.params, EffectContext{});
        BitImage removed(after.Width(), after.Height());
        for (int y = 0; y < after.Height(); ++y)
            for (int x = 0; x < after.Width(); ++x) removed.Set(x, y, f.page->Get(x, y) && !after.Get(x, y));
        const BitImage big = Enlarge(*f.page, 5), bigRemoved = Enlarge(removed, 5);
        support::WriteDiffPicture(pictures + "/borders_rule_" + f.name + ".png", big, &bigRemoved, nullptr);
    }
}

}  // namespace

int main(int argc, char **argv) {
    // --scanner: only the scanner bands (the quick check of a change).
    const bool scannerOnly = argc > 1 && std::string(argv[1]) == "--scanner";
    const int folderArg = scannerOnly ? 2 : 1;
    const std::string pictures = argc > folderArg ? argv[folderArg] : "";
    if (!pictures.empty() && !scannerOnly) RuleFigures(pictures);
    ScannerBands(pictures);
    if (scannerOnly) return 0;
    AddedBorders("dots/feyn.tif", pictures);
    AddedBorders("dots/boismort.1.tif", pictures);
    AddedBorders("dots/harmoniam-11.tif", pictures);
    RealScans(pictures);
    return 0;
}
