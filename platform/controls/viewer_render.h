// viewer_render.h - what the image viewer draws: a caller's bitmap record,
// checked before it is read, rendered part by part into 32-bit BGRX pixels.
//
// 1-bit pages go through ks::RenderBitsToBgrx and 24/32-bit colour through
// ks::RenderColorToBgrx (scale_view.h); 4- and 8-bit palette or gray, and
// 12- and 16-bit gray pixels are turned into 24-bit BGR for the source
// rectangle first and then rendered as colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/dialog_records.h"

// Copies the record at `bmp` into `out` and returns true when it can be
// drawn: the record's bytes are readable, the pixels are allocated and not
// compressed, the size and row distance are sound, and the pixels (and the
// palette, when there is one) are readable memory. False for null.
bool KsReadDrawableBitmap(const struct_VORX_Bitmap *bmp, struct_VORX_Bitmap *out);

// Renders the source rectangle (sx, sy, sw, sh), inside the bitmap, into a
// dw x dh block of BGRX pixels at `dst` (`stride` bytes per row), shrinking
// by area averages and enlarging by nearest pixel. `scratch` is reused
// between calls for the depths that are converted first. `rec` must have
// passed KsReadDrawableBitmap.
void KsRenderBitmapBlock(const struct_VORX_Bitmap &rec, int sx, int sy, int sw, int sh, uint8_t *dst,
                         std::ptrdiff_t stride, int dw, int dh, std::vector<uint8_t> &scratch);
