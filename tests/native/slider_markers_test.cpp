// Tests of the rounding of slider markers to the whole numbers the dialogs
// take (black percentages, hole counts: 2.5 gives 3, 9.4 gives 9).
#include <gtest/gtest.h>

#include "dialogs/common/slider_markers.h"

namespace {

TEST(SliderMarkers, FirstDecimalDecidesAndWholeValuesStay) {
    struct Case {
        double marker;
        int percent;
    };
    const Case cases[] = {{0.0, 0},    {100.0, 100}, {12.5, 13},  {12.49, 12}, {87.49, 87}, {87.5, 88},
                          {0.4, 0},    {0.5, 1},     {99.9, 100}, {99.45, 99}, {42.0, 42},  {7.96, 8},
                          {2.5, 3},    {9.4, 9}};
    for (const Case &c : cases) EXPECT_EQ(ks_dialogs::RoundMarker(c.marker), c.percent) << c.marker;
}

}  // namespace
