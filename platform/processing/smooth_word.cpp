// smooth_word.cpp - the word kernel of the smoothing effect: run finding and
// range tests a machine word at a time over the rows of a page, and the
// 8x8-block transposition that lets the same row pass treat the columns.
//
// Words are read from the byte rows most significant byte first, so that the
// leftmost pixel is the word's top bit whatever the machine's byte order;
// the owned images this kernel runs on have rows padded to 8 bytes with the
// pad bits zero, so whole words of either size may be read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "smooth.h"
#include "smooth_kernels.h"

namespace ks::smooth_detail {
namespace {

template <typename Word>
struct Bits {
    static constexpr int kBits = static_cast<int>(sizeof(Word) * 8);
    static constexpr Word kAll = static_cast<Word>(~Word(0));

    static Word Swap(Word w) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return w;
#else
        if constexpr (sizeof(Word) == 8) return static_cast<Word>(__builtin_bswap64(w));
        else return static_cast<Word>(__builtin_bswap32(w));
#endif
    }
    static Word Load(const uint8_t *p) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return Swap(w);
    }
    static void Store(uint8_t *p, Word w) {
        w = Swap(w);
        std::memcpy(p, &w, sizeof w);
    }
    static int LeadingZeros(Word w) {  // w != 0
        if constexpr (sizeof(Word) == 8) return __builtin_clzll(static_cast<unsigned long long>(w));
        else return __builtin_clz(static_cast<unsigned>(w));
    }
    // Bits of the pixels s and right of it within a word (0 <= s <= kBits).
    static Word From(int s) { return s >= kBits ? Word(0) : static_cast<Word>(kAll >> s); }
};

// One row of an owned image, read as words; a null row is a white line
// outside the page.
template <typename Word>
struct Row {
    using B = Bits<Word>;
    const uint8_t *p;
    int width;

    Word WordAt(int i) const { return B::Load(p + static_cast<std::size_t>(i) * sizeof(Word)); }
    // The pixels of colour `black` as set bits.
    Word ColourAt(int i, bool black) const {
        const Word w = WordAt(i);
        return black ? w : static_cast<Word>(~w);
    }
    bool Pixel(int x) const {
        if (p == nullptr || x < 0 || x >= width) return false;
        return (p[x >> 3] >> (7 - (x & 7))) & 1u;
    }
    // First pixel at or after x of the colour, or width.
    int FindNext(int x, bool black) const {
        if (x >= width) return width;
        int i = x / B::kBits;
        Word w = static_cast<Word>(ColourAt(i, black) & B::From(x % B::kBits));
        for (;;) {
            if (w) {
                const int pos = i * B::kBits + B::LeadingZeros(w);
                return pos < width ? pos : width;
            }
            if (++i * B::kBits >= width) return width;
            w = ColourAt(i, black);
        }
    }
    // Every pixel of [x0, x1) has the colour (x0 < x1; outside pixels are white).
    bool All(int x0, int x1, bool black) const {
        if (p == nullptr) return !black;
        if (x0 < 0 || x1 > width) {
            if (black) return false;
            if (x0 < 0) x0 = 0;
            if (x1 > width) x1 = width;
            if (x0 >= x1) return true;
        }
        return Scan(x0, x1, black, true);
    }
    // No pixel of [x0, x1) has the colour (x0 < x1).
    bool None(int x0, int x1, bool black) const {
        if (p == nullptr) return black;
        if (x0 < 0 || x1 > width) {
            if (!black) return false;
            if (x0 < 0) x0 = 0;
            if (x1 > width) x1 = width;
            if (x0 >= x1) return true;
        }
        return Scan(x0, x1, black, false);
    }

private:
    bool Scan(int x0, int x1, bool black, bool all) const {
        const int i0 = x0 / B::kBits, i1 = (x1 - 1) / B::kBits;
        for (int i = i0; i <= i1; ++i) {
            Word m = B::kAll;
            if (i == i0) m = static_cast<Word>(m & B::From(x0 - i * B::kBits));
            if (i == i1) m = static_cast<Word>(m & ~B::From(x1 - i * B::kBits));
            const Word c = static_cast<Word>(ColourAt(i, black) & m);
            if (all ? c != m : c != 0) return false;
        }
        return true;
    }
};

// Gives the pixels of [x0, x1) in row `y` of `out` that have colour c in
// `in` (and lie in the region) the other colour.
template <typename Word>
void ClearBoxLine(const BitImage &in, const Mask *region, BitImage &out, int y, int x0, int x1, bool black) {
    using B = Bits<Word>;
    const uint8_t *src = in.Row(y);
    const uint8_t *reg = region ? region->Row(y) : nullptr;
    uint8_t *dst = out.Row(y);
    const int i0 = x0 / B::kBits, i1 = (x1 - 1) / B::kBits;
    for (int i = i0; i <= i1; ++i) {
        const std::size_t off = static_cast<std::size_t>(i) * sizeof(Word);
        Word m = B::kAll;
        if (i == i0) m = static_cast<Word>(m & B::From(x0 - i * B::kBits));
        if (i == i1) m = static_cast<Word>(m & ~B::From(x1 - i * B::kBits));
        const Word s = B::Load(src + off);
        m = static_cast<Word>(m & (black ? s : static_cast<Word>(~s)));
        if (reg) m = static_cast<Word>(m & B::Load(reg + off));
        if (m == 0) continue;
        const Word d = B::Load(dst + off);
        B::Store(dst + off, black ? static_cast<Word>(d & ~m) : static_cast<Word>(d | m));
    }
}

// 8x8 bit block transposition of a 64-bit value holding eight rows of
// eight pixels, row 0 in the top byte, leftmost pixel in each byte's top bit.
inline uint64_t Transpose8(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x = x ^ t ^ (t << 28);
    return x;
}

}  // namespace

template <typename Word>
void WordRowPass(BitImage &in, const PassSetup &setup, const Mask *region, std::vector<BoxLine> &boxes) {
    using B = Bits<Word>;
    boxes.clear();
    const int w = in.Width(), h = in.Height();
    const int words = (w + B::kBits - 1) / B::kBits;
    const bool c = setup.black;
    auto rowAt = [&](int y) {
        return Row<Word>{y >= 0 && y < h ? in.Row(y) : nullptr, w};
    };
    // The pixels of colour c in word i of a line; a line outside the page is white.
    auto colourAt = [c, words](const Row<Word> &r, int i) {
        if (r.p == nullptr || i < 0 || i >= words) return c ? Word(0) : B::kAll;
        return r.ColourAt(i, c);
    };
    for (int y = 0; y < h; ++y) {
        const Row<Word> row = rowAt(y);
        const Row<Word> body = rowAt(y - setup.outward);
        const Row<Word> outer = rowAt(y + setup.outward);
        // Every protrusion [a, b) has at x = a - 1 a pixel that is not c in
        // its own line and in the outer line (the flank or the seal), has c
        // at x + 1, and has c in the body at x - 1, x and x + 1 (margin >= 2).
        // Those pixels are found a word at a time; only their runs are
        // examined.
        Word cur = row.ColourAt(0, c);
        for (int i = 0; i < words; ++i) {
            const Word next = i + 1 < words ? row.ColourAt(i + 1, c) : Word(0);
            const Word right = static_cast<Word>((cur << 1) | (next >> (B::kBits - 1)));
            Word starts = static_cast<Word>(~cur & right);
            cur = next;
            if (starts == 0) continue;
            starts = static_cast<Word>(starts & ~colourAt(outer, i));
            if (starts == 0) continue;
            const Word bodyHere = colourAt(body, i);
            const Word bodyLeft = static_cast<Word>((bodyHere >> 1) | (colourAt(body, i - 1) << (B::kBits - 1)));
            const Word bodyRight = static_cast<Word>((bodyHere << 1) | (colourAt(body, i + 1) >> (B::kBits - 1)));
            starts = static_cast<Word>(starts & bodyHere & bodyLeft & bodyRight);
            while (starts) {
                const int lz = B::LeadingZeros(starts);
                starts = static_cast<Word>(starts & ~(Word(1) << (B::kBits - 1 - lz)));
                const int a = i * B::kBits + lz + 1;
                if (a >= w) break;
                const int b = row.FindNext(a, !c);
                if (b == w || b - a > setup.length) continue;
                const int m = BodyMargin(b - a);
                if (!body.All(a - m, b + m, c)) continue;
                int depth = 0;
                for (int d = 1; d <= setup.depth; ++d) {
                    const Row<Word> line = rowAt(y + setup.outward * d);
                    if (line.None(a - 1, b + 1, c)) {
                        depth = d;
                        break;
                    }
                    if (d == setup.depth || line.Pixel(a - 1) == c || line.Pixel(b) == c) break;
                }
                for (int k = 0; k < depth; ++k) boxes.push_back(BoxLine{y + setup.outward * k, a, b});
            }
        }
    }
    // Every protrusion was found in the pass's input; only now do pixels
    // change. Overlapping boxes only ever turn c pixels into the other
    // colour, so the order of the boxes does not matter.
    for (const BoxLine &l : boxes) ClearBoxLine<Word>(in, region, in, l.y, l.a, l.b, c);
}

template void WordRowPass<uint32_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &);
template void WordRowPass<uint64_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &);

BitImage Transpose(const BitImage &in) {
    BitImage out;
    TransposeInto(in, out);
    return out;
}

void TransposeInto(const BitImage &in, BitImage &out) {
    const int w = in.Width(), h = in.Height();
    out.Reset(h, w);
    const int byteCols = (w + 7) / 8, blockRows = (h + 7) / 8;
    const std::vector<uint8_t> white(static_cast<std::size_t>(in.Stride()), 0);
    for (int by = 0; by < blockRows; ++by) {
        const uint8_t *src[8];
        for (int i = 0; i < 8; ++i) src[i] = by * 8 + i < h ? in.Row(by * 8 + i) : white.data();
        // Eight rows of 64 pixels at a time; white stretches are skipped whole
        // (rows are padded to 8 bytes, and the output starts white).
        for (int g = 0; g < byteCols; g += 8) {
            uint64_t any = 0;
            for (int i = 0; i < 8; ++i) {
                uint64_t v;
                std::memcpy(&v, src[i] + g, sizeof v);
                any |= v;
            }
            if (any == 0) continue;
            const int end = g + 8 < byteCols ? g + 8 : byteCols;
            for (int bx = g; bx < end; ++bx) {
                uint64_t x = 0;
                for (int i = 0; i < 8; ++i) x = (x << 8) | src[i][bx];
                if (x == 0) continue;
                x = Transpose8(x);
                const int cols = w - bx * 8 < 8 ? w - bx * 8 : 8;
                for (int j = 0; j < cols; ++j)
                    out.Row(bx * 8 + j)[by] = static_cast<uint8_t>(x >> (56 - 8 * j));
            }
        }
    }
}

}  // namespace ks::smooth_detail
