// word_bits.h - word-at-a-time access to 1-bit rows, and the switch between
// the plain scalar kernels and the word kernels.
//
// The layout rules are those of bit_image.h: MSB first within a byte, set
// bit = black. A word kernel loads `sizeof(Word)` bytes so that the most
// significant bit of the word is the leftmost pixel, whatever the host's
// byte order; the word size is a template parameter because the DLL is
// built for 32-bit x86 and the native build for 64-bit, and both must give
// the same answers. Rows of a caller's bitmap need not be word aligned, nor
// padded past the bytes one row needs: the last word of a row is loaded
// with LoadPartial, which never reads past the row's bytes.
//
// The scalar path (one pixel at a time) is the reference. Every kernel that
// has a word path checks UseWordKernels() so tests can run both paths on the
// same pages and demand equal results, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ks {

// Process-wide switch: true (the default) runs the word kernels, false the
// scalar reference. Meant for tests and benchmarks; not synchronised, so set
// it only while no effect runs.
bool UseWordKernels();
void SetUseWordKernels(bool on);

// Which word size the word kernels use in this build: the machine word.
using NativeWord = std::conditional_t<sizeof(void *) >= 8, uint64_t, uint32_t>;

template <class Word>
struct WordBits {
    static_assert(std::is_unsigned<Word>::value && (sizeof(Word) == 4 || sizeof(Word) == 8),
                  "word kernels run on 32- or 64-bit unsigned words");
    static constexpr int kBits = static_cast<int>(sizeof(Word) * 8);
    static constexpr int kBytes = static_cast<int>(sizeof(Word));
    static constexpr Word kAll = static_cast<Word>(~Word{0});

    // kBits pixels from `p`, leftmost pixel in the most significant bit.
    static Word Load(const uint8_t *p) {
        Word w;
        std::memcpy(&w, p, sizeof(Word));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return w;
#elif defined(__GNUC__)
        if constexpr (sizeof(Word) == 8)
            return static_cast<Word>(__builtin_bswap64(static_cast<uint64_t>(w)));
        else
            return static_cast<Word>(__builtin_bswap32(static_cast<uint32_t>(w)));
#else
        return LoadPartial(p, sizeof(Word));
#endif
    }
    // Like Load, from only `n` bytes (n < kBytes); the missing pixels are 0.
    static Word LoadPartial(const uint8_t *p, std::size_t n) {
        Word w = 0;
        for (std::size_t i = 0; i < sizeof(Word); ++i)
            w = static_cast<Word>((w << 8) | (i < n ? p[i] : 0u));
        return w;
    }
    // Number of zero bits above the highest set bit; `w` must not be 0.
    static int LeadingZeros(Word w) {
#if defined(__GNUC__)
        if constexpr (sizeof(Word) == 8)
            return __builtin_clzll(static_cast<unsigned long long>(w));
        else
            return __builtin_clz(static_cast<unsigned int>(w));
#else
        int n = 0;
        while (!(w & (Word{1} << (kBits - 1)))) { w = static_cast<Word>(w << 1); ++n; }
        return n;
#endif
    }
    // Number of zero bits below the lowest set bit; `w` must not be 0.
    static int TrailingZeros(Word w) {
#if defined(__GNUC__)
        if constexpr (sizeof(Word) == 8)
            return __builtin_ctzll(static_cast<unsigned long long>(w));
        else
            return __builtin_ctz(static_cast<unsigned int>(w));
#else
        int n = 0;
        for (; !(w & 1u); w = static_cast<Word>(w >> 1)) ++n;
        return n;
#endif
    }
    // Number of set bits (SWAR: no dependence on a popcount instruction,
    // which the 32-bit target may lack).
    static int PopCount(Word w) {
        constexpr Word k1 = static_cast<Word>(0x5555555555555555ull), k2 = static_cast<Word>(0x3333333333333333ull),
                       k4 = static_cast<Word>(0x0F0F0F0F0F0F0F0Full), kh = static_cast<Word>(0x0101010101010101ull);
        w = static_cast<Word>(w - ((w >> 1) & k1));
        w = static_cast<Word>((w & k2) + ((w >> 2) & k2));
        w = static_cast<Word>((w + (w >> 4)) & k4);
        return static_cast<int>(static_cast<Word>(w * kh) >> (kBits - 8));
    }
    // The top `n` bits set (0 <= n <= kBits): the first n pixels of a word.
    static Word HighMask(int n) {
        return n <= 0 ? Word{0} : n >= kBits ? kAll : static_cast<Word>(kAll << (kBits - n));
    }
};

// Sets (black) or clears pixels x0..x1 (inclusive) of one row.
inline void FillSpan(uint8_t *row, int x0, int x1, bool black) {
    if (x1 < x0) return;
    const int b0 = x0 >> 3, b1 = x1 >> 3;
    const uint8_t m0 = static_cast<uint8_t>(0xFFu >> (x0 & 7));
    const uint8_t m1 = static_cast<uint8_t>(0xFFu << (7 - (x1 & 7)));
    auto apply = [black](uint8_t &b, uint8_t m) {
        b = black ? static_cast<uint8_t>(b | m) : static_cast<uint8_t>(b & ~m);
    };
    if (b0 == b1) {
        apply(row[b0], static_cast<uint8_t>(m0 & m1));
        return;
    }
    apply(row[b0], m0);
    if (b1 > b0 + 1) std::memset(row + b0 + 1, black ? 0xFF : 0, static_cast<std::size_t>(b1 - b0 - 1));
    apply(row[b1], m1);
}

}  // namespace ks
