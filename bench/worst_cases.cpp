// worst_cases.cpp - every effect at its costliest settings on the worst
// pages (tools/memory/worst_pages.h): the time, the longest wait between
// two progress calls (from the call to the first report and from the last
// report to the return included) and the peak memory of the call beyond
// the page, counted allocation by allocation (tools/memory/counted_memory.h),
// with the changed-pixel mask asked for as the preview asks for it. Each
// case starts without the buffers the effects keep between calls, so fresh
// memory is paid for and counted.
//
// Usage:
//   worst_cases [--size W H] [--dpi D] [EFFECT [PAGE]]
//       the pages made at W x H (default 7016 x 9921, a 600-dpi A3 page);
//       EFFECT and PAGE pick rows (smooth, lines, ..., redeye; noise20, ...)
//   worst_cases --page FILE.pbm [--double] [EFFECT]
//       a real page instead (a binary PBM); --double makes every pixel
//       2 x 2, a 600-dpi page from a 300-dpi one (tools/memory/peak.sh)
//   worst_cases --stop-last ...
//       each case twice: once to count its reports, then with a stop at
//       the last one; prints the time from that report to the return (the
//       work a stop there still costs: red-eye puts back every pixel it
//       wrote)
// Prints one row per case: effect, setting, page, result, seconds, longest
// wait and the percentages reported before and after it (-1: the call's
// start or its return), peak memory beyond the page (MB) and as a multiple of the page's
// bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tools/memory/counted_memory.h"
#include "../tools/memory/worst_pages.h"
#include "pages.h"
#include "working_buffers.h"

using namespace ks;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kA3Width600 = 7016, kA3Height600 = 9921, kDefaultDpi = 600;

// The longest wait and the percentages reported either side of it (-1:
// the call's start or its return), which find the pass it lies in.
struct Waits {
    Clock::time_point last;
    double longest = 0;
    int lastPercent = -1, longestFrom = -1, longestTo = -1;
    void Mark(int percent) {
        const auto now = Clock::now();
        const double wait = std::chrono::duration<double>(now - last).count();
        if (wait > longest) {
            longest = wait;
            longestFrom = lastPercent;
            longestTo = percent;
        }
        last = now;
        lastPercent = percent;
    }
};

int OnProgress(int percent, void *user) {
    static_cast<Waits *>(user)->Mark(percent);
    return 1;
}

// Counts the reports, and says stop at the one numbered `stopAt` (from 1).
struct StopAt {
    int stopAt = 0, calls = 0;
    Clock::time_point stopped;
};
int OnProgressStopping(int, void *user) {
    auto *s = static_cast<StopAt *>(user);
    if (++s->calls != s->stopAt) return 1;
    s->stopped = Clock::now();
    return 0;
}

// `page` doubled: every pixel 2 x 2.
BitImage Doubled(const BitImage &page) {
    BitImage out(page.Width() * 2, page.Height() * 2);
    for (int y = 0; y < page.Height(); ++y) {
        const uint8_t *src = page.Row(y);
        uint8_t *dst = out.Row(2 * y);
        for (int x = 0; x < page.Width(); ++x)
            if ((src[x >> 3] >> (7 - (x & 7))) & 1u) {
                const int d = 2 * x;
                dst[d >> 3] = static_cast<uint8_t>(dst[d >> 3] | (0xC0u >> (d & 7)));
            }
        std::memcpy(out.Row(2 * y + 1), dst, static_cast<std::size_t>(out.Stride()));
    }
    return out;
}

// The case run with a stop at its last report: the time from the stop to
// the return.
void RunStoppedCase(const worst::Setting &s, const std::string &pageName, const BitImage &original, int dpi) {
    StopAt count;
    double seconds = 0;
    int result = 0;
    for (int round = 0; round < 2; ++round) {
        BitImage page = original;
        std::ptrdiff_t photoStride = 0;
        std::vector<uint8_t> photo;
        if (s.runPhoto) photo = worst::PhotoOf(page, photoStride);
        ReleaseWorkingBuffers();
        StopAt stop;
        stop.stopAt = round == 0 ? -1 : count.calls;
        EffectContext ctx;
        Mask changed;
        ctx.changed = &changed;
        ctx.progress.fn = &OnProgressStopping;
        ctx.progress.user = &stop;
        if (s.runPhoto)
            result = s.runPhoto(ColorPageOf(photo.data(), photoStride, page.Width(), page.Height(), 24), ctx);
        else
            result = s.run(PageRecordOf(page, dpi), ctx);
        if (round == 0)
            count = stop;
        else
            seconds = std::chrono::duration<double>(Clock::now() - stop.stopped).count();
    }
    std::printf("| %-8s | %-24s | %-8s | %3d | stop at report %d of %d | %6.3f s after the stop |\n", s.effect.c_str(),
                s.setting.c_str(), pageName.c_str(), result, count.calls, count.calls, seconds);
    std::fflush(stdout);
}

void RunCase(const worst::Setting &s, const std::string &pageName, const BitImage &original, int dpi) {
    BitImage page = original;
    std::ptrdiff_t photoStride = 0;
    std::vector<uint8_t> photo;
    if (s.runPhoto) photo = worst::PhotoOf(page, photoStride);
    const double pageBytes = s.runPhoto ? static_cast<double>(photo.size())
                                        : static_cast<double>(page.Stride()) * page.Height();
    ReleaseWorkingBuffers();
    Waits waits;
    EffectContext ctx;
    Mask changed;
    ctx.changed = &changed;
    ctx.progress.fn = &OnProgress;
    ctx.progress.user = &waits;
    int result = 0;
    waits.last = Clock::now();
    const auto start = waits.last;
    const int64_t peak = memory::PeakBeyondNow([&] {
        if (s.runPhoto)
            result = s.runPhoto(ColorPageOf(photo.data(), photoStride, page.Width(), page.Height(), 24), ctx);
        else
            result = s.run(PageRecordOf(page, dpi), ctx);
    });
    waits.Mark(-1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double mb = static_cast<double>(peak) / 1e6;
    std::printf("| %-8s | %-24s | %-8s | %3d | %7.2f s | %6.3f s | %3d..%3d %% | %7.0f MB | %5.1f x |\n",
                s.effect.c_str(), s.setting.c_str(), pageName.c_str(), result, seconds, waits.longest,
                waits.longestFrom, waits.longestTo, mb, mb * 1e6 / pageBytes);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    int width = kA3Width600, height = kA3Height600, dpi = kDefaultDpi;
    std::string file, effect, pageName;
    bool twice = false, stopLast = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 2 < argc) {
            width = std::atoi(argv[++i]);
            height = std::atoi(argv[++i]);
        } else if (a == "--dpi" && i + 1 < argc) {
            dpi = std::atoi(argv[++i]);
        } else if (a == "--page" && i + 1 < argc) {
            file = argv[++i];
        } else if (a == "--double") {
            twice = true;
        } else if (a == "--stop-last") {
            stopLast = true;
        } else if (effect.empty()) {
            effect = a;
        } else {
            pageName = a;
        }
    }
    if (width < 1 || height < 1) {
        std::fprintf(stderr,
                     "usage: worst_cases [--stop-last] [--size W H] [--dpi D] [EFFECT [PAGE]] | --page FILE.pbm "
                     "[--double] [EFFECT]\n");
        return 2;
    }
    std::vector<std::pair<std::string, BitImage>> pages;
    if (!file.empty()) {
        BitImage page;
        if (!support::ReadPbm(file, page)) {
            std::fprintf(stderr, "cannot read %s as a binary PBM\n", file.c_str());
            return 2;
        }
        pages.emplace_back("file", twice ? Doubled(page) : std::move(page));
    } else {
        for (const std::string &name : worst::PageNames())
            if (pageName.empty() || name == pageName) pages.emplace_back(name, worst::MakePage(name, width, height));
        if (pages.empty()) {
            std::fprintf(stderr, "unknown page %s\n", pageName.c_str());
            return 2;
        }
    }
    std::printf("pages %d x %d; one core; peak counted allocations beyond the page, mask included\n\n",
                pages.front().second.Width(), pages.front().second.Height());
    std::printf("| effect | setting | page | result | time | longest wait | between | memory beyond the page | x page |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    bool any = false;
    for (const worst::Setting &s : worst::Settings()) {
        if (!effect.empty() && s.effect != effect) continue;
        any = true;
        for (const auto &[name, page] : pages) {
            if (stopLast)
                RunStoppedCase(s, name, page, dpi);
            else
                RunCase(s, name, page, dpi);
        }
    }
    if (!any) {
        std::fprintf(stderr, "unknown effect %s\n", effect.c_str());
        return 2;
    }
    return 0;
}
