// redeye.h - red-eye removal on colour photos.
//
// Redness of a pixel (R, G, B), on a scale of 0 to 255:
//     redness = 255 * (R - max(G, B)) / max(R, 64)   when R > max(G, B), else 0
// that is, how much red stands out over the other two channels, as a share
// of the red itself: a pupil lit by a flash (230, 30, 60) has 188, pink
// skin (225, 170, 150) 62, lips (190, 70, 80) 147, gray, white and blue 0.
// Below a red of 64 the share is taken of 64, so the noise of dark shadows
// does not read as saturated red.
//
// What changes:
//   * with a region (ctx.region), every pixel inside it whose redness
//     exceeds the threshold;
//   * without one, only the pixels of red blobs that look like pupils
//     (PupilRule below): compact, roughly round, of pupil size, and much
//     redder than the ring around them. Lips, skin, red clothing and red
//     cars are long, large or hardly redder than their surround, and stay.
//     The pupil size follows the photo's content: on a close-up, a round
//     blob in a ring of iris or skin away from the edge may be up to a
//     third of the smaller side (CloseUpRule).
// A changed pixel takes the new colour at a brightness set by the
// lightness: the pupil's own brightness without its red, (G + B) / 2,
// times lightness / 100, as the luminance of the new colour's hue (a black
// or near-black new colour gives gray). Lightness 100 keeps the pupil's
// shading, 0 makes it black, 500 five times as bright (clipped at white).
// Soft edge: within kRedeyeSoftBand / 2 levels of redness either side of
// the threshold the pixel is blended between its colour and the new one in
// proportion, and without a region the blob is widened by kPupilEdgeGrow
// pixels for this, so the pupil fades into the iris instead of being
// pasted on. A catch-light is white, not red, and is kept; without a
// region, the pixels inside a pupil whose red stands kRedBleed above their
// green (the magenta or pink the camera's colour subsampling smears from
// the red pupil into the catch-light) are corrected with the pupil.
//
// Depths: 24 and 32 bits in either colour order (the fourth byte of 32-bit
// pixels is kept); 4- and 8-bit palette photos, where the pixels change and
// the palette never does: a corrected pixel takes the index of the palette
// entry nearest to its corrected colour, so pixels elsewhere sharing an
// entry with a pupil keep their colour. 8 bits without a palette, 12 bits
// and 16-bit gray have nothing red: kDone, unchanged. 1 bit and 16 bits
// that are not gray: kBadParams.
//
// docs/effects/redeye.md shows the rules with pictures.
#pragma once

#include <cstdint>

#include "color_page.h"
#include "effect_common.h"

namespace ks {

constexpr unsigned kMaxRedeyeThreshold = 255;
constexpr int kMinRedeyeLightness = 0;
constexpr int kMaxRedeyeLightness = 500;
constexpr int kLightnessKeeps = 100;  // percent: the pupil's own brightness

// Redness levels over which a pixel is blended, centred on the threshold.
constexpr int kRedeyeSoftBand = 24;
// The red below which redness is taken as a share of this level instead.
constexpr int kRednessDarkFloor = 64;

struct RedeyeParams {
    uint8_t newRed = 0, newGreen = 0, newBlue = 0;
    unsigned threshold = 0;  // 0 to 255: redness a pixel must exceed
    int lightness = kLightnessKeeps;  // 0 to 500: percent of the pupil's brightness
};

// What makes a red blob (8-connected pixels of redness above the threshold)
// a pupil when there is no region.
struct PupilRule {
    static constexpr int kMinPixels = 4;
    // Largest side: a share of the photo's smaller side, and at least
    // kMinLargestSide pixels so small photos keep sensible pupils.
    static constexpr int kLargestSideDivisor = 8;
    static constexpr int kMinLargestSide = 24;
    // Sides at most 7 : 4.
    static constexpr int kAspectLong = 7, kAspectShort = 4;
    // The rows of the blob filled from their first to their last pixel
    // (so a catch-light counts as pupil) cover at least 55 % of its box,
    // and the blob's own pixels at least half of those rows.
    static constexpr int kMinFillPercent = 55;
    static constexpr int kMinSolidPercent = 50;
    // Mean redness of the blob at least this far above the mean of the
    // ring around it: the ring is the box grown by half its larger side
    // (at least kMinRing pixels), less the red pixels.
    static constexpr int kMinContrast = 80;
    static constexpr int kMinRing = 2;
    // Close-ups (a photo cropped round an eye or a face): a blob larger
    // than the side above, up to a third of the photo's smaller side, is a
    // pupil when it also passes CloseUp below.
    static constexpr int kCloseUpDivisor = 3;
};

// The further tests of a close-up's pupil: rounder than the rule above
// asks (sides at most 5 : 4, its filled rows from 70 % to 88 % of its box:
// a disc fills 79 %, a square all of it), its ring (the box grown by half its larger side) wholly
// inside the photo, and at least 60 % of the ring's pixels of an iris
// (luminance at most 170 and redness at most 110: brown, hazel, green, blue
// and gray eyes) or of skin (warm: red above green above blue, red at least
// 15 above blue, redness at most 110). A red shirt, a car or a sign on a
// white wall has no such ring; lips are long.
struct CloseUpRule {
    static constexpr int kAspectLong = 5, kAspectShort = 4;
    static constexpr int kMinFillPercent = 70, kMaxFillPercent = 88;
    static constexpr int kMinRingPercent = 60;
    static constexpr int kIrisMaxLuma = 170;
    static constexpr int kRingMaxRedness = 110;
    static constexpr int kSkinMinWarmth = 15;
};
// Pixels an accepted blob grows by for the soft edge.
constexpr int kPupilEdgeGrow = 2;
// Red above green that counts as the pupil's red bleeding into the pixels
// inside it (see above).
constexpr int kRedBleed = 48;

// The redness of a pixel, as defined above.
inline int Redness(int r, int g, int b) {
    const int m = g > b ? g : b;
    if (r <= m) return 0;
    return 255 * (r - m) / (r > kRednessDarkFloor ? r : kRednessDarkFloor);
}

// Removes red eyes from `page` inside ctx.region (none: the pupils the
// blob rule finds). Returns kDone, CheckColorPage's codes, kBadParams for a
// threshold above 255, a lightness outside 0 to 500, a region of another
// size or a depth the effect does not take, kStopped or kOutOfMemory
// (photo unchanged in both). ctx.changed, when given, receives the pixels
// that changed. Progress is reported while the photo is read, while its
// red pixels are labelled, every 65536 blobs or 4 million pixels read by
// the blob rule, every million or so pixels visited by the write pass, and
// once more at its end. A stop during the write pass, or at its end, puts
// back every pixel written from the old bytes it kept (3 bytes per changed
// pixel, 4 at 32 bits, 1 with a palette).
int RemoveRedeye(const ColorPage &page, const RedeyeParams &params, const EffectContext &ctx);

// A call that asks for the changed pixels (ctx.changed) without a region on
// a 24- or 32-bit photo is taken for a preview, which calls again on the same
// photo with other settings: it keeps the red pixels it found (those a
// little below its threshold too) with a hash of the photo, and a later such
// call on a photo of the same hash, at a threshold not below them, tests
// those pixels alone instead of every pixel. The pixels it changes are the
// same either way.
//
// Frees the masks and labelling red-eye keeps between calls
// (working_buffers.h), and whether it keeps them now.
void ReleaseRedeyeBuffers();
bool RedeyeBuffersHeld();

}  // namespace ks
