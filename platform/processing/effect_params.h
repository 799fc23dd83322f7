// effect_params.h - the parameters of each effect, as plain values.
//
// These mirror the fields of the public effect structures (tagSMOOTH and its
// sisters) without their pointers, so the core stays free of Win32 types.
// The Win32 adapter copies a caller's structure into one of these; the bit
// values equal the public header's and are checked against it there.
#pragma once

namespace ks {

// Bits shared by the effect structures.
constexpr unsigned kUnitThousandths = 0x0001u;  // sizes in 1/1000 inch
constexpr unsigned kMarkRegion = 0x0002u;        // report changed pixels
constexpr unsigned kMarkColors = 0x0004u;        // (with kMarkRegion)

constexpr unsigned kSmoothFavor = 0x0100u;
constexpr unsigned kLineRemoveEntire = 0x0200u;
constexpr unsigned kLineUseGap = 0x0400u;
constexpr unsigned kLineUseVariance = 0x0800u;
constexpr unsigned kBorderUseVariance = 0x0800u;
constexpr unsigned kDotUseSize = 0x0020u;
constexpr unsigned kDotUseDiagonals = 0x1000u;
constexpr unsigned kHoleCustomSize = 0x0020u;
constexpr unsigned kHoleCustomCount = 0x0040u;
constexpr unsigned kHoleCustomLocation = 0x0080u;

constexpr unsigned kLineHorizontal = 1u;  // LineRemoveParams::removeType
constexpr unsigned kLineVertical = 2u;

constexpr unsigned kEdgeLeft = 0x1u;  // BorderRemoveParams::edges
constexpr unsigned kEdgeRight = 0x2u;
constexpr unsigned kEdgeTop = 0x4u;
constexpr unsigned kEdgeBottom = 0x8u;

enum class HoleLocation : unsigned { kLeft = 1, kRight = 2, kTop = 3, kBottom = 4 };

// ---- Limits ------------------------------------------------------------------
//
// The accepted range of each parameter, written once: a dialog's load check,
// its value entries and the effect's own check all read these. For a size
// that may be given in thousandths of an inch, `upper` is its limit in
// pixels; the dialogs convert it to the record's unit (dialogs/common/
// unit_conversion.h), and the effects, which take either unit, check only
// the lower bound.

struct ParamRange {
    int lower;
    int upper;
    constexpr bool Contains(int value) const { return value >= lower && value <= upper; }
};

// The pixel limit of every size a dialog takes, and of a typed resolution.
constexpr int kSizeLimitPixels = 32767;
constexpr ParamRange kResolutionRange{1, 32767};  // dots per inch

struct SmoothLimits {
    ParamRange length;
};
constexpr SmoothLimits kSmoothLimits{{1, kSizeLimitPixels}};

struct LineRemoveLimits {
    ParamRange minLineLength;  // the dialog lowers `upper` to the page's longer side when it knows the page
    ParamRange maxLineWidth;
    ParamRange wallHeight;
    ParamRange maxWallPercent;
    ParamRange gapLength;
    ParamRange variance;
};
constexpr LineRemoveLimits kLineRemoveLimits{
    {1, kSizeLimitPixels}, {1, 100}, {1, kSizeLimitPixels}, {0, 100}, {0, kSizeLimitPixels}, {0, kSizeLimitPixels}};

struct BorderRemoveLimits {
    ParamRange borderPercent;
    ParamRange whiteNoiseLength;
    ParamRange variance;
};
constexpr BorderRemoveLimits kBorderRemoveLimits{{1, 100}, {0, 10}, {0, 10}};

struct InvertedTextLimits {
    ParamRange minWidth;
    ParamRange minHeight;
    ParamRange blackPercent;  // both percentages; the lower one never above the upper
};
constexpr InvertedTextLimits kInvertedTextLimits{{1, kSizeLimitPixels}, {1, kSizeLimitPixels}, {0, 100}};

struct DotRemoveLimits {
    ParamRange size;  // each of the four sizes; a least size never above its greatest partner
};
constexpr DotRemoveLimits kDotRemoveLimits{{1, kSizeLimitPixels}};

struct HolePunchLimits {
    ParamRange size;   // each of the four sizes; a least size never above its greatest partner
    ParamRange count;  // both counts; the least never above the greatest
};
constexpr HolePunchLimits kHolePunchLimits{{1, kSizeLimitPixels}, {2, 10}};

struct SmoothParams {
    unsigned flags = 0;
    int length = 2;  // pixels
};

struct LineRemoveParams {
    unsigned flags = 0;
    int minLineLength = 1;
    int maxLineWidth = 1;
    int wallHeight = 1;
    int maxWallPercent = 0;
    int gapLength = 0;
    int variance = 0;
    unsigned removeType = kLineHorizontal;
};

struct BorderRemoveParams {
    unsigned flags = 0;
    unsigned edges = 0xF;
    int borderPercent = 1;
    int whiteNoiseLength = 0;
    int variance = 0;
};

struct InvertedTextParams {
    unsigned flags = 0;
    int minWidth = 1;
    int minHeight = 1;
    int minBlackPercent = 0;
    int maxBlackPercent = 100;
};

struct DotRemoveParams {
    unsigned flags = 0;
    int minWidth = 1;
    int minHeight = 1;
    int maxWidth = 2;
    int maxHeight = 2;
};

struct HolePunchParams {
    unsigned flags = 0;
    int minCount = 2;
    int maxCount = 4;
    int minWidth = 1;
    int minHeight = 1;
    int maxWidth = 2;
    int maxHeight = 2;
    unsigned location = 1;
};

}  // namespace ks
