// Tests of the rounding of the black-percent slider's markers to the whole
// percentages the inverted-text dialog takes.
#include <gtest/gtest.h>

#include "dialogs/inverted_text/black_percent.h"

namespace {

TEST(BlackPercent, FirstDecimalDecidesAndWholeValuesStay) {
    struct Case {
        double marker;
        int percent;
    };
    const Case cases[] = {{0.0, 0},    {100.0, 100}, {12.5, 13},  {12.49, 12}, {87.49, 87}, {87.5, 88},
                          {0.4, 0},    {0.5, 1},     {99.9, 100}, {99.45, 99}, {42.0, 42},  {7.96, 8}};
    for (const Case &c : cases) EXPECT_EQ(ks_inverted::RoundMarker(c.marker), c.percent) << c.marker;
}

}  // namespace
