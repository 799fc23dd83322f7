// region.h - pixel masks (ks::Mask) to Windows regions and back, and the
// region transform record of the bitmap utilities.
//
// Inside the library a region is a ks::Mask at the bitmap's size (set bit =
// inside). An HRGN is built only where a handle crosses an interface. Wine
// unions the rectangles of ExtCreateRegion one by one, which is quadratic
// in their number, so a region is built from rows of runs (rows with the
// same runs merged into one band) in chunks of kRegionChunkRects
// rectangles, and the chunks are merged pairwise with CombineRgn. Each
// rectangle is copied about chunk / 2 times while its chunk is built and
// once per merge level, so small chunks win until the calls themselves
// cost more: for the changed pixels of a 300-dpi page (tens of thousands
// of runs) chunks of 32 took 3.5 ms under Wine, 16 no less, 256 took 7 ms
// and 2000 took 50 ms.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "processing/bit_image.h"

// A transform applied to region coordinates when a region crosses an
// interface: a pixel (x, y) of the bitmap is (x + nOffsetX, y + nOffsetY)
// in the handle's coordinates. A null transform is no transform.
typedef struct _RGNXFORM {
    unsigned uStructSize;  // sizeof(_RGNXFORM)
    int nOffsetX;
    int nOffsetY;
} RGNXFORM;

constexpr int kRegionChunkRects = 32;

// A new region of the set pixels of `mask`, shifted by (dx, dy); an empty
// mask gives an empty region. Null when GDI runs out of resources. The
// caller deletes it. `rows`, when given, has one flag per mask row, and the
// rows whose flag is clear are known to be empty: they are not read.
HRGN KsMaskToRegion(const ks::Mask &mask, int dx = 0, int dy = 0, const std::vector<uint8_t> *rows = nullptr);

// `out` becomes a width x height mask of the pixels inside `region`, where
// region coordinate (x + dx, y + dy) is pixel (x, y); parts outside the
// mask are dropped. FALSE (and `out` untouched) when `region` is not a
// region or its data cannot be read.
BOOL KsRegionToMask(HRGN region, int width, int height, ks::Mask &out, int dx = 0, int dy = 0);

// Offsets of a transform record, (0, 0) for null. FALSE when the record is
// not null but cannot be read or has the wrong size.
BOOL KsReadRgnXform(const _RGNXFORM *xform, int &dx, int &dy);
