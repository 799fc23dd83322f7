// ks_effects.h - the image processing library's entry points over the
// caller's bitmap record, and the shared runners the preview uses.
//
// Every Ks* function takes the caller's struct_VORX_Bitmap, its effect
// structure and an optional progress callback, and returns
//     1 done; -1 out of memory (bitmap unchanged); -3 an unexpected
//     failure inside the effect (bitmap unchanged); -2 no usable bitmap
//     (null or unreadable record, allocated bit clear, null, unreadable or
//     unwritable pixels, width or height below 1, row distance too small,
//     a region handle that is not a region); -13 parameters not accepted
//     (structure null, unreadable or of the wrong uStructSize, a value out
//     of range, a bit depth the effect does not take); -1360 compressed;
//     -15 stopped by the progress callback (bitmap unchanged).
// The checks run in this order: the record, the page (allocated,
// compressed, pixels, sizes, depth), the structure, the pixel memory, the
// region. The bitmap's own hRgn limits the effect and is left as it was;
// only pixels change.
//
// The KsRun* runners below are the same code for a page that is already
// checked (the preview's own copy): CKsBitmap's effect methods call them
// with the region handed to them and a mask for the changed pixels, so
// what the user saw is what the caller gets.
#pragma once

#include <windows.h>

#include "frame/dialog_records.h"
#include "processing/bit_image.h"
#include "processing/color_page.h"
#include "processing/effect_common.h"

// percent done (0 to 100) and the caller's pointer; return 0 to stop.
typedef int(CALLBACK *KSPROGRESSPROC)(int percent, void *user);

int KsSmooth(struct_VORX_Bitmap *bitmap, tagSMOOTH *params, KSPROGRESSPROC progress, void *user);
int KsLineRemove(struct_VORX_Bitmap *bitmap, tagLINEREMOVE *params, KSPROGRESSPROC progress, void *user);
int KsBorderRemove(struct_VORX_Bitmap *bitmap, tagBORDERREMOVE *params, KSPROGRESSPROC progress, void *user);
int KsInvertedText(struct_VORX_Bitmap *bitmap, tagINVERTEDTEXT *params, KSPROGRESSPROC progress, void *user);
int KsDotRemove(struct_VORX_Bitmap *bitmap, tagDOTREMOVE *params, KSPROGRESSPROC progress, void *user);
int KsHolePunchRemove(struct_VORX_Bitmap *bitmap, tagHOLEPUNCH *params, KSPROGRESSPROC progress, void *user);
// Red-eye on a colour photo (processing/redeye.h): new colour, threshold 0
// to 255, lightness 0 to 500. Takes 4-, 8-, 12-, 16-, 24- and 32-bit
// bitmaps; its checks run in the order above, the palette's memory (nColors
// entries readable) with the pixels'.
int KsRemoveRedeye(struct_VORX_Bitmap *bitmap, COLORREF newColor, unsigned threshold, int lightness,
                   KSPROGRESSPROC progress, void *user);

// ---- Runners for a checked page ----------------------------------------------

struct KsEffectRun {
    const ks::Mask *region = nullptr;  // limits the effect; null = whole page
    ks::Mask *changed = nullptr;       // out: the pixels that changed, or null
    KSPROGRESSPROC progress = nullptr;
    void *user = nullptr;
};

// The structure check (-13 when null, unreadable or of the wrong size),
// then the effect. Exceptions do not leave these.
int KsRunSmooth(const ks::PageRecord &page, const tagSMOOTH *params, const KsEffectRun &run);
int KsRunLineRemove(const ks::PageRecord &page, const tagLINEREMOVE *params, const KsEffectRun &run);
int KsRunBorderRemove(const ks::PageRecord &page, const tagBORDERREMOVE *params, const KsEffectRun &run);
int KsRunInvertedText(const ks::PageRecord &page, const tagINVERTEDTEXT *params, const KsEffectRun &run);
int KsRunDotRemove(const ks::PageRecord &page, const tagDOTREMOVE *params, const KsEffectRun &run);
int KsRunHolePunchRemove(const ks::PageRecord &page, const tagHOLEPUNCH *params, const KsEffectRun &run);

// Red-eye on a checked photo: the parameter checks, then the effect.
int KsRunRemoveRedeye(const ks::ColorPage &page, COLORREF newColor, unsigned threshold, int lightness,
                      const KsEffectRun &run);

// The page fields of a bitmap record whose 164 bytes are readable.
ks::PageRecord KsPageOf(const struct_VORX_Bitmap &bitmap);
// The same as a colour page (depth, colour order, palette, pixel kind).
ks::ColorPage KsColorPageOf(const struct_VORX_Bitmap &bitmap);
