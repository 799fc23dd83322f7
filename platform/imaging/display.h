// display.h - the display library's queries on a caller's bitmap: does it
// have a region, a copy of that region, and a palette to show it with.
//
// A bitmap whose record is null or cannot be read has no region.
#pragma once

#include <windows.h>

#include "frame/dialog_records.h"
#include "imaging/region.h"

// Non-zero when `bitmap`'s record is readable and its hRgn is a region.
int KsDisplayHasRgn(const struct_VORX_Bitmap *bitmap);

// *out receives a new copy of the bitmap's region, shifted by the transform
// (null: none), which the caller owns and deletes. 1 on success; 0 (and
// *out null) when the bitmap has no region or the copy fails.
int KsDisplayGetRgn(const struct_VORX_Bitmap *bitmap, _RGNXFORM *xform, HRGN *out);

// The palette of a bitmap of 8 bits per pixel or fewer: its own entries
// (at most 2 to the depth), or the gray levels of its depth when it has no
// readable palette.
// Null for deeper bitmaps and unusable records. The caller deletes it.
HPALETTE KsCreateBitmapPalette(const struct_VORX_Bitmap *bitmap);

// A palette for showing `bitmap` on `dc`: the bitmap's own colours for 8
// bits per pixel or fewer (a gray ramp when it has no readable palette), a
// halftone palette for deeper bitmaps. Null for an unusable record. The
// caller deletes it.
HPALETTE KsDisplayCreatePalette(HDC dc, const struct_VORX_Bitmap *bitmap);
