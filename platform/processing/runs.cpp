// runs.cpp - run extraction (scalar reference and word path) and painting.
#include "runs.h"

#include <algorithm>
#include <atomic>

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

template <class Word>
void AppendRowRunsWord(const uint8_t *row, int width, std::vector<RowRun> &out) {
    using WB = WordBits<Word>;
    const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
    const int words = (width + WB::kBits - 1) / WB::kBits;
    bool inRun = false;
    int start = 0;
    for (int i = 0; i < words; ++i) {
        const std::size_t off = static_cast<std::size_t>(i) * sizeof(Word);
        const int pos = i * WB::kBits;
        const int valid = width - pos < WB::kBits ? width - pos : WB::kBits;
        Word w = off + sizeof(Word) <= rowBytes ? WB::Load(row + off)
                                                : WB::LoadPartial(row + off, rowBytes - off);
        const Word validMask = WB::HighMask(valid);
        w = static_cast<Word>(w & validMask);
        // Whole white words outside a run, and whole black words inside one,
        // change nothing: the common case on a page.
        if (!inRun && w == 0) continue;
        if (inRun && w == validMask && valid == WB::kBits) continue;
        int b = 0;
        for (;;) {
            if (!inRun) {
                const Word m = static_cast<Word>(w << b);
                if (m == 0) break;
                b += WB::LeadingZeros(m);
                start = pos + b;
                inRun = true;
            } else {
                const Word m = static_cast<Word>(static_cast<Word>(~w) << b);
                if (m == 0) break;
                b += WB::LeadingZeros(m);
                // Bits past `valid` are cleared, so a run ends at the page edge
                // at the latest.
                out.push_back(RowRun{start, pos + b - 1});
                inRun = false;
            }
            if (b >= WB::kBits) break;
        }
    }
    if (inRun) out.push_back(RowRun{start, width - 1});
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
    // A row holds at most (width + 1) / 2 runs; keeping that much room ahead
    // means push_back never reallocates inside a row's loop.
    const std::size_t rowMax = static_cast<std::size_t>(page.width) / 2 + 1;
    for (int y = y0; y < y1; ++y) {
        if (out.runs.capacity() - out.runs.size() < rowMax)
            out.runs.reserve(std::max(out.runs.capacity() * 2, out.runs.size() + rowMax));
        if (word)
            AppendRowRunsWord<NativeWord>(page.Row(y), page.width, out.runs);
        else
            AppendRowRunsScalar(page.Row(y), page.width, out.runs);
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
