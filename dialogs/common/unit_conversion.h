// unit_conversion.h - the pure arithmetic of the document dialogs'
// measurement units: pixels and thousandths of an inch, the resolution a
// dialog converts with, the limits in each unit, reading and showing a
// dimension, and the tests of typing and correcting one.
//
// Portable and header-only (no Win32), so the native tests check it; the
// Win32 side (units.h) applies it to the edits and combos of a dialog.
//
// Numbers are signed 32-bit whole numbers, as the effect structures hold
// them. P2T and T2P are defined on 32-bit arithmetic: the product wraps
// modulo 2^32 and is divided as an unsigned number, the quotient is
// truncated, and a quotient below 1 (read as signed) becomes 1. Both
// truncate, so a value converted there and back can shrink (7 px at 300 dpi
// -> 23 thousandths -> 6 px).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/processing/effect_common.h"  // from the native tests too

namespace ks_units {

// The resolution of a bitmap that cannot be used (null, unreadable, not
// allocated): one pixel is one inch until the user gives another.
constexpr int kNoBitmapResolution = 1;
// A usable bitmap that states no resolution (0 or below) is converted at
// the resolution the processing core assumes for such a page
// (ks::kFallbackDpi), so that the sizes the dialog shows are the sizes the
// effect applies.
// The resolution entry's range.
constexpr int kMinResolution = 1;
constexpr int kMaxResolution = 32767;

namespace detail {
inline int LiftToOne(uint32_t quotient) {
    const int32_t q = static_cast<int32_t>(quotient);
    return q < 1 ? 1 : q;
}
}  // namespace detail

// Pixels to thousandths of an inch at `resolution` dots per inch. The
// dialogs never pass 0 (UnitResolution); 0 would divide by zero and is
// taken as 1 instead of faulting.
inline int P2T(int pixels, int resolution) {
    const uint32_t product = static_cast<uint32_t>(pixels) * 1000u;
    const uint32_t divisor = resolution == 0 ? 1u : static_cast<uint32_t>(resolution);
    return detail::LiftToOne(product / divisor);
}

// Thousandths of an inch to pixels at `resolution` dots per inch.
inline int T2P(int thousandths, int resolution) {
    const uint32_t product = static_cast<uint32_t>(thousandths) * static_cast<uint32_t>(resolution);
    return detail::LiftToOne(product / 1000u);
}

// The resolution a dialog converts with: the bitmap's horizontal
// resolution when the bitmap is usable (ks::kFallbackDpi when it states
// none), else kNoBitmapResolution.
inline int UnitResolution(bool bitmapValid, int xResolution) {
    if (!bitmapValid) return kNoBitmapResolution;
    return xResolution > 0 ? xResolution : ks::kFallbackDpi;
}

// A field's upper limit in the current unit: the pixel limit, or P2T of it.
inline int LimitIn(int pixelLimit, bool thousandths, int resolution) {
    return thousandths ? P2T(pixelLimit, resolution) : pixelLimit;
}

// What the correction shows for a value below the lower bound: the bound
// itself in pixels, P2T of it in thousandths (P2T(0) is 1).
inline int LowerBoundShown(int lowerBound, bool thousandths, int resolution) {
    return thousandths ? P2T(lowerBound, resolution) : lowerBound;
}

// The number an edit shows, read as a dimension: times 1000.0 in
// thousandths, then truncated toward zero (1.001 gives 1000, since
// 1.001 * 1000.0 is just below 1001 in double precision). Numbers beyond
// the 32-bit range (which the edits' 8 characters cannot reach, but a
// pasted text could) are held at its ends rather than converted with
// undefined behaviour.
inline int ReadDimension(double shown, bool thousandths) {
    const double v = thousandths ? shown * 1000.0 : shown;
    if (!(v == v)) return 0;  // not a number
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(v);  // truncates toward zero
}

// The double shown for a dimension in thousandths (inches, 3 decimals).
inline double InchesOf(int thousandths) { return thousandths * 0.001; }

// How a dimension relates to its pair partner (dot and hole-punch removal:
// a least size never above its greatest partner).
enum class PairRole { kNone, kLeast, kGreatest };

// True when `value` keeps the pair rule against the partner's working value.
inline bool PairHolds(PairRole role, int value, int partner) {
    switch (role) {
    case PairRole::kLeast: return value <= partner;
    case PairRole::kGreatest: return value >= partner;
    case PairRole::kNone: break;
    }
    return true;
}

// One dimension field as the unit logic sees it.
struct DimensionRule {
    int lowerBound = 1;   // 0 or 1, the same number in either unit
    int pixelLimit = 32767;
    PairRole role = PairRole::kNone;
};

// Typing: whether a value read from the edit is taken into the working
// value. `partner` is the pair partner's working value (unused without a
// pair rule); `updating` is the dialog's guard.
inline bool TypedValueTaken(int value, const DimensionRule &rule, bool thousandths, int resolution, int partner,
                            int working, bool updating) {
    if (updating) return false;
    if (value < rule.lowerBound || value > LimitIn(rule.pixelLimit, thousandths, resolution)) return false;
    if (!PairHolds(rule.role, value, partner)) return false;
    return value != working;
}

// Correction: the values to show, in order, for a value read once from the
// edit. Each test runs against that first-read value; each value shown
// replaces the one before (and is offered to the typing test as it is
// shown). Empty when the value passes every test.
inline std::vector<int> CorrectionSteps(int value, const DimensionRule &rule, bool thousandths, int resolution,
                                        int partner) {
    std::vector<int> shown;
    if (value < rule.lowerBound) shown.push_back(LowerBoundShown(rule.lowerBound, thousandths, resolution));
    const int limit = LimitIn(rule.pixelLimit, thousandths, resolution);
    if (value > limit) shown.push_back(limit);
    if (!PairHolds(rule.role, value, partner)) shown.push_back(partner);
    return shown;
}

// The conversion of a unit change. It equals P2T or T2P wherever their
// 32-bit product does not wrap and the result lies within the field's
// limit in the new unit - always so when the resolution did not change
// since the value was taken. The two cases it guards arise only after the
// user gave a new resolution (possible only without a usable bitmap):
// the product is computed in 64 bits instead of wrapping, and a result
// beyond the new unit's limit is held at that limit, so the working value
// (and what OK writes back) stays one the dialog itself would accept.
inline int ConvertForUnitChange(int value, bool toThousandths, int resolution, const DimensionRule &rule) {
    int64_t converted;
    if (toThousandths) {
        const int64_t divisor = resolution == 0 ? 1 : static_cast<int64_t>(resolution);
        converted = static_cast<int64_t>(value) * 1000 / divisor;
    } else {
        converted = static_cast<int64_t>(value) * resolution / 1000;
    }
    if (converted < 1) converted = 1;
    const int limit = LimitIn(rule.pixelLimit, toThousandths, resolution);
    if (converted > limit) converted = limit;
    return static_cast<int>(converted);
}

}  // namespace ks_units
