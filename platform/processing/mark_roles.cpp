// mark_roles.cpp - the role tests, cheapest first: letter, field, row of
// dots, then the roles within the text lines near the mark.
#include "mark_roles.h"

#include <algorithm>
#include <cstdlib>

#include "work_ticker.h"

namespace ks {
namespace {

constexpr int kFieldAlike = 8;          // alike neighbours that make a field
constexpr int kFieldQueryLimit = 32;
constexpr int kRowMarks = 3;            // marks that make a row of dots
constexpr int kRowSteps = 4;            // neighbours followed each way
constexpr int kNearQueryLimit = 64;     // glyphs looked at around a mark
constexpr int kMaxLinesTried = 4;
constexpr uint32_t kNone = UINT32_MAX;
constexpr int kNoLetter = 1 << 20;  // the gap to a letter that is not there: far, and safe to compute with
constexpr std::size_t kMinLearnSamples = 5;
constexpr std::size_t kMaxLearnSamples = 4096;  // enough for a median; bounds the cost
constexpr std::size_t kProgressEvery = 1u << 16;  // candidates between progress calls
constexpr int kCrowdCell = 16;                 // px
constexpr int kCrowd = 24;                     // candidates in a cell and its neighbours
constexpr int kItalicSlant = 4;  // rows per column an italic stem leans, at most
constexpr int kNearerBy = 3;  // px a period after a word is nearer it than what follows
// The farthest a letter part may lie from its letter, whatever the stroke:
// bounds the rows read around each mark (half the stroke of 2/3-inch
// type at 600 dpi is about 20 px).
constexpr int kLetterPartReachMost = 32;
constexpr int kLetterPartReachXHeights = 10;  // a break is at most a tenth of the x-height wide

bool DotShaped(const Component &m) {
    const int w = m.Width(), h = m.Height();
    return std::abs(w - h) <= std::max(1, std::max(w, h) / 3);
}

// How far a letter part may lie from a letter of `line`.
int LetterPartReachOf(const TextLine &line) {
    return std::min(kLetterPartReachMost,
                    std::max(1, std::min((line.stroke + 1) / 2, line.xHeight / kLetterPartReachXHeights)));
}

// Shares of the x-height, rounded to the nearest (a 5-px dot of an 18-px
// x-height is 28 %, and 28 % of it is 5 px again).
int PerCent(int v, int x) { return (200 * v + x) / (2 * x); }
int OfPerCent(int percent, int x) { return (percent * x + 50) / 100; }

// Twice the centre, to stay in whole numbers.
int Cx2(const Component &b) { return b.left + b.right; }
int Cy2(const Component &b) { return b.top + b.bottom; }

}  // namespace

const char *MarkRoleName(MarkRole role) {
    switch (role) {
    case MarkRole::kSpeck: return "speck";
    case MarkRole::kLetter: return "letter";
    case MarkRole::kLetterPart: return "letter part";
    case MarkRole::kDotOfLetter: return "dot of i or j";
    case MarkRole::kAccent: return "accent";
    case MarkRole::kBaseline: return "period or comma";
    case MarkRole::kColon: return "colon";
    case MarkRole::kMiddleDot: return "middle dot";
    case MarkRole::kQuote: return "quote";
    case MarkRole::kHyphen: return "hyphen";
    case MarkRole::kRowOfDots: return "row of dots";
    case MarkRole::kField: return "field";
    }
    return "?";
}

bool MarkRoles::MayTeach(const Component &m) { return DotShaped(m); }

int MarkRoles::CrowdCellPixels() { return kCrowdCell; }
int MarkRoles::CrowdCount() { return kCrowd; }
int MarkRoles::CrowdColumns(int width) { return (width + kCrowdCell - 1) / kCrowdCell; }
std::size_t MarkRoles::CrowdCellOf(const Component &m, int columns) {
    return static_cast<std::size_t>((m.top + m.bottom) / 2 / kCrowdCell) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>((m.left + m.right) / 2 / kCrowdCell);
}

bool MarkRoles::Build(const BitView &page, const std::vector<Component> &components,
                      const std::vector<uint32_t> &candidates, const TextLines &text, const Progress &progress,
                      int percent, const std::vector<uint8_t> *unlisted) {
    page_ = page;
    components_ = &components;
    text_ = &text;
    const int xh = text.PageXHeight();
    // Candidates per cell of kCrowdCell px, summed over each cell and its
    // eight neighbours: a crowd is a field (halftone, stipple, noise) at once,
    // and the grid queries of the other roles never meet one.
    crowdCols_ = (page.width + kCrowdCell - 1) / kCrowdCell;
    crowdRows_ = (page.height + kCrowdCell - 1) / kCrowdCell;
    // Counts saturate at kCrowd: a cell alone that holds a crowd makes its
    // neighbourhood one whatever it holds beyond.
    const std::size_t cells = static_cast<std::size_t>(crowdCols_) * static_cast<std::size_t>(crowdRows_);
    std::vector<uint8_t> perCell =
        unlisted != nullptr && unlisted->size() == cells ? *unlisted : std::vector<uint8_t>(cells, 0);
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (!ReportEvery(k, progress, percent)) return false;
        uint8_t &n = perCell[CrowdCellOf(components[candidates[k]], crowdCols_)];
        if (n < kCrowd) ++n;
    }
    // The sums over 3 x 3 cells, as sums over three cells of a row (kept
    // for three rows at a time) added up over three rows.
    crowded_.assign(perCell.size(), 0);
    const std::size_t cols = static_cast<std::size_t>(crowdCols_);
    std::vector<uint8_t> across(3 * cols, 0);  // row r's sums in slot r % 3; counts saturate, so 3 x kCrowd fits
    auto sumAcross = [&](int r) {
        uint8_t *out = across.data() + static_cast<std::size_t>(r % 3) * cols;
        const uint8_t *in = perCell.data() + static_cast<std::size_t>(r) * cols;
        for (std::size_t c = 0; c < cols; ++c)
            out[c] = static_cast<uint8_t>(in[c] + (c > 0 ? in[c - 1] : 0) + (c + 1 < cols ? in[c + 1] : 0));
    };
    if (crowdRows_ > 0) sumAcross(0);
    const int rowsPerReport = std::max<int>(1, static_cast<int>(kItemsPerReport / std::max<std::size_t>(cols, 1)));
    for (int r = 0; r < crowdRows_; ++r) {
        if (r % rowsPerReport == rowsPerReport - 1 && !progress.Report(percent)) return false;
        if (r + 1 < crowdRows_) sumAcross(r + 1);
        const uint8_t *above = r > 0 ? across.data() + static_cast<std::size_t>((r - 1) % 3) * cols : nullptr;
        const uint8_t *here = across.data() + static_cast<std::size_t>(r % 3) * cols;
        const uint8_t *below = r + 1 < crowdRows_ ? across.data() + static_cast<std::size_t>((r + 1) % 3) * cols : nullptr;
        uint8_t *out = crowded_.data() + static_cast<std::size_t>(r) * cols;
        for (std::size_t c = 0; c < cols; ++c) {
            const int sum = here[c] + (above ? above[c] : 0) + (below ? below[c] : 0);
            out[c] = sum >= kCrowd;
        }
    }
    // The grid of the other roles holds the marks outside crowds only.
    std::vector<uint32_t> sparse;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (!ReportEvery(k, progress, percent)) return false;
        if (!Crowded(components[candidates[k]])) sparse.push_back(candidates[k]);
    }
    if (!progress.Report(percent)) return false;
    marks_.Build(page.width, page.height, std::max(8, xh > 0 ? xh : 16), components, sparse);
    if (!progress.Report(percent)) return false;
    learnt_ = PageMarks{};
    letterPartReach_ = 0;
    for (int id = 0; id < text.LineCount(); ++id) letterPartReach_ = std::max(letterPartReach_, LetterPartReachOf(text.Line(id)));
    if (!progress.Report(percent)) return false;
    if (!text.HasText()) return true;
    // What the page's own dots of i and j and its periods look like, as
    // shares of their line's x-height: medians over the dot-shaped marks
    // above a stem and on the baseline after a letter. Specks are few
    // beside them and do not move a median. All the page's small marks
    // teach, not only the candidates: a range of 1 to 5 px would show the
    // roles only the smaller dots, and the specks among them.
    std::vector<int> dotGap, dotSize, periodGap, periodSize;
    std::vector<uint32_t> near;
    int lines[kMaxLinesTried];
    for (uint32_t c = 0; c < components.size(); ++c) {
        if (c % kProgressEvery == kProgressEvery - 1 && !progress.Report(percent)) return false;
        const Component &m = components[c];
        if (2 * std::max(m.Width(), m.Height()) > xh + 2 || text.LineOf(c) != TextLines::kNoLine || !MayTeach(m) ||
            Crowded(m))
            continue;
        if (dotGap.size() >= kMaxLearnSamples && periodGap.size() >= kMaxLearnSamples) break;
        const int lineCount = NearLines(m, near, lines);
        for (int k = 0; k < lineCount; ++k) {
            const TextLine &line = text.Line(lines[k]);
            const int x = std::max(1, line.xHeight), b = text.BaselineNear(lines[k], (m.left + m.right) / 2);
            const int size = std::max(m.Width(), m.Height());
            int gap = 0;
            // A dot is at least two thirds of a stroke thick, as a period
            // is: the specks of a pixel or two that land over stems (on a
            // title page of few i's they outnumber the dots) teach none.
            const bool dotThick = 3 * std::min(m.Width(), m.Height()) >= 2 * line.stroke;
            if (dotThick && StemUnder(m, lines[k], x, line.stroke, b - x, gap)) {
                dotGap.push_back(PerCent(gap, x));
                dotSize.push_back(PerCent(size, x));
                break;
            }
            int gapLeft, gapRight;
            GapsToLetters(m, lines[k], b, x, near, gapLeft, gapRight);
            // Only marks a period could be (two thirds of a stroke or more,
            // as the role asks): the dirt of a photographed page sits on
            // its baselines too, and would teach a period of a pixel.
            if (std::abs(m.bottom - b) <= x / 8 + 1 && gapLeft >= 0 && 5 * gapLeft <= 2 * x && 3 * size >= 2 * line.stroke) {
                periodGap.push_back(PerCent(gapLeft, x));
                periodSize.push_back(PerCent(size, x));
                break;
            }
        }
    }
    auto percentile = [](std::vector<int> &v, int p) {
        const std::size_t k = (v.size() - 1) * static_cast<std::size_t>(p) / 100;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
        return v[k];
    };
    if (dotGap.size() >= kMinLearnSamples) {
        learnt_.dotGap = percentile(dotGap, 50);
        learnt_.dotSize = percentile(dotSize, 50);
    }
    if (periodGap.size() >= kMinLearnSamples) {
        learnt_.periodGap = percentile(periodGap, 90);
        learnt_.periodSize = percentile(periodSize, 50);
    }
    return true;
}

int MarkRoles::NearLines(const Component &m, std::vector<uint32_t> &near, int *lines) const {
    const int reach = 2 * text_->PageXHeight() + 2;
    near.clear();
    int lineCount = 0;
    text_->Glyphs().Query(m.left - reach, m.top - reach, m.right + reach, m.bottom + reach, kNearQueryLimit,
                          [&](uint32_t g) {
                              const int line = text_->LineOf(g);
                              if (line == TextLines::kNoLine) return true;
                              near.push_back(g);
                              if (lineCount < kMaxLinesTried &&
                                  std::find(lines, lines + lineCount, line) == lines + lineCount)
                                  lines[lineCount++] = line;
                              return true;
                          });
    return lineCount;
}

void MarkRoles::GapsToLetters(const Component &box, int lineId, int b, int x, const std::vector<uint32_t> &near,
                              int &left, int &right) const {
    left = right = kNoLetter;
    for (uint32_t gl : near) {
        if (text_->LineOf(gl) != lineId) continue;
        const Component &l = text_->Box(gl);
        if (l.bottom < b - x / 2 || l.top > b + x / 2) continue;  // another row, or a raised mark (quote)
        if (Cx2(l) < Cx2(box) && l.right < box.right) left = std::min(left, box.left - l.right - 1);
        if (Cx2(l) > Cx2(box) && l.left > box.left) right = std::min(right, l.left - box.right - 1);
    }
}

bool MarkRoles::RunNear(int y, int c, int reach, int most, int &l, int &r) const {
    int at = -1;
    for (int d = 0; d <= reach && at < 0; ++d) {
        if (c + d >= 0 && c + d < page_.width && page_.Get(c + d, y)) at = c + d;
        else if (d > 0 && c - d >= 0 && c - d < page_.width && page_.Get(c - d, y)) at = c - d;
    }
    if (at < 0) return false;
    l = r = at;
    while (l > 0 && at - l <= most && page_.Get(l - 1, y)) --l;
    while (r + 1 < page_.width && r - at <= most && page_.Get(r + 1, y)) ++r;
    return true;
}

uint32_t MarkRoles::NearestLeft(const Component &box, int lineId, int b, int x, const std::vector<uint32_t> &near) const {
    // As GapsToLetters finds the nearest glyph of the line to the left.
    int best = kNoLetter;
    uint32_t found = kNone;
    for (uint32_t gl : near) {
        if (text_->LineOf(gl) != lineId) continue;
        const Component &l = text_->Box(gl);
        if (l.bottom < b - x / 2 || l.top > b + x / 2 || !(Cx2(l) < Cx2(box) && l.right < box.right)) continue;
        const int gap = box.left - l.right - 1;
        if (gap < best) {
            best = gap;
            found = gl;
        }
    }
    return found;
}

bool MarkRoles::StemUnder(const Component &m, int lineId, int x, int s, int t, int &gap) const {
    // The first ink below the mark's middle columns must be the top of a
    // stroke at the x-line.
    const int cx = (m.left + m.right) / 2;
    const int c0 = std::max(0, cx - 1), c1 = std::min(page_.width - 1, cx + 1);
    const int yLimit = std::min(page_.height - 1, m.bottom + 1 + x * 3 / 5);
    int top = -1, stemX = cx;
    for (int y = m.bottom + 1; y <= yLimit && top < 0; ++y)
        for (int c = c1; c >= c0; --c)
            if (page_.Get(c, y)) {
                top = y;
                stemX = c;
                break;
            }
    if (top < 0 || !AtXLine(top, stemX, lineId, x, t)) return false;
    gap = top - m.bottom - 1;
    // The stroke runs straight down into the x-height, about a stroke wide
    // (an italic stem leans by at most a column every kItalicSlant rows):
    // the stroke of an i or a j, not the arc of an a, c, e, o or s, whose
    // middle is white or a bar. Its runs are read a stroke below its top
    // and half the x-height below it.
    const int most = 2 * s + 2, stemMost = s + s / 2 + 2;
    // A stroke below its top. Where that row also crosses a neighbour the
    // letter touches, one of the next rows (within half a stroke) shows
    // the stem alone.
    int centre2[2] = {0, 0}, rowOf[2] = {-1, -1};  // centres doubled, like Cx2
    for (int y = top + s; y <= top + s + s / 2 && y < page_.height; ++y) {
        int l = 0, r = 0;
        if (!RunNear(y, stemX, s + s / 2 + 1, most, l, r) || r - l + 1 > most) continue;
        if (rowOf[0] < 0 || r - l + 1 <= stemMost) {
            centre2[0] = l + r;
            rowOf[0] = y;
        }
        if (r - l + 1 <= stemMost) break;
    }
    if (rowOf[0] < 0) return false;
    // Half the x-height below the top, the stem is still there, leaning
    // no more than an italic does.
    const int y1 = top + x / 2;
    if (y1 <= rowOf[0] || y1 >= page_.height) return false;
    const int drift = 1 + s / 4 + (y1 - rowOf[0]) / kItalicSlant;
    int l1 = 0, r1 = 0;
    if (!RunNear(y1, centre2[0] / 2, drift, most, l1, r1) || r1 - l1 + 1 > most) return false;
    if (std::abs(l1 + r1 - centre2[0]) > 2 * drift) return false;
    // Two thirds down it does not lean back (its foot to the right): the
    // left arm of a roman v or w does, from below its serif, where an
    // upper half shows nothing. An italic leans the other way, and its
    // hook into the next letter comes lower. The stroke is followed down
    // from half the x-height, row by row through runs that overlap: where
    // it breaks off (a broken stem) or runs into a neighbour it touches,
    // nothing is told.
    if (LeansBack(y1, l1, r1, top + 2 * x / 3, centre2[0], 2 * (1 + s / 4), stemMost)) return false;
    centre2[1] = l1 + r1;
    rowOf[1] = y1;
    // And it stays that narrow on every row between: the bar of a t or an
    // f, whose top stands above the x-line like an i's where the line's
    // estimate is off, crosses there.
    for (int y = rowOf[0] + 1; y < y1; ++y) {
        const int along = (centre2[0] + (centre2[1] - centre2[0]) * (y - rowOf[0]) / (y1 - rowOf[0])) / 2;
        int l = 0, r = 0;
        if (RunNear(y, along, drift, most, l, r) && r - l + 1 > most) return false;
    }
    // The dot stands centred on the stem, carried up along its slant.
    const int dotRow = (m.top + m.bottom) / 2;
    const int predicted2 =
        centre2[0] + (centre2[1] - centre2[0]) * (dotRow - rowOf[0]) / std::max(1, rowOf[1] - rowOf[0]);
    // The farther it is carried, the less sure the slant: half the shift
    // is allowed on top.
    const int centring2 = 2 * std::max(1, (s + 1) / 2) + 1 + std::abs(predicted2 - centre2[0]) / 2;
    if (std::abs(Cx2(m) - predicted2) > centring2) return false;
    return true;
}

bool MarkRoles::LeansBack(int y, int l, int r, int yBack, int top2, int straight2, int widest) const {
    for (++y; y <= yBack && y < page_.height; ++y) {
        int nl = 0, nr = 0;
        if (!RunNear(y, (l + r) / 2, (r - l) / 2 + 1, widest, nl, nr) || nl > r + 1 || nr < l - 1 ||
            nr - nl + 1 > widest)
            return false;
        l = nl;
        r = nr;
    }
    return y > yBack && l + r - top2 > straight2;
}

bool MarkRoles::PenStroke(const Component &m, int x, int s) const {
    // A slanted or bent stroke (acute, grave, circumflex, breve, tilde,
    // ring) leaves a quarter of its box white or more; a full box is a bar
    // (a macron: as thick as a stroke, a third of the x-height long or
    // more) or a blot.
    const int64_t box = static_cast<int64_t>(m.Width()) * m.Height();
    if (4 * m.pixels <= 3 * box) return true;
    return m.Height() <= s + 1 && 3 * m.Width() >= x;
}

bool MarkRoles::InkBelow(const Component &m, int t, int b) const {
    // Ink in the x-height under the middle half of the mark's columns: the
    // mark hovers over a letter, as a quote or an apostrophe, set beside
    // its letters, never does.
    const int x0 = std::max(0, m.left + m.Width() / 4), x1 = std::min(page_.width - 1, m.right - m.Width() / 4);
    for (int y = std::max({0, t, m.bottom + 1}); y <= std::min(page_.height - 1, b - 1); ++y)
        for (int c = x0; c <= x1; ++c)
            if (page_.Get(c, y)) return true;
    return false;
}

bool MarkRoles::MarkOnBaselineBelow(const Component &m, int b, int x) const {
    // The first ink straight under the mark's middle is the top of a mark
    // on the baseline about as wide as m (the dot or the comma of a colon
    // or semicolon, which may be larger than any candidate): no letter
    // stands between them.
    const int cx = (m.left + m.right) / 2, size = std::max(m.Width(), m.Height());
    if (cx < 0 || cx >= page_.width) return false;
    const int yLimit = std::min(page_.height - 1, b + 1);
    int top = -1;
    for (int y = m.bottom + 1; y <= yLimit && top < 0; ++y)
        if (page_.Get(cx, y)) top = y;
    if (top < 0 || top < b - size - size / 2 - x / 8 - 1) return false;
    int l = 0, r = 0;
    const int most = m.Width() + std::max(1, m.Width() / 2);
    return RunNear(std::min(page_.height - 1, top + 1), cx, 0, most, l, r) && r - l + 1 <= most;
}

bool MarkRoles::AtXLine(int top, int stemX, int lineId, int x, int t) const {
    if (std::abs(top - t) <= x / 8 + 1) return true;
    // The line's x-line is an estimate from its neighbours' bottoms, which
    // a curved or skewed line (a photographed page) puts a few pixels off:
    // the top of a letter of the line that is at least three quarters of
    // the x-height tall is the x-line where that letter stands, when the
    // letter is an i (no taller than an x-height, plus an eighth and a
    // pixel) or a j (taller only below: it reaches a quarter of the
    // x-height under the baseline near it). The top of a t, a D or an h,
    // as tall, stands above the x-line. The x-height an i may have is the
    // larger of the line's and the page's: a line whose letters a
    // threshold broke has an x-height (of its glyphs, many of them
    // pieces) below its letters'.
    const int iHeight = std::max(x, text_->PageXHeight());
    bool found = false;
    text_->Glyphs().Query(stemX, top, stemX, top, kNearQueryLimit, [&](uint32_t g) {
        const Component &l = text_->Box(g);
        if (text_->LineOf(g) != lineId || std::abs(l.top - top) > 1 || 4 * l.Height() < 3 * x) return true;
        const bool iTall = l.Height() <= iHeight + iHeight / 8 + 1;
        const bool descends = l.bottom >= text_->BaselineNear(lineId, stemX) + x / 4;
        found = iTall || descends;
        return !found;
    });
    return found;
}

bool MarkRoles::Crowded(const Component &m) const { return crowded_[CrowdCellOf(m, crowdCols_)] != 0; }

bool MarkRoles::Alike(const Component &a, const Component &b) const {
    const int w = std::max(a.Width(), b.Width()), h = std::max(a.Height(), b.Height());
    return std::abs(a.Width() - b.Width()) <= 1 + w / 3 && std::abs(a.Height() - b.Height()) <= 1 + h / 3;
}

uint32_t MarkRoles::AlikeIn(uint32_t c, int x0, int y0, int x1, int y1) const {
    const Component &m = (*components_)[c];
    uint32_t found = kNone;
    marks_.Query(x0, y0, x1, y1, kFieldQueryLimit, [&](uint32_t n) {
        if (n == c || !Alike(m, (*components_)[n])) return true;
        found = n;
        return false;
    });
    return found;
}

bool MarkRoles::InField(const Component &m) const {
    const int reach = 3 * std::max(m.Width(), m.Height()) + 2;
    int alike = 0;
    marks_.Query(m.left - reach, m.top - reach, m.right + reach, m.bottom + reach, kFieldQueryLimit, [&](uint32_t n) {
        const Component &o = (*components_)[n];
        if (&o != &m && Alike(m, o)) ++alike;
        return alike < kFieldAlike;
    });
    return alike >= kFieldAlike;
}

bool MarkRoles::InRowOfDots(uint32_t c) const {
    // Follow the nearest alike mark with the same bottom to each side; the
    // gaps along the row must agree.
    const Component &m = (*components_)[c];
    const int size = std::max(m.Width(), m.Height());
    const int reach = 6 * size + 2, tol = 1 + m.Height() / 4;
    int gaps[2 * kRowSteps];
    int gapCount = 0;
    for (int dir : {-1, 1}) {
        uint32_t at = c;
        for (int step = 0; step < kRowSteps; ++step) {
            const Component &a = (*components_)[at];
            const int x0 = dir < 0 ? a.left - reach : a.right + 1, x1 = dir < 0 ? a.left - 1 : a.right + reach;
            uint32_t best = kNone;
            int bestGap = 0;
            marks_.Query(x0, a.bottom - tol - size, x1, a.bottom + tol, kFieldQueryLimit, [&](uint32_t n) {
                const Component &o = (*components_)[n];
                if (n == at || !Alike(m, o) || std::abs(o.bottom - m.bottom) > tol) return true;
                const int gap = dir < 0 ? a.left - o.right - 1 : o.left - a.right - 1;
                if (gap < 0) return true;
                if (best == kNone || gap < bestGap) {
                    best = n;
                    bestGap = gap;
                }
                return true;
            });
            if (best == kNone) break;
            gaps[gapCount++] = bestGap;
            at = best;
        }
    }
    if (gapCount + 1 < kRowMarks) return false;
    const int lo = *std::min_element(gaps, gaps + gapCount), hi = *std::max_element(gaps, gaps + gapCount);
    return hi - lo <= std::max(2, lo / 2);
}


bool MarkRoles::LetterPart(uint32_t c, const RowWindow &rows) const {
    // Read the runs of the rows around the mark: the first run of a letter
    // of a line close enough, at its own line's stroke, decides.
    if (!text_->HasText()) return false;
    const Component &m = (*components_)[c];
    const int size = std::max(m.Width(), m.Height()), thickness = std::min(m.Width(), m.Height());
    const int most = letterPartReach_;
    const int y0 = std::max(0, m.top - most), y1 = std::min(page_.height - 1, m.bottom + most);
    for (int y = y0; y <= y1; ++y) {
        if (!rows.Holds(y)) continue;
        const int dy = std::max({0, m.top - y, y - m.bottom});
        const RowRun *runs = rows.Runs(y);
        const uint32_t *owners = rows.Components(y);
        for (uint32_t r = rows.FirstReaching(y, m.left - most), e = rows.Count(y); r < e && runs[r].x0 <= m.right + most;
             ++r) {
            const uint32_t owner = owners[r];
            if (owner == c) continue;
            const int lineId = text_->LineOf(owner);
            if (lineId == TextLines::kNoLine) continue;
            const TextLine &line = text_->Line(lineId);
            const int s = line.stroke, x = line.xHeight;
            // Distance between pixels (Chebyshev); 1 means touching at a
            // side or a corner. A break is at most half a stroke wide, and
            // never more than a tenth of the x-height.
            const int dx = std::max({0, m.left - runs[r].x1, runs[r].x0 - m.right});
            if (std::max(dx, dy) > LetterPartReachOf(line)) continue;
            if (thickness > 2 * s || size > x / 2 + 1) continue;
            const Component &letter = text_->Box(owner);
            const int base = text_->BaselineNear(lineId, (m.left + m.right) / 2);
            if (m.top < letter.top - s || m.bottom > letter.bottom + s) continue;
            if (m.top < base - 2 * x || m.bottom > base + x) continue;
            return true;
        }
    }
    return false;
}

MarkRole MarkRoles::RoleOf(uint32_t c) const {
    if (text_->LineOf(c) != TextLines::kNoLine) return MarkRole::kLetter;
    const Component &m = (*components_)[c];
    if (Crowded(m) || InField(m)) return MarkRole::kField;
    if (InRowOfDots(c)) return MarkRole::kRowOfDots;
    return text_->HasText() ? TextRole(c) : MarkRole::kSpeck;
}

MarkRole MarkRoles::TextRole(uint32_t c) const {
    const Component &m = (*components_)[c];
    std::vector<uint32_t> near;
    near.reserve(kNearQueryLimit);
    int lines[kMaxLinesTried];
    const int lineCount = NearLines(m, near, lines);
    for (int k = 0; k < lineCount; ++k) {
        const MarkRole role = RoleInLine(c, lines[k], near);
        if (role != MarkRole::kSpeck) return role;
    }
    return MarkRole::kSpeck;
}

MarkRole MarkRoles::RoleInLine(uint32_t c, int lineId, const std::vector<uint32_t> &near) const {
    const Component &m = (*components_)[c];
    const TextLine &line = text_->Line(lineId);
    const int x = line.xHeight, s = line.stroke, g = line.letterGap;
    const int b = text_->BaselineNear(lineId, (m.left + m.right) / 2), t = b - x;
    const int w = m.Width(), h = m.Height(), size = std::max(w, h);
    const int closeGap = g + std::max(1, g / 2);
    if (2 * size > 3 * x) return MarkRole::kSpeck;  // larger than any mark of this line

    int gapLeft, gapRight;
    GapsToLetters(m, lineId, b, x, near, gapLeft, gapRight);
    auto close = [&](int gap) { return gap >= -s && gap <= closeGap; };

    // Dot of an i or j: dot-shaped, over a stem, at the page's own distance
    // above it and of the page's own size. Accents: not dot-shaped, above
    // an x-height letter, centred over it, no higher than a dot; a
    // diaeresis is two alike marks placed evenly about the letter's centre.
    const int dotGap = OfPerCent(learnt_.dotGap, x), dotSize = OfPerCent(learnt_.dotSize, x);
    const int gapTolerance = 1 + x / 8;
    int stemGap = 0;
    if (DotShaped(m) && std::abs(size - dotSize) <= 1 + dotSize / 4 && std::abs(std::min(w, h) - dotSize) <= 1 + dotSize / 3 &&
        StemUnder(m, lineId, x, s, t, stemGap) &&
        std::abs(stemGap - dotGap) <= gapTolerance)
        return MarkRole::kDotOfLetter;
    for (uint32_t gl : near) {
        if (text_->LineOf(gl) != lineId) continue;
        const Component &l = text_->Box(gl);
        if (std::abs(l.top - t) > x / 8 + 1 || l.bottom < b - x / 8 - 1 || m.bottom >= l.top) continue;
        const int gap = l.top - m.bottom - 1;
        if (gap > dotGap + gapTolerance || 2 * size > x + 2) continue;
        const int centring = 2 * std::max(s / 2, l.Width() / 6) + 2;  // doubled, like Cx2
        const bool strokeLike = std::min(w, h) >= std::max(2, s / 2) && size >= s;  // an accent is drawn with a pen
        if (!DotShaped(m) && strokeLike && PenStroke(m, x, s) && std::abs(Cx2(m) - Cx2(l)) <= centring)
            return MarkRole::kAccent;
        // A diaeresis: two dots, each as thick as two thirds of a stroke.
        if (!DotShaped(m) || 3 * std::min(w, h) < 2 * s) continue;
        const int px2 = 2 * Cx2(l) - Cx2(m);  // twice the mirror image's centre
        const uint32_t partner = AlikeIn(c, (px2 - centring) / 2, m.top, (px2 + centring) / 2, m.bottom);
        if (partner != kNone && std::abs((*components_)[partner].bottom - m.bottom) <= 1 + s / 2 &&
            std::abs(Cx2(m) - Cx2(l)) > centring)
            return MarkRole::kAccent;
    }

    // The letter before the mark. A comma or a period large enough to be a
    // glyph (its top below the upper third of the x-height, shorter than
    // the x-height and no wider than two strokes, which a letter of a line
    // that bends down is not) is none. A letter that stands on the
    // baseline (its bottom within x/3 of it: no descender) gives the
    // baseline where the mark is, which the line's estimate from nine
    // neighbours misses where a photographed line bends.
    const uint32_t before = NearestLeft(m, lineId, b, x, near);
    const Component *left = before != kNone ? &text_->Box(before) : nullptr;
    const bool lowMarkBefore =
        left && left->top > t + x / 3 && left->Height() < x && left->Width() <= 2 * s + 2;
    const int ownBase = left && !lowMarkBefore && std::abs(left->bottom - b) <= x / 3 ? left->bottom : b;
    auto onBase = [&](int base) { return std::abs(m.bottom - base) <= x / 8 + 1 && m.top > base - x + x / 4; };
    const bool onBaseline = onBase(b) || onBase(ownBase);
    const bool commaLike = m.top <= b + 1 && m.bottom > b && m.bottom <= b + x * 3 / 5 && h >= w;
    const bool atXLine = std::abs(m.top - t) <= x / 5 + 1 && m.bottom <= t + x / 2;

    // Colon and semicolon: an alike mark straight below on the baseline, or
    // straight above at the x-line.
    if (DotShaped(m) && (atXLine || onBaseline)) {
        const int y0 = atXLine ? m.bottom + 1 : t - x / 5 - 1, y1 = atXLine ? b + x * 3 / 5 : m.top - 1;
        bool found = false;
        marks_.Query(m.left, y0, m.right, y1, kFieldQueryLimit, [&](uint32_t n) {
            const Component &o = (*components_)[n];
            if (n == c || std::abs(o.Width() - w) > std::max(1, w / 2)) return true;
            const bool other = atXLine ? (std::abs(o.bottom - b) <= x / 8 + 1 || (o.top <= b + 1 && o.bottom > b))
                                       : std::abs(o.top - t) <= x / 5 + 1;
            found = found || other;
            return !found;
        });
        if (found || (atXLine && MarkOnBaselineBelow(m, b, x))) return MarkRole::kColon;
    }

    // Period, decimal point, comma.
    const int periodSize = OfPerCent(learnt_.periodSize, x);
    const bool period = onBaseline && DotShaped(m) && 3 * std::min(w, h) >= 2 * s && std::abs(size - periodSize) <= 1 + periodSize / 4;
    const bool comma = commaLike && h > w && size >= s;
    if ((period || comma) && !lowMarkBefore) {
        // Right after a letter, spaced as the page spaces its periods; or
        // farther (after a y or an f) but still much nearer the word before
        // than anything after it. (Not after a comma or a period: nothing
        // sets two of them in a row.)
        const int afterGap = std::max(closeGap, OfPerCent(learnt_.periodGap, x) + 1);
        const bool spaceAfter = gapRight == kNoLetter || gapRight >= 2 * std::max(gapLeft, 0) + 2;
        const bool tight = gapLeft <= closeGap && gapRight <= closeGap;  // decimal point, "e.g"
        const bool afterLetter = gapLeft >= -s && gapLeft <= afterGap && (spaceAfter || tight);
        const bool endOfWord = gapLeft >= -s && 5 * gapLeft <= 2 * x &&
                               (gapRight == kNoLetter || gapRight >= std::max(gapLeft, 0) + kNearerBy);
        if (afterLetter || endOfWord) return MarkRole::kBaseline;
    }

    // Middle dot: of the page's period size, centred on the x-height's
    // middle, letters on both sides at alike gaps.
    if (DotShaped(m) && 3 * std::min(w, h) >= 2 * s && std::abs(size - periodSize) <= 1 + periodSize / 4 &&
        std::abs(Cy2(m) - (t + b)) <= x / 2 + 2 && gapLeft != kNoLetter && gapRight != kNoLetter && gapLeft >= 0 &&
        gapRight >= 0 && gapLeft <= x && gapRight <= x && std::abs(gapLeft - gapRight) <= std::max(1, (gapLeft + gapRight) / 4))
        return MarkRole::kMiddleDot;

    // Hyphens: a short bar as thick as a stroke, wider than tall, across the
    // middle of the x-height, next to a letter.
    if (w >= h + std::max(1, h / 2) && 2 * w >= 3 * s && h <= s + 1 && 2 * h >= s && std::abs(Cy2(m) - (t + b)) <= x / 2 + 1 &&
        (close(gapLeft) || close(gapRight)))
        return MarkRole::kHyphen;

    // Quotes and apostrophes: taller than wide, at the height of capitals,
    // next to a letter; the inner mark of a double quote is next to its
    // alike partner, which is next to the letter.
    const bool tall = h >= w + std::max(1, w / 3) && h > s && w >= std::max(2, s / 2);
    if (tall && m.bottom <= t + x / 8 + 1 && m.top <= t - x / 4 && m.top >= t - x - 1 && 10 * size <= 7 * x + 10 &&
        !InkBelow(m, t, b)) {
        if (close(gapLeft) || close(gapRight)) return MarkRole::kQuote;
        const uint32_t pair = AlikeIn(c, m.left - 2 * w - 1, m.top, m.right + 2 * w + 1, m.bottom);
        if (pair != kNone) {
            const Component &p = (*components_)[pair];
            Component both = m;
            both.left = std::min(m.left, p.left);
            both.right = std::max(m.right, p.right);
            int pairLeft, pairRight;
            GapsToLetters(both, lineId, b, x, near, pairLeft, pairRight);
            if (close(pairLeft) || close(pairRight)) return MarkRole::kQuote;
        }
    }
    return MarkRole::kSpeck;
}

}  // namespace ks
