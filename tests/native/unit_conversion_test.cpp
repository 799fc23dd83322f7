// unit_conversion_test.cpp - the pure arithmetic of the dialogs' measurement
// units: P2T and T2P (truncation, the lift to 1, 32-bit wrap-around), the
// resolution a dialog converts with, limits, reading an edit, the typing
// and correction tests, and the guarded conversion of a unit change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dialogs/common/unit_conversion.h"

namespace {

using ks_units::ConvertForUnitChange;
using ks_units::CorrectionSteps;
using ks_units::DimensionRule;
using ks_units::P2T;
using ks_units::PairRole;
using ks_units::T2P;
using ks_units::TypedValueTaken;

TEST(UnitConversion, TruncatesBothWaysAndLiftsToOne) {
    struct Case { int value, resolution, p2t, t2p; };
    const Case cases[] = {
        {150, 300, 500, 45},   // 150 px -> 500 th; 150 th -> 45 px
        {500, 300, 1666, 150}, // and back: 500 th -> 150 px
        {7, 300, 23, 2},       // 7 px -> 23 th
        {23, 300, 76, 6},      // 23 th -> 6 px: there and back shrinks 7 to 6
        {1, 300, 3, 1},        // one pixel is 3 thousandths; 1 th lifts to 1 px
        {0, 300, 1, 1},        // 0 becomes 1 in either direction
        {0, 1, 1, 1},
        {1, 1, 1000, 1},       // without a usable bitmap one pixel is one inch
    };
    for (const Case &c : cases) {
        EXPECT_EQ(P2T(c.value, c.resolution), c.p2t) << c.value << " px at " << c.resolution;
        EXPECT_EQ(T2P(c.value, c.resolution), c.t2p) << c.value << " th at " << c.resolution;
    }
    // Round trips at 300 dpi: 150 comes back, 7 shrinks to 6, 0 comes back as 1.
    EXPECT_EQ(T2P(P2T(150, 300), 300), 150);
    EXPECT_EQ(T2P(P2T(7, 300), 300), 6);
    EXPECT_EQ(T2P(P2T(0, 300), 300), 1);
}

TEST(UnitConversion, LimitsOfA32767PixelField) {
    EXPECT_EQ(ks_units::LimitIn(32767, true, 300), 109223);
    EXPECT_EQ(ks_units::LimitIn(32767, true, 72), 455097);
    EXPECT_EQ(ks_units::LimitIn(32767, true, 600), 54611);
    EXPECT_EQ(ks_units::LimitIn(32767, true, 1), 32767000);
    EXPECT_EQ(ks_units::LimitIn(32767, false, 300), 32767);
    // Line removal's length limit follows the bitmap: 3000 px is 10000 th at 300 dpi.
    EXPECT_EQ(ks_units::LimitIn(3000, true, 300), 10000);
}

TEST(UnitConversion, WrapsModulo2To32AsDefined) {
    // 5,000,000 px * 1000 wraps to 705,032,704; / 1 stays that.
    EXPECT_EQ(P2T(5000000, 1), 705032704);
    // 32,767,000 th (32767 in at 1 dpi) * 32767 wraps to 4,229,432,296 as
    // unsigned; / 1000 = 4,229,432 px instead of 1,073,676,289.
    EXPECT_EQ(T2P(32767000, 32767), 4229432);
    // A quotient that reads negative as signed is lifted to 1.
    EXPECT_EQ(P2T(-5, 1), 1);
    // A resolution below zero divides as a huge unsigned number.
    EXPECT_EQ(P2T(100, -300), 1);
}

TEST(UnitConversion, ResolutionOfTheBitmap) {
    EXPECT_EQ(ks_units::UnitResolution(true, 300), 300);
    EXPECT_EQ(ks_units::UnitResolution(true, 72), 72);
    // A usable bitmap without a resolution converts at the processing core's
    // assumption, never dividing by zero.
    EXPECT_EQ(ks_units::UnitResolution(true, 0), ks::kFallbackDpi);
    EXPECT_EQ(ks_units::UnitResolution(true, -300), ks::kFallbackDpi);
    EXPECT_EQ(ks_units::UnitResolution(false, 300), 1);
    EXPECT_EQ(P2T(150, 0), 150000) << "0 is never passed by a dialog, and does not fault";
}

TEST(UnitConversion, ReadingTruncatesAndNeverRounds) {
    EXPECT_EQ(ks_units::ReadDimension(1.001, true), 1000) << "1.001 * 1000.0 lies just below 1001";
    EXPECT_EQ(ks_units::ReadDimension(1.002, true), 1002);
    EXPECT_EQ(ks_units::ReadDimension(0.5, true), 500);
    EXPECT_EQ(ks_units::ReadDimension(0.002, true), 2);
    EXPECT_EQ(ks_units::ReadDimension(5.7, false), 5) << "pixel mode cuts a typed fraction off";
    EXPECT_EQ(ks_units::ReadDimension(0.0, true), 0);
    EXPECT_EQ(ks_units::ReadDimension(1e12, true), INT32_MAX) << "held at the end of the range";
    EXPECT_EQ(ks_units::ReadDimension(-1e12, false), INT32_MIN);
    EXPECT_DOUBLE_EQ(ks_units::InchesOf(500), 0.5);
}

TEST(UnitTyping, TakesOnlyValuesWithinBoundsThatDifferOutsideTheGuard) {
    const DimensionRule length{1, 3000};
    struct Case { int value; bool thousandths; bool updating; int working; bool taken; };
    const Case cases[] = {
        {3000, false, false, 10, true},  {3001, false, false, 10, false}, {5000, false, false, 10, false},
        {0, false, false, 10, false},    {1, false, false, 10, true},     {10, false, false, 10, false},
        {10000, true, false, 10, true},  {10001, true, false, 10, false}, {2, true, false, 10, true},
        {0, true, false, 10, false},     {20, false, true, 10, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypedValueTaken(c.value, length, c.thousandths, 300, 0, c.working, c.updating), c.taken)
            << c.value << (c.thousandths ? " th" : " px") << (c.updating ? " while updating" : "");
    // A lower bound of 0 takes 0.
    EXPECT_TRUE(TypedValueTaken(0, DimensionRule{0, 32767}, false, 300, 0, 5, false));
}

TEST(UnitTyping, PairRules) {
    const DimensionRule least{1, 32767, PairRole::kLeast};
    const DimensionRule greatest{1, 32767, PairRole::kGreatest};
    EXPECT_TRUE(TypedValueTaken(5, least, false, 300, 5, 1, false));
    EXPECT_FALSE(TypedValueTaken(6, least, false, 300, 5, 1, false));
    EXPECT_TRUE(TypedValueTaken(5, greatest, false, 300, 5, 9, false));
    EXPECT_FALSE(TypedValueTaken(4, greatest, false, 300, 5, 9, false));
}

TEST(UnitCorrection, ShowsTheBoundsInTheCurrentUnit) {
    const DimensionRule length{1, 3000};
    const DimensionRule gap{0, 32767};
    using Steps = std::vector<int>;
    EXPECT_EQ(CorrectionSteps(5000, length, false, 300, 0), Steps{3000});
    EXPECT_EQ(CorrectionSteps(0, length, false, 300, 0), Steps{1});
    EXPECT_EQ(CorrectionSteps(0, length, true, 300, 0), Steps{3}) << "P2T(1) = 0.003 in";
    EXPECT_EQ(CorrectionSteps(-1, gap, true, 300, 0), Steps{1}) << "P2T(0) = 1 = 0.001 in";
    EXPECT_EQ(CorrectionSteps(-1, gap, false, 300, 0), Steps{0});
    EXPECT_EQ(CorrectionSteps(0, length, true, 1, 0), Steps{1000}) << "no usable bitmap: 1.000 in";
    EXPECT_EQ(CorrectionSteps(200000, gap, true, 300, 0), Steps{109223});
    EXPECT_TRUE(CorrectionSteps(2, length, true, 300, 0).empty()) << "2 th passes: below one pixel is fine";
    EXPECT_TRUE(CorrectionSteps(3000, length, false, 300, 0).empty());
}

TEST(UnitCorrection, PairRuleShowsThePartnerAfterTheBound) {
    const DimensionRule least{1, 32767, PairRole::kLeast};
    const DimensionRule greatest{1, 32767, PairRole::kGreatest};
    using Steps = std::vector<int>;
    // Above the limit and above the partner: the limit first, then the partner.
    EXPECT_EQ(CorrectionSteps(40000, least, false, 300, 20), (Steps{32767, 20}));
    EXPECT_EQ(CorrectionSteps(30, least, false, 300, 20), Steps{20});
    // Below the bound and below the partner: the bound, then the partner.
    EXPECT_EQ(CorrectionSteps(0, greatest, false, 300, 20), (Steps{1, 20}));
}

TEST(UnitChange, EqualsP2TAndT2PWithinTheLimits) {
    const DimensionRule size{0, 32767};
    for (int resolution : {1, 72, 96, 300, 600, 1200, 32767}) {
        for (int px : {0, 1, 2, 7, 150, 1000, 32767}) {
            EXPECT_EQ(ConvertForUnitChange(px, true, resolution, size), P2T(px, resolution))
                << px << " px at " << resolution;
        }
        const int limit = ks_units::LimitIn(32767, true, resolution);
        for (int th : {0, 1, 2, 23, 500, limit / 2, limit}) {
            if (static_cast<int64_t>(th) * resolution > UINT32_MAX) continue;  // wraps: below
            EXPECT_EQ(ConvertForUnitChange(th, false, resolution, size), T2P(th, resolution))
                << th << " th at " << resolution;
        }
    }
}

TEST(UnitChange, GuardsTheWrapAfterANewResolution) {
    // Without a usable bitmap: 32767 in entered at 1 dpi, then 32767 dpi
    // given. T2P wraps to 4,229,432 px; the guarded conversion gives the
    // field's pixel limit, a value the dialog itself accepts.
    const DimensionRule size{1, 32767};
    EXPECT_EQ(ConvertForUnitChange(32767000, false, 32767, size), 32767);
    // Without a wrap but beyond the limit (2000 in at 300 dpi): held too.
    EXPECT_EQ(ConvertForUnitChange(2000000, false, 300, size), 32767);
    // Into thousandths beyond the new limit.
    const DimensionRule length{1, 40000};
    EXPECT_EQ(ConvertForUnitChange(40000, true, 300, length), 133333);
    EXPECT_EQ(ConvertForUnitChange(0, true, 300, DimensionRule{0, 32767}), 1);
}

}  // namespace
