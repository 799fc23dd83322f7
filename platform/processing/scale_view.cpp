// scale_view.cpp - the view renderers: span tables per axis, a fast 1-bit
// path counting black pixels with a byte popcount table, a colour path that
// accumulates whole rows, and the plain per-pixel references.
//
// Working memory is a few arrays of dw entries. Should even that fail, the
// renderers draw nothing rather than let an exception reach a window
// procedure.
#include "scale_view.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace ks {
namespace {

// Source span [begin[i], end[i]) of every destination pixel along one axis.
struct Spans {
    std::vector<int> begin, end;
    bool shrinking = false;  // spans partition the source (d <= s)
    std::vector<std::size_t> spanOf;  // when shrinking: the span of each source column
};

Spans MakeSpans(int s, int d) {
    Spans sp;
    sp.begin.resize(static_cast<std::size_t>(d));
    sp.end.resize(static_cast<std::size_t>(d));
    sp.shrinking = d <= s;
    for (int i = 0; i < d; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (sp.shrinking) {
            sp.begin[k] = static_cast<int>(static_cast<int64_t>(i) * s / d);
            sp.end[k] = static_cast<int>(static_cast<int64_t>(i + 1) * s / d);
        } else {
            sp.begin[k] = static_cast<int>((2 * static_cast<int64_t>(i) + 1) * s / (2 * static_cast<int64_t>(d)));
            sp.end[k] = sp.begin[k] + 1;
        }
    }
    if (sp.shrinking) {
        sp.spanOf.resize(static_cast<std::size_t>(s));
        for (std::size_t j = 0; j < sp.end.size(); ++j)
            for (int x = sp.begin[j]; x < sp.end[j]; ++x) sp.spanOf[static_cast<std::size_t>(x)] = j;
    }
    return sp;
}

struct PopTable {
    uint8_t n[256];
    PopTable() {
        for (int i = 0; i < 256; ++i) {
            int c = 0;
            for (int b = i; b; b >>= 1) c += b & 1;
            n[i] = static_cast<uint8_t>(c);
        }
    }
};
const PopTable kPop;

inline uint8_t RoundedMean(uint64_t sum, uint64_t n) { return static_cast<uint8_t>((sum + n / 2) / n); }

inline void PutGray(uint8_t *p, uint8_t g) {
    p[0] = g;
    p[1] = g;
    p[2] = g;
    p[3] = 0;
}

bool Drawable(int sw, int sh, int dw, int dh, const void *dst) {
    return sw > 0 && sh > 0 && dw > 0 && dh > 0 && dst != nullptr;
}

// Accumulates, for one source row, the black pixels of every column span.
// Shrinking spans are consecutive, so one left-to-right walk over the bytes
// gives all of them: prefix(x) is the number of black pixels left of x
// (counted from the first byte of the rectangle), and a span's count is the
// difference of two prefixes. A run of white bytes adds nothing to the spans
// that end inside it, so the walk jumps over it to the span past its end.
void CountRowSpans(const uint8_t *row, int sx, const Spans &xs, uint64_t *count) {
    std::size_t byteIdx = static_cast<std::size_t>(sx >> 3);
    const int sw = xs.end.back();
    const std::size_t lastByte = static_cast<std::size_t>((sx + sw - 1) >> 3);
    uint32_t cum = 0;
    auto prefix = [&](int x) -> uint32_t {
        const std::size_t bi = static_cast<std::size_t>(x >> 3);
        while (byteIdx < bi) cum += kPop.n[row[byteIdx++]];
        const int rem = x & 7;
        return rem ? cum + kPop.n[row[bi] & static_cast<uint8_t>(0xFF00u >> rem)] : cum;
    };
    uint32_t prev = prefix(sx);
    const std::size_t d = xs.end.size();
    for (std::size_t j = 0; j < d; ++j) {
        if (row[byteIdx] == 0) {
            std::size_t z = byteIdx + 1;
            for (uint64_t word = 0; z + sizeof word <= lastByte + 1; z += sizeof word) {
                std::memcpy(&word, row + z, sizeof word);
                if (word != 0) break;
            }
            while (z <= lastByte && row[z] == 0) ++z;
            const int64_t past = 8 * static_cast<int64_t>(z) - sx;  // first column after the run
            if (past >= sw) break;                                 // the rest of the row is white
            const std::size_t next = xs.spanOf[static_cast<std::size_t>(past)];
            if (next > j) {  // spans j .. next-1 end inside the run
                j = next;
                byteIdx = z;
                prev = cum;
            }
        }
        const uint32_t p = prefix(sx + xs.end[j]);
        count[j] += p - prev;
        prev = p;
    }
}

void RenderBitsFast(const BitView &src, int sx, int sy, int sw, int sh, uint8_t *dst,
                    std::ptrdiff_t dstStride, int dw, int dh) {
    const Spans xs = MakeSpans(sw, dw), ys = MakeSpans(sh, dh);
    std::vector<uint64_t> count(static_cast<std::size_t>(dw));
    const std::size_t rowOut = static_cast<std::size_t>(dw) * 4;
    for (int r = 0; r < dh; ++r) {
        const std::size_t rk = static_cast<std::size_t>(r);
        uint8_t *out = dst + static_cast<std::ptrdiff_t>(r) * dstStride;
        // Enlarging rows repeat their source row: copy the row above.
        if (r > 0 && ys.begin[rk] == ys.begin[rk - 1] && ys.end[rk] == ys.end[rk - 1]) {
            std::memcpy(out, out - dstStride, rowOut);
            continue;
        }
        std::fill(count.begin(), count.end(), 0);
        for (int y = sy + ys.begin[rk]; y < sy + ys.end[rk]; ++y) {
            const uint8_t *row = src.Row(y);
            if (xs.shrinking) {
                CountRowSpans(row, sx, xs, count.data());
            } else {
                for (std::size_t j = 0; j < count.size(); ++j) {
                    const int x = sx + xs.begin[j];
                    count[j] += (row[x >> 3] >> (7 - (x & 7))) & 1u;
                }
            }
        }
        const uint64_t rows = static_cast<uint64_t>(ys.end[rk] - ys.begin[rk]);
        for (std::size_t j = 0; j < count.size(); ++j) {
            const uint64_t n = rows * static_cast<uint64_t>(xs.end[j] - xs.begin[j]);
            PutGray(out + 4 * j, RoundedMean(255 * (n - count[j]), n));
        }
    }
}

// Channel offsets of blue, green and red within a source pixel.
struct ChannelOrder {
    int b, g, r;
};
ChannelOrder OrderOf(bool rgbOrder) { return rgbOrder ? ChannelOrder{2, 1, 0} : ChannelOrder{0, 1, 2}; }

// Sums of one destination pixel's block: the gray pixels (one channel is
// enough, the three are equal), and the marked ones per channel.
struct ColorSums {
    uint64_t gray = 0, n = 0;
    uint64_t mb = 0, mg = 0, mr = 0, mn = 0;
    void Add(uint32_t pb, uint32_t pg, uint32_t pr) {
        ++n;
        if (((pb ^ pg) | (pg ^ pr)) == 0) {
            gray += pb;
        } else {
            mb += pb;
            mg += pg;
            mr += pr;
            ++mn;
        }
    }
    void Put(uint8_t *p) const {
        if (mn) {
            p[0] = RoundedMean(mb, mn);
            p[1] = RoundedMean(mg, mn);
            p[2] = RoundedMean(mr, mn);
        } else {
            p[0] = p[1] = p[2] = RoundedMean(gray, n);
        }
        p[3] = 0;
    }
};

// Sums of one source row's part of a span: 32 bits are enough for a row
// (at most 255 * 16 million pixels); they are added into the block's
// 64-bit sums once per row.
struct RowSums {
    uint32_t gray = 0, n = 0, mb = 0, mg = 0, mr = 0, mn = 0;
};

template <int kBpp>
RowSums SumSpan(const uint8_t *p, const uint8_t *e, ChannelOrder o) {
    RowSums s;
    s.n = static_cast<uint32_t>((e - p) / kBpp);
    const auto add = [&s, o](const uint8_t *q) {
        const uint32_t pb = q[o.b], pg = q[o.g], pr = q[o.r];
        if (((pb ^ pg) | (pg ^ pr)) == 0) {
            s.gray += pb;
        } else {
            s.mb += pb;
            s.mg += pg;
            s.mr += pr;
            ++s.mn;
        }
    };
    if (kBpp == 3) {
        // A page coloured by the modification display is mostly plain white
        // and black: eight such pixels (24 bytes) at a time add 8 x 255 or
        // nothing to the gray sum, exactly as one by one would.
        for (; e - p >= 24; p += 24) {
            uint64_t a, b, c;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 8, 8);
            std::memcpy(&c, p + 16, 8);
            if ((a & b & c) == ~uint64_t{0}) {
                s.gray += 8 * 255;
            } else if ((a | b | c) != 0) {
                for (int k = 0; k < 8; ++k) add(p + 3 * k);
            }
        }
    }
    for (; p < e; p += kBpp) add(p);
    return s;
}

void RenderColorFast(const uint8_t *src, std::ptrdiff_t srcStride, int bpp, bool rgbOrder, int sx,
                     int sy, int sw, int sh, uint8_t *dst, std::ptrdiff_t dstStride, int dw, int dh) {
    const Spans xs = MakeSpans(sw, dw), ys = MakeSpans(sh, dh);
    const ChannelOrder o = OrderOf(rgbOrder);
    std::vector<ColorSums> sums(static_cast<std::size_t>(dw));
    const std::size_t rowOut = static_cast<std::size_t>(dw) * 4;
    for (int r = 0; r < dh; ++r) {
        const std::size_t rk = static_cast<std::size_t>(r);
        uint8_t *out = dst + static_cast<std::ptrdiff_t>(r) * dstStride;
        if (r > 0 && ys.begin[rk] == ys.begin[rk - 1] && ys.end[rk] == ys.end[rk - 1]) {
            std::memcpy(out, out - dstStride, rowOut);
            continue;
        }
        std::fill(sums.begin(), sums.end(), ColorSums{});
        for (int y = sy + ys.begin[rk]; y < sy + ys.end[rk]; ++y) {
            const uint8_t *row = src + static_cast<std::ptrdiff_t>(y) * srcStride;
            for (std::size_t j = 0; j < sums.size(); ++j) {
                const uint8_t *p = row + static_cast<std::ptrdiff_t>(sx + xs.begin[j]) * bpp;
                const uint8_t *e = row + static_cast<std::ptrdiff_t>(sx + xs.end[j]) * bpp;
                const RowSums rs = bpp == 3 ? SumSpan<3>(p, e, o) : SumSpan<4>(p, e, o);
                ColorSums &s = sums[j];
                s.gray += rs.gray;
                s.n += rs.n;
                s.mb += rs.mb;
                s.mg += rs.mg;
                s.mr += rs.mr;
                s.mn += rs.mn;
            }
        }
        for (std::size_t j = 0; j < sums.size(); ++j) sums[j].Put(out + 4 * j);
    }
}

// The layered renderer. Per destination pixel it counts, over its block,
// the page's black pixels (as RenderBitsFast does) and then corrects the
// counts at the bytes where a layer shows: each pixel a layer shows (one of
// its mask that no later layer covers) counts for that layer and no longer
// for the page. A byte is counted whole where it lies in one destination
// span, which at zoom to fit is most bytes, so large layers (removed lines)
// cost little more than small ones. The colours follow from the counts
// exactly as ColorSums adds them up pixel by pixel.
class LayerCounter {
public:
    LayerCounter(const LayeredPage &page, int sx, int sw, const Spans &xs)
        : page_(page), k_(static_cast<std::size_t>(page.layerCount)), sx_(sx), sw_(sw), xs_(xs) {
        const std::size_t d = xs.end.size();
        black_.assign(d, 0);
        shown_.assign(d * k_, 0);
        if (xs.shrinking && k_ > 0) SplitBytesBySpan();
    }
    void Clear() {
        std::fill(black_.begin(), black_.end(), 0);
        std::fill(shown_.begin(), shown_.end(), 0);
    }
    // Adds source row y.
    void AddRow(int y) {
        const uint8_t *base = page_.base.Row(y);
        if (!xs_.shrinking) {  // each destination pixel samples one source pixel
            for (std::size_t j = 0; j < black_.size(); ++j) {
                const int x = sx_ + xs_.begin[j];
                const int k = LayerAt(x, y);
                if (k >= 0) ++shown_[j * k_ + static_cast<std::size_t>(k)];
                else black_[j] += (base[x >> 3] >> (7 - (x & 7))) & 1u;
            }
            return;
        }
        CountRowSpans(base, sx_, xs_, black_.data());
        if (!LayersMayShowIn(y)) return;
        const int b0 = sx_ >> 3, b1 = (sx_ + sw_ - 1) >> 3;
        for (int i = b0; i <= b1;) {
            if (i + 8 <= b1 + 1) {  // eight bytes of no layer at once
                uint64_t any = 0;
                for (std::size_t k = 0; k < k_; ++k) {
                    uint64_t v;
                    std::memcpy(&v, page_.layers[k].mask.Row(y) + i, 8);
                    any |= v;
                }
                if (any == 0) {
                    i += 8;
                    continue;
                }
            }
            CorrectByte(base, y, i);
            ++i;
        }
    }
    void Put(uint8_t *out, uint64_t rows) const {
        for (std::size_t j = 0; j < black_.size(); ++j) {
            const uint64_t n = rows * static_cast<uint64_t>(xs_.end[j] - xs_.begin[j]);
            uint64_t gray = 0, plain = n - black_[j];
            ColorSums s;
            for (std::size_t k = 0; k < k_; ++k) {
                const uint64_t c = shown_[j * k_ + k];
                if (c == 0) continue;
                plain -= c;
                const ColorLayer &l = page_.layers[k];
                if (l.b == l.g && l.g == l.r) {
                    gray += c * l.b;
                } else {
                    s.mb += c * l.b;
                    s.mg += c * l.g;
                    s.mr += c * l.r;
                    s.mn += c;
                }
            }
            s.gray = gray + 255 * plain;  // the white pixels no layer covers
            s.n = n;
            s.Put(out + 4 * j);
        }
    }

private:
    // False when every layer is known to have no pixel in row y.
    bool LayersMayShowIn(int y) const {
        for (std::size_t k = 0; k < k_; ++k) {
            const uint8_t *rows = page_.layers[k].rows;
            if (rows == nullptr || rows[y] != 0) return true;
        }
        return false;
    }
    // The layer pixel (x, y) shows, or -1 for the page's own.
    int LayerAt(int x, int y) const {
        for (std::size_t k = k_; k-- > 0;)
            if ((page_.layers[k].mask.Row(y)[x >> 3] >> (7 - (x & 7))) & 1u) return static_cast<int>(k);
        return -1;
    }
    // Splits every byte of the rectangle's columns into the parts that fall
    // in one destination span each: a byte inside one span is one part, and
    // only bytes at span edges (or at the rectangle's) have more.
    void SplitBytesBySpan() {
        firstByte_ = sx_ >> 3;
        const int lastByte = (sx_ + sw_ - 1) >> 3;
        partsOf_.reserve(static_cast<std::size_t>(lastByte - firstByte_ + 2));
        for (int i = firstByte_; i <= lastByte; ++i) {
            partsOf_.push_back(parts_.size());
            for (int b = 0; b < 8; ++b) {
                const int x = 8 * i + b;
                if (x < sx_ || x >= sx_ + sw_) continue;
                const std::size_t j = xs_.spanOf[static_cast<std::size_t>(x - sx_)];
                const uint8_t bit = static_cast<uint8_t>(0x80u >> b);
                if (parts_.size() > partsOf_.back() && parts_.back().span == j) {
                    parts_.back().bits = static_cast<uint8_t>(parts_.back().bits | bit);
                } else {
                    parts_.push_back(BytePart{j, bit});
                }
            }
        }
        partsOf_.push_back(parts_.size());
    }
    // Moves the pixels of byte i of row y that a layer shows from the
    // page's counts to that layer's, a whole part of the byte at a time.
    void CorrectByte(const uint8_t *base, int y, int i) {
        const std::size_t at = static_cast<std::size_t>(i - firstByte_);
        const BytePart *first = parts_.data() + partsOf_[at], *last = parts_.data() + partsOf_[at + 1];
        uint8_t covered = 0;
        for (std::size_t k = k_; k-- > 0;) {
            const uint8_t m = page_.layers[k].mask.Row(y)[i];
            const uint8_t shows = static_cast<uint8_t>(m & ~covered);
            covered = static_cast<uint8_t>(covered | m);
            if (shows == 0) continue;
            const uint8_t black = static_cast<uint8_t>(shows & base[i]);
            for (const BytePart *p = first; p != last; ++p) {
                shown_[p->span * k_ + k] += kPop.n[shows & p->bits];
                black_[p->span] -= kPop.n[black & p->bits];
            }
        }
    }

    // The columns of one byte that lie in destination span `span`.
    struct BytePart {
        std::size_t span;
        uint8_t bits;
    };

    const LayeredPage &page_;
    std::size_t k_;
    int sx_, sw_;
    const Spans &xs_;
    std::vector<uint64_t> black_, shown_;
    int firstByte_ = 0;
    std::vector<BytePart> parts_;          // the parts of every byte, byte after byte
    std::vector<std::size_t> partsOf_;    // byte i's parts start at partsOf_[i - firstByte_]
};

void RenderLayersFast(const LayeredPage &page, int sx, int sy, int sw, int sh, uint8_t *dst,
                      std::ptrdiff_t dstStride, int dw, int dh) {
    const Spans xs = MakeSpans(sw, dw), ys = MakeSpans(sh, dh);
    LayerCounter counter(page, sx, sw, xs);
    const std::size_t rowOut = static_cast<std::size_t>(dw) * 4;
    for (int r = 0; r < dh; ++r) {
        const std::size_t rk = static_cast<std::size_t>(r);
        uint8_t *out = dst + static_cast<std::ptrdiff_t>(r) * dstStride;
        if (r > 0 && ys.begin[rk] == ys.begin[rk - 1] && ys.end[rk] == ys.end[rk - 1]) {
            std::memcpy(out, out - dstStride, rowOut);
            continue;
        }
        counter.Clear();
        for (int y = sy + ys.begin[rk]; y < sy + ys.end[rk]; ++y) counter.AddRow(y);
        counter.Put(out, static_cast<uint64_t>(ys.end[rk] - ys.begin[rk]));
    }
}

}  // namespace

void RenderLayersToBgrx(const LayeredPage &page, int sx, int sy, int sw, int sh, uint8_t *dst,
                        std::ptrdiff_t dstStride, int dw, int dh) {
    if (!Drawable(sw, sh, dw, dh, dst) || page.base.bits == nullptr) return;
    if (page.layerCount < 0 || (page.layerCount > 0 && page.layers == nullptr)) return;
    try {
        RenderLayersFast(page, sx, sy, sw, sh, dst, dstStride, dw, dh);
    } catch (const std::bad_alloc &) {
    }
}

void RenderBitsToBgrx(const BitView &src, int sx, int sy, int sw, int sh, uint8_t *dst,
                      std::ptrdiff_t dstStride, int dw, int dh) {
    if (!Drawable(sw, sh, dw, dh, dst) || src.bits == nullptr) return;
    try {
        RenderBitsFast(src, sx, sy, sw, sh, dst, dstStride, dw, dh);
    } catch (const std::bad_alloc &) {
    }
}

void RenderColorToBgrx(const uint8_t *src, std::ptrdiff_t srcStride, int bytesPerPixel, bool rgbOrder,
                       int sx, int sy, int sw, int sh, uint8_t *dst, std::ptrdiff_t dstStride, int dw,
                       int dh) {
    if (!Drawable(sw, sh, dw, dh, dst) || src == nullptr) return;
    if (bytesPerPixel != 3 && bytesPerPixel != 4) return;
    try {
        RenderColorFast(src, srcStride, bytesPerPixel, rgbOrder, sx, sy, sw, sh, dst, dstStride, dw, dh);
    } catch (const std::bad_alloc &) {
    }
}

void RenderBitsToBgrxReference(const BitView &src, int sx, int sy, int sw, int sh, uint8_t *dst,
                               std::ptrdiff_t dstStride, int dw, int dh) {
    if (!Drawable(sw, sh, dw, dh, dst) || src.bits == nullptr) return;
    const Spans xs = MakeSpans(sw, dw), ys = MakeSpans(sh, dh);
    for (int r = 0; r < dh; ++r) {
        const std::size_t rk = static_cast<std::size_t>(r);
        for (int c = 0; c < dw; ++c) {
            const std::size_t ck = static_cast<std::size_t>(c);
            uint64_t white = 0, n = 0;
            for (int y = ys.begin[rk]; y < ys.end[rk]; ++y)
                for (int x = xs.begin[ck]; x < xs.end[ck]; ++x) {
                    ++n;
                    if (!src.Get(sx + x, sy + y)) ++white;
                }
            PutGray(dst + static_cast<std::ptrdiff_t>(r) * dstStride + 4 * c, RoundedMean(255 * white, n));
        }
    }
}

void RenderColorToBgrxReference(const uint8_t *src, std::ptrdiff_t srcStride, int bytesPerPixel,
                                bool rgbOrder, int sx, int sy, int sw, int sh, uint8_t *dst,
                                std::ptrdiff_t dstStride, int dw, int dh) {
    if (!Drawable(sw, sh, dw, dh, dst) || src == nullptr) return;
    if (bytesPerPixel != 3 && bytesPerPixel != 4) return;
    const Spans xs = MakeSpans(sw, dw), ys = MakeSpans(sh, dh);
    const ChannelOrder o = OrderOf(rgbOrder);
    for (int r = 0; r < dh; ++r) {
        const std::size_t rk = static_cast<std::size_t>(r);
        for (int c = 0; c < dw; ++c) {
            const std::size_t ck = static_cast<std::size_t>(c);
            ColorSums s;
            for (int y = ys.begin[rk]; y < ys.end[rk]; ++y)
                for (int x = xs.begin[ck]; x < xs.end[ck]; ++x) {
                    const uint8_t *p = src + static_cast<std::ptrdiff_t>(sy + y) * srcStride +
                                       static_cast<std::ptrdiff_t>(sx + x) * bytesPerPixel;
                    s.Add(p[o.b], p[o.g], p[o.r]);
                }
            s.Put(dst + static_cast<std::ptrdiff_t>(r) * dstStride + 4 * c);
        }
    }
}

}  // namespace ks
