// runs.cpp - run extraction (scalar reference and word path) and painting.
#include "runs.h"

#include <atomic>

#include "word_bits.h"

namespace ks {
namespace {
std::atomic<bool> g_useWordKernels{true};
}  // namespace

bool UseWordKernels() { return g_useWordKernels.load(std::memory_order_relaxed); }
void SetUseWordKernels(bool on) { g_useWordKernels.store(on, std::memory_order_relaxed); }

void AppendRowRunsScalar(const uint8_t *row, int width, int y, std::vector<Run> &out) {
    int x = 0;
    while (x < width) {
        while (x < width && !((row[x >> 3] >> (7 - (x & 7))) & 1u)) ++x;
        if (x >= width) break;
        const int start = x;
        while (x < width && ((row[x >> 3] >> (7 - (x & 7))) & 1u)) ++x;
        out.push_back(Run{y, start, x - 1});
    }
}

template <class Word>
void AppendRowRunsWord(const uint8_t *row, int width, int y, std::vector<Run> &out) {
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
                out.push_back(Run{y, start, pos + b - 1});
                inRun = false;
            }
            if (b >= WB::kBits) break;
        }
    }
    if (inRun) out.push_back(Run{y, start, width - 1});
}

template void AppendRowRunsWord<uint32_t>(const uint8_t *, int, int, std::vector<Run> &);
template void AppendRowRunsWord<uint64_t>(const uint8_t *, int, int, std::vector<Run> &);

void BeginRunRows(const BitView &page, RunRows &out) {
    out.width = page.width;
    out.height = page.height;
    out.runs.clear();
    out.rowStart.assign(1, 0);
    out.rowStart.reserve(static_cast<std::size_t>(page.height) + 1);
}

void AppendRunRows(const BitView &page, int y0, int y1, RunRows &out) {
    const bool word = UseWordKernels();
    for (int y = y0; y < y1; ++y) {
        if (word)
            AppendRowRunsWord<NativeWord>(page.Row(y), page.width, y, out.runs);
        else
            AppendRowRunsScalar(page.Row(y), page.width, y, out.runs);
        out.rowStart.push_back(static_cast<uint32_t>(out.runs.size()));
    }
}

RunRows ExtractRuns(const BitView &page) {
    RunRows rr;
    BeginRunRows(page, rr);
    AppendRunRows(page, 0, page.height, rr);
    return rr;
}

bool ExtractRuns(const BitView &page, const Progress &progress, int fromPercent, int toPercent,
                 RunRows &out) {
    BeginRunRows(page, out);
    constexpr int kBand = 512;
    for (int y = 0; y < page.height; y += kBand) {
        const int pct = fromPercent + static_cast<int>(static_cast<int64_t>(toPercent - fromPercent) * y /
                                                       page.height);
        if (!progress.Report(pct)) return false;
        AppendRunRows(page, y, y + kBand < page.height ? y + kBand : page.height, out);
    }
    return true;
}

void PaintRuns(const BitView &page, const Run *runs, std::size_t count, bool black) {
    for (std::size_t i = 0; i < count; ++i) FillSpan(page.Row(runs[i].y), runs[i].x0, runs[i].x1, black);
}

}  // namespace ks
