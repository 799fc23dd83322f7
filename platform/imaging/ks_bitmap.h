// ks_bitmap.h - CKsBitmap: the dialogs' own copy of a caller's bitmap, with
// a region, on which the preview runs each effect.
//
// The copy owns its record, pixels and palette; its region is a ks::Mask
// at the bitmap's size (an HRGN is made only when GetRgnHandle hands one
// out). The effect methods run the same code as the Ks* entry points
// (ks_effects.h). Methods return non-zero on success and 0 on failure;
// GetLastResult tells the processing code of the last effect method.
//
// Region combine modes (SetRgnColor, SetRgnHandle) are the KS_RGN_*
// values below.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "frame/dialog_records.h"
#include "imaging/region.h"
#include "mfc/gdi.h"
#include "processing/bit_image.h"
#include "processing/scale_view.h"

class CPalette;

// How SetRgnColor and SetRgnHandle combine the given pixels with the region.
enum : int {
    KS_RGN_INTERSECT = 0,   // region AND given (no region yet: the given)
    KS_RGN_REPLACE = 1,     // the given
    KS_RGN_UNION = 2,
    KS_RGN_XOR = 3,
    KS_RGN_DIFFERENCE = 4,  // region minus given
};

// The ColorRes method the modification display asks for; a conversion to
// 24 bits shows the same picture whatever the method.
constexpr unsigned long KS_COLORRES_KEEP_LOOK = 4;

class CKsBitmap {
public:
    CKsBitmap();
    ~CKsBitmap();
    CKsBitmap(const CKsBitmap &) = delete;
    CKsBitmap &operator=(const CKsBitmap &) = delete;

    // Copies `src`: the record (readable, allocated, not compressed, sizes
    // and row distance sane, a depth of 1, 4, 8, 12, 16, 24 or 32), its
    // pixels (nBytesPerLine x nHeight bytes readable) and its palette (when
    // nColors > 0, readable). Rows are copied with memcpy into rows of this
    // object; its memory is reused when the size allows. The region is
    // cleared; the source's hRgn is not taken (the effect methods get a
    // region of their own). 1 on success; 0 leaves this object empty.
    int CopyFrom(const struct_VORX_Bitmap *src);
    // A copy of another CKsBitmap (record, pixels, palette and region).
    int CopyFrom(const CKsBitmap &src);
    void Clear();

    // The record describing this object's pixels (hRgn null); null fields
    // when empty. Valid until the next change of this object. Deferred
    // colour layers (see m_layered) are painted into the pixels first.
    const struct_VORX_Bitmap *Record() const {
        MaterializePixels();
        return &m_rec;
    }
    // The writable record: its pixels may change, so a deferred colour
    // selection is made a mask first, and the changed rows are no longer
    // known.
    struct_VORX_Bitmap *Record() {
        MaterializePixels();
        MaterializeRegion();
        m_rowsKnown = false;
        Changed();
        return &m_rec;
    }
    // What a viewer draws, without painting deferred layers: the record's
    // size and depth always, its pixels only while Layered() has no page.
    const struct_VORX_Bitmap *ViewRecord() const { return &m_rec; }
    // The 1-bit page and its colour layers while the picture is held that
    // way (base.bits null otherwise). The object keeps it at this address,
    // up to date, for its whole life: a viewer may hold the pointer.
    const ks::LayeredPage *Layered() const { return &m_layered; }
    bool IsEmpty() const { return m_pixels.empty() && !m_deferred; }
    int Width() const { return m_rec.nWidth; }
    int Height() const { return m_rec.nHeight; }
    int BitsPerPixel() const { return m_rec.nBitsPerPixel; }

    int HasRgn() const { return m_hasRgn ? 1 : 0; }
    const ks::Mask *Region() const {
        MaterializeRegion();
        return m_hasRgn ? &m_region : nullptr;
    }
    void SetRegion(ks::Mask mask);
    void ClearRgn();

    // Converts the pixels to `bitsPerPixel` (24 only: B, G, R bytes)
    // showing the same picture: 1-bit set bits black and clear bits white,
    // indexed pixels through their palette (8-bit without one: gray), 12-
    // and 16-bit gray scaled to 8 bits, 32-bit without its fourth byte,
    // R, G, B order turned into B, G, R. `method`, the palette and the last
    // argument choose among ways of reducing colours, which a conversion
    // to 24 bits never needs; they are accepted and ignored. The region is
    // kept. 0 for another target depth or an empty bitmap.
    int ColorRes(int bitsPerPixel, unsigned long method, CPalette *palette, unsigned options);

    // *out receives a new HRGN of the region (shifted by the transform);
    // the caller deletes it. 0 when there is no region or GDI fails.
    int GetRgnHandle(_RGNXFORM *xform, HRGN *out);
    // Combines the region with the pixels whose colour is exactly `color`
    // (1-bit: 0x000000 the black pixels, 0xFFFFFF the white ones).
    int SetRgnColor(COLORREF color, int combineMode);
    // Combines the region with `region` (region coordinates shifted by the
    // transform). 0 for a null or invalid handle.
    int SetRgnHandle(_RGNXFORM *xform, HRGN region, int combineMode);
    // Paints the pixels inside the region (the whole bitmap when there is
    // none) with `color`; 1-bit bitmaps take black for a dark colour and
    // white for a light one. 0 for depths other than 1, 24 and 32.
    int Fill(COLORREF color);

    // The effects, limited to `region` (null: the whole bitmap). With bits
    // 0x02 and 0x04 of the structure's uFlags both set, the pixels the
    // effect changed become this bitmap's region.
    int SmoothBitmap(tagSMOOTH *params, HRGN region);
    int LineRemoveBitmap(tagLINEREMOVE *params, HRGN region);
    int BorderRemoveBitmap(tagBORDERREMOVE *params, HRGN region);
    int InvertedTextBitmap(tagINVERTEDTEXT *params, HRGN region);
    int DotRemoveBitmap(tagDOTREMOVE *params, HRGN region);
    int HolePunchRemoveBitmap(tagHOLEPUNCH *params, HRGN region);
    // Red-eye removal within this bitmap's own region (none: the pupils the
    // effect finds, processing/redeye.h), at any depth the copy took.
    int RemoveRedeyeBitmap(COLORREF newColor, unsigned threshold, int lightness);

    // The rows in which this bitmap's picture may differ from `source`, as
    // [first, last) pairs in ascending order, when this bitmap is a copy of
    // `source` (CopyFrom) made since `source` last changed: the rows of the
    // pixels the effects changed and of the fills since the copy (every row
    // after an effect that was not asked for its changed pixels). False
    // when that is not known: no such copy, or the pixels handed out for
    // writing (Record()).
    bool ChangedRowsSince(const CKsBitmap &source, std::vector<int> &spans) const;

    // The result code (ks_effects.h) of the last effect method, 1 for none.
    int GetLastResult() const { return m_lastResult; }
    // Milliseconds the last effect method took (for the benchmarks).
    double GetLastEffectMs() const { return m_lastEffectMs; }

private:
    // The rows of a mask that may hold set bits, one flag per row, while
    // `known`; the rows whose flag is clear are then all zero. The changed
    // pixels of an effect are noted once, and what the modification display
    // derives from them (the handed-out region, the colour selections in it,
    // the layers) is a part of them: its passes and copies visit those rows
    // only, where a page's scattered changes (a hole punch, a few lines)
    // leave most rows empty.
    struct RowNotes {
        std::vector<uint8_t> any;
        bool known = false;
        bool Fit(const ks::Mask &mask) const { return known && any.size() == static_cast<std::size_t>(mask.Height()); }
    };
    // Notes the rows of `mask` (false and unknown when memory runs out).
    static void NoteRows(const ks::Mask &mask, RowNotes &rows);
    // `dst` becomes a copy of `src`, with src's notes: when both masks are
    // noted and of one size, only the rows either may hold are written.
    static void CopyNoted(ks::Mask &dst, RowNotes &dstRows, const ks::Mask &src, const RowNotes &srcRows);
    // SetRegion with the rows of the mask noted.
    void SetNotedRegion(ks::Mask mask);

    template <class Params, class Runner>
    int RunEffect(Params *params, HRGN region, Runner runner);
    void Adopt(int width, int height, int bpp, std::ptrdiff_t stride);
    bool CombineRegion(ks::Mask &given, int mode);
    // The pixels of `color` as a mask (24/32 bits compare colours, 1 bit
    // black or white, 8 bits through the palette). False when the depth has
    // no colour selection or memory runs out.
    bool SelectColor(COLORREF color, ks::Mask &out) const;
    // Turns a deferred colour selection into the region's mask.
    void MaterializeRegion() const;
    // Clears the bits of `mask` whose pixels are not of `color` (24/32 bits).
    // `rows` (null: every row) limits the pass to the rows it notes.
    void KeepPixelsOfColor(ks::Mask &mask, COLORREF color, const RowNotes *rows) const;
    // The same while the picture is a 1-bit page with colour layers.
    void KeepLayeredPixelsOfColor(ks::Mask &mask, COLORREF color, const RowNotes *rows) const;
    // Paints deferred colour layers into 24-bit pixels (see m_layered).
    void MaterializePixels() const;
    // Forgets deferred layers without painting them (the pixels are replaced).
    void DropLayers();
    void UpdateLayered() const;
    // The picture (or the way its pixels are held) changed: a new
    // generation, unique in the process.
    void Changed() const;
    // Changed-row bookkeeping (ChangedRowsSince): a fresh copy of `source`
    // (null: of a caller's record), and the rows of `mask` (null: every row)
    // changed; `notes`, when they fit the mask, stand for its rows.
    void StartChangedRows(const CKsBitmap *source);
    void MarkChangedRows(const ks::Mask *mask, const RowNotes *notes = nullptr);
    // CopyFrom(src) when this bitmap is still src's copy in the same layout
    // with its changed rows known: only those rows are copied back (into the
    // 1-bit page of a recoloured preview too: its colours are layers, and
    // only the effect changed the page).
    bool RestoreChangedRows(const CKsBitmap &src);

    // The modification display turns a 1-bit preview into 24 bits and fills
    // the changed pixels with colours. That is held as it was done: while
    // m_deferred, the record says 24 bits (pBits null) and the picture is
    // the 1-bit page in m_bits (rows of m_bitsStride bytes) with the colour
    // fills in m_layers, later over earlier. Colour selections read it as
    // it is, a viewer draws it straight into its scale (m_layered), and
    // anything that wants the pixels themselves gets them painted into 24
    // bits first, the same picture byte for byte.
    mutable struct_VORX_Bitmap m_rec{};
    mutable std::vector<uint8_t> m_pixels;
    mutable std::vector<uint8_t> m_bits;
    mutable std::ptrdiff_t m_bitsStride = 0;
    struct Layer {
        ks::Mask mask;
        COLORREF color;
        RowNotes rows;
    };
    // The first m_layerCount entries are the fills; the others keep their
    // memory for the next refresh's.
    mutable std::vector<Layer> m_layers;
    mutable std::size_t m_layerCount = 0;
    // A mask's memory kept between refreshes (see SetRgnHandle).
    ks::Mask m_spareMask;
    RowNotes m_spareRows;
    mutable std::vector<ks::ColorLayer> m_layerViews;
    mutable ks::LayeredPage m_layered;
    mutable bool m_deferred = false;
    // The last region handle GetRgnHandle handed out, a private copy of it
    // and the mask it was made from: when the same handle comes back to
    // SetRgnHandle still equal to the copy, the mask is taken as it is
    // instead of being read back out of the region.
    HRGN m_handedRgn = nullptr;
    CRgn m_handedCopy;
    ks::Mask m_handedMask;
    RowNotes m_handedRows;
    std::vector<RGBQUAD> m_palette;
    // The region. A colour selection that replaces it (SetRgnColor mode 1) is
    // only noted: the intersection that follows it in the modification
    // display (SetRgnHandle mode 0) then tests the colour at the given
    // region's pixels alone instead of at every pixel of the page. Anything
    // else that reads the region, or changes the pixels, makes it a mask
    // first, so the meaning is exactly that of the immediate selection.
    mutable ks::Mask m_region;
    mutable RowNotes m_regionRows;  // any change of m_region other than the noted ones forgets them
    mutable bool m_hasRgn = false;
    mutable bool m_colorPending = false;
    COLORREF m_pendingColor = 0;
    int m_lastResult = 1;
    double m_lastEffectMs = 0;
    // One flag per row: changed since the copy was made (m_rowsKnown).
    std::vector<uint8_t> m_rowChanged;
    bool m_rowsKnown = false;
    // What this bitmap was last copied from and that bitmap's generation
    // then; this bitmap's own generation (Changed()).
    const CKsBitmap *m_copiedFrom = nullptr;
    uint64_t m_copiedGeneration = 0;
    mutable uint64_t m_generation = 0;
    // The changed pixels of the last red-eye run, kept for its memory.
    ks::Mask m_redeyeChanged;
};
