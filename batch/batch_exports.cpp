// batch_exports.cpp - the exports of cleandlg_batch.dll: the processing
// entry points of the effects under C names and the stdcall convention, so
// that hosts in any language can call them as they call the dialogs.
#include "batch/cleandlg_batch.h"

#include "imaging/ks_effects.h"
#include "processing/working_buffers.h"

// Each effect call goes straight to its Ks function with the arguments in the same order, and the
// result comes back untranslated. Hosts compare that result with the KSBATCH_ macros, so these
// checks tie the two sets of numbers together: if ks::kStopped moved away from -15, the build
// would stop here instead of hosts misreading a stopped run.
static_assert(KSBATCH_DONE == ks::kDone && KSBATCH_OUT_OF_MEMORY == ks::kOutOfMemory &&
                  KSBATCH_NO_BITMAP == ks::kNoBitmap && KSBATCH_FAILED == ks::kInternalError &&
                  KSBATCH_BAD_PARAMS == ks::kBadParams && KSBATCH_COMPRESSED == ks::kCompressed &&
                  KSBATCH_STOPPED == ks::kStopped,
              "the batch result codes are the processing core's");

extern "C" {

// The callback is handed on without an adapter, so its type must stay compatible with the one
// KsSmooth takes, calling convention included.
int WINAPI KsBatchSmooth(struct_VORX_Bitmap *bitmap, tagSMOOTH *params, KSBATCHPROGRESS progress, void *user) {
    return KsSmooth(bitmap, params, progress, user);
}

int WINAPI KsBatchLineRemove(struct_VORX_Bitmap *bitmap, tagLINEREMOVE *params, KSBATCHPROGRESS progress,
                             void *user) {
    return KsLineRemove(bitmap, params, progress, user);
}

int WINAPI KsBatchBorderRemove(struct_VORX_Bitmap *bitmap, tagBORDERREMOVE *params, KSBATCHPROGRESS progress,
                               void *user) {
    return KsBorderRemove(bitmap, params, progress, user);
}

int WINAPI KsBatchInvertedText(struct_VORX_Bitmap *bitmap, tagINVERTEDTEXT *params, KSBATCHPROGRESS progress,
                               void *user) {
    return KsInvertedText(bitmap, params, progress, user);
}

int WINAPI KsBatchDotRemove(struct_VORX_Bitmap *bitmap, tagDOTREMOVE *params, KSBATCHPROGRESS progress,
                            void *user) {
    return KsDotRemove(bitmap, params, progress, user);
}

int WINAPI KsBatchHolePunchRemove(struct_VORX_Bitmap *bitmap, tagHOLEPUNCH *params, KSBATCHPROGRESS progress,
                                  void *user) {
    return KsHolePunchRemove(bitmap, params, progress, user);
}

// Takes loose values instead of a structure, so no uStructSize guards this call against a caller
// built with another layout.
int WINAPI KsBatchRemoveRedeye(struct_VORX_Bitmap *bitmap, COLORREF newColor, unsigned threshold, int lightness,
                               KSBATCHPROGRESS progress, void *user) {
    return KsRemoveRedeye(bitmap, newColor, threshold, lightness, progress, user);
}

// Meant for the end of a batch, since releasing between pages gives up the speed the spare buffers
// bring.
void WINAPI KsBatchReleaseBuffers(void) { ks::ReleaseWorkingBuffers(); }

}  // extern "C"
