// ks_effects.cpp - the Ks* entry points: checks at the public edge, then
// the portable core.
#include "ks_effects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "imaging/region.h"
#include "mfc/caught_exceptions.h"
#include "mfc/valid_address.h"
#include "processing/border_remove.h"
#include "processing/dot_remove.h"
#include "processing/effect_params.h"
#include "processing/hole_punch.h"
#include "processing/inverted_text.h"
#include "processing/line_remove.h"
#include "processing/redeye.h"
#include "processing/smooth.h"

// The core's flag constants are the public header's.
static_assert(ks::kUnitThousandths == UNIT_THOUSANDTHS, "unit flag");
// The runners copy flag words across as plain numbers, with no translation, so each pair of
// constants must be equal. A mismatch stops the build here instead of silently switching on a
// different option at run time.
static_assert(ks::kMarkRegion == EFFECT_MARK_REGION && ks::kMarkColors == EFFECT_MARK_COLORS, "mark flags");
static_assert(ks::kSmoothFavor == SMOOTH_FAVOR, "smooth favour");
static_assert(ks::kLineRemoveEntire == LINE_REMOVE_ENTIRE && ks::kLineUseGap == LINE_USE_GAP &&
                  ks::kLineUseVariance == LINE_USE_VARIANCE, "line flags");
static_assert(ks::kLineHorizontal == LINE_REMOVE_HORIZONTAL && ks::kLineVertical == LINE_REMOVE_VERTICAL, "line type");
static_assert(ks::kBorderUseVariance == BORDER_USE_VARIANCE, "border flag");
static_assert(ks::kEdgeLeft == BORDER_EDGE_LEFT && ks::kEdgeRight == BORDER_EDGE_RIGHT &&
                  ks::kEdgeTop == BORDER_EDGE_TOP && ks::kEdgeBottom == BORDER_EDGE_BOTTOM, "border edges");
static_assert(ks::kDotUseSize == DOT_USE_SIZE && ks::kDotUseDiagonals == DOT_USE_DIAGONALS, "dot flags");
static_assert(ks::kHoleCustomSize == HOLE_CUSTOM_SIZE && ks::kHoleCustomCount == HOLE_CUSTOM_COUNT &&
                  ks::kHoleCustomLocation == HOLE_CUSTOM_LOCATION, "hole flags");
// uLocation is handed to the core as a bare number too, so the enumerators have to keep the values
// of the public constants.
static_assert(static_cast<unsigned>(ks::HoleLocation::kLeft) == HOLE_LOCATION_LEFT &&
                  static_cast<unsigned>(ks::HoleLocation::kBottom) == HOLE_LOCATION_BOTTOM, "hole location");
static_assert(ks::kBitmapAllocated == BITMAP_ALLOCATED && ks::kBitmapCompressed == BITMAP_COMPRESSED, "bitmap flags");
// KsColorPageOf casts the caller's RGBQUAD array to PaletteEntry without copying it. Both the
// entry size and the place of each channel must therefore match, or colours would be read from the
// wrong bytes.
static_assert(sizeof(RGBQUAD) == sizeof(ks::PaletteEntry) && offsetof(RGBQUAD, rgbBlue) == offsetof(ks::PaletteEntry, blue) &&
                  offsetof(RGBQUAD, rgbGreen) == offsetof(ks::PaletteEntry, green) &&
                  offsetof(RGBQUAD, rgbRed) == offsetof(ks::PaletteEntry, red), "palette entries");
static_assert(static_cast<unsigned>(ks::ColorOrder::kRgb) == VORX_COLOR_ORDER_RGB &&
                  static_cast<unsigned>(ks::ColorOrder::kBgr) == VORX_COLOR_ORDER_BGR, "colour order");
static_assert(ks::kPixelKindGray == VORX_PIXEL_KIND_GRAY, "gray pixel kind");
// Core results go back to the caller unchanged, so these codes are part of the public contract:
// -2, -13 and -1360 in the header's list.
static_assert(ks::kNoBitmap == KSDLG_ERR_NO_BITMAP && ks::kBadParams == KSDLG_ERR_INVALID &&
                  ks::kCompressed == KSDLG_ERR_COMPRESSED, "result codes");

namespace {

// The caller's stdcall progress callback behind the core's plain one.
struct ProgressBridge {
    // KSPROGRESSPROC is declared CALLBACK, which on 32-bit x86 is a different calling convention
    // from a plain function. The pointer is kept here and called with its own type, never cast to
    // the core's.
    KSPROGRESSPROC fn;
    void *user;
    // Static, so that its address fits the core's plain callback pointer. `self` is the bridge
    // that RunCore stored as the user pointer, and the caller's answer is passed back as it is, 0
    // meaning stop.
    static int Call(int percent, void *self) {
        auto *b = static_cast<ProgressBridge *>(self);
        return b->fn(percent, b->user);
    }
};

// Validates in two steps, because the size field has to be readable before it can be trusted to
// describe the rest. This relies on uStructSize lying within the first sizeof(unsigned) bytes of
// each parameter structure.
template <class Params>
bool StructureOk(const Params *p) {
    if (p == nullptr || !AfxIsValidAddress(p, sizeof(unsigned), FALSE)) return false;
    // The size must match exactly; a larger structure is refused as well as a smaller one. The
    // full range is probed only after the match.
    return p->uStructSize == sizeof(Params) && AfxIsValidAddress(p, sizeof(Params), FALSE);
}

// Runs `core` with the run's region, changed mask and progress. An
// exception is reported; running out of memory returns -1, anything else
// -3.
template <class Page, class Core>
int RunCore(const Page &page, const KsEffectRun &run, Core core) {
    // Lives on this stack frame while ctx holds its address. That is enough because the core is
    // called and finishes inside this function; a core that kept the pointer for later use would
    // be left with a dangling one.
    ProgressBridge bridge{run.progress, run.user};
    ks::EffectContext ctx;
    ctx.region = run.region;
    ctx.changed = run.changed;
    // Without a callback ctx.progress keeps its defaults, so the bridge is never reached with a
    // null `fn`.
    if (run.progress != nullptr) {
        ctx.progress.fn = &ProgressBridge::Call;
        ctx.progress.user = &bridge;
    }
    try {
        return core(page, ctx);
    } catch (...) {
        // The handler passes no exception object, only a label for the report, so this call
        // belongs inside the catch block, where the exception is still current.
        return KsReportCaughtException("an effect") ? ks::kOutOfMemory : ks::kInternalError;
    }
}

// The last checks of the public entry points: the pixels (row distance
// times rows) readable and writable, then the bitmap's region, which
// becomes `region` (hasRegion false when the bitmap has none).
int CheckPixelsAndRegion(const struct_VORX_Bitmap &bitmap, const void *bits, std::ptrdiff_t stride, int width,
                         int height, ks::Mask &region, bool &hasRegion) {
    // Multiplied in 64 bits so that a 32-bit build cannot wrap. A stride of 2,000,000 over 3,000
    // rows is 6,000,000,000 bytes, which cut to 32 bits would be 1,705,032,704 and could pass the
    // address check. A negative stride would turn into a huge value and fail the limit.
    const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
    // No block of the address space is larger than PTRDIFF_MAX bytes.
    if (bytes > static_cast<uint64_t>(PTRDIFF_MAX) || !AfxIsValidAddress(bits, static_cast<UINT_PTR>(bytes), TRUE))
        return ks::kNoBitmap;
    hasRegion = false;
    // No handle and an empty region differ: no handle leaves hasRegion false and the whole page
    // open to the effect, while an empty region gives a mask with no bits set and hasRegion true.
    if (bitmap.hRgn != nullptr) {
        // This runs before RunCore and so outside its try block. The conversion allocates buffers
        // and a mask, and a failed allocation must become a result code here rather than escape to
        // the caller.
        try {
            // No offsets are passed, so region coordinates are taken directly as pixel
            // coordinates.
            if (!KsRegionToMask(bitmap.hRgn, width, height, region)) return ks::kNoBitmap;
        } catch (...) {
            return KsReportCaughtException("the region of an effect's bitmap") ? ks::kOutOfMemory
                                                                                : ks::kInternalError;
        }
        hasRegion = true;
    }
    return ks::kDone;
}

// The checks of the public entry points on the caller's bitmap, in the
// documented order up to the structure; then pixels and region. On success
// `page` and `region` are ready (region empty when the bitmap has none).
template <class Params>
int CheckCall(const struct_VORX_Bitmap *bitmap, const Params *params, ks::PageRecord &page, ks::Mask &region,
              bool &hasRegion) {
    // The whole record must be readable before KsPageOf copies fields out of it.
    if (bitmap == nullptr || !AfxIsValidAddress(bitmap, VORX_BITMAP_SIZE, FALSE)) return ks::kNoBitmap;
    page = KsPageOf(*bitmap);
    const int pageCheck = ks::CheckPage(page);
    // Returning here fixes which error wins: a compressed bitmap passed with a null structure
    // gives -1360, not -13. It also keeps unchecked sizes out of the byte count computed later.
    if (pageCheck != ks::kDone) return pageCheck;
    if (!StructureOk(params)) return ks::kBadParams;
    return CheckPixelsAndRegion(*bitmap, page.bits, page.stride, page.width, page.height, region, hasRegion);
}

// Shared path of the six effects that take a structure. The runner checks the structure again,
// since it can also be called directly; here the earlier check is what puts parameter errors ahead
// of pixel memory errors.
template <class Params, class Runner>
int EntryPoint(struct_VORX_Bitmap *bitmap, Params *params, KSPROGRESSPROC progress, void *user, Runner runner) {
    ks::PageRecord page;
    ks::Mask region;
    bool hasRegion = false;
    const int check = CheckCall(bitmap, params, page, region, hasRegion);
    if (check != ks::kDone) return check;
    KsEffectRun run;
    // Points at the local mask, which outlives the runner call. `changed` stays null, so public
    // callers get no mask of changed pixels.
    run.region = hasRegion ? &region : nullptr;
    run.progress = progress;
    run.user = user;
    return runner(page, params, run);
}

}  // namespace

// Copies the description, not the pixels: `bits` still points at the caller's memory, so an effect
// run on this page edits the bitmap in place. Nothing is validated here.
ks::PageRecord KsPageOf(const struct_VORX_Bitmap &b) {
    ks::PageRecord p;
    p.bits = static_cast<uint8_t *>(b.pBits);
    p.stride = b.nBytesPerLine;
    p.width = b.nWidth;
    p.height = b.nHeight;
    p.bitsPerPixel = b.nBitsPerPixel;
    p.flags = b.uFlags;
    p.xResolution = b.nXResolution;
    p.yResolution = b.nYResolution;
    return p;
}

ks::ColorPage KsColorPageOf(const struct_VORX_Bitmap &b) {
    ks::ColorPage p;
    p.bits = static_cast<uint8_t *>(b.pBits);
    p.stride = b.nBytesPerLine;
    p.width = b.nWidth;
    p.height = b.nHeight;
    p.bitsPerPixel = b.nBitsPerPixel;
    // Any value other than the RGB constant is read as BGR; an unknown order is not an error at
    // this point.
    p.colorOrder = b.uColorOrder == VORX_COLOR_ORDER_RGB ? ks::ColorOrder::kRgb : ks::ColorOrder::kBgr;
    p.pixelKind = b.nPixelKind;
    // Only the entries an index can reach are ever read. A null palette is
    // none, as the preview's copy takes it.
    p.palette = reinterpret_cast<const ks::PaletteEntry *>(b.pPalette);
    // A null palette counts as zero entries whatever nColors says, and a larger nColors is cut to
    // the maximum, which also bounds the memory that KsRemoveRedeye probes.
    p.paletteSize = b.pPalette == nullptr ? 0 : std::min(b.nColors, ks::kMaxPaletteEntries);
    p.flags = b.uFlags;
    return p;
}

// ---- Runners -------------------------------------------------------------------

int KsRunRemoveRedeye(const ks::ColorPage &page, COLORREF newColor, unsigned threshold, int lightness,
                      const KsEffectRun &run) {
    // Tested here as well as in KsRemoveRedeye, because this runner can be called without that
    // entry point. The threshold is unsigned and needs only an upper limit; lightness is signed
    // and needs both.
    if (threshold > ks::kMaxRedeyeThreshold || lightness < ks::kMinRedeyeLightness ||
        lightness > ks::kMaxRedeyeLightness)
        return ks::kBadParams;
    ks::RedeyeParams p;
    // A COLORREF holds red in its lowest byte: 0x00102030 gives red 0x30, green 0x20 and blue
    // 0x10.
    p.newRed = GetRValue(newColor);
    p.newGreen = GetGValue(newColor);
    p.newBlue = GetBValue(newColor);
    p.threshold = threshold;
    p.lightness = lightness;
    return RunCore(page, run,
                   [&](const ks::ColorPage &pg, const ks::EffectContext &ctx) { return ks::RemoveRedeye(pg, p, ctx); });
}

// The pattern of the structure runners: check the structure, copy its fields into the core's own
// type, run under RunCore. Field values are not range-checked here; whatever the core returns for
// them goes back unchanged.
int KsRunSmooth(const ks::PageRecord &page, const tagSMOOTH *params, const KsEffectRun &run) {
    if (!StructureOk(params)) return ks::kBadParams;
    ks::SmoothParams p;
    p.flags = params->uFlags;
    p.length = params->nLength;
    return RunCore(page, run, [&](const ks::PageRecord &pg, const ks::EffectContext &ctx) { return ks::Smooth(pg, p, ctx); });
}

int KsRunDotRemove(const ks::PageRecord &page, const tagDOTREMOVE *params, const KsEffectRun &run) {
    if (!StructureOk(params)) return ks::kBadParams;
    ks::DotRemoveParams p;
    p.flags = params->uFlags;
    p.minWidth = params->nMinWidth;
    p.minHeight = params->nMinHeight;
    p.maxWidth = params->nMaxWidth;
    p.maxHeight = params->nMaxHeight;
    // The lambda captures `p` by reference, which is sound because RunCore calls it before this
    // function returns.
    return RunCore(page, run, [&](const ks::PageRecord &pg, const ks::EffectContext &ctx) { return ks::DotRemove(pg, p, ctx); });
}

int KsRunHolePunchRemove(const ks::PageRecord &page, const tagHOLEPUNCH *params, const KsEffectRun &run) {
    if (!StructureOk(params)) return ks::kBadParams;
    ks::HolePunchParams p;
    p.flags = params->uFlags;
    p.minCount = params->nMinHoleCount;
    p.maxCount = params->nMaxHoleCount;
    p.minWidth = params->nMinHoleWidth;
    p.minHeight = params->nMinHoleHeight;
    p.maxWidth = params->nMaxHoleWidth;
    p.maxHeight = params->nMaxHoleHeight;
    // Copied without a cast to HoleLocation, so a number outside the enumeration reaches the core
    // as it stands.
    p.location = params->uLocation;
    return RunCore(page, run,
                   [&](const ks::PageRecord &pg, const ks::EffectContext &ctx) { return ks::HolePunchRemove(pg, p, ctx); });
}

int KsRunLineRemove(const ks::PageRecord &page, const tagLINEREMOVE *params, const KsEffectRun &run) {
    if (!StructureOk(params)) return ks::kBadParams;
    ks::LineRemoveParams p;
    p.flags = params->uFlags;
    p.minLineLength = params->nMinLineLength;
    p.maxLineWidth = params->nMaxLineWidth;
    p.wallHeight = params->nWallHeight;
    p.maxWallPercent = params->nMaxWallPercent;
    p.gapLength = params->nGapLength;
    p.variance = params->nVariance;
    p.removeType = params->uRemoveType;
    return RunCore(page, run, [&](const ks::PageRecord &pg, const ks::EffectContext &ctx) { return ks::LineRemove(pg, p, ctx); });
}

int KsRunBorderRemove(const ks::PageRecord &page, const tagBORDERREMOVE *params, const KsEffectRun &run) {
    if (!StructureOk(params)) return ks::kBadParams;
    ks::BorderRemoveParams p;
    p.flags = params->uFlags;
    // Passed on untranslated, relying on the border edge assertions at the top.
    p.edges = params->uBorderToRemove;
    p.borderPercent = params->nBorderPercent;
    p.whiteNoiseLength = params->nWhiteNoiseLength;
    p.variance = params->nVariance;
    return RunCore(page, run,
                   [&](const ks::PageRecord &pg, const ks::EffectContext &ctx) { return ks::BorderRemove(pg, p, ctx); });
}

int KsRunInvertedText(const ks::PageRecord &page, const tagINVERTEDTEXT *params, const KsEffectRun &run) {
    // The auxiliary fields still count towards the size: uStructSize must cover the complete
    // structure, and all of it must be readable, even though those fields are ignored.
    if (!StructureOk(params)) return ks::kBadParams;
    // pAuxBitmap, uAuxBitmapStructSize and dwAuxData are not read: the
    // effect has no use for an auxiliary bitmap.
    ks::InvertedTextParams p;
    p.flags = params->uFlags;
    p.minWidth = params->nMinWidth;
    p.minHeight = params->nMinHeight;
    p.minBlackPercent = params->nMinBlackPercent;
    p.maxBlackPercent = params->nMaxBlackPercent;
    return RunCore(page, run,
                   [&](const ks::PageRecord &pg, const ks::EffectContext &ctx) { return ks::InvertedText(pg, p, ctx); });
}

// ---- Entry points ------------------------------------------------------------------

int KsSmooth(struct_VORX_Bitmap *bitmap, tagSMOOTH *params, KSPROGRESSPROC progress, void *user) {
    // The type of `params` selects the structure size that is checked, and the runner must accept
    // that same type.
    return EntryPoint(bitmap, params, progress, user, &KsRunSmooth);
}

int KsLineRemove(struct_VORX_Bitmap *bitmap, tagLINEREMOVE *params, KSPROGRESSPROC progress, void *user) {
    return EntryPoint(bitmap, params, progress, user, &KsRunLineRemove);
}

int KsBorderRemove(struct_VORX_Bitmap *bitmap, tagBORDERREMOVE *params, KSPROGRESSPROC progress, void *user) {
    return EntryPoint(bitmap, params, progress, user, &KsRunBorderRemove);
}

int KsInvertedText(struct_VORX_Bitmap *bitmap, tagINVERTEDTEXT *params, KSPROGRESSPROC progress, void *user) {
    return EntryPoint(bitmap, params, progress, user, &KsRunInvertedText);
}

int KsDotRemove(struct_VORX_Bitmap *bitmap, tagDOTREMOVE *params, KSPROGRESSPROC progress, void *user) {
    return EntryPoint(bitmap, params, progress, user, &KsRunDotRemove);
}

int KsHolePunchRemove(struct_VORX_Bitmap *bitmap, tagHOLEPUNCH *params, KSPROGRESSPROC progress, void *user) {
    return EntryPoint(bitmap, params, progress, user, &KsRunHolePunchRemove);
}

// Does not use EntryPoint, because it needs a ColorPage and takes loose values instead of a
// structure. The order of checks is repeated by hand and has to stay in step with CheckCall.
int KsRemoveRedeye(struct_VORX_Bitmap *bitmap, COLORREF newColor, unsigned threshold, int lightness,
                   KSPROGRESSPROC progress, void *user) {
    if (bitmap == nullptr || !AfxIsValidAddress(bitmap, VORX_BITMAP_SIZE, FALSE)) return ks::kNoBitmap;
    const ks::ColorPage page = KsColorPageOf(*bitmap);
    const int pageCheck = ks::CheckColorPage(page);
    if (pageCheck != ks::kDone) return pageCheck;
    // Comes before the memory checks so that a threshold of 256 gives -13 even when the pixels are
    // unreadable, just as a bad structure does for the other effects.
    if (threshold > ks::kMaxRedeyeThreshold || lightness < ks::kMinRedeyeLightness ||
        lightness > ks::kMaxRedeyeLightness)
        return ks::kBadParams;
    ks::Mask region;
    bool hasRegion = false;
    const int memoryCheck =
        CheckPixelsAndRegion(*bitmap, page.bits, page.stride, page.width, page.height, region, hasRegion);
    if (memoryCheck != ks::kDone) return memoryCheck;
    // Probed for reading only, unlike the pixels. The size is that of the entries kept by
    // KsColorPageOf: 16 entries need 64 bytes. With no entries the pointer is not tested, so a
    // null palette passes this step.
    if (page.paletteSize > 0 &&
        !AfxIsValidAddress(page.palette, static_cast<UINT_PTR>(std::min(page.paletteSize, ks::kMaxPaletteEntries)) *
                                             sizeof(RGBQUAD), FALSE))
        return ks::kNoBitmap;
    KsEffectRun run;
    run.region = hasRegion ? &region : nullptr;
    run.progress = progress;
    run.user = user;
    return KsRunRemoveRedeye(page, newColor, threshold, lightness, run);
}
