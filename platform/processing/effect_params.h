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
