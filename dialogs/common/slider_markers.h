// slider_markers.h - the whole numbers the dialogs take from the markers of
// their sliders: the inverted-text dialog's black percentages and the
// hole-punch dialog's hole counts. Pure arithmetic, tested natively.
#pragma once

#include <cmath>

namespace ks_dialogs {

// A marker's value as a whole number: a whole value stays as it is;
// otherwise the first decimal decides, 5 to 9 rounding up and 0 to 4 down
// (12.5 gives 13, 12.49 gives 12). The sliders keep their markers within
// their ranges (0..100 at most), so the result fits an int.
inline int RoundMarker(double x) {
    const double whole = std::trunc(x);
    if (std::floor(x) == std::ceil(x)) return static_cast<int>(x);
    const double digit = std::trunc(10.0 * x) - 10.0 * whole;
    return static_cast<int>(digit >= 5.0 ? std::ceil(x) : whole);
}

}  // namespace ks_dialogs
