// quality_inverted.cpp - the inverted-text effect on real pages, and on real
// text pages with inverted blocks of real text pasted in, beside Leptonica's
// pixAutoPhotoinvert on the same pages.
//
// Case 1, pasted blocks: a block is a crop of a real 300-dpi text page
// (only the glyphs wholly inside the crop kept) with a margin of paper,
// inverted. It is pasted into a real text page over a cleared patch (the
// page's glyphs that reach into the patch are taken out, so no cut glyph
// touches the block), once as the inverted block (the input) and once as it
// was (the truth). Cases: sizes, a block touching the page edge, two blocks
// touching each other, a block next to a dark photo, next to a black rule;
// blocks touched by the descenders of the line above, by a rule, by a dark
// photo; headings of capitals without counters; a noisy block and one of
// broken letters (degradations the effect was not built for).
// Printed per case and per method: the block pixels restored (equal to the
// truth) and the pixels changed outside the blocks (normal text or a photo
// inverted).
// Case 2, things that are not text: a page's dark halftone photo, a
// thresholded dark photo, a thick black frame around normal text, a large
// black logo, black bold headline words, a table with black header cells.
// Printed: the pixels changed.
// Case 3, the real pages of the inverted folder: the areas found, with
// their figures, and the pixels changed by both methods.
// Every case runs with the black share open (0..100 %), so that the hole
// structure alone decides, and at the dialog's typical 40..95 %.
//
// Usage: quality_inverted [picture folder]   (pictures only when given)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "components.h"
#include "inverted_text.h"
#include "pages.h"

#if __has_include(<leptonica/allheaders.h>)
#include "lept_bridge.h"
#define KS_HAVE_LEPTONICA 1
#endif

using namespace ks;

namespace {

struct Rect {
    int x, y, w, h;
};

BitImage Crop(const BitImage &img, const Rect &r) {
    BitImage c(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (r.x + x < img.Width() && r.y + y < img.Height()) c.Set(x, y, img.Get(r.x + x, r.y + y));
    return c;
}

void Paste(BitImage &dst, const BitImage &src, int x0, int y0) {
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            if (x0 + x >= 0 && y0 + y >= 0 && x0 + x < dst.Width() && y0 + y < dst.Height())
                dst.Set(x0 + x, y0 + y, src.Get(x, y));
}

void FillRect(BitImage &img, const Rect &r, bool black) {
    for (int y = std::max(0, r.y); y < std::min(img.Height(), r.y + r.h); ++y)
        for (int x = std::max(0, r.x); x < std::min(img.Width(), r.x + r.w); ++x) img.Set(x, y, black);
}

// Takes out every component that reaches into `r` (whole, so no cut
// glyph is left), then clears `r`.
void ClearPatch(BitImage &img, const Rect &r) {
    const ComponentSet cs = FindComponents(img.View(), Connectivity::kEight);
    for (std::size_t i = 0; i < cs.Size(); ++i) {
        const Component &c = cs.components[i];
        if (c.right < r.x || c.left >= r.x + r.w || c.bottom < r.y || c.top >= r.y + r.h) continue;
        // Only components with a pixel inside the patch.
        const Run *runs = cs.RunsOf(i);
        bool inside = false;
        for (uint32_t k = 0; k < c.runCount && !inside; ++k)
            inside = runs[k].y >= r.y && runs[k].y < r.y + r.h && runs[k].x1 >= r.x && runs[k].x0 < r.x + r.w;
        if (inside) cs.Paint(img.View(), i, false);
    }
    FillRect(img, r, false);
}

// A crop of text with only the glyphs wholly inside kept, framed by
// `margin` pixels of paper: the block as it reads before inversion.
BitImage TextBlock(const BitImage &source, const Rect &r, int margin) {
    BitImage crop = Crop(source, r);
    const ComponentSet cs = FindComponents(crop.View(), Connectivity::kEight);
    for (std::size_t i = 0; i < cs.Size(); ++i) {
        const Component &c = cs.components[i];
        if (c.left == 0 || c.top == 0 || c.right == r.w - 1 || c.bottom == r.h - 1) cs.Paint(crop.View(), i, false);
    }
    BitImage block(r.w + 2 * margin, r.h + 2 * margin);
    Paste(block, crop, margin, margin);
    return block;
}

BitImage Inverted(const BitImage &img) {
    BitImage out = img;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, !img.Get(x, y));
    return out;
}

// Pixels where a and b differ (inside `inside` when given, outside all of
// `outside` when given); `where`, when given, gets the box round them.
int64_t Differing(const BitImage &a, const BitImage &b, const Rect *inside, const std::vector<Rect> *outside,
                  Rect *where = nullptr) {
    int64_t n = 0;
    int x0 = a.Width(), y0 = a.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Get(x, y) == b.Get(x, y)) continue;
            if (inside && (x < inside->x || y < inside->y || x >= inside->x + inside->w || y >= inside->y + inside->h))
                continue;
            if (outside) {
                bool in = false;
                for (const Rect &r : *outside) in = in || (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h);
                if (in) continue;
            }
            ++n;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (where != nullptr) *where = n ? Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1} : Rect{0, 0, 0, 0};
    return n;
}

InvertedTextParams Setting(int minPercent, int maxPercent) {
    InvertedTextParams p;
    p.flags = kUnitThousandths;
    p.minWidth = 300;   // 0.3 inch
    p.minHeight = 100;  // 0.1 inch
    p.minBlackPercent = minPercent;
    p.maxBlackPercent = maxPercent;
    return p;
}

struct Method {
    const char *name;
    bool ours;
    int minPercent, maxPercent;
};
const Method kMethods[] = {{"ours 0..100 %", true, 0, 100},
                           {"ours 40..95 %", true, 40, 95}
#ifdef KS_HAVE_LEPTONICA
                           ,
                           {"pixAutoPhotoinvert", false, 0, 0}
#endif
};

// Runs one method on a copy of `input`; the result and the changed pixels.
BitImage RunMethod(const Method &m, const BitImage &input, BitImage *changed) {
    if (m.ours) {
        BitImage work = input;
        PageRecord rec = PageRecordOf(work);
        EffectContext ctx;
        ctx.changed = changed;
        if (InvertedText(rec, Setting(m.minPercent, m.maxPercent), ctx) != kDone) std::printf("    effect failed\n");
        return work;
    }
#ifdef KS_HAVE_LEPTONICA
    PIX *pix = support::ToPix(input);
    PIX *out = pixAutoPhotoinvert(pix, 0, nullptr, nullptr);
    BitImage result = out ? support::FromPix(out) : input;
    if (out) pixDestroy(&out);
    pixDestroy(&pix);
    if (changed) {
        changed->Reset(input.Width(), input.Height());
        for (int y = 0; y < input.Height(); ++y)
            for (int x = 0; x < input.Width(); ++x) changed->Set(x, y, input.Get(x, y) != result.Get(x, y));
    }
    return result;
#else
    return input;
#endif
}

std::string FileName(const std::string &s) {
    std::string n = s;
    for (char &c : n)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
    return n;
}

void Picture(const std::string &dir, const std::string &name, const BitImage &input, const BitImage &result,
             const BitImage &changed) {
    if (dir.empty()) return;
    // Turned white red, turned black blue, over the input.
    BitImage white(input.Width(), input.Height()), black(input.Width(), input.Height());
    for (int y = 0; y < input.Height(); ++y)
        for (int x = 0; x < input.Width(); ++x)
            if (changed.Get(x, y)) (result.Get(x, y) ? black : white).Set(x, y, true);
    support::WriteDiffPicture(dir + "/inverted_" + name + "_changes.png", input, &white, &black);
    support::WriteDiffPicture(dir + "/inverted_" + name + "_result.png", result, nullptr, nullptr);
}

struct Pasted {
    std::string name;
    BitImage input, truth;
    std::vector<Rect> blocks;
};

bool g_pass = true;
constexpr double kRestoredGoalPercent = 99.5;

void ReportPasted(const Pasted &c, const std::string &dir) {
    int64_t blockPixels = 0;
    for (const Rect &r : c.blocks) blockPixels += static_cast<int64_t>(r.w) * r.h;
    std::printf("  %s (%zu block%s, %lld px)\n", c.name.c_str(), c.blocks.size(), c.blocks.size() > 1 ? "s" : "",
                static_cast<long long>(blockPixels));
    for (const Method &m : kMethods) {
        BitImage changed;
        const BitImage result = RunMethod(m, c.input, &changed);
        int64_t wrongInBlocks = 0;
        for (const Rect &r : c.blocks) wrongInBlocks += Differing(result, c.truth, &r, nullptr);
        Rect where{};
        const int64_t changedOutside = Differing(result, c.input, nullptr, &c.blocks, &where);
        const double restored = 100.0 * static_cast<double>(blockPixels - wrongInBlocks) / static_cast<double>(blockPixels);
        std::printf("    %-20s block pixels restored %7.3f %%, pixels changed outside the blocks %lld", m.name,
                    restored, static_cast<long long>(changedOutside));
        if (changedOutside != 0) std::printf(" (within %d,%d %dx%d)", where.x, where.y, where.w, where.h);
        std::printf("\n");
        if (m.ours && m.minPercent == 0 && (restored < kRestoredGoalPercent || changedOutside != 0)) g_pass = false;
        if (m.ours && m.minPercent == 0) Picture(dir, FileName(c.name), c.input, result, changed);
    }
}

void ReportNegative(const std::string &name, const BitImage &input, const std::string &dir) {
    std::printf("  %s (%dx%d)\n", name.c_str(), input.Width(), input.Height());
    for (const Method &m : kMethods) {
        BitImage changed;
        const BitImage result = RunMethod(m, input, &changed);
        const int64_t n = Differing(result, input, nullptr, nullptr);
        std::printf("    %-20s pixels changed %lld\n", m.name, static_cast<long long>(n));
        if (m.ours && m.minPercent == 0 && n != 0) g_pass = false;
        if (m.ours && m.minPercent == 0 && n != 0) Picture(dir, FileName(name), input, result, changed);
    }
}

// Pastes `block` (as it reads) at (x, y) of both pages: inverted into the
// input, as it is into the truth.
void PasteBlock(Pasted &c, const BitImage &block, int x, int y, int guard) {
    const Rect patch{x - guard, y - guard, block.Width() + 2 * guard, block.Height() + 2 * guard};
    ClearPatch(c.input, patch);
    ClearPatch(c.truth, patch);
    Paste(c.input, Inverted(block), x, y);
    Paste(c.truth, block, x, y);
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    c.blocks.push_back(Rect{x0, y0, std::min(c.input.Width(), x + block.Width()) - x0,
                            std::min(c.input.Height(), y + block.Height()) - y0});
}

// Pastes `block` at (x, y) over whatever reaches into it from above: the
// page's glyphs that start inside the block's patch are taken out, those
// that start above it (the line above, a photo) are kept and cut by the
// block, so that they touch it. Returns how many of them the block cuts.
int PasteBlockUnder(Pasted &c, const BitImage &block, int x, int y) {
    const ComponentSet cs = FindComponents(c.input.View(), Connectivity::kEight);
    const Rect r{x, y, block.Width(), block.Height()};
    int touching = 0;
    for (BitImage *img : {&c.input, &c.truth}) {
        for (std::size_t i = 0; i < cs.Size(); ++i) {
            const Component &g = cs.components[i];
            if (g.right < r.x || g.left >= r.x + r.w || g.bottom < r.y || g.top >= r.y + r.h) continue;
            if (g.top >= r.y) {
                cs.Paint(img->View(), i, false);
            } else if (img == &c.input) {
                ++touching;
            }
        }
        FillRect(*img, r, false);
    }
    Paste(c.input, Inverted(block), r.x, r.y);
    Paste(c.truth, block, r.x, r.y);
    c.blocks.push_back(r);
    return touching;
}

// Pastes `block` with its top edge four rows below the baseline of the
// text line that starts within `search` rows below y: the descenders of
// that line reach into the block's top, as on a page set too tightly.
// Returns how many glyphs of the line touch the block.
int PasteBlockUnderLine(Pasted &c, const BitImage &block, int x, int y, int search) {
    const ComponentSet cs = FindComponents(c.input.View(), Connectivity::kEight);
    // The baseline: the bottom most glyphs of the line share.
    std::vector<int> bottoms;
    for (const Component &g : cs.components)
        if (g.top >= y && g.top < y + search && g.right >= x && g.left < x + block.Width() && g.Height() < 80)
            bottoms.push_back(g.bottom);
    if (bottoms.empty()) return 0;
    std::sort(bottoms.begin(), bottoms.end());
    int baseline = bottoms[0], best = 0;
    for (std::size_t i = 0, j = 0; i < bottoms.size(); i = j) {
        for (j = i; j < bottoms.size() && bottoms[j] <= bottoms[i] + 2; ++j) {}
        if (static_cast<int>(j - i) > best) best = static_cast<int>(j - i), baseline = bottoms[i];
    }
    return PasteBlockUnder(c, block, x, baseline + 4);
}

// Capitals without counters drawn as strokes (L I S T M E H 1 7 and
// space), black on white with `margin` of paper: a heading as it reads.
BitImage CounterlessHeading(const std::string &text, int capHeight, int stroke, int margin) {
    const int w = capHeight * 2 / 3, gap = stroke * 3 / 2;
    BitImage b(2 * margin + static_cast<int>(text.size()) * (w + gap) - gap, 2 * margin + capHeight);
    const int mid = (capHeight - stroke) / 2;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int x = margin + static_cast<int>(k) * (w + gap), y = margin, h = capHeight;
        auto bar = [&](int dx, int dy, int bw, int bh) { FillRect(b, Rect{x + dx, y + dy, bw, bh}, true); };
        switch (text[k]) {
            case 'L': bar(0, 0, stroke, h), bar(0, h - stroke, w, stroke); break;
            case 'I': bar((w - stroke) / 2, 0, stroke, h); break;
            case 'T': bar(0, 0, w, stroke), bar((w - stroke) / 2, 0, stroke, h); break;
            case 'H': bar(0, 0, stroke, h), bar(w - stroke, 0, stroke, h), bar(0, mid, w, stroke); break;
            case 'E': bar(0, 0, stroke, h), bar(0, 0, w, stroke), bar(0, mid, w * 4 / 5, stroke), bar(0, h - stroke, w, stroke); break;
            case 'S':
                bar(0, 0, w, stroke), bar(0, 0, stroke, mid + stroke), bar(0, mid, w, stroke);
                bar(w - stroke, mid, stroke, h - mid), bar(0, h - stroke, w, stroke);
                break;
            case 'M':
                bar(0, 0, stroke, h), bar(w - stroke, 0, stroke, h);
                for (int s = 0; s < h / 2; ++s) bar(s * (w / 2 - stroke / 2) / (h / 2), s, stroke, 1), bar(w - stroke - s * (w / 2 - stroke / 2) / (h / 2), s, stroke, 1);
                break;
            case '1': bar(w / 2, 0, stroke, h), bar(w / 2 - stroke, 0, stroke, stroke * 3 / 2); break;
            case '7':
                bar(0, 0, w, stroke);
                for (int s = stroke; s < h; ++s) bar(w - stroke - (s - stroke) * (w / 2) / (h - stroke), s, stroke, 1);
                break;
            default: break;
        }
    }
    return b;
}

void CasePasted(const std::string &dir) {
    BitImage magazine, feyn, harmoniam;
    if (!support::LoadDataPage("smoothing/8087_054.3B.tif", magazine) ||
        !support::LoadDataPage("dots/feyn.tif", feyn) || !support::LoadDataPage("dots/harmoniam-11.tif", harmoniam)) {
        std::printf("pasted blocks: pages not available\n");
        return;
    }
    std::printf("Case 1: inverted blocks of real text pasted into real pages\n");
    constexpr int kMargin = 14, kGuard = 10;
    // Text sources: two lines of the formula page, a paragraph of the
    // magazine, a half page of the book page.
    const BitImage small = TextBlock(feyn, Rect{200, 1320, 900, 110}, kMargin);
    const BitImage medium = TextBlock(magazine, Rect{1700, 1300, 700, 420}, kMargin);
    const BitImage large = TextBlock(harmoniam, Rect{150, 400, 1800, 1500}, kMargin);
    const BitImage heading = TextBlock(feyn, Rect{450, 420, 1500, 380}, kMargin);
    {
        Pasted c{"small block, two formula lines", feyn, feyn, {}};
        PasteBlock(c, small, 900, 1500, kGuard);
        ReportPasted(c, dir);
    }
    {
        Pasted c{"medium block, a paragraph", harmoniam, harmoniam, {}};
        PasteBlock(c, medium, 700, 900, kGuard);
        ReportPasted(c, dir);
    }
    {
        Pasted c{"large block, half a page", magazine, magazine, {}};
        PasteBlock(c, large, 200, 1200, kGuard);
        ReportPasted(c, dir);
    }
    {
        Pasted c{"touching the left and top edges", harmoniam, harmoniam, {}};
        PasteBlock(c, medium, 0, 0, kGuard);
        ReportPasted(c, dir);
    }
    {
        Pasted c{"touching the right and bottom edges", feyn, feyn, {}};
        PasteBlock(c, heading, feyn.Width() - heading.Width(), feyn.Height() - heading.Height(), kGuard);
        ReportPasted(c, dir);
    }
    {
        Pasted c{"two blocks touching each other", feyn, feyn, {}};
        const Rect both{400 - kGuard, 2000 - kGuard, small.Width() + heading.Width() + 2 * kGuard,
                        std::max(small.Height(), heading.Height()) + 2 * kGuard};
        ClearPatch(c.input, both);
        ClearPatch(c.truth, both);
        PasteBlock(c, small, 400, 2000, 0);
        PasteBlock(c, heading, 400 + small.Width(), 2000, 0);
        ReportPasted(c, dir);
    }
    {
        // The magazine's dark halftone photo spans about x 860..1560, y
        // 950..2340; the block goes right below it, 12 px away.
        Pasted c{"next to a dark photo", magazine, magazine, {}};
        PasteBlock(c, medium, 880, 2360, 6);
        ReportPasted(c, dir);
    }
    {
        Pasted c{"touched by the descenders of the line above", magazine, magazine, {}};
        const int touching = PasteBlockUnderLine(c, medium, 150, 900, 40);
        c.name += " (" + std::to_string(touching) + " glyphs touch it)";
        ReportPasted(c, dir);
    }
    // Headings of capitals without counters, about 1/5 inch high.
    const BitImage heading1 = CounterlessHeading("LIST TIME HIT 17", 60, 11, kMargin);
    const BitImage heading2 = CounterlessHeading("HIT 1 7 LIST", 36, 6, kMargin);
    {
        Pasted c{"headings without counters", magazine, magazine, {}};
        PasteBlock(c, heading1, 150, 500, kGuard);
        PasteBlock(c, heading2, 1700, 2900, kGuard);
        ReportPasted(c, dir);
    }
    {
        Pasted c{"heading without counters touched by descenders", feyn, feyn, {}};
        const int touching = PasteBlockUnderLine(c, heading1, 300, 1300, 40);
        c.name += " (" + std::to_string(touching) + " glyphs touch it)";
        ReportPasted(c, dir);
    }
    {
        // A 6-px rule along the block's bottom edge, touching it and
        // reaching 300 px beyond it on both sides.
        Pasted c{"touching a black rule", harmoniam, harmoniam, {}};
        PasteBlock(c, medium, 600, 1600, kGuard);
        const Rect rule{300, 1600 + medium.Height(), medium.Width() + 600, 6};
        for (BitImage *img : {&c.input, &c.truth}) {
            ClearPatch(*img, Rect{rule.x, rule.y, rule.w, rule.h + 6});
            FillRect(*img, rule, true);
        }
        ReportPasted(c, dir);
    }
    {
        // The block over the bottom edge of the magazine's dark photo (its
        // black ends at about y 2270), so that the two touch.
        Pasted c{"touching a dark photo", magazine, magazine, {}};
        const int touching = PasteBlockUnder(c, medium, 880, 2262);
        c.name += " (" + std::to_string(touching) + " pieces of it cut by the block)";
        ReportPasted(c, dir);
    }
    {
        // Not built for: a scanned block with 3 % of its pixels flipped at
        // random (specks in the black, dust in the letters). The truth is the
        // noisy block inverted.
        Pasted c{"block with 3 % noise", feyn, feyn, {}};
        BitImage noisy = Inverted(medium);
        uint64_t state = 20270102;
        for (int y = 0; y < noisy.Height(); ++y)
            for (int x = 0; x < noisy.Width(); ++x) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                if ((state >> 33) % 100 < 3) noisy.Set(x, y, !noisy.Get(x, y));
            }
        PasteBlock(c, Inverted(noisy), 300, 1900, kGuard);
        ReportPasted(c, dir);
    }
    {
        // Not built for: broken letters (every 9th column of the block's
        // letters cut), the block touched by the line above.
        Pasted c{"broken letters, touched by the line above", magazine, magazine, {}};
        BitImage broken = medium;
        for (int x = 0; x < broken.Width(); x += 9)
            for (int y = 0; y < broken.Height(); ++y) broken.Set(x, y, false);
        PasteBlockUnderLine(c, broken, 1350, 2500, 40);
        ReportPasted(c, dir);
    }
    {
        Pasted c{"next to a black rule", harmoniam, harmoniam, {}};
        PasteBlock(c, medium, 600, 1600, kGuard);
        const Rect rule{400, 1600 + medium.Height() + 10, medium.Width() + 400, 10};
        ClearPatch(c.input, Rect{rule.x, rule.y - 4, rule.w, rule.h + 8});
        ClearPatch(c.truth, Rect{rule.x, rule.y - 4, rule.w, rule.h + 8});
        FillRect(c.input, rule, true);
        FillRect(c.truth, rule, true);
        ReportPasted(c, dir);
    }
}

// A table: a grid of 3-px rules, the header row's cells filled black with
// no text, body cells holding text of the page.
BitImage Table(const BitImage &textSource) {
    constexpr int kCols = 5, kRows = 6, kCellW = 220, kCellH = 70, kRule = 3;
    BitImage t(kCols * kCellW + kRule, kRows * kCellH + kRule);
    for (int r = 0; r <= kRows; ++r) FillRect(t, Rect{0, r * kCellH, t.Width(), kRule}, true);
    for (int col = 0; col <= kCols; ++col) FillRect(t, Rect{col * kCellW, 0, kRule, t.Height()}, true);
    FillRect(t, Rect{0, 0, t.Width(), kCellH}, true);
    for (int r = 1; r < kRows; ++r)
        for (int col = 0; col < kCols; ++col) {
            const BitImage word = TextBlock(textSource, Rect{300 + col * 180, 700 + r * 60, 170, 45}, 0);
            Paste(t, word, col * kCellW + 20, r * kCellH + 14);
        }
    return t;
}

void CaseNegative(const std::string &dir) {
    BitImage magazine, feyn, cat;
    if (!support::LoadDataPage("smoothing/8087_054.3B.tif", magazine) || !support::LoadDataPage("dots/feyn.tif", feyn)) {
        std::printf("negative cases: pages not available\n");
        return;
    }
    std::printf("Case 2: not text (nothing may change)\n");
    ReportNegative("text page with a dark halftone photo", magazine, dir);
    if (support::LoadDataPage("inverted/cat.007_1bpp_derived.tif", cat)) ReportNegative("thresholded dark photo", cat, dir);
    {
        BitImage page = feyn;
        const Rect frame{250, 450, 1500, 700};
        for (int k = 0; k < 30; ++k) {
            FillRect(page, Rect{frame.x - k, frame.y - k, frame.w + 2 * k, 1}, true);
            FillRect(page, Rect{frame.x - k, frame.y + frame.h + k, frame.w + 2 * k, 1}, true);
            FillRect(page, Rect{frame.x - k, frame.y - k, 1, frame.h + 2 * k}, true);
            FillRect(page, Rect{frame.x + frame.w + k, frame.y - k, 1, frame.h + 2 * k + 1}, true);
        }
        ReportNegative("thick black frame around normal text", page, dir);
    }
    {
        // A black disc of 1.5 inch with a white ring and a white bar in it.
        BitImage page = feyn;
        const int cx = 1800, cy = 2600, r = 225;
        ClearPatch(page, Rect{cx - r - 10, cy - r - 10, 2 * r + 20, 2 * r + 20});
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                const int d2 = x * x + y * y;
                const bool ring = d2 > 150 * 150 && d2 < 170 * 170;
                const bool bar = y > -20 && y < 20 && x > -100 && x < 100;
                if (d2 <= r * r && !ring && !bar) page.Set(cx + x, cy + y, true);
            }
        ReportNegative("large black logo", page, dir);
    }
    {
        // Black headline words, heavy, letters touching: "bodob" (with
        // ascenders) and "HOLD" (capitals open to the top), 1/4 inch high.
        BitImage page = feyn;
        ClearPatch(page, Rect{200, 2700, 1200, 300});
        constexpr int kStroke = 16, kW = 60, kX = 60, kAsc = 30, kCap = 80;
        auto ring = [&](int x, int y, int w, int h) {
            FillRect(page, Rect{x, y, w, h}, true);
            FillRect(page, Rect{x + kStroke, y + kStroke, w - 2 * kStroke, h - 2 * kStroke}, false);
        };
        for (int k = 0; k < 5; ++k) {
            const int x = 220 + k * kW;
            ring(x, 2720 + kAsc, kW, kX);
            if (k % 2 == 0) FillRect(page, Rect{k == 2 ? x + kW - kStroke : x, 2720, kStroke, kAsc + 1}, true);
        }
        const int cx = 650, cy = 2860;
        FillRect(page, Rect{cx, cy, kStroke, kCap}, true);
        FillRect(page, Rect{cx + kW - kStroke, cy, kStroke, kCap}, true);
        FillRect(page, Rect{cx, cy + 32, kW, kStroke}, true);
        ring(cx + kW, cy, kW, kCap);
        FillRect(page, Rect{cx + 2 * kW, cy, kStroke, kCap}, true);
        FillRect(page, Rect{cx + 2 * kW, cy + kCap - kStroke, kW, kStroke}, true);
        ring(cx + 3 * kW, cy, kW, kCap);
        ring(cx + 4 * kW, cy, kW, kCap);
        ReportNegative("black bold headline words", page, dir);
    }
    {
        BitImage page = feyn;
        const BitImage table = Table(feyn);
        ClearPatch(page, Rect{200, 1400, table.Width() + 20, table.Height() + 20});
        Paste(page, table, 210, 1410);
        ReportNegative("table with black header cells", page, dir);
    }
}

// A picture of what the effect sees in an area, for the documentation: the
// black component in grey, its holes (the white letters) in light blue,
// the black inside them (the letters' counters) in red, paper white.
void AnatomyPicture(const std::string &dir, const BitImage &page) {
    if (dir.empty()) return;
    const ComponentSet black = FindComponents(page.View(), Connectivity::kEight);
    std::size_t largest = 0;
    for (std::size_t i = 1; i < black.Size(); ++i)
        if (black.components[i].pixels > black.components[largest].pixels) largest = i;
    BitImage area(page.Width(), page.Height());
    black.Paint(area.View(), largest, true);
    const Component &box = black.components[largest];
    // White of the component's box, 4-connected: pieces that do not reach
    // the box's edge are its holes.
    BitImage white(page.Width(), page.Height());
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) white.Set(x, y, !area.Get(x, y));
    const ComponentSet pieces = FindComponents(white.View(), Connectivity::kFour);
    BitImage holes(page.Width(), page.Height());
    for (std::size_t i = 0; i < pieces.Size(); ++i) {
        const Component &c = pieces.components[i];
        if (c.left > box.left && c.top > box.top && c.right < box.right && c.bottom < box.bottom)
            pieces.Paint(holes.View(), i, true);
    }
    const std::string ppm = dir + "/inverted_anatomy.ppm";
    std::FILE *f = std::fopen(ppm.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", page.Width(), page.Height());
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            unsigned char rgb[3] = {255, 255, 255};
            if (area.Get(x, y)) {
                rgb[0] = rgb[1] = rgb[2] = 90;
            } else if (holes.Get(x, y)) {
                if (page.Get(x, y)) {
                    rgb[0] = 230, rgb[1] = 0, rgb[2] = 0;
                } else {
                    rgb[0] = 150, rgb[1] = 200, rgb[2] = 255;
                }
            } else if (page.Get(x, y)) {
                rgb[0] = rgb[1] = rgb[2] = 0;
            }
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
    const std::string cmd = "convert '" + ppm + "' -scale 300% '" + dir + "/inverted_anatomy.png' && rm -f '" + ppm + "'";
    if (std::system(cmd.c_str()) != 0) std::printf("  anatomy picture not written\n");
}

void CaseReal(const std::string &dir) {
    std::printf("Case 3: the real pages with inverted text\n");
    const char *files[] = {"inverted/pageseg2.tif", "inverted/pageseg3.tif", "inverted/invertedtext.tif",
                           "inverted/zanotti-78.jpg"};
    for (const char *file : files) {
        BitImage page;
        if (!support::LoadDataPage(file, page)) {
            std::printf("  %s: not available\n", file);
            continue;
        }
        std::printf("  %s (%dx%d)\n", file, page.Width(), page.Height());
        if (std::string(file) == "inverted/invertedtext.tif") AnatomyPicture(dir, page);
        const InvertedRule rule = ResolveInvertedRule(Setting(0, 100), kFallbackDpi);
        for (const InvertedArea &a : FindInvertedAreas(page.View(), rule)) {
            if (a.holes < kMinLettersInLines) continue;
            std::printf("    area %4d,%4d %4dx%-4d black %3d %%  holes %5d (significant %4d) in lines %4d, "
                        "%3lld %% of hole pixels, solid %3d, with counters %3d, fills %3lld %% of its box -> %s\n",
                        a.left, a.top, a.right - a.left + 1, a.bottom - a.top + 1, a.blackPercent, a.holes,
                        a.significantHoles, a.lettersInLines,
                        static_cast<long long>(a.holePixels ? a.linedPixels * 100 / a.holePixels : 0), a.solidLetters,
                        a.letterCounters,
                        static_cast<long long>(a.pixels * 100 / (static_cast<int64_t>(a.right - a.left + 1) *
                                                                 (a.bottom - a.top + 1))),
                        a.text ? "text" : "not text");
        }
        for (const Method &m : kMethods) {
            BitImage changed;
            const BitImage result = RunMethod(m, page, &changed);
            std::printf("    %-20s pixels changed %lld\n", m.name,
                        static_cast<long long>(Differing(result, page, nullptr, nullptr)));
            std::string base = file;
            base = base.substr(base.find('/') + 1);
            base = base.substr(0, base.find('.'));
            if (m.minPercent == 0) Picture(dir, FileName(base + (m.ours ? "" : "_lept")), page, result, changed);
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    const std::string dir = argc > 1 ? argv[1] : "";
    CasePasted(dir);
    CaseNegative(dir);
    CaseReal(dir);
    std::printf("%s\n", g_pass ? "goal met: every block at least 99.5 % restored, nothing else changed"
                               : "goal NOT met in some case above");
    return 0;
}
