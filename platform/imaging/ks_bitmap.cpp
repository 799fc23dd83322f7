// ks_bitmap.cpp - CKsBitmap.
#include "ks_bitmap.h"

#include <atomic>
#include <cstring>
#include <new>

#include "imaging/ks_effects.h"
#include "mfc/perf_clock.h"
#include "mfc/valid_address.h"

namespace {

// Holds a bitmap as its own copied pixels, with a region mask, and recolours or cleans the pixels
// inside it. CopyFrom takes the picture; the later calls narrow the region, convert the depth,
// fill or run an effect, and each change gives the bitmap a new generation number and flags its
// rows. A refresh from an unchanged source then copies back just those rows. Two steps are put
// off: a 1-bit page turned to 24 bits stays 1-bit with colour layers above it, and a colour
// selection stays a colour until its mask is needed, so methods touching m_pixels or m_region
// materialize them first.
bool DepthKnown(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 12 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Bytes of one row of `width` pixels, in 64 bits: no width and depth a
// caller can pass make it wrap.
uint64_t RowBytes64(int width, int bpp) {
    // Negative sizes count as 0. Adding 7 before the division rounds a partly used byte up: 10
    // pixels of 1 bit give (10 + 7) / 8 = 2 bytes.
    return (static_cast<uint64_t>(width > 0 ? width : 0) * static_cast<uint64_t>(bpp > 0 ? bpp : 0) + 7) / 8;
}
// The same for a width and depth already known to fit this object's rows.
std::size_t RowBytes(int width, int bpp) { return static_cast<std::size_t>(RowBytes64(width, bpp)); }

// Rows of this object start on 4-byte boundaries; 0 when such a row (or
// `height` of them) would not fit the record's int row distance or this
// build's address space, so that no size is ever taken from a wrapped
// product.
std::ptrdiff_t StrideFor(int width, int bpp, int height = 1) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: 5 pixels of 24 bits
    // take 15 bytes and get a row of 16.
    const uint64_t stride = (RowBytes64(width, bpp) + 3) & ~uint64_t{3};
    const uint64_t rows = height > 0 ? static_cast<uint64_t>(height) : 1;
    // Dividing the limit by the rows, instead of multiplying the stride by them, keeps the test
    // itself from overflowing. Callers must treat 0 as failure before they size a buffer with it.
    if (stride > static_cast<uint64_t>(INT32_MAX) || stride > static_cast<uint64_t>(PTRDIFF_MAX) / rows) return 0;
    return static_cast<std::ptrdiff_t>(stride);
}

// The highest bit of a byte is its leftmost pixel: x = 10 reads byte 1 and shifts it right by 7 -
// 2 = 5.
inline bool MaskBit(const uint8_t *row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1u; }

// Whether row `y` of `mask` has a set bit (mask rows are whole 8-byte
// words, zero past the last pixel).
bool RowHasBits(const ks::Mask &mask, int y) {
    const std::size_t words = static_cast<std::size_t>(mask.Stride()) / 8;
    const uint8_t *row = mask.Row(y);
    uint64_t any = 0;
    for (std::size_t i = 0; i < words; ++i) {
        uint64_t v;
        // The copy lets a word be read from a byte pointer without any demand on its alignment.
        // The words are only tested against zero, so byte order does not matter.
        std::memcpy(&v, row + 8 * i, 8);
        any |= v;
    }
    return any != 0;
}

// The 24 bytes (8 pixels, B, G, R) that one byte of a 1-bit row becomes.
struct ByteTo24 {
    uint8_t bgr[256][24];
    ByteTo24() {
        for (int v = 0; v < 256; ++v)
            for (int b = 0; b < 8; ++b) {
                // Bit 7 is the first of the eight pixels, so for v = 0x80 bytes 0 to 2 become 0
                // (black) and the other 21 become 255.
                const uint8_t level = (v >> (7 - b)) & 1 ? 0 : 255;  // set bit: black
                bgr[v][3 * b] = bgr[v][3 * b + 1] = bgr[v][3 * b + 2] = level;
            }
    }
};
const ByteTo24 &ExpandTable() {
    // Built on the first call and shared by every later expansion; nothing writes to it
    // afterwards.
    static const ByteTo24 table;
    return table;
}

// Expands a 1-bit page into 24-bit rows, a byte (8 pixels) at a time.
void ExpandBitsTo24(const uint8_t *src, std::ptrdiff_t srcStride, uint8_t *dst, std::ptrdiff_t dstStride, int w,
                    int h) {
    const ByteTo24 &t = ExpandTable();
    const std::size_t whole = static_cast<std::size_t>(w / 8);
    // Pixels in a last, partly used byte are copied apart, so that the write ends with the row's
    // last pixel. A width of 10 gives one whole group of 24 bytes and then 3 * 2 = 6 bytes.
    const int rest = w & 7;
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = src + static_cast<std::ptrdiff_t>(y) * srcStride;
        uint8_t *d = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
        for (std::size_t i = 0; i < whole; ++i) std::memcpy(d + 24 * i, t.bgr[s[i]], 24);
        if (rest) std::memcpy(d + 24 * whole, t.bgr[s[whole]], static_cast<std::size_t>(3 * rest));
    }
}

}  // namespace

CKsBitmap::CKsBitmap() { Clear(); }
CKsBitmap::~CKsBitmap() = default;

// The vectors are emptied and the region dropped, and the record is left zero apart from its
// structure size. Forgetting m_copiedFrom and m_rowsKnown makes the next CopyFrom take the whole
// picture, as there are no rows left to restore into.
void CKsBitmap::Clear() {
    DropLayers();
    m_rec = struct_VORX_Bitmap{};
    m_rec.uStructSize = VORX_BITMAP_SIZE;
    m_pixels.clear();
    m_palette.clear();
    ClearRgn();
    m_rowsKnown = false;
    m_copiedFrom = nullptr;
    Changed();
}

// ---- Changed rows -------------------------------------------------------------

void CKsBitmap::Changed() const {
    // Unique across all bitmaps, so that a bitmap made later at the address
    // of a destroyed source is never taken for it.
    static std::atomic<uint64_t> s_lastGeneration{0};
    // The increment comes before the value is used, so no bitmap gets generation 0, which
    // StartChangedRows stores for "no source". The atomic counter keeps numbers distinct even when
    // bitmaps change on different threads.
    m_generation = ++s_lastGeneration;
}

// Called once the pixels equal those of `source` and m_rec has the new height, since one flag per
// row is set to 0 here. Both the address and the generation of the source are kept: a match later
// proves that the source has not changed since. A null source leaves the bitmap without one to
// compare with.
void CKsBitmap::StartChangedRows(const CKsBitmap *source) {
    Changed();
    m_copiedFrom = source;
    m_copiedGeneration = source != nullptr ? source->m_generation : 0;
    try {
        m_rowChanged.assign(static_cast<std::size_t>(m_rec.nHeight), 0);
        m_rowsKnown = true;
    } catch (const std::bad_alloc &) {
        // Losing the flags is no failure of the copy. ChangedRowsSince then answers false and the
        // next CopyFrom copies everything.
        m_rowsKnown = false;
    }
}

// Adds the rows of one change to those flagged since the last copy, so several fills in a row add
// up. Without a mask of the bitmap's height there is no way to tell which rows changed, and every
// row is flagged; flagging too many costs time, while missing one would leave old colours in the
// next preview.
void CKsBitmap::MarkChangedRows(const ks::Mask *mask, const RowNotes *notes) {
    Changed();
    if (!m_rowsKnown) return;
    if (mask == nullptr || mask->Height() != m_rec.nHeight) {
        std::fill(m_rowChanged.begin(), m_rowChanged.end(), 1);
        return;
    }
    if (notes != nullptr && notes->Fit(*mask)) {
        // The notes already say which rows hold bits, so the mask itself need not be read.
        for (std::size_t y = 0; y < m_rowChanged.size(); ++y) m_rowChanged[y] = static_cast<uint8_t>(m_rowChanged[y] | notes->any[y]);
        return;
    }
    for (int y = 0; y < mask->Height(); ++y) {
        uint8_t &flag = m_rowChanged[static_cast<std::size_t>(y)];
        if (!flag) flag = RowHasBits(*mask, y);
    }
}

// ---- Row notes ------------------------------------------------------------------

void CKsBitmap::NoteRows(const ks::Mask &mask, RowNotes &rows) {
    // Set to unknown first, so that running out of memory leaves notes which nobody relies on.
    // They serve speed alone: the users of a mask fall back to its bits.
    rows.known = false;
    try {
        rows.any.resize(static_cast<std::size_t>(mask.Height()));
    } catch (const std::bad_alloc &) {
        return;
    }
    for (int y = 0; y < mask.Height(); ++y) rows.any[static_cast<std::size_t>(y)] = RowHasBits(mask, y);
    rows.known = true;
}

// Makes `dst` equal to `src` while touching few rows. It relies on one rule of the notes: a row
// noted as empty is zero throughout. With notes 1, 1, 0 in `dst` and 0, 1, 0 in `src`, row 0 is
// zeroed, row 1 is copied and row 2 is left alone because it is zero in both.
void CKsBitmap::CopyNoted(ks::Mask &dst, RowNotes &dstRows, const ks::Mask &src, const RowNotes &srcRows) {
    const bool rowWise = dstRows.Fit(dst) && srcRows.Fit(src) && dst.Width() == src.Width() &&
                         dst.Height() == src.Height() && dst.Stride() == src.Stride();
    if (!rowWise) {
        dstRows.known = false;
        dst = src;  // may throw; dst's notes stay unknown then
        if (srcRows.Fit(src)) {
            dstRows.any = srcRows.any;
            dstRows.known = true;
        }
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(src.Stride());
    for (std::size_t y = 0; y < srcRows.any.size(); ++y) {
        const int row = static_cast<int>(y);
        if (srcRows.any[y]) std::memcpy(dst.Row(row), src.Row(row), bytes);
        else if (dstRows.any[y]) std::memset(dst.Row(row), 0, bytes);
    }
    // Both notes have one entry per row of equally high masks, so this copy needs no new memory
    // and cannot fail after the mask was changed.
    std::copy(srcRows.any.begin(), srcRows.any.end(), dstRows.any.begin());
}

void CKsBitmap::SetNotedRegion(ks::Mask mask) {
    // The mask must be in place before its rows are noted, as SetRegion marks the notes unknown.
    SetRegion(std::move(mask));
    NoteRows(m_region, m_regionRows);
}

// Turns the flags into pairs of first row and row after the last: flags 0, 1, 1, 0, 1 give 1, 3,
// 4, 5. True with no pairs means that nothing changed, while false means that the rows are not
// known and the caller has to treat all of them as changed.
bool CKsBitmap::ChangedRowsSince(const CKsBitmap &source, std::vector<int> &spans) const {
    spans.clear();
    if (!m_rowsKnown || m_copiedFrom != &source || m_copiedGeneration != source.m_generation) return false;
    try {
        const int h = static_cast<int>(m_rowChanged.size());
        for (int y = 0; y < h;) {
            if (!m_rowChanged[static_cast<std::size_t>(y)]) {
                ++y;
                continue;
            }
            const int first = y;
            while (y < h && m_rowChanged[static_cast<std::size_t>(y)]) ++y;
            spans.push_back(first);
            spans.push_back(y);
        }
    } catch (const std::bad_alloc &) {
        spans.clear();
        return false;
    }
    return true;
}

// Brings the bitmap back to `src` by undoing its own changes, which works only while the source is
// the same one at the same generation and the held page has the same layout. False asks CopyFrom
// for a whole copy; the region may already be replaced by then, which does no harm as that copy
// sets it again.
bool CKsBitmap::RestoreChangedRows(const CKsBitmap &src) {
    // A recoloured 1-bit preview holds its page in m_bits, as it was before
    // the colours were laid over it.
    const std::vector<uint8_t> &held = m_deferred ? m_bits : m_pixels;
    const std::ptrdiff_t heldStride = m_deferred ? m_bitsStride : m_rec.nBytesPerLine;
    const int heldDepth = m_deferred ? 1 : m_rec.nBitsPerPixel;
    if (!m_rowsKnown || m_copiedFrom != &src || m_copiedGeneration != src.m_generation || src.m_deferred ||
        m_colorPending || src.m_colorPending || m_rec.nWidth != src.m_rec.nWidth ||
        m_rec.nHeight != src.m_rec.nHeight || heldDepth != src.m_rec.nBitsPerPixel ||
        heldStride != src.m_rec.nBytesPerLine || held.size() != src.m_pixels.size() ||
        (!m_deferred && m_palette.size() != src.m_palette.size()) ||
        m_rowChanged.size() != static_cast<std::size_t>(m_rec.nHeight))
        return false;
    try {
        // The notes described the old region, so they are dropped before the mask is assigned.
        // These assignments can run out of memory and therefore come before the pixels are
        // touched.
        m_regionRows.known = false;
        m_region = src.m_region;
        m_palette = src.m_palette;  // a recoloured preview dropped its palette; else the same size
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (m_deferred) m_pixels.swap(m_bits);  // the page again, its memory kept for the next colouring
    DropLayers();  // and forgets a handed-out region, as a whole copy does
    // Each run of changed rows in one copy (a page smoothed all over is
    // nearly one run).
    const std::ptrdiff_t stride = src.m_rec.nBytesPerLine;
    // Rows lie one after another at the same stride in both buffers, so a run from `first` up to
    // but not including `y` is a single block of (y - first) * stride bytes.
    for (int y = 0; y < m_rec.nHeight;) {
        if (!m_rowChanged[static_cast<std::size_t>(y)]) {
            ++y;
            continue;
        }
        const int first = y;
        while (y < m_rec.nHeight && m_rowChanged[static_cast<std::size_t>(y)]) ++y;
        std::memcpy(m_pixels.data() + static_cast<std::ptrdiff_t>(first) * stride,
                    src.m_pixels.data() + static_cast<std::ptrdiff_t>(first) * stride,
                    static_cast<std::size_t>(y - first) * static_cast<std::size_t>(stride));
    }
    // The record may say 24 bits after a recolouring, so it is taken from the source again. Adopt
    // must follow, because the copied pointers lead into the source's memory.
    m_rec = src.m_rec;
    m_hasRgn = src.m_hasRgn;
    Adopt(src.m_rec.nWidth, src.m_rec.nHeight, src.m_rec.nBitsPerPixel, src.m_rec.nBytesPerLine);
    return true;
}

// Points the record at this object's own vectors, so it has to run again after any step that may
// move or resize them. Fields not set here, such as the colour order, keep what m_rec held before.
// The region lives in m_region and not in the record, hence the null hRgn.
void CKsBitmap::Adopt(int width, int height, int bpp, std::ptrdiff_t stride) {
    m_rec.uStructSize = VORX_BITMAP_SIZE;
    m_rec.pBits = m_pixels.data();
    m_rec.nBytesPerLine = static_cast<int>(stride);
    m_rec.nWidth = width;
    m_rec.nHeight = height;
    m_rec.nBitsPerPixel = bpp;
    m_rec.nColors = static_cast<int>(m_palette.size());
    m_rec.pPalette = m_palette.empty() ? nullptr : m_palette.data();
    m_rec.uFlags = BITMAP_ALLOCATED;
    m_rec.hRgn = nullptr;
}

// Takes a deep copy of a caller's record after checking the structure, the pixels and the palette
// for readable memory. Any failure leaves the bitmap empty and returns 0, so a former picture does
// not survive a failed copy.
int CKsBitmap::CopyFrom(const struct_VORX_Bitmap *src) {
    if (src == nullptr || !AfxIsValidAddress(src, VORX_BITMAP_SIZE, FALSE)) {
        Clear();
        return 0;
    }
    const struct_VORX_Bitmap s = *src;  // read the caller's record once
    const int bpp = s.nBitsPerPixel;
    // Compressed pixels, unknown depths, negative row distances and rows too short for the width
    // are refused here. The row copy below depends on this: it reads RowBytes from each row
    // without further tests.
    if ((s.uFlags & BITMAP_ALLOCATED) == 0 || (s.uFlags & BITMAP_COMPRESSED) || s.pBits == nullptr || s.nWidth < 1 ||
        s.nHeight < 1 || !DepthKnown(bpp) || s.nBytesPerLine < 0 ||
        static_cast<uint64_t>(s.nBytesPerLine) < RowBytes64(s.nWidth, bpp)) {
        Clear();
        return 0;
    }
    // Both factors are positive ints or zero, so their product is below 2^62 and cannot wrap in 64
    // bits.
    const uint64_t bytes = static_cast<uint64_t>(s.nBytesPerLine) * static_cast<uint64_t>(s.nHeight);
    // No block of the address space is larger than PTRDIFF_MAX bytes.
    if (bytes > static_cast<uint64_t>(PTRDIFF_MAX) ||
        !AfxIsValidAddress(s.pBits, static_cast<UINT_PTR>(bytes), FALSE)) {
        Clear();
        return 0;
    }
    const bool hasPalette = s.nColors > 0 && s.pPalette != nullptr;
    if (hasPalette && (s.nColors > 65536 ||
                       !AfxIsValidAddress(s.pPalette, static_cast<UINT_PTR>(s.nColors) * sizeof(RGBQUAD), FALSE))) {
        Clear();
        return 0;
    }
    DropLayers();
    // The row distance is this object's own and may differ from the caller's, which is why the
    // pixels are copied row by row and not in one block.
    const std::ptrdiff_t stride = StrideFor(s.nWidth, bpp, s.nHeight);
    if (stride == 0) {
        Clear();
        return 0;
    }
    try {
        const std::size_t rowBytes = RowBytes(s.nWidth, bpp);
        m_pixels.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(s.nHeight));
        const auto *from = static_cast<const uint8_t *>(s.pBits);
        for (int y = 0; y < s.nHeight; ++y) {
            uint8_t *to = m_pixels.data() + static_cast<std::ptrdiff_t>(y) * stride;
            std::memcpy(to, from + static_cast<std::ptrdiff_t>(y) * s.nBytesPerLine, rowBytes);
            if (bpp == 1 && (s.nWidth & 7)) {  // pad bits are not part of the image
                // For a width of 10 the last byte holds two pixels; 0xFF shifted left by 6 keeps
                // bits 7 and 6 and clears the other six.
                to[rowBytes - 1] = static_cast<uint8_t>(to[rowBytes - 1] & (0xFFu << (8 - (s.nWidth & 7))));
            }
        }
        if (hasPalette) m_palette.assign(s.pPalette, s.pPalette + s.nColors);
        else m_palette.clear();
    } catch (const std::bad_alloc &) {
        Clear();
        return 0;
    }
    // The whole record first, for the fields which Adopt leaves alone, then Adopt to replace the
    // caller's pointers and row distance.
    m_rec = s;
    Adopt(s.nWidth, s.nHeight, bpp, stride);
    ClearRgn();
    // The row flags are sized by the height in m_rec, so this has to come after Adopt.
    StartChangedRows(nullptr);
    return 1;
}

int CKsBitmap::CopyFrom(const CKsBitmap &src) {
    if (&src == this) return 1;
    // What the source has put off is done in the source first, so that plain pixels and a plain
    // mask can be copied. Painting gives the source a new generation, which must happen before
    // StartChangedRows records it.
    src.MaterializePixels();
    src.MaterializeRegion();
    // Every preview refresh copies the same source again: when only some
    // rows changed since the last copy (a photo's eyes), only they are
    // copied back.
    if (RestoreChangedRows(src)) {
        StartChangedRows(&src);
        return 1;
    }
    DropLayers();
    if (src.IsEmpty()) {
        Clear();
        return 0;
    }
    try {
        // A selection still pending here was meant for the old pixels; left set, it would later be
        // worked out on the new page and replace the copied region.
        m_colorPending = false;
        m_pixels = src.m_pixels;  // keeps this buffer's memory when it is large enough
        m_palette = src.m_palette;
        m_regionRows.known = false;
        m_region = src.m_region;
    } catch (const std::bad_alloc &) {
        Clear();
        return 0;
    }
    m_rec = src.m_rec;
    m_hasRgn = src.m_hasRgn;
    Adopt(src.m_rec.nWidth, src.m_rec.nHeight, src.m_rec.nBitsPerPixel, src.m_rec.nBytesPerLine);
    StartChangedRows(&src);
    return 1;
}

// The mask given takes the place of any earlier region, a pending colour selection included.
// Whoever knows its rows notes them afterwards, as SetNotedRegion does.
void CKsBitmap::SetRegion(ks::Mask mask) {
    m_colorPending = false;
    m_regionRows.known = false;
    m_region = std::move(mask);
    m_hasRgn = true;
}

void CKsBitmap::ClearRgn() {
    m_colorPending = false;
    m_regionRows.known = false;
    m_region = ks::Mask();
    m_hasRgn = false;
}

// ---- Depth conversion ---------------------------------------------------------

int CKsBitmap::ColorRes(int bitsPerPixel, unsigned long, CPalette *, unsigned) {
    if (bitsPerPixel != 24 || IsEmpty()) return 0;
    MaterializeRegion();  // the pixels change
    Changed();  // the same picture, held otherwise
    const int w = m_rec.nWidth, h = m_rec.nHeight, bpp = m_rec.nBitsPerPixel;
    if (bpp == 24 && m_rec.uColorOrder == VORX_COLOR_ORDER_BGR) return 1;
    const std::ptrdiff_t srcStride = m_rec.nBytesPerLine;
    const std::ptrdiff_t dstStride = StrideFor(w, 24, h);
    if (dstStride == 0) return 0;  // the 24-bit copy would not fit
    if (bpp == 1) {
        // The preview's common case, on every refresh with the modification
        // display on: the 1-bit pixels are kept as they are and the record
        // becomes 24 bits; the pixels are painted only when read (m_rec).
        m_bits.swap(m_pixels);
        // The swap gave m_pixels the buffer m_bits had before. Clearing it keeps that memory,
        // which RestoreChangedRows and later colourings swap back and forth.
        m_pixels.clear();
        m_bitsStride = srcStride;
        m_palette.clear();
        m_rec.uColorOrder = VORX_COLOR_ORDER_BGR;
        m_rec.nPixelKind = VORX_PIXEL_KIND_COLOR;
        Adopt(w, h, 24, dstStride);
        // Adopt has just stored a pointer to the emptied m_pixels. Null tells a reader of the
        // record that the 24-bit pixels are not painted yet.
        m_rec.pBits = nullptr;
        m_deferred = true;
        UpdateLayered();
        return 1;
    }
    std::vector<uint8_t> out;
    try {
        out.resize(static_cast<std::size_t>(dstStride) * static_cast<std::size_t>(h));
    } catch (const std::bad_alloc &) {
        return 0;
    }
    // Colour of an index through the palette; gray ramps without one.
    auto indexed = [this, bpp](unsigned i, uint8_t *px) {
        if (i < m_palette.size()) {
            px[0] = m_palette[i].rgbBlue;
            px[1] = m_palette[i].rgbGreen;
            px[2] = m_palette[i].rgbRed;
        } else {
            const uint8_t v = static_cast<uint8_t>(bpp == 4 ? i * 17 : i);
            px[0] = px[1] = px[2] = v;
        }
    };
    const bool rgb = m_rec.uColorOrder == VORX_COLOR_ORDER_RGB;
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = m_pixels.data() + static_cast<std::ptrdiff_t>(y) * srcStride;
        uint8_t *d = out.data() + static_cast<std::ptrdiff_t>(y) * dstStride;
        switch (bpp) {
        case 1:
            for (int x = 0; x < w; ++x) {
                const uint8_t v = MaskBit(s, x) ? 0 : 255;
                d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = v;
            }
            break;
        case 4:
            // The left pixel of each pair is in the high half of the byte, so an even x shifts by
            // 4 and an odd x by 0.
            for (int x = 0; x < w; ++x) indexed((s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu, d + 3 * x);
            break;
        case 8:
            for (int x = 0; x < w; ++x) indexed(s[x], d + 3 * x);
            break;
        case 12:
        case 16:
            for (int x = 0; x < w; ++x) {
                const unsigned v = static_cast<unsigned>(s[2 * x]) | (static_cast<unsigned>(s[2 * x + 1]) << 8);
                // Both depths store a pixel in two bytes, low byte first, and keep the upper 8
                // bits of the value: the 12-bit value 0xABC becomes 0xAB, the 16-bit value 0xABCD
                // also 0xAB.
                const uint8_t g = static_cast<uint8_t>(bpp == 12 ? (v & 0xFFFu) >> 4 : v >> 8);
                d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = g;
            }
            break;
        default: {  // 24 or 32
            const int step = bpp / 8;
            for (int x = 0; x < w; ++x) {
                // The fourth byte of a 32-bit pixel is dropped, and the outer two bytes change
                // places when the source is in R, G, B order.
                const uint8_t *p = s + step * x;
                d[3 * x] = rgb ? p[2] : p[0];
                d[3 * x + 1] = p[1];
                d[3 * x + 2] = rgb ? p[0] : p[2];
            }
            break;
        }
        }
    }
    m_pixels.swap(out);
    m_palette.clear();
    m_rec.uColorOrder = VORX_COLOR_ORDER_BGR;
    m_rec.nPixelKind = VORX_PIXEL_KIND_COLOR;
    Adopt(w, h, 24, dstStride);
    return 1;
}

// ---- Region ---------------------------------------------------------------------

bool CKsBitmap::CombineRegion(ks::Mask &given, int mode) {
    if (mode < KS_RGN_INTERSECT || mode > KS_RGN_DIFFERENCE) return false;
    if (mode == KS_RGN_REPLACE || (!m_hasRgn && mode != KS_RGN_DIFFERENCE)) {
        SetRegion(std::move(given));
        return true;
    }
    if (!m_hasRgn) {  // difference of nothing
        SetRegion(ks::Mask(m_rec.nWidth, m_rec.nHeight));
        return true;
    }
    m_regionRows.known = false;
    // Both masks are combined byte by byte over whole rows, so `given` must have the bitmap's
    // size. For region byte 0xF0 and given byte 0x3C, intersect leaves 0x30, union 0xFC, exclusive
    // or 0xCC and difference 0xC0.
    const std::size_t n = static_cast<std::size_t>(m_region.Stride()) * static_cast<std::size_t>(m_region.Height());
    uint8_t *r = m_region.Row(0);
    const uint8_t *g = given.Row(0);
    for (std::size_t i = 0; i < n; ++i) {
        switch (mode) {
        case KS_RGN_INTERSECT: r[i] = static_cast<uint8_t>(r[i] & g[i]); break;
        case KS_RGN_UNION: r[i] = static_cast<uint8_t>(r[i] | g[i]); break;
        case KS_RGN_XOR: r[i] = static_cast<uint8_t>(r[i] ^ g[i]); break;
        default: r[i] = static_cast<uint8_t>(r[i] & ~g[i]); break;
        }
    }
    return true;
}

// Gives the caller a new region to own and remembers what was handed out: the handle, a private
// copy and the mask it came from. When the same region returns unchanged, SetRgnHandle can take
// that mask instead of converting the region back.
int CKsBitmap::GetRgnHandle(_RGNXFORM *xform, HRGN *out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    int dx = 0, dy = 0;
    MaterializeRegion();
    if (!m_hasRgn || !KsReadRgnXform(xform, dx, dy)) return 0;
    try {
        *out = KsMaskToRegion(m_region, dx, dy, m_regionRows.Fit(m_region) ? &m_regionRows.any : nullptr);
        m_handedRgn = nullptr;
        m_handedCopy.DeleteObject();
        // Shifted regions are not remembered, as their coordinates no longer match the mask.
        // Without the private copy there would be nothing to compare a returned region with, so
        // the handle is then left null.
        if (*out != nullptr && dx == 0 && dy == 0 && m_handedCopy.CopyRgn(*out) != ERROR) {
            CopyNoted(m_handedMask, m_handedRows, m_region, m_regionRows);
            m_handedRgn = *out;
        }
    } catch (const std::bad_alloc &) {
        // The caller gets 0 and no region, so the one already made is deleted here. m_handedRgn is
        // still null at this point, as it is set after the last step that can throw.
        if (*out != nullptr) DeleteObject(*out);
        *out = nullptr;
    }
    return *out != nullptr ? 1 : 0;
}

// Builds a mask of the pixels that have exactly this colour. `out` is replaced at the very end, so
// it keeps its old contents when the depth is not supported or memory runs out.
bool CKsBitmap::SelectColor(COLORREF color, ks::Mask &out) const {
    if (IsEmpty()) return false;
    if (m_deferred) {
        try {
            ks::Mask mask(m_rec.nWidth, m_rec.nHeight);
            mask.Fill(true);
            KeepLayeredPixelsOfColor(mask, color, nullptr);
            out = std::move(mask);
            return true;
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    const int w = m_rec.nWidth, h = m_rec.nHeight, bpp = m_rec.nBitsPerPixel;
    const uint8_t cr = GetRValue(color), cg = GetGValue(color), cb = GetBValue(color);
    try {
        ks::Mask mask(w, h);  // reuses nothing: `out` is swapped in at the end
        const std::ptrdiff_t stride = m_rec.nBytesPerLine;
        if (bpp == 1) {
            // In a 1-bit page a set bit is black, so black takes the bytes as they are and white
            // takes them inverted. Any other colour matches no pixel and leaves the mask empty,
            // which still counts as success.
            const bool black = (color & 0xFFFFFFu) == 0;
            const bool white = (color & 0xFFFFFFu) == 0xFFFFFFu;
            if (black || white) {
                const std::size_t bytes = RowBytes(w, 1);
                for (int y = 0; y < h; ++y) {
                    const uint8_t *s = m_pixels.data() + static_cast<std::ptrdiff_t>(y) * stride;
                    uint8_t *d = mask.Row(y);
                    for (std::size_t i = 0; i < bytes; ++i) d[i] = black ? s[i] : static_cast<uint8_t>(~s[i]);
                }
                // Inverting for white also turns the zero pad bits of the last byte into ones,
                // which would count as pixels outside the image.
                mask.ClearPadBits();
            }
        } else if (bpp == 24 || bpp == 32) {
            const int step = bpp / 8;
            const bool rgb = m_rec.uColorOrder == VORX_COLOR_ORDER_RGB;
            const uint8_t b0 = rgb ? cr : cb, b2 = rgb ? cb : cr;
            // Eight pixels of the colour: a 24-bit group that equals it
            // whole sets a mask byte in one comparison (most of a page is
            // one colour).
            uint8_t group[24];
            for (int i = 0; i < 8; ++i) {
                group[3 * i] = b0;
                group[3 * i + 1] = cg;
                group[3 * i + 2] = b2;
            }
            uint64_t g0, g1, g2;
            std::memcpy(&g0, group, 8);
            std::memcpy(&g1, group + 8, 8);
            std::memcpy(&g2, group + 16, 8);
            const auto sameGroup = [g0, g1, g2](const uint8_t *p) {
                uint64_t a, b, c;
                std::memcpy(&a, p, 8);
                std::memcpy(&b, p + 8, 8);
                std::memcpy(&c, p + 16, 8);
                return ((a ^ g0) | (b ^ g1) | (c ^ g2)) == 0;
            };
            // The width rounded down to a multiple of 8: of 21 pixels, 16 are compared in two
            // groups and the last 5 one by one. For 32 bits it is 0, since their four-byte pixels
            // do not fit the 24-byte pattern.
            const int grouped = step == 3 ? w & ~7 : 0;
            for (int y = 0; y < h; ++y) {
                const uint8_t *s = m_pixels.data() + static_cast<std::ptrdiff_t>(y) * stride;
                uint8_t *d = mask.Row(y);
                int x = 0;
                for (; x < grouped; x += 8, s += 24) {
                    if (sameGroup(s)) {
                        d[x >> 3] = 0xFF;
                        continue;
                    }
                    for (int i = 0; i < 8; ++i)
                        if (s[3 * i] == b0 && s[3 * i + 1] == cg && s[3 * i + 2] == b2)
                            d[x >> 3] = static_cast<uint8_t>(d[x >> 3] | (0x80u >> i));
                }
                for (; x < w; ++x, s += step) {
                    if (s[0] == b0 && s[1] == cg && s[2] == b2) d[x >> 3] = static_cast<uint8_t>(d[x >> 3] | (0x80u >> (x & 7)));
                }
            }
        } else if (bpp == 8) {
            for (int y = 0; y < h; ++y) {
                const uint8_t *s = m_pixels.data() + static_cast<std::ptrdiff_t>(y) * stride;
                uint8_t *d = mask.Row(y);
                for (int x = 0; x < w; ++x) {
                    const unsigned i = s[x];
                    // Indexes with a palette entry compare that entry's colour, so several indexes
                    // can match. An index without one stands for its gray level, as in ColorRes.
                    const bool match = i < m_palette.size()
                                           ? (m_palette[i].rgbRed == cr && m_palette[i].rgbGreen == cg && m_palette[i].rgbBlue == cb)
                                           : (cr == i && cg == i && cb == i);
                    if (match) d[x >> 3] = static_cast<uint8_t>(d[x >> 3] | (0x80u >> (x & 7)));
                }
            }
        } else {
            return false;
        }
        out = std::move(mask);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// Works out the selection that SetRgnColor put off, using the pixels as they are now. It therefore
// has to run before any step that changes pixels; afterwards the same colour could select other
// pixels.
void CKsBitmap::MaterializeRegion() const {
    if (!m_colorPending) return;
    m_colorPending = false;
    m_regionRows.known = false;
    if (!SelectColor(m_pendingColor, m_region)) {
        // A selection that cannot be made leaves no region at all, instead of the mask from before
        // the selection.
        m_region = ks::Mask();
        m_hasRgn = false;
    }
}

int CKsBitmap::SetRgnColor(COLORREF color, int combineMode) {
    if (IsEmpty() || combineMode < KS_RGN_INTERSECT || combineMode > KS_RGN_DIFFERENCE) return 0;
    const int bpp = m_rec.nBitsPerPixel;
    // Waiting pays off when a region to intersect with follows: SetRgnHandle then tests the pixels
    // of that region alone and not the whole page. The other modes need the existing region and
    // are carried out at once.
    if (combineMode == KS_RGN_REPLACE && (bpp == 24 || bpp == 32)) {
        m_colorPending = true;  // see m_region
        m_pendingColor = color;
        m_hasRgn = true;
        return 1;
    }
    MaterializeRegion();
    ks::Mask mask;
    if (!SelectColor(color, mask)) return 0;
    return CombineRegion(mask, combineMode) ? 1 : 0;
}

// Clears the bits of `mask` whose pixels are not of `color` (24 or 32 bits).
void CKsBitmap::KeepPixelsOfColor(ks::Mask &mask, COLORREF color, const RowNotes *rows) const {
    if (m_deferred) {
        KeepLayeredPixelsOfColor(mask, color, rows);
        return;
    }
    const int w = m_rec.nWidth, h = m_rec.nHeight, step = m_rec.nBitsPerPixel / 8;
    const bool rgb = m_rec.uColorOrder == VORX_COLOR_ORDER_RGB;
    const uint8_t cr = GetRValue(color), cg = GetGValue(color), cb = GetBValue(color);
    const uint8_t b0 = rgb ? cr : cb, b2 = rgb ? cb : cr;
    const std::size_t bytes = static_cast<std::size_t>((w + 7) / 8);
    for (int y = 0; y < h; ++y) {
        if (rows != nullptr && !rows->any[static_cast<std::size_t>(y)]) continue;
        uint8_t *m = mask.Row(y);
        const uint8_t *row = m_pixels.data() + static_cast<std::ptrdiff_t>(y) * m_rec.nBytesPerLine;
        for (std::size_t i = 0; i < bytes; ++i) {
            if (m[i] == 0) continue;
            for (int b = 0; b < 8; ++b) {
                const uint8_t bit = static_cast<uint8_t>(0x80u >> b);
                if (!(m[i] & bit)) continue;
                const uint8_t *p = row + static_cast<std::ptrdiff_t>(step) * static_cast<std::ptrdiff_t>(i * 8 + static_cast<std::size_t>(b));
                if (p[0] != b0 || p[1] != cg || p[2] != b2) m[i] = static_cast<uint8_t>(m[i] & ~bit);
            }
        }
    }
}

// Turns the caller's region into a mask of the bitmap's size and combines it with the present
// region. The handle is read here and stays the caller's. Returns 0 for an empty bitmap, a null
// region, a mode out of range, an unreadable transform or lack of memory.
int CKsBitmap::SetRgnHandle(_RGNXFORM *xform, HRGN region, int combineMode) {
    int dx = 0, dy = 0;
    if (IsEmpty() || region == nullptr || combineMode < KS_RGN_INTERSECT || combineMode > KS_RGN_DIFFERENCE ||
        !KsReadRgnXform(xform, dx, dy))
        return 0;
    try {
        ks::Mask mask;
        RowNotes maskRows;
        // An equal handle is not enough, because the caller may have altered the region or Windows
        // may have given the same value to a new one. EqualRgn compares the areas as well, and the
        // sizes make sure that the mask fits the present page.
        const bool handedBack = region == m_handedRgn && dx == 0 && dy == 0 && m_handedMask.Width() == m_rec.nWidth &&
                                m_handedMask.Height() == m_rec.nHeight && EqualRgn(region, m_handedCopy) == TRUE;
        if (handedBack) {
            // Into memory kept from the last refresh; the region it replaces
            // below gives its memory to the next one.
            CopyNoted(m_spareMask, m_spareRows, m_handedMask, m_handedRows);
            std::swap(mask, m_spareMask);
            std::swap(maskRows, m_spareRows);
        } else if (!KsRegionToMask(region, m_rec.nWidth, m_rec.nHeight, mask, dx, dy)) {
            return 0;
        }
        if (m_colorPending && combineMode == KS_RGN_INTERSECT) {
            // The colour selection, intersected: test only the given pixels.
            // What is left of the given pixels lies in their rows.
            KeepPixelsOfColor(mask, m_pendingColor, maskRows.Fit(mask) ? &maskRows : nullptr);
            m_colorPending = false;
            std::swap(m_region, mask);
            // Bits were only taken away from the mask, so its notes still hold: a row noted as
            // empty is empty, though a row noted as used may have lost its last bit. That costs
            // some extra copying and nothing else.
            std::swap(m_regionRows, maskRows);
            m_hasRgn = true;
            m_spareMask = std::move(mask);  // the replaced region's memory
            m_spareRows = std::move(maskRows);
            return 1;
        }
        MaterializeRegion();
        return CombineRegion(mask, combineMode) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

// Paints the region, or the whole bitmap when there is none. On a page still held as 1 bit, a fill
// with a region just adds a layer, while one without a region paints the pixels first. The region
// is worked out before anything is painted, since a pending colour selection refers to the colours
// before this fill.
int CKsBitmap::Fill(COLORREF color) {
    if (IsEmpty()) return 0;
    MaterializeRegion();
    MarkChangedRows(m_hasRgn ? &m_region : nullptr, &m_regionRows);
    if (m_deferred && m_hasRgn) {
        try {
            // m_layerCount says how many layers are in use, and m_layers may hold more from
            // earlier refreshes, whose mask memory is used again. The count goes up after the copy
            // has succeeded, so a half-filled layer is not drawn.
            if (m_layerCount == m_layers.size()) m_layers.push_back(Layer{ks::Mask(), color, RowNotes()});
            Layer &l = m_layers[m_layerCount];
            CopyNoted(l.mask, l.rows, m_region, m_regionRows);  // into the memory the layer kept
            l.color = color;
            ++m_layerCount;
        } catch (const std::bad_alloc &) {
            // With no memory for a layer, the pixels are painted and the fill is repeated on them.
            // The second call cannot come back here, because m_deferred is false by then.
            MaterializePixels();
            return m_deferred ? 0 : Fill(color);
        }
        UpdateLayered();
        return 1;
    }
    MaterializePixels();
    if (m_deferred) return 0;
    const int w = m_rec.nWidth, h = m_rec.nHeight, bpp = m_rec.nBitsPerPixel;
    if (bpp != 1 && bpp != 24 && bpp != 32) return 0;
    const uint8_t cr = GetRValue(color), cg = GetGValue(color), cb = GetBValue(color);
    const std::ptrdiff_t stride = m_rec.nBytesPerLine;
    const bool rgb = m_rec.uColorOrder == VORX_COLOR_ORDER_RGB;
    // A 1-bit page can take black or white only, so the colour is judged by its weighted
    // brightness. Pure red gives 255 * 299 = 76245, below 128000, and sets bits; pure green gives
    // 149685 and clears them.
    const bool dark = (cr * 299 + cg * 587 + cb * 114) < 128 * 1000;
    for (int y = 0; y < h; ++y) {
        uint8_t *s = m_pixels.data() + static_cast<std::ptrdiff_t>(y) * stride;
        const uint8_t *in = m_hasRgn ? m_region.Row(y) : nullptr;
        if (bpp == 1) {
            const std::size_t bytes = RowBytes(w, 1);
            for (std::size_t i = 0; i < bytes; ++i) {
                uint8_t m = in != nullptr ? in[i] : 0xFF;
                // Keeps the fill out of the pad bits: with a width of 10 the last mask byte is cut
                // to its two upper bits.
                if (i + 1 == bytes && (w & 7)) m = static_cast<uint8_t>(m & (0xFFu << (8 - (w & 7))));
                s[i] = dark ? static_cast<uint8_t>(s[i] | m) : static_cast<uint8_t>(s[i] & ~m);
            }
            continue;
        }
        const int step = bpp / 8;
        for (int x = 0; x < w; ++x) {
            if (in != nullptr) {
                if (in[x >> 3] == 0 && (x & 7) == 0) {
                    // A zero mask byte means eight pixels outside the region. Adding 7 and then
                    // the loop's own step moves on to the next byte.
                    x += 7;
                    continue;
                }
                if (!MaskBit(in, x)) continue;
            }
            uint8_t *p = s + step * x;
            p[0] = rgb ? cr : cb;
            p[1] = cg;
            p[2] = rgb ? cb : cr;
        }
    }
    return 1;
}

// ---- Deferred colour layers --------------------------------------------------

namespace {

// Paints the pixels of `mask` in a 24-bit B, G, R picture with `color`.
void PaintMask24(uint8_t *pixels, std::ptrdiff_t stride, const ks::Mask &mask, COLORREF color) {
    const uint8_t bgr[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    const std::size_t bytes = static_cast<std::size_t>((mask.Width() + 7) / 8);
    for (int y = 0; y < mask.Height(); ++y) {
        const uint8_t *m = mask.Row(y);
        uint8_t *row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (std::size_t i = 0; i < bytes; ++i) {
            if (m[i] == 0) continue;
            for (int b = 0; b < 8; ++b)
                if (m[i] & (0x80u >> b)) std::memcpy(row + 3 * (8 * i + static_cast<std::size_t>(b)), bgr, 3);
        }
    }
}

}  // namespace

// Rebuilds the description of the page and its layers that drawing uses. It holds plain pointers
// into m_bits, the layer masks and their notes, so it has to be rebuilt whenever one of these is
// added, dropped or moved. When the pixels are not deferred, it is left empty.
void CKsBitmap::UpdateLayered() const {
    m_layered = ks::LayeredPage{};
    m_layerViews.clear();
    if (!m_deferred) return;
    try {
        for (std::size_t k = 0; k < m_layerCount; ++k) {
            const Layer &l = m_layers[k];
            m_layerViews.push_back(ks::ColorLayer{l.mask.View(), GetBValue(l.color), GetGValue(l.color), GetRValue(l.color),
                                                  l.rows.Fit(l.mask) ? l.rows.any.data() : nullptr});
        }
    } catch (const std::bad_alloc &) {
        m_layerViews.clear();
        MaterializePixels();  // draw the painted pixels instead
        return;
    }
    m_layered.base = ks::BitView{const_cast<uint8_t *>(m_bits.data()), m_bitsStride, m_rec.nWidth, m_rec.nHeight};
    m_layered.layers = m_layerViews.data();
    m_layered.layerCount = static_cast<int>(m_layerViews.size());
}

// Paints the put-off 24-bit pixels for code that reads or changes them directly. It is const
// because the picture stays the same and only its storage changes. Callers that need the pixels
// check m_deferred afterwards or accept a null pBits, as lack of memory leaves the page deferred.
void CKsBitmap::MaterializePixels() const {
    if (!m_deferred) return;
    const int w = m_rec.nWidth, h = m_rec.nHeight;
    const std::ptrdiff_t stride = m_rec.nBytesPerLine;
    try {
        m_pixels.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
    } catch (const std::bad_alloc &) {
        return;  // stays deferred; the record keeps null pixels
    }
    ExpandBitsTo24(m_bits.data(), m_bitsStride, m_pixels.data(), stride, w, h);
    Changed();
    // From the oldest layer to the newest, so that a later fill covers an earlier one where they
    // overlap.
    for (std::size_t k = 0; k < m_layerCount; ++k) PaintMask24(m_pixels.data(), stride, m_layers[k].mask, m_layers[k].color);
    m_rec.pBits = m_pixels.data();
    // Cleared before UpdateLayered runs, which then empties the layered view and does not build
    // one for pixels already painted.
    m_deferred = false;
    m_layerCount = 0;
    UpdateLayered();
}

// Leaves the deferred state without painting, so the layers' colours are lost. Callers must have
// put the 1-bit page back, or replace or clear the pixels next.
void CKsBitmap::DropLayers() {
    m_deferred = false;
    m_layerCount = 0;  // their masks keep their memory for the next fills
    m_handedRgn = nullptr;
    m_handedCopy.DeleteObject();
    UpdateLayered();
}

// A pixel's colour is that of the last layer holding it, else black or
// white from the 1-bit page; tested a machine word of mask bits at a time
// (bit operations do not care how the bits are ordered within it), and
// the bytes of a row's end that make no whole word one by one.
void CKsBitmap::KeepLayeredPixelsOfColor(ks::Mask &mask, COLORREF color, const RowNotes *rows) const {
    const COLORREF want = color & 0xFFFFFFu;
    const bool black = want == 0, white = want == 0xFFFFFFu;
    const std::size_t bytes = static_cast<std::size_t>((m_rec.nWidth + 7) / 8), layers = m_layerCount;
    std::vector<const uint8_t *> layerRows(layers);
    // One body serves both widths: the type of `zero` sets how many mask bytes are handled at a
    // time. The casts bring results back to that width, since bit operations on a single byte
    // yield an int.
    const auto keepAt = [&](auto zero, uint8_t *m, const uint8_t *base, std::size_t i) {
        using Word = decltype(zero);
        const auto load = [](const uint8_t *p) {
            Word w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        const Word inside = load(m + i);
        if (inside == 0) return;  // most of a mask
        Word covered = 0, keep = 0;
        // From the top layer down, with `covered` holding the pixels already decided. Say blue is
        // wanted, the top layer is red with 0xC0 and the one below is blue with 0x60: the blue
        // layer counts for 0x60 & ~0xC0 = 0x20 alone, because red hides the other pixel.
        for (std::size_t k = layers; k-- > 0;) {
            const Word here = static_cast<Word>(load(layerRows[k] + i) & ~covered);
            if ((m_layers[k].color & 0xFFFFFFu) == want) keep = static_cast<Word>(keep | here);
            covered = static_cast<Word>(covered | here);
        }
        // Pixels under no layer show the page itself, where a set bit is black and a clear one
        // white. For any other colour they do not match and are dropped.
        const Word rest = static_cast<Word>(~covered);
        if (black) keep = static_cast<Word>(keep | (rest & load(base + i)));
        if (white) keep = static_cast<Word>(keep | (rest & ~load(base + i)));
        const Word kept = static_cast<Word>(inside & keep);
        std::memcpy(m + i, &kept, sizeof kept);
    };
    for (int y = 0; y < m_rec.nHeight; ++y) {
        if (rows != nullptr && !rows->any[static_cast<std::size_t>(y)]) continue;
        uint8_t *m = mask.Row(y);
        const uint8_t *base = m_bits.data() + static_cast<std::ptrdiff_t>(y) * m_bitsStride;
        for (std::size_t k = 0; k < layers; ++k) layerRows[k] = m_layers[k].mask.Row(y);
        std::size_t i = 0;
        // A width of 100 takes 13 bytes: with 8-byte words that is one word and 5 single bytes,
        // with 4-byte words three words and one byte.
        for (; i + sizeof(std::uintptr_t) <= bytes; i += sizeof(std::uintptr_t)) keepAt(std::uintptr_t{0}, m, base, i);
        for (; i < bytes; ++i) keepAt(uint8_t{0}, m, base, i);
    }
    // The page's pad bits are 0 and read as white, so a mask that had bits set past the last pixel
    // could have kept them.
    mask.ClearPadBits();
}

// ---- Effects ----------------------------------------------------------------------

template <class Params, class Runner>
int CKsBitmap::RunEffect(Params *params, HRGN region, Runner runner) {
    MaterializePixels();
    MaterializeRegion();  // the pixels change
    if (IsEmpty()) {
        m_lastResult = KSDLG_ERR_NO_BITMAP;
        return 0;
    }
    try {
        ks::Mask limit;
        if (region != nullptr && !KsRegionToMask(region, m_rec.nWidth, m_rec.nHeight, limit)) {
            m_lastResult = KSDLG_ERR_NO_BITMAP;
            return 0;
        }
        // Both flags must be set before the effect is asked which pixels it changed. The structure
        // is checked for readable memory first, because its flags are read here, ahead of the
        // runner.
        const bool mark = params != nullptr && AfxIsValidAddress(params, sizeof(Params), FALSE) &&
                          (params->uFlags & (EFFECT_MARK_REGION | EFFECT_MARK_COLORS)) ==
                              (EFFECT_MARK_REGION | EFFECT_MARK_COLORS);
        ks::Mask changed;
        KsEffectRun run;
        run.region = region != nullptr ? &limit : nullptr;
        run.changed = mark ? &changed : nullptr;
        const LONGLONG start = ks::PerfCount();
        m_lastResult = runner(KsPageOf(m_rec), params, run);
        m_lastEffectMs = ks::PerfMsSince(start);
        if (m_lastResult != 1) return 0;  // the pixels are as they were
        if (mark) {
            // The changed pixels become the bitmap's region, ready for a caller to fill them with
            // a colour. Their rows are flagged from m_region, since `changed` has been moved from
            // by then.
            SetNotedRegion(std::move(changed));
            MarkChangedRows(&m_region, &m_regionRows);
        } else {
            // No mask was asked for, so any row may differ and all of them are flagged.
            MarkChangedRows(nullptr);
        }
        return 1;
    } catch (const std::bad_alloc &) {
        m_lastResult = ks::kOutOfMemory;
        return 0;
    }
}

// The six methods from here on pair a parameter structure with its run function, and RunEffect
// does the rest.
int CKsBitmap::SmoothBitmap(tagSMOOTH *params, HRGN region) { return RunEffect(params, region, &KsRunSmooth); }
int CKsBitmap::LineRemoveBitmap(tagLINEREMOVE *params, HRGN region) { return RunEffect(params, region, &KsRunLineRemove); }
int CKsBitmap::BorderRemoveBitmap(tagBORDERREMOVE *params, HRGN region) {
    return RunEffect(params, region, &KsRunBorderRemove);
}
int CKsBitmap::InvertedTextBitmap(tagINVERTEDTEXT *params, HRGN region) {
    return RunEffect(params, region, &KsRunInvertedText);
}
int CKsBitmap::DotRemoveBitmap(tagDOTREMOVE *params, HRGN region) { return RunEffect(params, region, &KsRunDotRemove); }
int CKsBitmap::HolePunchRemoveBitmap(tagHOLEPUNCH *params, HRGN region) {
    return RunEffect(params, region, &KsRunHolePunchRemove);
}

// Unlike the page effects it takes no region handle: it works inside the bitmap's own region, or
// everywhere when there is none, and leaves that region as it is. The changed pixels go into a
// separate mask, which serves only to flag rows.
int CKsBitmap::RemoveRedeyeBitmap(COLORREF newColor, unsigned threshold, int lightness) {
    if (IsEmpty()) {
        m_lastResult = KSDLG_ERR_NO_BITMAP;
        return 0;
    }
    MaterializePixels();
    MaterializeRegion();  // the pixels change
    KsEffectRun run;
    run.region = m_hasRgn ? &m_region : nullptr;
    // Its rows are all that the next refresh draws and copies again. Emptied
    // first (its memory kept): a run that does not fill it counts as having
    // changed every row.
    m_redeyeChanged.Reset(0, 0);
    run.changed = &m_redeyeChanged;
    const LONGLONG start = ks::PerfCount();
    m_lastResult = KsRunRemoveRedeye(KsColorPageOf(m_rec), newColor, threshold, lightness, run);
    m_lastEffectMs = ks::PerfMsSince(start);
    if (m_lastResult != 1) return 0;  // the pixels are as they were
    // A mask the run left at height 0 differs from the bitmap's height, which is the case where
    // MarkChangedRows flags every row.
    MarkChangedRows(&m_redeyeChanged);
    return 1;
}
