/*
 * cleandlg_batch.h - the processing functions of the cleanup effects, for
 * hosts that clean many pages without showing a dialog.
 *
 * cleandlg_batch.dll sits beside cleandlg.dll and holds the same
 * processing code the dialogs run on OK. A host includes this header (C or
 * C++; it includes frame/dialog_records.h for the records), links
 * libcleandlg_batch.dll.a, and calls one function per page with the page's
 * bitmap record and the effect structure, filled as for the dialogs (the
 * values a dialog wrote back on OK can be reused as they are).
 *
 * Every function changes the pixels in place, limited to the bitmap's own
 * hRgn when it has one, and returns
 *     1     done
 *    -1     out of memory (bitmap unchanged)
 *    -2     no usable bitmap (null record, allocated bit clear, pixels not
 *           readable and writable, sizes below 1, row distance too small,
 *           hRgn not a region)
 *    -3     an unexpected failure inside the effect (bitmap unchanged)
 *   -13     parameters not accepted (structure null or of the wrong
 *           uStructSize, a value out of range, a bit depth the effect does
 *           not take)
 *  -1360    the bitmap is compressed
 *   -15     stopped by the progress callback (bitmap unchanged)
 *
 * The progress callback, when not null, is called on the calling thread
 * with the percentage done (0 to 100) and pUserData; it returns nonzero to
 * go on and 0 to stop. The functions may run on several threads at once,
 * each on its own bitmap. Line removal and the effects that label
 * components keep one spare set of page-sized buffers after a call, for
 * the speed of the next; KsBatchReleaseBuffers gives them back at the end
 * of a batch.
 */
#pragma once
#ifndef CLEANDLG_BATCH_H
#define CLEANDLG_BATCH_H

#include "frame/dialog_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KSBATCH_DONE          1
#define KSBATCH_OUT_OF_MEMORY (-1)
#define KSBATCH_NO_BITMAP     (-2)
#define KSBATCH_FAILED        (-3)
#define KSBATCH_BAD_PARAMS    (-13)
#define KSBATCH_COMPRESSED    (-1360)
#define KSBATCH_STOPPED       (-15)

typedef int (CALLBACK *KSBATCHPROGRESS)(int nPercent, void *pUserData);

int WINAPI KsBatchSmooth(struct_VORX_Bitmap *pBitmap, tagSMOOTH *pSmooth,
                         KSBATCHPROGRESS pfnProgress, void *pUserData);
int WINAPI KsBatchLineRemove(struct_VORX_Bitmap *pBitmap, tagLINEREMOVE *pLineRemove,
                             KSBATCHPROGRESS pfnProgress, void *pUserData);
int WINAPI KsBatchBorderRemove(struct_VORX_Bitmap *pBitmap, tagBORDERREMOVE *pBorderRemove,
                               KSBATCHPROGRESS pfnProgress, void *pUserData);
int WINAPI KsBatchInvertedText(struct_VORX_Bitmap *pBitmap, tagINVERTEDTEXT *pInvertedText,
                               KSBATCHPROGRESS pfnProgress, void *pUserData);
int WINAPI KsBatchDotRemove(struct_VORX_Bitmap *pBitmap, tagDOTREMOVE *pDotRemove,
                            KSBATCHPROGRESS pfnProgress, void *pUserData);
int WINAPI KsBatchHolePunchRemove(struct_VORX_Bitmap *pBitmap, tagHOLEPUNCH *pHolePunch,
                                  KSBATCHPROGRESS pfnProgress, void *pUserData);
/* Red-eye on a colour photo: new colour, threshold 0 to 255, lightness 0 to
 * 500, as in REMOVEREDEYEDLGINFO; 4- to 32-bit bitmaps. */
int WINAPI KsBatchRemoveRedeye(struct_VORX_Bitmap *pBitmap, COLORREF crNewColor, unsigned uThreshold,
                               int nLightness, KSBATCHPROGRESS pfnProgress, void *pUserData);

/* Frees the spare buffers the effects keep between calls (see above). */
void WINAPI KsBatchReleaseBuffers(void);

#ifdef __cplusplus
}
#endif

#endif /* CLEANDLG_BATCH_H */
