// smooth.h - the smoothing effect: removes bumps (black protrusions) and
// fills nicks (white intrusions) along the edges of strokes in a 1-bit page.
//
// The rule, applied to one colour c (black for bumps, white for nicks) and
// one direction at a time. Take a line of the page (a row, or a column) and
// a maximal run of c pixels [a, b) in it, of n = b - a <= length pixels,
// not touching the page border. It is a protrusion when
//   * the body: the neighbouring line on the inner side is c over
//     [a - m, b + m), m = max(2, ceil(n / 2)), so the run sticks out of an
//     edge that goes on for at least two pixels, and half its own length,
//     on either side (the flattening top of a round stroke does not);
//   * the box: within at most depth = length / 2 + 1 lines, counted outward
//     from the run's own line, a line is reached that holds no c pixel over
//     [a - 1, b + 1) (the seal); the lines before it have no c pixel at
//     a - 1 or at b (the flanks).
// The c pixels inside the box (columns [a, b), lines from the run to the one
// before the seal) then take the other colour. The box touches the rest of
// the picture only through the body, so removing a bump never breaks the
// 8-connectivity of the black strokes, and filling a nick only closes a
// dead-end pocket. A stroke end, a thin line, or a dot never has a body
// wider than itself, or never reaches a seal within the depth, so it stays.
//
// Pixels outside the page count as white. A pass works on one colour and
// one direction, finding every protrusion in its input before changing any
// pixel; the passes follow each other in this order: the favoured colour
// up, down, left, right; then the other colour left, right, up, down. The
// favoured colour goes first, so where a bump and a nick compete for the
// same edge the favoured one is treated and the other sees the result.
// kSmoothFavor set favours nicks (filling: strokes keep their ink, which is
// the dialog's default); clear favours bumps (removing: leaner strokes).
//
// Each pass changes only pixels inside the region, so the pixels outside it
// count as fixed for every later pass, and the result inside depends on no
// change outside.
#pragma once

#include "effect_common.h"
#include "effect_params.h"

namespace ks {

constexpr int kSmoothMinLength = kSmoothLimits.length.lower;
constexpr int kSmoothMaxLength = kSmoothLimits.length.upper;

// Smooths `page` (1 bit per pixel) in place. params.length in pixels, 1 to
// 32767; params.flags: kSmoothFavor as above, every other bit ignored.
// Returns kDone, kBadParams (length out of range, a depth other than 1, a
// region mask not of the page's size), the CheckPage codes, kStopped (the
// progress callback said stop; the page is unchanged) or kOutOfMemory (the
// page is unchanged). ctx.changed, when given, receives the changed pixels.
int Smooth(const PageRecord &page, const SmoothParams &params, const EffectContext &ctx);

namespace smooth_detail {

// The kernels that compute a smoothing. The word kernels find runs and test
// ranges a machine word at a time, over rows and columns alike; the reference kernel tests each pixel with plain loops. All give
// the same result bit for bit; the tests hold them to that.
// The Vector kinds run the start tests on 128-bit blocks (SSE2) and are the
// plain word kernels where the build has no SSE2; Wide runs them on 256-bit
// blocks (AVX2) where the build and the processor have it, else on 128-bit
// blocks.
enum class Kernel { kReference, kWord32, kWord64, kWord32Vector, kWord64Vector, kWord64Wide };

// The kernel the product uses: words of the platform's native width, start
// tests on the widest blocks the build and processor run.
Kernel NativeKernel();

// Smooths `in` (taken by value: move a scratch copy in) into `out` with the given kernel, changing only the
// pixels inside `region` (null: all; else of the page's size).
// favorNicks as kSmoothFavor. Returns false when `progress` said stop.
// Throws std::bad_alloc when memory runs out.
bool SmoothImage(BitImage in, const Mask *region, int length, bool favorNicks, Kernel kernel,
                 const Progress &progress, BitImage &out);


}  // namespace smooth_detail
}  // namespace ks
