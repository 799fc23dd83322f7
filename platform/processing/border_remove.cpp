// border_remove.cpp - validation, the depth of the band in each line of an
// edge, the inner edge followed along each piece, and the removal (the
// rules are in border_remove.h).
//
// The cost follows the bands, not the page: each line is read from the
// edge inward only until the band ends, and only the band's pixels are
// written.
#include "border_remove.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "border_join.h"
#include "border_lines.h"
#include "work_ticker.h"
#include "runs.h"
#include "word_bits.h"

namespace ks {
namespace {

using border::Bands;
using border::EdgeLines;
using border::JoinToBands;

// Progress: each edge read and judged takes a fifth (four edges: up to
// 80), the corners read again and the joining the next tenth.
constexpr int kProgressPerEdge = 20;
constexpr int kCornersPercent = 80, kJoinPercent = 86, kRunsPercent = 89, kCommitPercent = 90;
// Work units (WorkTicker) of judging one line along a piece once.
constexpr int64_t kUnitsPerJudgedLine = 8;

bool ValidParams(const BorderRemoveParams &p) {
    const BorderRemoveLimits &l = kBorderRemoveLimits;
    return l.borderPercent.Contains(p.borderPercent) && l.whiteNoiseLength.Contains(p.whiteNoiseLength) &&
           l.variance.Contains(p.variance);
}

// Depth of the black stretch from the edge of line i, bridging white gaps
// of up to `noise` pixels, looking no further than `limit` pixels in.
int RawDepth(const EdgeLines &lines, int i, int limit, int noise) {
    int d = 0, end = 0;
    while (d < limit) {
        if (lines.Black(i, d)) {
            end = ++d;
            continue;
        }
        const int gapStart = d;
        while (d < limit && !lines.Black(i, d) && d - gapStart <= noise) ++d;
        if (d >= limit || d - gapStart > noise) break;
    }
    return end;
}

// 64 pixels of a row from pixel x on (x in the row), pixel x in the most
// significant bit; pixels past the row's bytes read as white.
uint64_t PixelsFrom(const uint8_t *row, std::size_t rowBytes, int x) {
    using Bits = WordBits<uint64_t>;
    const std::size_t byte = static_cast<std::size_t>(x) >> 3;
    const int shift = x & 7;
    const std::size_t left = rowBytes - byte;
    uint64_t w = left >= 8 ? Bits::Load(row + byte) : Bits::LoadPartial(row + byte, left);
    if (shift == 0) return w;
    const unsigned next = left > 8 ? row[byte + 8] : 0u;
    return (w << shift) | (static_cast<uint64_t>(next) >> (8 - shift));
}

int TrailingZeros(uint64_t w) {  // w not 0
#if defined(__GNUC__)
    return __builtin_ctzll(static_cast<unsigned long long>(w));
#else
    int n = 0;
    for (; !(w & 1u); w >>= 1) ++n;
    return n;
#endif
}

// The bits of a word in the other order.
uint64_t Reversed(uint64_t w) {
    w = ((w >> 1) & 0x5555555555555555ull) | ((w & 0x5555555555555555ull) << 1);
    w = ((w >> 2) & 0x3333333333333333ull) | ((w & 0x3333333333333333ull) << 2);
    w = ((w >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((w & 0x0F0F0F0F0F0F0F0Full) << 4);
    uint64_t out = 0;
    for (int i = 0; i < 8; ++i, w >>= 8) out = (out << 8) | (w & 0xFFu);
    return out;
}

// 64 pixels of line i of a left or right edge from pixel d inward, pixel d
// in the most significant bit (pixels past the row read as white).
uint64_t RowWindow(const EdgeLines &lines, const uint8_t *row, std::size_t rowBytes, int d) {
    if (lines.edge == kEdgeLeft) return PixelsFrom(row, rowBytes, d);
    const int at = lines.page.width - 1 - d, start = at - 63;  // the window runs leftwards from `at`
    const uint64_t w = start >= 0 ? PixelsFrom(row, rowBytes, start) : PixelsFrom(row, rowBytes, 0) >> (-start);
    return Reversed(w);
}

// RawDepth of a row (left and right edges), 64 pixels at a time: the
// pixels are taken in turns of white and black runs within each word.
int RawDepthOfRow(const EdgeLines &lines, int i, int limit, int noise) {
    using Bits = WordBits<uint64_t>;
    const uint8_t *row = lines.page.Row(i);
    const std::size_t rowBytes = lines.page.RowBytes();
    int d = 0, end = 0, gap = 0;  // gap: white pixels since the last black one
    while (d < limit) {
        const int valid = std::min(Bits::kBits, limit - d);
        const uint64_t win = RowWindow(lines, row, rowBytes, d) & Bits::HighMask(valid);
        if (win != 0 && gap + Bits::LeadingZeros(win) <= noise) {
            // Most words of a band hold no white run longer than the noise
            // (pixel j of `longWhite` starts noise + 1 white pixels): then
            // the band runs through the word to its last black pixel.
            const uint64_t white = ~win & Bits::HighMask(valid);
            uint64_t longWhite = white;
            for (int shift = 1; shift <= noise && longWhite != 0; ++shift) longWhite &= white << shift;
            if (longWhite == 0) {
                const int lastBlack = Bits::kBits - 1 - TrailingZeros(win);
                end = d + lastBlack + 1;
                gap = valid - (lastBlack + 1);
                d += valid;
                continue;
            }
        }
        int k = 0;
        while (k < valid) {
            const uint64_t rest = win << k;
            const int white = std::min(rest == 0 ? Bits::kBits - k : Bits::LeadingZeros(rest), valid - k);
            gap += white;
            k += white;
            if (gap > noise) return end;
            if (k >= valid) break;
            const uint64_t inverse = ~(win << k);
            const int black = std::min(inverse == 0 ? Bits::kBits - k : Bits::LeadingZeros(inverse), valid - k);
            k += black;
            end = d + k;
            gap = 0;
        }
        d += valid;
    }
    return end;
}

// RawDepth of a line near a corner, where the band of an edge across lies
// over it: the pixels of that band are passed over (they neither extend the
// band of this edge nor count as white), so the line's depth is that of its
// own band and not of the band across.
int RawDepthBeside(const EdgeLines &lines, int i, int limit, int noise, const Bands &bands) {
    int end = 0, gap = 0;
    for (int d = 0; d < limit; ++d) {
        const int x = lines.X(i, d), y = lines.Y(i, d);
        if (bands.InBandAcross(lines.edge, x, y, lines.page.width, lines.page.height)) continue;
        if (lines.page.Get(x, y)) {
            end = d + 1;
            gap = 0;
        } else if (++gap > noise) {
            break;
        }
    }
    return end;
}

// RawDepth for every column of the top or bottom edge at once, 64 columns
// to a word: a bit-sliced counter per column holds the white pixels seen
// since its last black one, and a column is done when it reaches
// noise + 1. Only columns still in their band are looked at, so the rows
// read are those of the deepest band of each word's columns.
std::vector<int> ColumnDepths(const BitView &page, bool top, int limit, int noise, WorkTicker &ticker) {
    using Bits = WordBits<uint64_t>;
    const int w = page.width;
    const std::size_t rowBytes = page.RowBytes();
    std::vector<int> end(static_cast<std::size_t>(w), 0);
    const uint64_t done = static_cast<uint64_t>(noise + 1);
    for (int x0 = 0; x0 < w; x0 += 64) {
        const std::size_t byte = static_cast<std::size_t>(x0 / 8);
        uint64_t alive = Bits::HighMask(std::min(64, w - x0));
        uint64_t c[4] = {0, 0, 0, 0};
        auto settle = [&](uint64_t bits, int at, bool counted) {
            while (bits) {
                const int j = Bits::LeadingZeros(bits);
                const uint64_t bit = uint64_t{1} << (63 - j);
                int count = 0;
                if (counted)
                    for (int i = 0; i < 4; ++i) count |= ((c[i] & bit) ? 1 : 0) << i;
                end[static_cast<std::size_t>(x0 + j)] = at - count;
                bits &= ~bit;
            }
        };
        for (int d = 0; d < limit && alive; ++d) {
            if (!ticker.Add(Bits::kBits)) return end;
            const uint8_t *row = page.Row(top ? d : page.height - 1 - d) + byte;
            const uint64_t pix = byte + 8 <= rowBytes ? Bits::Load(row) : Bits::LoadPartial(row, rowBytes - byte);
            const uint64_t black = pix & alive;
            uint64_t carry = ~pix & alive;
            for (uint64_t &ci : c) {
                ci &= ~black;
                const uint64_t t = ci & carry;
                ci ^= carry;
                carry = t;
            }
            uint64_t died = alive;
            for (int i = 0; i < 4; ++i) died &= ((done >> i) & 1) ? c[i] : ~c[i];
            // The gap that ended them started noise pixels before this one.
            settle(died, d - noise, false);
            alive &= ~died;
        }
        // Still in their band at the limit: it ends before their trailing
        // white pixels.
        settle(alive, limit, true);
    }
    return end;
}

// One pass of the inner edge along raw[from..to) in steps of `step` (+1 or
// -1), starting at `start`; writes the depth kept, whether the line was
// taken for content, and the edge followed at each line.
void FollowEdge(const std::vector<int> &raw, int from, int to, int step, int start, int variance,
                std::vector<int> &depth, std::vector<uint8_t> &content, std::vector<int> &edgeAt) {
    int edge = start;
    for (int i = from; i != to; i += step) {
        const std::size_t k = static_cast<std::size_t>(i);
        const int r = raw[k];
        edgeAt[k] = edge;
        if (r > edge + variance) {
            depth[k] = edge;
            content[k] = 1;
        } else {
            if (r >= edge - variance) edge = r;
            depth[k] = r;
            content[k] = 0;
        }
    }
}

// A line shallower than the edge followed along its piece is a white notch
// in the band, a speck longer than the white-noise length; the band's
// pixels behind it, up to the edge (within the variance), still belong to
// the band. Returns where the band ends in line i, at least `depth`.
int BehindNotch(const EdgeLines &lines, int i, int depth, int edge, int variance, int limit, int noise) {
    int d = depth;
    while (d < edge && d < limit && !lines.Black(i, d)) ++d;
    if (d >= edge || d >= limit) return depth;  // no band left before the edge
    // A speck is closed along the edge: a line near it is black where it
    // ends. A white gap open for longer is no speck but the band's own end,
    // with something else beyond it (a rule running along the band).
    const int reach = 2 * (noise + 1);
    bool closed = false;
    for (int k = 1; k <= reach && !closed; ++k)
        closed = (i - k >= 0 && lines.Black(i - k, d - 1)) || (i + k < lines.Count() && lines.Black(i + k, d - 1));
    if (!closed) return depth;
    while (d < limit && d <= edge + variance && lines.Black(i, d)) ++d;
    return d <= edge + variance ? d : depth;  // the black runs on beyond the edge: not the band's
}

// The depth that a quarter of lines a..b-1 do not reach.
int UsualDepth(const std::vector<int> &raw, int a, int b, std::vector<int> &scratch) {
    scratch.assign(raw.begin() + a, raw.begin() + b);
    std::nth_element(scratch.begin(), scratch.begin() + (b - a) / 4, scratch.end());
    return scratch[static_cast<std::size_t>((b - a) / 4)];
}

// Where a pass along lines from..to (steps of `step`) starts: the depth
// that a quarter of its first kBorderStartLines lines do not reach, of
// those that stop short of the limit (lines at the limit lie under the band
// of the edge across, at a corner); `usual` when there are none.
int StartDepth(const std::vector<int> &raw, int from, int to, int step, int limit, int usual,
               std::vector<int> &scratch) {
    scratch.clear();
    for (int i = from; i != to && static_cast<int>(scratch.size()) < kBorderStartLines; i += step)
        if (raw[static_cast<std::size_t>(i)] < limit) scratch.push_back(raw[static_cast<std::size_t>(i)]);
    if (scratch.empty()) return usual;
    std::nth_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 4), scratch.end());
    return scratch[scratch.size() / 4];
}

int ReachOf(const EdgeLines &lines, const BorderRemoveParams &params) {
    return static_cast<int>(static_cast<int64_t>(lines.Across()) * params.borderPercent / 100);
}

int VarianceOf(const BorderRemoveParams &params) {
    return (params.flags & kBorderUseVariance) ? params.variance : 0;
}

// RawDepth of every line of an edge; stops early when the ticker says so.
std::vector<int> RawDepths(const EdgeLines &lines, int limit, int noise, WorkTicker &ticker) {
    const int n = lines.Count();
    if (!lines.Rows()) return ColumnDepths(lines.page, lines.edge == kEdgeTop, limit, noise, ticker);
    std::vector<int> raw(static_cast<std::size_t>(n), 0);
    const bool words = UseWordKernels();
    for (int i = 0; i < n; ++i) {
        const int r = words ? RawDepthOfRow(lines, i, limit, noise) : RawDepth(lines, i, limit, noise);
        raw[static_cast<std::size_t>(i)] = r;
        if (!ticker.Add(static_cast<int64_t>(r) + noise + 1)) break;
    }
    return raw;
}

// The inner edge followed along the pieces of one edge, from the raw depth
// of each line: the depth of the band that goes in each line.
// Stops early (what it returns is then of no use) when the ticker says so.
std::vector<int> JudgeEdge(const EdgeLines &lines, const std::vector<int> &raw, int limit, int variance, int noise,
                           WorkTicker &ticker) {
    const int n = static_cast<int>(raw.size());
    std::vector<int> depth(raw.size(), 0), back(raw.size(), 0);
    std::vector<uint8_t> contentFwd(raw.size(), 0), contentBack(raw.size(), 0);
    std::vector<int> edgeFwd(raw.size(), 0), edgeBack(raw.size(), 0);
    std::vector<int> sorted;
    // Stretches of lines to follow: the pieces, and then the steps found
    // inside them (lines a..b-1 each).
    struct Stretch {
        int a, b;
        int level;  // 0 for a piece, 1 for a step in it, 2 for a step in that ...
    };
    std::vector<Stretch> todo;
    for (int i = 0; i < n;) {
        if (raw[static_cast<std::size_t>(i)] == 0) {
            ++i;
            continue;
        }
        const int a = i;
        while (i < n && raw[static_cast<std::size_t>(i)] > 0) ++i;
        const int usual = UsualDepth(raw, a, i, sorted);
        if (static_cast<int64_t>(i - a) >= static_cast<int64_t>(kBorderMinAspect) * usual) todo.push_back({a, i, 0});
    }
    while (!todo.empty()) {
        const int a = todo.back().a, b = todo.back().b;
        if (!ticker.Add(static_cast<int64_t>(b - a) * kUnitsPerJudgedLine)) break;
        const int usual = UsualDepth(raw, a, b, sorted);
        // Each pass starts from the depth at its own end, so a band that
        // grows deeper along the edge (a skewed scan) is followed from
        // either end.
        // A step starts from its usual depth at both ends: its first lines
        // may be content touching it (what made a pass stand out there).
        const int level = todo.back().level;
        const bool isStep = level > 0;
        todo.pop_back();
        const int startFwd = isStep ? usual : StartDepth(raw, a, b, +1, limit, usual, sorted);
        const int startBack = isStep ? usual : StartDepth(raw, b - 1, a - 1, -1, limit, usual, sorted);
        FollowEdge(raw, a, b, +1, startFwd, variance, depth, contentFwd, edgeFwd);
        FollowEdge(raw, b - 1, a - 1, -1, startBack, variance, back, contentBack, edgeBack);
        for (int k = a; k < b;) {
            const std::size_t s = static_cast<std::size_t>(k);
            if (!(contentFwd[s] || contentBack[s])) {
                depth[s] = raw[s];
                for (const int followed : {edgeFwd[s], edgeBack[s]})
                    if (depth[s] < followed - variance)
                        depth[s] = BehindNotch(lines, k, depth[s], followed, variance, limit, noise);
                ++k;
                continue;
            }
            // Lines that stand out of the edge followed by either pass: they
            // are content where both passes say so, unless together they
            // are a step of the band, as long along the edge for their height
            // above the band as a piece must be and not reaching the limit;
            // a step is followed on its own. Each pass may catch up with a
            // step on its own somewhere along it, so the stretch is taken
            // over the lines either pass stands out from.
            const int c0 = k;
            int base = 0;
            for (; k < b && (contentFwd[static_cast<std::size_t>(k)] || contentBack[static_cast<std::size_t>(k)]); ++k)
                base = std::max(base, std::min(edgeFwd[static_cast<std::size_t>(k)], edgeBack[static_cast<std::size_t>(k)]));
            const int height = UsualDepth(raw, c0, k, sorted);
            const bool step = level < kBorderMaxStepLevels && height < limit &&
                              static_cast<int64_t>(k - c0) >= static_cast<int64_t>(kBorderMinAspect) * (height - base);
            if (step) {
                todo.push_back({c0, k, level + 1});
                continue;
            }
            for (int c = c0; c < k; ++c) {
                const std::size_t t = static_cast<std::size_t>(c);
                if (contentFwd[t] && contentBack[t]) {
                    depth[t] = std::min(depth[t], back[t]);
                    continue;
                }
                depth[t] = raw[t];
                for (const int followed : {edgeFwd[t], edgeBack[t]})
                    if (depth[t] < followed - variance)
                        depth[t] = BehindNotch(lines, c, depth[t], followed, variance, limit, noise);
            }
        }
    }
    return depth;
}

// The bands of every chosen edge. Each edge is first judged on the page as
// it came in. Near a corner the band of the edge across lies over the lines
// of an edge, so they read deeper than its band (to the limit, where the
// band across is solid) and are taken for content; those lines are then
// read again passing over the bands first found across them, and the edge
// judged again. `reach` gets each line's reach as first read (what
// JoinToBands starts from). Stops early when the ticker says so.
Bands JudgeBands(const BitView &page, const BorderRemoveParams &params, WorkTicker &ticker, Bands &reach) {
    const unsigned edges[] = {kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom};
    const int variance = VarianceOf(params);
    Bands first;
    std::vector<int> raw[4];
    int done = 0;
    for (int e = 0; e < 4; ++e) {
        if (!(params.edges & edges[e])) continue;
        const EdgeLines lines{page, edges[e]};
        const int limit = ReachOf(lines, params);
        const int64_t n = lines.Count();
        ticker.Stage(done * kProgressPerEdge, (done + 1) * kProgressPerEdge,
                     n * (std::max(limit, 0) + params.whiteNoiseLength + 1 + kUnitsPerJudgedLine));
        if (limit < 1) {
            first.Of(edges[e]).assign(static_cast<std::size_t>(lines.Count()), 0);
        } else {
            raw[e] = RawDepths(lines, limit, params.whiteNoiseLength, ticker);
            reach.Of(edges[e]) = raw[e];
            first.Of(edges[e]) = JudgeEdge(lines, raw[e], limit, variance, params.whiteNoiseLength, ticker);
        }
        ++done;
        ticker.Stage(done * kProgressPerEdge, done * kProgressPerEdge, 0);
        if (!ticker.Report()) return first;
    }
    Bands bands = first;
    ticker.Stage(kCornersPercent, kJoinPercent, 0);
    for (int e = 0; e < 4; ++e) {
        if (raw[e].empty()) continue;
        const EdgeLines lines{page, edges[e]};
        const bool rows = lines.Rows();
        auto deepest = [&](unsigned edge) {
            const std::vector<int> &d = first.Of(edge);
            return d.empty() ? 0 : *std::max_element(d.begin(), d.end());
        };
        const int nearStart = deepest(rows ? kEdgeTop : kEdgeLeft);
        const int nearEnd = deepest(rows ? kEdgeBottom : kEdgeRight);
        if (nearStart == 0 && nearEnd == 0) continue;
        const int n = lines.Count(), limit = ReachOf(lines, params);
        for (int i = 0; i < n; ++i)
            if (i < nearStart || i >= n - nearEnd) {
                raw[e][static_cast<std::size_t>(i)] = RawDepthBeside(lines, i, limit, params.whiteNoiseLength, first);
                if (!ticker.Add(limit)) return bands;
            }
        // The band across was passed over, so the lines read again see less
        // of it than they hold: the band of such a line is the deeper of its
        // two readings (where the band across stands, either edge takes it).
        // Every other line was read the same both times, but its first
        // judgement may have followed an edge that a pass picked up at a
        // corner, far inside the page, and taken what the band touches for
        // band behind a notch: the judgement of the edge as read again,
        // whose passes start from the band's own depth, is its band.
        std::vector<int> again = JudgeEdge(lines, raw[e], limit, variance, params.whiteNoiseLength, ticker);
        if (ticker.Stopped()) return bands;
        std::vector<int> &band = bands.Of(edges[e]);
        for (int i = 0; i < n; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            const bool readAgain = i < nearStart || i >= n - nearEnd;
            band[k] = readAgain ? std::max(band[k], again[k]) : again[k];
        }
    }
    return bands;
}

// The bands that go: as judged, and joined to the edge. What it returns is
// of no use when the ticker says to stop.
Bands FindBands(const BitView &page, const BorderRemoveParams &params, WorkTicker &ticker) {
    Bands reach;
    Bands bands = JudgeBands(page, params, ticker, reach);
    ticker.Stage(kJoinPercent, kRunsPercent, 0);
    if (!ticker.Stopped()) JoinToBands(page, params.whiteNoiseLength, reach, bands, ticker);
    return bands;
}

// The band of one edge as runs to erase.
void BandRuns(int w, int h, unsigned edge, const std::vector<int> &depth, std::vector<Run> &out, WorkTicker &ticker) {
    if (edge == kEdgeLeft || edge == kEdgeRight) {
        for (int y = 0; y < h; ++y) {
            const int d = depth[static_cast<std::size_t>(y)];
            if (d <= 0) continue;
            out.push_back(edge == kEdgeLeft ? Run{y, 0, d - 1} : Run{y, w - d, w - 1});
        }
        return;
    }
    // Top and bottom: the band's columns as a skyline cut into runs along
    // the rows, each run found once (O(w + runs), not a pass over every
    // column for every row the band reaches). `open` holds the columns
    // where a rise started and its depth, rising from bottom to top; a
    // column shallower than the top ends the rows above it there.
    struct Rise {
        int x, depth;
    };
    std::vector<Rise> open;
    auto row = [&](int d) { return edge == kEdgeTop ? d : h - 1 - d; };
    for (int x = 0; x <= w; ++x) {
        const int here = x < w ? depth[static_cast<std::size_t>(x)] : 0;
        int start = x;
        while (!open.empty() && open.back().depth > here) {
            const Rise top = open.back();
            open.pop_back();
            const int lower = std::max(here, open.empty() ? 0 : open.back().depth);
            for (int d = lower; d < top.depth; ++d) out.push_back(Run{row(d), top.x, x - 1});
            if (!ticker.Add(top.depth - lower)) return;
            start = top.x;
        }
        if (here > 0 && (open.empty() || open.back().depth < here)) open.push_back({start, here});
    }
}

}  // namespace

std::vector<int> BorderDepths(const BitView &page, const BorderRemoveParams &params, unsigned edge) {
    const Progress none;  // never stops
    WorkTicker quiet(none);
    BorderRemoveParams all = params;
    all.edges |= edge;
    return FindBands(page, all, quiet).Of(edge);
}

int BorderRemove(const PageRecord &page, const BorderRemoveParams &params, const EffectContext &ctx) {
    const int check = CheckEffectInput(page, ctx);
    if (check != kDone) return check;
    if (!ValidParams(params)) return kBadParams;
    try {
        const BitView view = page.View();
        WorkTicker ticker(ctx.progress);
        const Bands bands = FindBands(view, params, ticker);
        if (ticker.Stopped()) return kStopped;
        ticker.Stage(kRunsPercent, kCommitPercent, 0);
        std::vector<Run> erase;
        for (const unsigned edge : {kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom})
            if (!bands.Of(edge).empty()) BandRuns(page.width, page.height, edge, bands.Of(edge), erase, ticker);
        if (ticker.Stopped() || !ctx.progress.Report(kCommitPercent)) return kStopped;
        return CommitErasedRuns(view, erase, ctx);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    } catch (const std::length_error &) {  // a size beyond what a vector may hold here (32-bit)
        return kOutOfMemory;
    }
}

}  // namespace ks
