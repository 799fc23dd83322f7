// effect_table.h - every effect of the processing core behind one call
// shape, with parameters that make it change something on a page with
// ink, for the tests that hold for all of them alike (page checks, region
// sizes, progress).
#pragma once

#include <functional>
#include <vector>

#include "border_remove.h"
#include "dot_remove.h"
#include "effect_common.h"
#include "hole_punch.h"
#include "inverted_text.h"
#include "line_remove.h"
#include "smooth.h"

namespace ks::test {

// Pairs a label for failure messages with a callable that hides each effect's own parameter type.
// AllEffects() builds the list anew on each call, and its lambdas fill in a parameter struct
// before passing the page and context on unchanged. A caller can therefore loop over the entries
// and treat the returned codes alike.
struct EffectUnderTest {
    const char *name;
    std::function<int(const PageRecord &, const EffectContext &)> run;
};

inline LineRemoveParams LineParams(unsigned removeType) {
    LineRemoveParams l;
    // A rule 2 pixels thick, as the shared test page has, is within the width of 3.
    l.minLineLength = 5;
    l.maxLineWidth = 3;
    l.wallHeight = 4;
    l.maxWallPercent = 100;
    l.removeType = removeType;
    return l;
}

// An entry added here joins every test that loops over the list, so its parameters must change
// something on the busy page. Smooth has to stay first, since one test takes the front entry as
// smooth.
inline std::vector<EffectUnderTest> AllEffects() {
    return {
        {"smooth",
         [](const PageRecord &p, const EffectContext &c) {
             SmoothParams s;
             s.length = 3;
             return Smooth(p, s, c);
         }},
        {"line removal, horizontal",
         [](const PageRecord &p, const EffectContext &c) { return LineRemove(p, LineParams(kLineHorizontal), c); }},
        {"line removal, vertical",
         [](const PageRecord &p, const EffectContext &c) { return LineRemove(p, LineParams(kLineVertical), c); }},
        {"border removal",
         [](const PageRecord &p, const EffectContext &c) {
             BorderRemoveParams b;
             b.borderPercent = 20;
             return BorderRemove(p, b, c);
         }},
        {"dot removal",
         [](const PageRecord &p, const EffectContext &c) {
             DotRemoveParams d;
             d.flags = kDotUseSize;
             d.maxWidth = d.maxHeight = 3;
             return DotRemove(p, d, c);
         }},
        {"hole removal",
         [](const PageRecord &p, const EffectContext &c) {
             HolePunchParams h;
             // The flag puts the custom sizes in force; a ring of radius 8 is about 16 pixels
             // across, inside 4 to 40.
             h.flags = kHoleCustomSize;
             h.minWidth = h.minHeight = 4;
             h.maxWidth = h.maxHeight = 40;
             return HolePunchRemove(p, h, c);
         }},
        {"inverted text",
         [](const PageRecord &p, const EffectContext &c) {
             InvertedTextParams t;
             t.minWidth = t.minHeight = 8;
             t.minBlackPercent = 40;
             return InvertedText(p, t, c);
         }},
    };
}

}  // namespace ks::test
