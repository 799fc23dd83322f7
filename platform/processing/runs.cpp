// runs.cpp - run extraction (scalar reference and word path) and painting.
#include "runs.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "word_bits.h"

namespace ks {
namespace {
std::atomic<bool> g_useWordKernels{true};
}  // namespace

bool UseWordKernels() { return g_useWordKernels.load(std::memory_order_relaxed); }
void SetUseWordKernels(bool on) { g_useWordKernels.store(on, std::memory_order_relaxed); }

void AppendRowRunsScalar(const uint8_t *row, int width, std::vector<RowRun> &out) {
    int x = 0;
    while (x < width) {
        while (x < width && !((row[x >> 3] >> (7 - (x & 7))) & 1u)) ++x;
        if (x >= width) break;
        const int start = x;
        while (x < width && ((row[x >> 3] >> (7 - (x & 7))) & 1u)) ++x;
        out.push_back(RowRun{start, x - 1});
    }
}

uint32_t RowRunsScalar(const uint8_t *row, int from, int to, RowRun *out) {
    uint32_t n = 0;
    int x = from;
    while (x < to) {
        while (x < to && !((row[x >> 3] >> (7 - (x & 7))) & 1u)) ++x;
        if (x >= to) break;
        const int start = x;
        while (x < to && ((row[x >> 3] >> (7 - (x & 7))) & 1u)) ++x;
        out[n++] = RowRun{start, x - 1};
    }
    return n;
}

template <class Word>
uint32_t RowRunsWord(const uint8_t *row, int width, int from, int to, RowRun *out) {
    using WB = WordBits<Word>;
    static_assert(sizeof(RowRun) == 2 * sizeof(int), "RowRun is x0 then x1, two ints");
    if (from >= to) return 0;
    constexpr Word kTop = static_cast<Word>(Word{1} << (WB::kBits - 1));
    const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
    const int first = from / WB::kBits, last = (to - 1) / WB::kBits;
    // The ends are written in turn, x0 of a run, then its x1, as the two
    // ints of each RowRun; k counts them, so k odd means inside a run.
    unsigned char *ends = reinterpret_cast<unsigned char *>(out);
    uint32_t k = 0;
    Word before = 0;  // the pixel left of the word, in the top bit
    for (int i = first; i <= last; ++i) {
        const std::size_t off = static_cast<std::size_t>(i) * sizeof(Word);
        Word w = off + sizeof(Word) <= rowBytes ? WB::Load(row + off) : WB::LoadPartial(row + off, rowBytes - off);
        const int pos = i * WB::kBits;
        if (i == first) w = static_cast<Word>(w & (WB::kAll >> (from - pos)));
        if (i == last) w = static_cast<Word>(w & WB::HighMask(to - pos));
        // Set where a pixel differs from its left neighbour: a run starts
        // there, or the run before ended one pixel to the left.
        Word change = static_cast<Word>(w ^ static_cast<Word>((w >> 1) | before));
        before = static_cast<Word>(w << (WB::kBits - 1));
        while (change != 0) {
            const int b = WB::LeadingZeros(change);
            change = static_cast<Word>(change ^ (kTop >> b));
            const int x = pos + b - static_cast<int>(k & 1u);
            std::memcpy(ends + sizeof(int) * k, &x, sizeof x);
            ++k;
        }
    }
    if (k & 1u) {  // a run reaching `to` ends at its last pixel
        const int x = to - 1;
        std::memcpy(ends + sizeof(int) * k, &x, sizeof x);
        ++k;
    }
    return k / 2;
}

template uint32_t RowRunsWord<uint32_t>(const uint8_t *, int, int, int, RowRun *);
template uint32_t RowRunsWord<uint64_t>(const uint8_t *, int, int, int, RowRun *);

template <class Word>
void AppendRowRunsWord(const uint8_t *row, int width, std::vector<RowRun> &out) {
    if (width <= 0) return;
    const std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(width) / 2 + 1);
    out.resize(old + RowRunsWord<Word>(row, width, 0, width, out.data() + old));
}

template void AppendRowRunsWord<uint32_t>(const uint8_t *, int, std::vector<RowRun> &);
template void AppendRowRunsWord<uint64_t>(const uint8_t *, int, std::vector<RowRun> &);

template <class Word>
std::size_t CountRowRuns(const uint8_t *row, int width) {
    using WB = WordBits<Word>;
    const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
    const int words = (width + WB::kBits - 1) / WB::kBits;
    std::size_t n = 0;
    Word carry = 0;  // last pixel of the previous word, in the top bit
    for (int i = 0; i < words; ++i) {
        const std::size_t off = static_cast<std::size_t>(i) * sizeof(Word);
        const int pos = i * WB::kBits;
        Word w = off + sizeof(Word) <= rowBytes ? WB::Load(row + off) : WB::LoadPartial(row + off, rowBytes - off);
        w = static_cast<Word>(w & WB::HighMask(width - pos));
        // A run starts at a black pixel whose left neighbour is white.
        const Word left = static_cast<Word>((w >> 1) | carry);
        n += static_cast<std::size_t>(WB::PopCount(static_cast<Word>(w & ~left)));
        carry = static_cast<Word>(w << (WB::kBits - 1));
    }
    return n;
}

std::size_t CountRuns(const BitView &page, int y0, int y1) {
    std::size_t n = 0;
    for (int y = y0; y < y1; ++y) n += CountRowRuns<NativeWord>(page.Row(y), page.width);
    return n;
}

void BeginRunRows(const BitView &page, RunRows &out) {
    out.width = page.width;
    out.height = page.height;
    out.runs.clear();
    out.rowStart.assign(1, 0);
    out.rowStart.reserve(static_cast<std::size_t>(page.height) + 1);
}

void AppendRunRows(const BitView &page, int y0, int y1, RunRows &out) {
    const bool word = UseWordKernels();
    const int w = page.width;
    // One row's runs go to a small buffer that stays in the cache, then to
    // the end of the array in one copy.
    std::vector<RowRun> rowRuns(static_cast<std::size_t>(w > 0 ? w : 0) / 2 + 1);
    for (int y = y0; y < y1; ++y) {
        const uint32_t n = word ? RowRunsWord<NativeWord>(page.Row(y), w, 0, w, rowRuns.data())
                                : RowRunsScalar(page.Row(y), 0, w, rowRuns.data());
        out.runs.insert(out.runs.end(), rowRuns.begin(), rowRuns.begin() + n);
        out.rowStart.push_back(static_cast<uint32_t>(out.runs.size()));
    }
}

RunRows ExtractRuns(const BitView &page) {
    RunRows rr;
    BeginRunRows(page, rr);
    rr.runs.reserve(CountRuns(page, 0, page.height));
    AppendRunRows(page, 0, page.height, rr);
    return rr;
}

bool ExtractRuns(const BitView &page, const Progress &progress, int fromPercent, int toPercent,
                 RunRows &out) {
    BeginRunRows(page, out);
    // Counting first is a quick pass (no branches per run) and saves the
    // copies and fresh pages of a growing array, which cost more.
    out.runs.reserve(CountRuns(page, 0, page.height));
    constexpr int kBand = 512;
    for (int y = 0; y < page.height; y += kBand) {
        const int pct = fromPercent + static_cast<int>(static_cast<int64_t>(toPercent - fromPercent) * y /
                                                       page.height);
        if (!progress.Report(pct)) return false;
        AppendRunRows(page, y, y + kBand < page.height ? y + kBand : page.height, out);
    }
    return true;
}

int CommitErasedRuns(const BitView &page, const std::vector<Run> &runs, const EffectContext &ctx) {
    if (!ctx.progress.Report(100)) return kStopped;
    if (ctx.changed) ctx.changed->Reset(page.width, page.height);
    for (const Run &run : runs) {
        uint8_t *row = page.Row(run.y);
        const uint8_t *in = ctx.region ? ctx.region->Row(run.y) : nullptr;
        uint8_t *chg = ctx.changed ? ctx.changed->Row(run.y) : nullptr;
        const int b0 = run.x0 >> 3, b1 = run.x1 >> 3;
        for (int b = b0; b <= b1; ++b) {
            uint8_t m = 0xFF;
            if (b == b0) m = static_cast<uint8_t>(m & (0xFFu >> (run.x0 & 7)));
            if (b == b1) m = static_cast<uint8_t>(m & (0xFFu << (7 - (run.x1 & 7))));
            if (in) m = static_cast<uint8_t>(m & in[b]);
            const uint8_t gone = static_cast<uint8_t>(row[b] & m);
            row[b] = static_cast<uint8_t>(row[b] & ~m);
            if (chg) chg[b] = static_cast<uint8_t>(chg[b] | gone);
        }
    }
    return kDone;
}

void PaintRuns(const BitView &page, const Run *runs, std::size_t count, bool black) {
    for (std::size_t i = 0; i < count; ++i) FillSpan(page.Row(runs[i].y), runs[i].x0, runs[i].x1, black);
}

}  // namespace ks
