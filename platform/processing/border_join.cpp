// border_join.cpp - the bands of border removal cut to what is joined to
// them (border_join.h).
//
// Each line's reach is joined by itself. Beyond it (behind a white notch,
// along a step, at a corner) a black pixel is joined only when it touches a
// joined pixel, and the band of the line ends before the first one that is
// not. So a pinhole, a step or a corner never carries the band across a
// white gap into the page: a letter near the band stays whatever the rules
// of border_remove.cpp made of the edge. Only lines whose band reaches
// beyond their reach are looked at (few: notches, steps and corners), so
// this costs little beside reading the bands.
#include "border_join.h"

#include <algorithm>

#include "border_remove.h"

namespace ks::border {
namespace {

// Work units (WorkTicker) of one pixel looked at beyond a line's reach: it
// may look at its 8 neighbours and along its row and column in four edges.
constexpr int64_t kUnitsPerJoinedPixel = 16;

// Whether black pixel (x, y) is among the pixels known to go and to be
// joined to a band: in line i of some edge, closer to that edge than
// joined[i] (everything black before joined[i] is joined).
bool JoinedAt(const BitView &page, const Bands &joined, int x, int y) {
    if (x < 0 || y < 0 || x >= page.width || y >= page.height || !page.Get(x, y)) return false;
    auto within = [](const std::vector<int> &j, int line, int d) {
        return !j.empty() && d < j[static_cast<std::size_t>(line)];
    };
    return within(joined.left, y, x) || within(joined.right, y, page.width - 1 - x) || within(joined.top, x, y) ||
           within(joined.bottom, x, page.height - 1 - y);
}

// Whether black pixel (x, y) touches a joined pixel: an 8-neighbour, or
// one along its row or column with at most `noise` pixels between them.
bool TouchesJoined(const BitView &page, const Bands &joined, int x, int y, int noise) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && JoinedAt(page, joined, x + dx, y + dy)) return true;
    for (int k = 2; k <= noise + 1; ++k)
        if (JoinedAt(page, joined, x - k, y) || JoinedAt(page, joined, x + k, y) ||
            JoinedAt(page, joined, x, y - k) || JoinedAt(page, joined, x, y + k))
            return true;
    return false;
}

}  // namespace

// Sweeps go along the pending lines both ways by turns until nothing
// changes, at most kBorderJoinSweeps times; what is not joined by then
// stays.
void JoinToBands(const BitView &page, int noise, const Bands &reach, Bands &bands, WorkTicker &ticker) {
    const unsigned edges[] = {kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom};
    Bands joined = bands;
    // The lines whose band reaches beyond their reach, by edge, in order.
    struct Pending {
        unsigned edge;
        int line;
    };
    std::vector<Pending> pending;
    for (const unsigned edge : edges) {
        std::vector<int> &j = joined.Of(edge);
        const std::vector<int> &r = reach.Of(edge);
        for (std::size_t i = 0; i < j.size(); ++i) {
            j[i] = std::min(j[i], r.empty() ? 0 : r[i]);
            if (j[i] < bands.Of(edge)[i]) pending.push_back({edge, static_cast<int>(i)});
        }
    }
    for (int sweep = 0; !pending.empty() && sweep < kBorderJoinSweeps; ++sweep) {
        bool grew = false;
        const std::size_t n = pending.size();
        for (std::size_t step = 0; step < n; ++step) {
            const Pending &p = pending[sweep % 2 == 0 ? step : n - 1 - step];
            const EdgeLines lines{page, p.edge};
            const std::size_t k = static_cast<std::size_t>(p.line);
            int &j = joined.Of(p.edge)[k];
            const int end = bands.Of(p.edge)[k];
            int d = j;
            // The last black pixel before d is joined; one within the noise
            // of it joins the next along the line.
            int lastJoined = -noise - 2;
            for (int b = d - 1; b >= 0 && b >= d - noise - 1; --b)
                if (lines.Black(p.line, b)) {
                    lastJoined = b;
                    break;
                }
            if (!ticker.Add(static_cast<int64_t>(end - d) * kUnitsPerJoinedPixel)) return;
            for (; d < end; ++d) {
                if (!lines.Black(p.line, d)) continue;
                if (d - lastJoined > noise + 1 &&
                    !TouchesJoined(page, joined, lines.X(p.line, d), lines.Y(p.line, d), noise))
                    break;
                lastJoined = d;
            }
            if (d > j) {
                j = d;
                grew = true;
            }
        }
        if (!grew) break;
        // Lines joined to their band's end are done.
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [&](const Pending &p) {
                                         const std::size_t k = static_cast<std::size_t>(p.line);
                                         return joined.Of(p.edge)[k] >= bands.Of(p.edge)[k];
                                     }),
                      pending.end());
    }
    bands = joined;
}

}  // namespace ks::border
