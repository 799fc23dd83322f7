// quality_core_result.cpp - the core's side of tools/quality/through-dll.sh:
// runs dot or hole-punch removal on a page with the settings its dialog
// opens with (the effect's own defaults) and writes the processed page,
// to be compared with what the DLL's export gives a host for the same page
// (tools/quality/win32/through_dll.cpp).
//
//   quality_core_result dot|hole page.pbm out.pbm
// Prints the effect's result and the black pixels before and after.
#include <cstdio>
#include <string>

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
    return support::WritePbm(argv[3], page) ? 0 : 1;
}
