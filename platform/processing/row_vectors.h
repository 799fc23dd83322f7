// row_vectors.h - 128 pixels of a 1-bit row at once (SSE2), with the
// neighbouring pixel on either side moved into each pixel's place.
//
// The bytes are taken as they lie (MSB first within a byte, so byte order
// is pixel order) and never turned into words: a one-pixel move along the
// row is then a move of one bit within each byte, filled from the next or
// previous byte. Only the smoothing kernel's line marks use this; they
// store the blocks as the line's bytes lie, and the word code reads them
// back as words, so the answers are those of the word kernels, bit for bit.
//
// The DLL is built with SSE2 as its CPU baseline (docs/win32-layer.md);
// without __SSE2__ there is no RowVector and the callers keep to words.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ks {

#if defined(__SSE2__)
struct RowVector {
    static constexpr int kBytes = 16;
    __m128i v;

    // Bytes p[0..15]; no alignment needed.
    static RowVector Load(const uint8_t *p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))}; }
    static RowVector Zero() { return {_mm_setzero_si128()}; }
    static RowVector All() { return {_mm_set1_epi8(static_cast<char>(0xFF))}; }
    // Writes the bytes to p[0..15]; no alignment needed.
    void Store(uint8_t *p) const { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }

    RowVector operator&(RowVector o) const { return {_mm_and_si128(v, o.v)}; }
    RowVector operator|(RowVector o) const { return {_mm_or_si128(v, o.v)}; }
    RowVector operator^(RowVector o) const { return {_mm_xor_si128(v, o.v)}; }
    // ~this & o, one instruction.
    RowVector AndNot(RowVector o) const { return {_mm_andnot_si128(v, o.v)}; }
    // Bit k set where byte k is not zero.
    unsigned NonzeroBytes() const {
        return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & 0xFFFFu;
    }

    // Bit x of the result is pixel x + 1: `cur` moved one pixel toward the
    // row's start; `next` is the block one byte further on (p + 1), which
    // gives each byte's last pixel.
    static RowVector FromRight(RowVector cur, RowVector next) {
        const __m128i up = _mm_add_epi8(cur.v, cur.v);  // each byte << 1
        const __m128i in = _mm_and_si128(_mm_srli_epi16(next.v, 7), _mm_set1_epi8(0x01));
        return {_mm_or_si128(up, in)};
    }
    // Bit x of the result is pixel x - 1; `prev` is the block one byte
    // before (p - 1), which gives each byte's first pixel.
    static RowVector FromLeft(RowVector cur, RowVector prev) {
        const __m128i down = _mm_and_si128(_mm_srli_epi16(cur.v, 1), _mm_set1_epi8(0x7F));
        const __m128i in = _mm_and_si128(_mm_slli_epi16(prev.v, 7), _mm_set1_epi8(static_cast<char>(0x80)));
        return {_mm_or_si128(down, in)};
    }

};
#endif

}  // namespace ks
