// smooth_word.cpp - the word kernel of the smoothing effect: run finding and
// range tests a machine word at a time, over the rows of a page and over its
// columns (a word then holds neighbouring columns), in place on one copy.
// The start and end tests, where most of the time goes, mark whole lines
// without a branch, 128 bits at a time with SSE2 (row_vectors.h) and 256
// with AVX2 where the processor has it; only the words with a start are
// then examined, so every way gives the same boxes.
//
// Words are read from the byte rows most significant byte first, so that the
// leftmost pixel is the word's top bit whatever the machine's byte order;
// the owned images this kernel runs on have rows padded to 8 bytes with the
// pad bits zero, so whole words of either size may be read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "row_vectors.h"

// 256-bit blocks: x86-64 builds outside Windows (the Windows 64-bit
// compiler does not keep 32-byte stack alignment for AVX spills).
#if defined(__x86_64__) && !defined(_WIN32) && defined(__GNUC__)
#define KS_WIDE_BLOCKS 1
#include <immintrin.h>
#else
#define KS_WIDE_BLOCKS 0
#endif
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

// The start and end marks of one line of a pass, for all its words: a
// start may begin a protrusion one pixel on, an end may close one (see the
// passes for what each tests). They are found for every word without a
// branch, then the words with a start are listed (`hits`), so that the scan
// takes no branch per word that it could mispredict; only the listed words
// are examined. Marks are kept as the line's bytes lie: Bits::Load turns
// them into words.
template <typename Word>
class LineMarks {
public:
    explicit LineMarks(int words)
        : words_(std::max(words, 0)),
          starts_(static_cast<std::size_t>(words_) * sizeof(Word)),
          ends_(starts_.size()),
          hits_(static_cast<std::size_t>(words_)) {}
    uint8_t *Starts() { return starts_.data(); }
    uint8_t *Ends() { return ends_.data(); }
    Word StartAt(int i) const { return Bits<Word>::Load(starts_.data() + Offset(i)); }
    // The end marks of word i; none beyond the line.
    Word EndAt(int i) const { return i < words_ ? Bits<Word>::Load(ends_.data() + Offset(i)) : Word(0); }
    // The same as stored (0 <= i < words), for OR-ing several before one
    // Bits::Swap.
    Word RawEndAt(int i) const {
        Word e;
        std::memcpy(&e, ends_.data() + Offset(i), sizeof e);
        return e;
    }
    // The list of words with a start, built as they are marked, in order,
    // without a branch: Hits().Add(i, starts != 0) for each word, then
    // SetHitCount(Hits().count). A local count, so that the stores into the
    // list do not make the compiler read it back for every word.
    struct HitWriter {
        int *list;
        int count = 0;
        void Add(int i, bool hit) {
            list[count] = i;
            count += hit;
        }
    };
    HitWriter Hits() { return HitWriter{hits_.data()}; }
    // Words [from, to) have just been marked: the end marks outside them
    // are cleared where an earlier line left some.
    void SetMarked(int from, int to) {
        auto clear = [this](int a, int b) {
            if (a < b) std::memset(ends_.data() + Offset(a), 0, Offset(b - a));
        };
        clear(markedFrom_, std::min(from, markedTo_));
        clear(std::max(to, markedFrom_), markedTo_);
        markedFrom_ = from;
        markedTo_ = to;
    }
    void SetHitCount(int n) { count_ = n; }
    int HitCount() const { return count_; }
    int Hit(int k) const { return hits_[static_cast<std::size_t>(k)]; }

private:
    static std::size_t Offset(int i) { return static_cast<std::size_t>(i) * sizeof(Word); }
    int words_;
    std::vector<uint8_t> starts_, ends_;
    std::vector<int> hits_;
    int count_ = 0;
    int markedFrom_ = 0, markedTo_ = 0;  // ends outside are zero
};

#if KS_WIDE_BLOCKS
// 256-bit blocks (AVX2), the same byte-wise moves as RowVector's: chosen at
// run time, so only these functions are built for AVX2, and no vector
// crosses a call to code built without it.
#define KS_AVX2 __attribute__((target("avx2")))
namespace wide {

KS_AVX2 inline __m256i Load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
// Bit x: pixel x + 1 (`next`: the block one byte on).
KS_AVX2 inline __m256i FromRight(__m256i cur, __m256i next) {
    const __m256i up = _mm256_add_epi8(cur, cur);
    return _mm256_or_si256(up, _mm256_and_si256(_mm256_srli_epi16(next, 7), _mm256_set1_epi8(0x01)));
}
// Bit x: pixel x - 1 (`prev`: the block one byte before).
KS_AVX2 inline __m256i FromLeft(__m256i cur, __m256i prev) {
    const __m256i down = _mm256_and_si256(_mm256_srli_epi16(cur, 1), _mm256_set1_epi8(0x7F));
    return _mm256_or_si256(down, _mm256_and_si256(_mm256_slli_epi16(prev, 7), _mm256_set1_epi8(static_cast<char>(0x80))));
}
// Stores the block's starts and adds its words with a start to the hits.
template <typename Word>
KS_AVX2 inline void PutStarts(__m256i starts, uint8_t *at, int i, int *hits, int &count) {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), starts);
    const unsigned zero = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(starts, _mm256_setzero_si256())));
    constexpr int kLanes = 32 / static_cast<int>(sizeof(Word));
    constexpr unsigned kLaneBytes = (1u << sizeof(Word)) - 1;
    int n = count;  // a local: the stores into `hits` cannot change it
    for (int k = 0; k < kLanes; ++k) {
        hits[n] = i + k;
        n += ((~zero >> (k * static_cast<int>(sizeof(Word)))) & kLaneBytes) != 0;
    }
    count = n;
}

// The blocks from word i while they lie within the line with a byte on
// either side and i <= to: block(get, ends) writes a block's end marks at
// `ends` and returns its starts, get(p, d) being the block of the line at p
// moved d bytes, colour c as set bits. Returns the first word not reached.
template <typename Word, bool Black, typename Block>
KS_AVX2 inline int EachBlock(int i, int to, int words, uint8_t *starts, uint8_t *ends, int *hits, int &count,
                             Block &&block) {
    constexpr int L = 32 / static_cast<int>(sizeof(Word));
    const __m256i flip = Black ? _mm256_setzero_si256() : _mm256_set1_epi8(static_cast<char>(0xFF));
    for (; i + L < words && i <= to; i += L) {
        const std::size_t o = static_cast<std::size_t>(i) * sizeof(Word);
        auto get = [&](const uint8_t *p, std::ptrdiff_t d) KS_AVX2 { return _mm256_xor_si256(Load(p + o + d), flip); };
        PutStarts<Word>(block(get, ends + o), starts + o, i, hits, count);
    }
    return i;
}

// MarkRowLine's blocks, as EachBlock.
template <typename Word, bool Black>
KS_AVX2 int RowBlocks(const uint8_t *row, const uint8_t *body, const uint8_t *outer, int i, int to, int words,
                      uint8_t *starts, uint8_t *ends, int *hits, int &count) {
    return EachBlock<Word, Black>(i, to, words, starts, ends, hits, count, [&](auto get, uint8_t *e) KS_AVX2 {
        const __m256i r = get(row, 0), b = get(body, 0);
        const __m256i bodyAround = _mm256_and_si256(_mm256_and_si256(b, FromLeft(b, get(body, -1))), FromRight(b, get(body, 1)));
        const __m256i g = _mm256_andnot_si256(r, _mm256_andnot_si256(get(outer, 0), bodyAround));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(e), _mm256_and_si256(g, FromLeft(r, get(row, -1))));
        return _mm256_and_si256(g, FromRight(r, get(row, 1)));
    });
}

// MarkColumnLine's blocks, as EachBlock.
template <typename Word, bool Black, int Out>
KS_AVX2 int ColumnBlocks(const uint8_t *above, const uint8_t *here, const uint8_t *below, int i, int to, int words,
                         uint8_t *starts, uint8_t *ends, int *hits, int &count) {
    return EachBlock<Word, Black>(i, to, words, starts, ends, hits, count, [&](auto get, uint8_t *e) KS_AVX2 {
        // Bit x: column x + d of the line at p, whose block is `cur`.
        auto toward = [&](int d, const uint8_t *p, __m256i cur) KS_AVX2 {
            return d > 0 ? FromRight(cur, get(p, 1)) : FromLeft(cur, get(p, -1));
        };
        const __m256i a = get(above, 0), h = get(here, 0), b = get(below, 0);
        const __m256i body = _mm256_and_si256(_mm256_and_si256(toward(-Out, above, a), toward(-Out, here, h)), toward(-Out, below, b));
        const __m256i g = _mm256_andnot_si256(h, _mm256_andnot_si256(toward(Out, here, h), body));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(e), _mm256_and_si256(g, a));
        return _mm256_and_si256(g, b);
    });
}

}  // namespace wide
#undef KS_AVX2
#endif

// Marks one line: mark(i, load) writes the end marks of word i and returns
// its starts, load(p, i) reading word i of a line as colour-c bits (`at`
// with bounds, `inside` for 0 < i < words - 1); block(get, ends) does the
// same for the 128-bit block at `ends` (Scan kBlocks and kWideBlocks),
// get(p, d) being the block of the line at p moved d bytes; wideBlocks(i,
// to, hits) marks the 256-bit blocks from word i (kWideBlocks) and returns
// the first word it did not reach. Marks need a pixel of the `key` line (as
// stored) in their word or next to it, so only the words from one before
// the key's first such word to one after its last are marked (a page's
// margins and the blank lines between text lines are passed over); the
// ends outside them are cleared. The starts go to `marks` with their hits.
template <typename Word, bool Black, LineScan Scan, typename Mark, typename Block, typename Wide>
inline void MarkLine(const uint8_t *key, int words, LineMarks<Word> &marks, Mark &&mark, Block &&block, Wide &&wideBlocks) {
    using B = Bits<Word>;
    constexpr Word flip = Black ? Word(0) : B::kAll;
    auto at = [words](const uint8_t *p, int i) {
        if (i < 0 || i >= words) return flip;
        return static_cast<Word>(B::Load(p + static_cast<std::size_t>(i) * sizeof(Word)) ^ flip);
    };
    auto inside = [](const uint8_t *p, int i) {
        return static_cast<Word>(B::Load(p + static_cast<std::size_t>(i) * sizeof(Word)) ^ flip);
    };
    auto keyAt = [key](int i) {
        Word k;
        std::memcpy(&k, key + static_cast<std::size_t>(i) * sizeof(Word), sizeof k);
        return k;
    };
    uint8_t *starts = marks.Starts(), *ends = marks.Ends();
    auto hits = marks.Hits();
    int first = 0;
    while (first + 3 < words && (keyAt(first) | keyAt(first + 1) | keyAt(first + 2) | keyAt(first + 3)) == 0) first += 4;
    while (first < words && keyAt(first) == 0) ++first;
    int i = std::max(first - 1, 0), to = -1;
    const int from = i;
    if (first < words) {
        int last = words - 1;
        while (last - 3 > first && (keyAt(last) | keyAt(last - 1) | keyAt(last - 2) | keyAt(last - 3)) == 0) last -= 4;
        while (keyAt(last) == 0) --last;
        to = std::min(last + 1, words - 1);
    }
    auto put = [&](int j, Word s) {
        B::Store(starts + static_cast<std::size_t>(j) * sizeof(Word), s);
        hits.Add(j, s != 0);
    };
    if (i == 0 && i <= to) {
        put(0, mark(0, at));
        i = 1;
    }
    if constexpr (Scan == LineScan::kWideBlocks) i = wideBlocks(i, to, hits);
#if defined(__SSE2__)
    if constexpr (Scan != LineScan::kWords) {
        // Each block has a byte on either side within the line.
        constexpr int L = RowVector::kBytes / static_cast<int>(sizeof(Word));
        const RowVector flipBlock = Black ? RowVector::Zero() : RowVector::All();
        constexpr unsigned kLaneBytes = (1u << sizeof(Word)) - 1;
        for (; i + L < words && i <= to; i += L) {
            const std::size_t o = static_cast<std::size_t>(i) * sizeof(Word);
            auto get = [o, flipBlock](const uint8_t *p, std::ptrdiff_t d) { return RowVector::Load(p + o + d) ^ flipBlock; };
            const RowVector st = block(get, ends + o);
            st.Store(starts + o);
            const unsigned nonzero = st.NonzeroBytes();
            for (int k = 0; k < L; ++k)
                hits.Add(i + k, ((nonzero >> (k * static_cast<int>(sizeof(Word)))) & kLaneBytes) != 0);
        }
    }
#endif
    for (; i <= to && i + 1 < words; ++i) put(i, mark(i, inside));
    if (i <= to) {  // the last word
        put(i, mark(i, at));
        ++i;
    }
    marks.SetMarked(from, std::max(i, from));
    marks.SetHitCount(hits.count);
}

// Bit x: the pixel one over from x toward d (-1: x - 1, +1: x + 1), from
// the words before, at and after.
template <typename Word>
inline Word Toward(int d, Word prev, Word cur, Word next) {
    constexpr int K = Bits<Word>::kBits;
    return d > 0 ? static_cast<Word>((cur << 1) | (next >> (K - 1))) : static_cast<Word>((cur >> 1) | (prev << (K - 1)));
}

// The marks of WordRowPass over one line. Starts: pixels x that are not c,
// in the line and in the outer line, with c at x + 1 and c in the body at
// x - 1, x and x + 1. Ends: the same with c at x - 1 instead of x + 1.
// Black: c is black (set bits), else white. `row`, `body` and `outer` hold
// `words` words each; pixels beyond them are white. Scan: see LineScan
// (the 128-bit blocks: row_vectors.h).
template <typename Word, bool Black, LineScan Scan>
inline void MarkRowLine(const uint8_t *row, const uint8_t *body, const uint8_t *outer, int words,
                        LineMarks<Word> &marks) {
    using B = Bits<Word>;
    uint8_t *ends = marks.Ends();
    auto mark = [&](int i, auto load) {
        const Word rPrev = load(row, i - 1), rCur = load(row, i), rNext = load(row, i + 1);
        const Word bCur = load(body, i);
        const Word bodyAround = static_cast<Word>(bCur & Toward<Word>(-1, load(body, i - 1), bCur, 0) &
                                                  Toward<Word>(+1, 0, bCur, load(body, i + 1)));
        const Word g = static_cast<Word>(~rCur & ~load(outer, i) & bodyAround);
        B::Store(ends + static_cast<std::size_t>(i) * sizeof(Word), static_cast<Word>(g & Toward<Word>(-1, rPrev, rCur, 0)));
        return static_cast<Word>(g & Toward<Word>(+1, 0, rCur, rNext));
    };
    // Marks need c in the body (black) or a pixel that is not c in the line (white).
    auto wideBlocks = [&](int i, int to, auto &hits) {
#if KS_WIDE_BLOCKS
        return wide::RowBlocks<Word, Black>(row, body, outer, i, to, words, marks.Starts(), ends, hits.list, hits.count);
#else
        (void)to, (void)hits;
        return i;
#endif
    };
    MarkLine<Word, Black, Scan>(Black ? body : row, words, marks, mark, [&](auto get, uint8_t *e) {
#if defined(__SSE2__)
        const RowVector r = get(row, 0), b = get(body, 0);
        const RowVector bodyAround = b & RowVector::FromLeft(b, get(body, -1)) & RowVector::FromRight(b, get(body, 1));
        const RowVector g = r.AndNot(get(outer, 0).AndNot(bodyAround));
        (g & RowVector::FromLeft(r, get(row, -1))).Store(e);
        return g & RowVector::FromRight(r, get(row, 1));
#else
        (void)get, (void)e;
        return 0;
#endif
    }, wideBlocks);
}


// The boxes of a pass, applied while its scan goes on. A box found while
// line y0 is scanned changes only lines that no scan from line y0 + reach
// on reads, so it may be applied once the scan has got there: every
// kLinesPerBatch lines the boxes found far enough back are applied and
// dropped, and the list holds the boxes of a band of lines, never of the
// whole page. Pixels only ever change from c to the other colour, so the
// order of the boxes does not matter.
template <typename Box, typename Apply>
class BoxBatches {
public:
    static constexpr int kLinesPerBatch = 256;
    BoxBatches(std::vector<Box> &boxes, int reach, Apply apply) : boxes_(boxes), reach_(reach), apply_(apply) {}
    // Line `y` has been scanned.
    void AfterLine(int y) {
        const int scanned = y + 1;
        if (scanned % kLinesPerBatch != 0) return;
        marks_.push_back(Mark{scanned, boxes_.size()});
        std::size_t ready = 0, spent = 0;
        while (spent < marks_.size() && marks_[spent].lines + reach_ <= scanned) ready = marks_[spent++].boxes;
        if (ready == 0) {
            marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(spent));
            return;
        }
        for (std::size_t i = 0; i < ready; ++i) apply_(boxes_[i]);
        boxes_.erase(boxes_.begin(), boxes_.begin() + static_cast<std::ptrdiff_t>(ready));
        marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(spent));
        for (Mark &m : marks_) m.boxes -= ready;
    }
    // The scan is over: the rest.
    void Finish() {
        for (const Box &b : boxes_) apply_(b);
        boxes_.clear();
        marks_.clear();
    }

private:
    struct Mark {
        int lines;          // lines scanned when it was set
        std::size_t boxes;  // boxes found by then
    };
    std::vector<Box> &boxes_;
    int reach_;
    Apply apply_;
    std::vector<Mark> marks_;
};

}  // namespace

template <typename Word>
bool WordRowPass(BitImage &in, const PassSetup &setup, const Mask *region, std::vector<BoxLine> &boxes,
                 LineScan scan, const PassProgress &progress) {
    using B = Bits<Word>;
    constexpr int K = B::kBits;
    boxes.clear();
    const int w = in.Width(), h = in.Height();
    const int words = (w + K - 1) / K;
    const bool c = setup.black;
    // The end filter below looks for the run's end in the next word at most.
    const bool endFilter = setup.length <= K - 2;
    const std::vector<uint8_t> zeros(static_cast<std::size_t>(words + 1) * sizeof(Word), 0);
    auto rowAt = [&](int y) {
        return Row<Word>{y >= 0 && y < h ? in.Row(y) : nullptr, w};
    };
    LineMarks<Word> marks(words);
    // A box found on line y changes lines up to depth - 1 away; the scan of
    // line y' reads lines y' - depth to y' + 1 (outward -1) or y' - 1 to
    // y' + depth (outward +1).
    auto clear = [&](const BoxLine &l) { ClearBoxLine<Word>(in, region, in, l.y, l.a, l.b, c); };
    BoxBatches<BoxLine, decltype(clear)> batches(boxes, setup.depth + 2, clear);
    for (int y = 0; y < h; ++y) {
        const Row<Word> row = rowAt(y);
        const Row<Word> body = rowAt(y - setup.outward);
        const Row<Word> outer = rowAt(y + setup.outward);
        // Every protrusion [a, b) has at x = a - 1 a pixel that is not c in
        // its own line and in the outer line (the flank or the seal), has c
        // at x + 1, and has c in the body at x - 1, x and x + 1 (margin >= 2).
        // Its end b (not c) is likewise not c in the outer line, follows a c
        // pixel, and has c in the body at b - 1, b and b + 1; and b lies in
        // [x + 2, x + length + 1]. These marks are found for the whole line
        // without branches; only the runs that pass them all are examined.
        // Lines outside the page read as the zero (white) line.
        const uint8_t *rp = row.p, *bp = body.p ? body.p : zeros.data(), *op = outer.p ? outer.p : zeros.data();
        auto markRow = [&](auto black) {
            constexpr bool kBlack = decltype(black)::value;
            switch (scan) {
                case LineScan::kWords: return MarkRowLine<Word, kBlack, LineScan::kWords>(rp, bp, op, words, marks);
                case LineScan::kBlocks: return MarkRowLine<Word, kBlack, LineScan::kBlocks>(rp, bp, op, words, marks);
                case LineScan::kWideBlocks:
                    return MarkRowLine<Word, kBlack, LineScan::kWideBlocks>(rp, bp, op, words, marks);
            }
        };
        if (c) markRow(std::true_type{});
        else markRow(std::false_type{});
        for (int hit = 0; hit < marks.HitCount(); ++hit) {
            const int i = marks.Hit(hit);
            Word starts = marks.StartAt(i);
            if (endFilter) {
                // The ends at x + 2 .. x + length + 1 of the words i and i + 1
                // seen as one: OR of the pair moved by 0 .. length - 1, by
                // doubling, then by 2 more.
                Word hi = marks.EndAt(i), lo = marks.EndAt(i + 1);
                auto orMoved = [&](int k) {  // 0 < k < K
                    hi = static_cast<Word>(hi | (hi << k) | (lo >> (K - k)));
                    lo = static_cast<Word>(lo | (lo << k));
                };
                int span = 1;
                for (; 2 * span <= setup.length; span *= 2) orMoved(span);
                if (span < setup.length) orMoved(setup.length - span);
                starts = static_cast<Word>(starts & ((hi << 2) | (lo >> (K - 2))));
            }
            while (starts) {
                const int lz = B::LeadingZeros(starts);
                starts = static_cast<Word>(starts & ~(Word(1) << (K - 1 - lz)));
                const int a = i * K + lz + 1;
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
        batches.AfterLine(y);
        if (!progress.Line(y)) return false;
    }
    batches.Finish();
    return true;
}

template bool WordRowPass<uint32_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &, LineScan,
                                    const PassProgress &);
template bool WordRowPass<uint64_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &, LineScan,
                                    const PassProgress &);

// The marks of WordColumnPass at row y (`here`), with the rows above and
// below it. Starts: columns x whose pixel is not c here and in the outer
// column x + Out, is c below, and whose body column x - Out is c above,
// here and below. Ends: the same with c above instead of below.
template <typename Word, bool Black, int Out, LineScan Scan>
inline void MarkColumnLine(const uint8_t *above, const uint8_t *here, const uint8_t *below, int words,
                           LineMarks<Word> &marks) {
    using B = Bits<Word>;
    uint8_t *ends = marks.Ends();
    auto mark = [&](int i, auto load) {
        // Bit x: column x + d of the line at p.
        auto toward = [&](int d, const uint8_t *p) { return Toward<Word>(d, load(p, i - 1), load(p, i), load(p, i + 1)); };
        const Word body = static_cast<Word>(toward(-Out, above) & toward(-Out, here) & toward(-Out, below));
        const Word g = static_cast<Word>(~load(here, i) & ~toward(Out, here) & body);
        B::Store(ends + static_cast<std::size_t>(i) * sizeof(Word), static_cast<Word>(g & load(above, i)));
        return static_cast<Word>(g & load(below, i));
    };
    // Marks need c in the body column here (black) or a pixel here that is
    // not c (white).
    auto wideBlocks = [&](int i, int to, auto &hits) {
#if KS_WIDE_BLOCKS
        return wide::ColumnBlocks<Word, Black, Out>(above, here, below, i, to, words, marks.Starts(), ends, hits.list,
                                                    hits.count);
#else
        (void)to, (void)hits;
        return i;
#endif
    };
    MarkLine<Word, Black, Scan>(here, words, marks, mark, [&](auto get, uint8_t *e) {
#if defined(__SSE2__)
        // Bit x: column x + d of the line at p, whose block is `cur`.
        auto blockToward = [&](int d, const uint8_t *p, RowVector cur) {
            return d > 0 ? RowVector::FromRight(cur, get(p, 1)) : RowVector::FromLeft(cur, get(p, -1));
        };
        const RowVector a = get(above, 0), h = get(here, 0), b = get(below, 0);
        const RowVector body = blockToward(-Out, above, a) & blockToward(-Out, here, h) & blockToward(-Out, below, b);
        const RowVector g = h.AndNot(blockToward(Out, here, h).AndNot(body));
        (g & a).Store(e);
        return g & b;
#else
        (void)get, (void)e;
        return 0;
#endif
    }, wideBlocks);
}

// The column pass, on the image as it lies in memory: bit x of a row's
// word is column x, so a word holds K neighbouring columns, the next pixel
// along a column is the same word of the next row, and the neighbouring
// column is one bit over. The start and end tests are those of the row pass
// with those roles swapped; the runs that pass them are examined pixel by
// pixel down their column.
template <typename Word>
bool WordColumnPass(BitImage &in, const PassSetup &setup, const Mask *region, std::vector<BoxLine> &boxes,
                    LineScan scan, const PassProgress &progress) {
    using B = Bits<Word>;
    constexpr int K = B::kBits;
    boxes.clear();
    const int w = in.Width(), h = in.Height();
    const int words = (w + K - 1) / K;
    const bool c = setup.black;
    const Word flip = c ? Word(0) : B::kAll;
    const int out = setup.outward;  // the outer column is x + out, the body x - out
    const bool endFilter = setup.length <= kColumnEndFilterLength;
    // Colour-c bits of word i of row y; rows and words outside the page are white.
    auto load = [&](int y, int i) -> Word {
        if (y < 0 || y >= h || i < 0 || i >= words) return flip;
        return static_cast<Word>(B::Load(in.Row(y) + static_cast<std::size_t>(i) * sizeof(Word)) ^ flip);
    };
    // Pixel (x, y) has colour c; outside the page is white.
    auto is = [&](int x, int y) {
        const bool black = x >= 0 && y >= 0 && x < w && y < h && in.Get(x, y);
        return black == c;
    };
    // Short lengths: every start of a word is examined at once, the run
    // lengths, the body, the seal and the flanks each a few word operations
    // over the rows from a - 2 to b + 1 (the rule of smooth.h, for all the
    // word's columns together); the boxes found are kept as word masks.
    const bool wordwise = setup.length <= kColumnWordwiseLength && setup.depth < K;
    struct WordBox {
        int a, i, n, depth;
        Word columns;  // the run columns x of the boxes, at bit x
    };
    std::vector<WordBox> wordBoxes;
    // Bit x: column x + s (0 < |s| < K) of the rows whose words at i and at
    // the neighbour toward s are `cur` and `side`. A move by s bits takes
    // each bit from one of the two words only, so it may be applied once to
    // the AND or OR of several rows' words instead of to each row.
    auto moved = [](int s, Word cur, Word side) -> Word {
        if (s > 0) return static_cast<Word>((cur << s) | (side >> (K - s)));
        return static_cast<Word>((cur >> -s) | (side << (K + s)));
    };
    auto ExamineWords = [&](int y, int i, Word starts) {
        const int a = y + 1;
        Word longer = starts;  // starts whose run is at least n long
        for (int n = 1; n <= setup.length && longer != 0; ++n) {
            longer = static_cast<Word>(longer & load(a + n - 1, i));
            if (a + n >= h) break;  // a run reaching the last row touches the border
            Word live = static_cast<Word>(longer & ~load(a + n, i));  // runs of exactly n
            if (live == 0) continue;
            // The body: column x - out is c over rows [a - m, a + n + m).
            const int m = BodyMargin(n);
            Word bodyCur = B::kAll, bodySide = B::kAll;
            for (int r = a - m; r < a + n + m; ++r) {
                bodyCur = static_cast<Word>(bodyCur & load(r, i));
                bodySide = static_cast<Word>(bodySide & load(r, i - out));
            }
            live = static_cast<Word>(live & moved(-out, bodyCur, bodySide));
            if (live == 0) continue;
            // The seal at depth d: no c in column x + out * d over rows
            // [a - 1, a + n]; the flanks before it: none at rows a - 1 and a + n.
            Word anyCur = 0, anySide = 0;
            for (int r = a - 1; r <= a + n; ++r) {
                anyCur = static_cast<Word>(anyCur | load(r, i));
                anySide = static_cast<Word>(anySide | load(r, i + out));
            }
            const Word flankCur = static_cast<Word>(load(a - 1, i) | load(a + n, i));
            const Word flankSide = static_cast<Word>(load(a - 1, i + out) | load(a + n, i + out));
            for (int d = 1; d <= setup.depth && live != 0; ++d) {
                const Word any = moved(out * d, anyCur, anySide);
                const Word sealed = static_cast<Word>(live & ~any);
                if (sealed != 0) wordBoxes.push_back(WordBox{a, i, n, d, sealed});
                live = static_cast<Word>(live & any);
                if (d == setup.depth) break;
                live = static_cast<Word>(live & ~moved(out * d, flankCur, flankSide));
            }
        }
    };
    const std::vector<uint8_t> zeros(static_cast<std::size_t>(words) * sizeof(Word), 0);
    // A box line is column l.y, rows [l.a, l.b). Only pixels of colour c (in
    // the region) change.
    auto clearLine = [&](const BoxLine &l) {
        for (int r = l.a; r < l.b; ++r)
            if (is(l.y, r) && (region == nullptr || region->Get(l.y, r))) in.Set(l.y, r, !c);
    };
    // The word boxes: column x + out * k for k below the depth, rows
    // [a, a + n); the columns move by whole bits into the word and its
    // neighbour.
    auto flipIn = [&](int r, int j, Word columns) {
        if (columns == 0 || j < 0 || j >= words) return;
        uint8_t *p = in.Row(r) + static_cast<std::size_t>(j) * sizeof(Word);
        const Word raw = B::Load(p);
        Word m = static_cast<Word>(columns & (raw ^ flip));  // the c pixels
        if (region) m = static_cast<Word>(m & B::Load(region->Row(r) + static_cast<std::size_t>(j) * sizeof(Word)));
        if (m != 0) B::Store(p, static_cast<Word>(raw ^ m));
    };
    auto clearWordBox = [&](const WordBox &wb) {
        for (int k = 0; k < wb.depth; ++k) {
            const int s = out * k;  // the box line lies s columns from the run
            Word here = wb.columns, spill = 0;
            int spillWord = wb.i;
            if (s > 0) {
                here = static_cast<Word>(wb.columns >> s);
                spill = static_cast<Word>(wb.columns << (K - s));
                spillWord = wb.i + 1;
            } else if (s < 0) {
                here = static_cast<Word>(wb.columns << -s);
                spill = static_cast<Word>(wb.columns >> (K + s));
                spillWord = wb.i - 1;
            }
            for (int r = wb.a; r < wb.a + wb.n; ++r) {
                flipIn(r, wb.i, here);
                flipIn(r, spillWord, spill);
            }
        }
    };
    // A box found while row y is scanned changes rows up to y + length; the
    // scan of row y' reads rows from y' + 1 - max(2, the body margin) on.
    const int batchReach = setup.length + std::max(2, BodyMargin(setup.length)) + 3;
    BoxBatches<BoxLine, decltype(clearLine)> lineBatches(boxes, batchReach, clearLine);
    BoxBatches<WordBox, decltype(clearWordBox)> wordBatches(wordBoxes, batchReach, clearWordBox);
    // The marks of a row are found `delay` rows before its starts are
    // examined, so that the ends of the runs from those starts (rows y + 2 to
    // y + length + 1) are marked by then; a ring holds the marks of the rows
    // in between. A box of row y changes rows that are read again only after
    // its batch is applied, as without the delay.
    const int delay = endFilter ? setup.length + 1 : 0;
    const int ringRows = delay + 1;
    std::vector<LineMarks<Word>> ring(static_cast<std::size_t>(ringRows), LineMarks<Word>(words));
    // ringTwice[j]: the ring's slot j % ringRows, so that rows y .. y + delay
    // are the entries from y % ringRows on.
    std::vector<LineMarks<Word> *> ringTwice(static_cast<std::size_t>(2 * ringRows + 2));
    for (std::size_t j = 0; j < ringTwice.size(); ++j) ringTwice[j] = &ring[j % static_cast<std::size_t>(ringRows)];
    auto markRow = [&](int r, LineMarks<Word> &marks) {
        const uint8_t *above = r > 0 ? in.Row(r - 1) : zeros.data(), *here = in.Row(r);
        const uint8_t *below = r + 1 < h ? in.Row(r + 1) : zeros.data();
        auto mark = [&](auto black, auto outward, auto lineScan) {
            MarkColumnLine<Word, decltype(black)::value, decltype(outward)::value, decltype(lineScan)::value>(
                above, here, below, words, marks);
        };
        auto markOutward = [&](auto black, auto lineScan) {
            if (out < 0) mark(black, std::integral_constant<int, -1>{}, lineScan);
            else mark(black, std::integral_constant<int, 1>{}, lineScan);
        };
        auto markScan = [&](auto black) {
            switch (scan) {
                case LineScan::kWords:
                    return markOutward(black, std::integral_constant<LineScan, LineScan::kWords>{});
                case LineScan::kBlocks:
                    return markOutward(black, std::integral_constant<LineScan, LineScan::kBlocks>{});
                case LineScan::kWideBlocks:
                    return markOutward(black, std::integral_constant<LineScan, LineScan::kWideBlocks>{});
            }
        };
        if (c) markScan(std::true_type{});
        else markScan(std::false_type{});
        // The last row starts no run.
        if (r + 1 == h) marks.SetHitCount(0);
    };
    // y = a - 1, the pixel above a run starting at a.
    auto examine = [&](int y, int i, Word starts) {
        if (wordwise) {
            ExamineWords(y, i, starts);
            return;
        }
        while (starts) {
            const int lz = B::LeadingZeros(starts);
            starts = static_cast<Word>(starts & ~(Word(1) << (K - 1 - lz)));
            const int x = i * K + lz;
            if (x >= w) return;
            const int a = y + 1;
            int b = a;
            while (b < h && b - a <= setup.length && is(x, b)) ++b;
            if (b == h || b - a > setup.length) continue;
            const int m = BodyMargin(b - a);
            bool body = true;
            for (int r = a - m; r < b + m && body; ++r) body = is(x - out, r);
            if (!body) continue;
            int depth = 0;
            for (int d = 1; d <= setup.depth; ++d) {
                const int col = x + out * d;
                bool sealed = true;
                for (int r = a - 1; r < b + 1 && sealed; ++r) sealed = !is(col, r);
                if (sealed) {
                    depth = d;
                    break;
                }
                if (d == setup.depth || is(col, a - 1) || is(col, b)) break;
            }
            for (int k = 0; k < depth; ++k) boxes.push_back(BoxLine{x + out * k, a, b});
        }
    };
    // Slots of row r (marked now) and row y (examined now) in the ring.
    for (int r = 0, slotR = 0, slotY = 0; r < h - 1 + delay; ++r) {
        if (r < h) markRow(r, *ringTwice[static_cast<std::size_t>(slotR)]);
        if (++slotR == ringRows) slotR = 0;
        const int y = r - delay;
        if (y < 0) continue;
        const LineMarks<Word> &marks = *ringTwice[static_cast<std::size_t>(slotY)];
        // The rows that may end a run from row y, y + 2 to y + length + 1;
        // rows from h on end none (a run reaching the last row touches the
        // border).
        LineMarks<Word> *const *endMarks = ringTwice.data() + slotY + 2;
        if (++slotY == ringRows) slotY = 0;
        const int endRows = std::min(setup.length, h - y - 2);
        for (int hit = 0; hit < marks.HitCount(); ++hit) {
            const int i = marks.Hit(hit);
            Word starts = marks.StartAt(i);
            if (endFilter) {
                Word reach = 0;
                for (int k = 0; k < endRows; ++k) reach = static_cast<Word>(reach | endMarks[k]->RawEndAt(i));
                starts = static_cast<Word>(starts & B::Swap(reach));
                if (starts == 0) continue;
            }
            examine(y, i, starts);
        }
        lineBatches.AfterLine(y);
        wordBatches.AfterLine(y);
        if (!progress.Line(y)) return false;
    }
    lineBatches.Finish();
    wordBatches.Finish();
    return true;
}

template bool WordColumnPass<uint32_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &, LineScan,
                                       const PassProgress &);
template bool WordColumnPass<uint64_t>(BitImage &, const PassSetup &, const Mask *, std::vector<BoxLine> &, LineScan,
                                       const PassProgress &);

bool WideBlocksAvailable() {
#if KS_WIDE_BLOCKS
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

}  // namespace ks::smooth_detail
