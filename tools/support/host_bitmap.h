// host_bitmap.h - the bitmap record a host hands the DLL, filled the way
// the demo host, the measuring programs and the Windows tests hold their
// own pages and photos. Windows side only (the record's header needs
// windows.h). Tests that build hostile records on purpose fill them field
// by field instead, so that every odd value shows where it is set.
#pragma once

#include "frame/dialog_records.h"

namespace ks {

// A record over `pixels`, which the caller owns and keeps alive while the
// record is used: `stride` bytes from one row to the next, marked as
// allocated, colours in blue-green-red order, no palette, `dpi` both ways
// (0 for a record that states no resolution). The caller sets a palette,
// another colour order or other flags afterwards.
inline struct_VORX_Bitmap HostBitmap(void *pixels, int stride, int width, int height, int bitsPerPixel, int dpi) {
    struct_VORX_Bitmap record{};
    record.uStructSize = VORX_BITMAP_SIZE;
    record.pBits = pixels;
    record.nBytesPerLine = stride;
    record.nWidth = width;
    record.nHeight = height;
    record.nBitsPerPixel = bitsPerPixel;
    record.uColorOrder = VORX_COLOR_ORDER_BGR;
    record.uFlags = BITMAP_ALLOCATED;
    record.nXResolution = dpi;
    record.nYResolution = dpi;
    return record;
}

}  // namespace ks
