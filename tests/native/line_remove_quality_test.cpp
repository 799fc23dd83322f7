// The small sweep of line removal on a real text page: a few cases of the
// sweep tool (tools/quality/quality_lines_sweep.cpp) at one setting a user
// would pick, held to the goals the full sweep reports on, so that a change
// of the rules that starts to erase or cut letters shows here.
#include <gtest/gtest.h>

#include "pages.h"
#include "tools/quality/quality_lines_sweep.h"

namespace ks {
namespace {

using namespace quality;

TEST(LineRemoveQuality, RulesThroughRealTextGoAndTheLettersStay) {
    SweepPage sp;
    if (!support::LoadDataPage("dots/feyn.tif", sp.page)) GTEST_SKIP() << "dots/feyn.tif or ImageMagick missing";
    sp.Prepare();
    ASSERT_GT(sp.lines.size(), 40u);
    const Glyphs glyphs(sp.page);
    SweepSetting setting;  // wall 5, width 4, 30 %, variance 1, gaps on
    setting.wall = 5;
    setting.variance = 1;
    struct Case {
        RuleDrawing rule;
        double minRemoved;  // percent
        double maxCutsPerHundred;
    };
    RuleDrawing xHeight, descenders, vertical, roughVertical;
    descenders.place = Place::kDescender;
    vertical.place = roughVertical.place = Place::kVertical;
    roughVertical.rough = true;
    roughVertical.thickness = 2;
    // Floors a little under what the rules give today (docs/effects/lines.md).
    const Case cases[] = {{xHeight, 40.0, 4.0}, {descenders, 98.0, 4.0}, {vertical, 92.5, 3.0}, {roughVertical, 94.0, 10.0}};
    TextBaseline base[2];
    for (int v = 0; v < 2; ++v) base[v] = BaselineOf(ApplyLines(sp.page, setting.Params(v == 1, 1)), glyphs);
    for (const Case &c : cases) {
        const bool v = c.rule.place == Place::kVertical;
        const RuledPage ruled = DrawCase(sp, c.rule, 7);
        const BitImage after = ApplyLines(ruled.ruled, setting.Params(v, 1));
        ASSERT_FALSE(after.Empty());
        const CaseResult r = Judge(base[v], glyphs, ruled, after, glyphs.Touched(ruled.mask));
        SCOPED_TRACE(c.rule.Name());
        EXPECT_EQ(r.vanished, 0);
        EXPECT_LE(r.LostOutsidePercent(), 2 * kMaxLostPercent);
        EXPECT_GE(r.RemovedPercent(), c.minRemoved);
        EXPECT_LE(100.0 * r.cut / std::max(1, r.crossings), c.maxCutsPerHundred);
    }
}

}  // namespace
}  // namespace ks
