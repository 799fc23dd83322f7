// effect_peak.cpp - runs one effect once on one page, as the preview does
// (with the changed-pixel mask), so that /usr/bin/time -v can tell the
// effect's peak memory; peak.sh beside this file runs it and works out the
// figure above the page. Native build only; never part of the product.
//
//   effect_peak EFFECT page.pbm      EFFECT: smooth, lines, lines-vertical,
//                                    borders, dots, holes, inverted, or
//                                    none (reads the page only: the baseline)
// Prints the page's bytes and the effect's result code.
#include <cstdio>
#include <cstring>
#include <string>

#include "border_remove.h"
#include "dot_remove.h"
#include "hole_punch.h"
#include "inverted_text.h"
#include "line_remove.h"
#include "pages.h"
#include "smooth.h"

namespace {

using namespace ks;

// The effect's settings as its dialog opens with them, where they matter
// for memory; runs it with the changed pixels asked for.
int Run(const std::string &effect, const PageRecord &page, Mask &changed) {
    EffectContext ctx;
    ctx.changed = &changed;
    if (effect == "smooth") {
        SmoothParams p;
        p.flags = kSmoothFavor;
        return Smooth(page, p, ctx);
    }
    if (effect == "lines" || effect == "lines-vertical") {
        LineRemoveParams p;
        p.minLineLength = 150;
        p.maxLineWidth = 8;
        p.wallHeight = 10;
        p.maxWallPercent = 20;
        p.removeType = effect == "lines" ? kLineHorizontal : kLineVertical;
        return LineRemove(page, p, ctx);
    }
    if (effect == "borders") return BorderRemove(page, BorderRemoveParams{}, ctx);
    if (effect == "dots") {
        DotRemoveParams p;
        p.flags = kDotUseSize | kDotUseDiagonals;
        p.maxWidth = p.maxHeight = 5;
        return DotRemove(page, p, ctx);
    }
    if (effect == "holes") return HolePunchRemove(page, HolePunchParams{}, ctx);
    if (effect == "inverted") return InvertedText(page, InvertedTextParams{}, ctx);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: effect_peak smooth|lines|lines-vertical|borders|dots|holes|inverted|none page.pbm\n");
        return 2;
    }
    const std::string effect = argv[1];
    BitImage page;
    if (!support::ReadPbm(argv[2], page)) {
        std::fprintf(stderr, "cannot read %s as a binary PBM\n", argv[2]);
        return 2;
    }
    const std::size_t bytes = static_cast<std::size_t>(page.Stride()) * static_cast<std::size_t>(page.Height());
    std::printf("page %dx%d, %zu bytes\n", page.Width(), page.Height(), bytes);
    if (effect == "none") return 0;
    Mask changed;
    const int result = Run(effect, PageRecordOf(page), changed);
    if (result == 0) {
        std::fprintf(stderr, "unknown effect %s\n", effect.c_str());
        return 2;
    }
    std::printf("%s: result %d\n", effect.c_str(), result);
    return result == kDone ? 0 : 1;
}
