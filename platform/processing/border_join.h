// border_join.h - nothing goes with a border that is not joined to it.
#pragma once

#include "bit_image.h"
#include "border_lines.h"
#include "work_ticker.h"

namespace ks::border {

// Cuts each line's band (bands, by edge: how deep it goes in each line) so
// that every black pixel in it is joined to a band: reached from the edge
// through black, with white gaps of at most `noise` pixels, without leaving
// the pixels that go. `reach` holds each line's reach (the black stretch
// from its edge, bridging such gaps), which is joined by itself. Bands only
// shrink. Stops early, leaving `bands` of no use, when the ticker says so.
void JoinToBands(const BitView &page, int noise, const Bands &reach, Bands &bands, WorkTicker &ticker);

}  // namespace ks::border
