// Tests of run extraction and connected components: the scalar and word
// paths agree (whole rows and parts of rows), components paint back to the
// page, labels agree with a plain flood fill in 4- and 8-connectivity by
// every entry point, reused buffers leave nothing behind, and labelling
// edge bands equals labelling the page with its middle made white.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "components.h"
#include "core_fixtures.h"
#include "erased_runs.h"
#include "labelled_rows.h"
#include "run_labels.h"
#include "runs.h"
#include "word_bits.h"

namespace ks {
namespace {

using test::RandomPage;

// Reference labelling: flood fill from each unlabelled black pixel in
// raster order, so components are numbered by their first pixel, as
// FindComponents numbers them by their first run.
std::vector<int> FloodLabels(const BitImage &img, Connectivity conn, int &count) {
    const int w = img.Width(), h = img.Height();
    // -1 stands for not labelled yet. White pixels keep it to the end, so a black pixel wrongly
    // matched to a white one shows up as a mismatch in the caller.
    std::vector<int> label(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
    std::vector<std::pair<int, int>> stack;
    count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!img.Get(x, y) || label[static_cast<std::size_t>(y * w + x)] >= 0) continue;
            // The outer loops meet a component first at its topmost row and, in that row, its
            // leftmost pixel, which is what fixes the numbering the tests compare by index.
            const int id = count++;
            // A pixel is labelled when it is pushed, not when it is popped, so it enters the stack
            // once even if several neighbours reach it.
            label[static_cast<std::size_t>(y * w + x)] = id;
            stack.push_back({x, y});
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // In 4-connectivity a step that moves on both axes is skipped, leaving the
                        // four side neighbours; in 8-connectivity only the pixel itself is.
                        if ((dx == 0 && dy == 0) || (conn == Connectivity::kFour && dx != 0 && dy != 0)) continue;
                        const int nx = px + dx, ny = py + dy;
                        // The bounds tests come before Get, so a neighbour outside the page is
                        // never read.
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !img.Get(nx, ny)) continue;
                        int &l = label[static_cast<std::size_t>(ny * w + nx)];
                        if (l < 0) {
                            l = id;
                            stack.push_back({nx, ny});
                        }
                    }
            }
        }
    return label;
}

// The scalar extraction is the reference, and the 32-bit and 64-bit word versions must append
// equal runs in equal order. Widths up to 200 cover rows shorter than one word, exact multiples of
// a word and rows with a partial last word.
TEST(Runs, WordPathsAgreeWithScalarOnAnyWidthAndAlignment) {
    // Rows of every width from 1 to 200 bits, starting at every byte offset
    // of a buffer (so word loads are unaligned and the last word partial).
    std::mt19937 rng(7);
    for (int width = 1; width <= 200; ++width)
        for (int offset = 0; offset < 8; ++offset)
            for (double density : {0.05, 0.5, 0.95}) {
                // Rounded up to whole bytes: 9 pixels take 2 bytes, the second with 7 pad bits.
                const std::size_t bytes = static_cast<std::size_t>((width + 7) / 8);
                // The buffer ends with the row's last byte, so there is no slack behind a row for
                // a word load to run into.
                std::vector<uint8_t> mem(bytes + static_cast<std::size_t>(offset));
                std::bernoulli_distribution bit(density);
                for (std::size_t i = 0; i < mem.size(); ++i) {
                    uint8_t v = 0;
                    // The first bit drawn ends up as the top bit of the byte. Pad bits and the
                    // bytes before the row are filled at random too, so they hold black bits that
                    // must not show up in the runs.
                    for (int b = 0; b < 8; ++b) v = static_cast<uint8_t>((v << 1) | (bit(rng) ? 1 : 0));
                    mem[i] = v;
                }
                const uint8_t *row = mem.data() + offset;
                std::vector<RowRun> ref, w32, w64;
                AppendRowRunsScalar(row, width, ref);
                AppendRowRunsWord<uint32_t>(row, width, w32);
                AppendRowRunsWord<uint64_t>(row, width, w64);
                ASSERT_EQ(ref, w32) << "width " << width << " offset " << offset;
                ASSERT_EQ(ref, w64) << "width " << width << " offset " << offset;
                // x1 is the last pixel of the run, not one past it, hence strictly less than the
                // width.
                for (const RowRun &r : ref) ASSERT_LT(r.x1, width);  // pad bits never become pixels
            }
}

TEST(Runs, FullRowsAndPadBitsAtEdges) {
    BitImage img(70, 2);
    img.Fill(true);
    // Garbage in the pad bits of a caller's rows must not become pixels.
    img.Row(1)[8] = 0xFF;
    const RunRows rr = ExtractRuns(img.View());
    ASSERT_EQ(rr.runs.size(), 2u);
    EXPECT_EQ(rr.runs[0], (RowRun{0, 69}));
    // RowBegin indexes the one run array shared by the rows: row 0 owns run 0, so row 1 begins at
    // 1.
    EXPECT_EQ(rr.RowBegin(1), 1u);
    EXPECT_EQ(rr.runs[1], (RowRun{0, 69}));
}

TEST(Components, DiagonalNeighboursJoinOnlyInEightConnectivity) {
    BitImage img(4, 4);
    img.Set(0, 0, true);
    img.Set(1, 1, true);
    img.Set(3, 3, true);
    // (0,0) and (1,1) touch at a corner only, while (3,3) is two pixels away from (1,1) on both
    // axes. That makes three components here and two with diagonals.
    EXPECT_EQ(FindComponents(img.View(), Connectivity::kFour).Size(), 3u);
    const ComponentSet eight = FindComponents(img.View(), Connectivity::kEight);
    ASSERT_EQ(eight.Size(), 2u);
    // Component 0 is the one whose first run comes first in raster order, here the pair. Its box
    // is 2 x 2 but only 2 of those 4 pixels are black.
    const Component &c = eight.components[0];
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
    EXPECT_EQ(c.Width(), 2);
    EXPECT_EQ(c.Height(), 2);
    EXPECT_EQ(c.pixels, 2);
}

TEST(Components, UShapeJoinsThroughALaterRow) {
    // Two arms that meet only at the bottom: one component whose first run
    // is the left arm's top.
    BitImage img(7, 4);
    test::FillRect(img, 0, 0, 2, 4);
    test::FillRect(img, 5, 0, 2, 4);
    test::FillRect(img, 0, 3, 7, 1);
    const ComponentSet cs = FindComponents(img.View(), Connectivity::kFour);
    ASSERT_EQ(cs.Size(), 1u);
    // Rows 0 to 2 have two runs each and row 3 has one: 3 * 2 + 1 = 7. The arms look like separate
    // components until row 3 is reached, so they must be merged afterwards and their runs counted
    // together.
    EXPECT_EQ(cs.components[0].runCount, 7u);
    // Two arms of 3 rows by 2 pixels give 12, and the bottom row adds 7.
    EXPECT_EQ(cs.components[0].pixels, 2 * 3 * 2 + 7);
}

TEST(Components, AgreeWithFloodFillAndPaintBackToThePage) {
    struct Case { int w, h; double density; };
    // Single pixel, single column and single row pages, sparse and dense ones, and one with no
    // black pixel, for which the set must be empty.
    const Case cases[] = {{1, 1, 1.0}, {1, 50, 0.5}, {50, 1, 0.5}, {67, 45, 0.1}, {130, 97, 0.45},
                          {130, 97, 0.6}, {200, 150, 0.9}, {64, 64, 0.0}};
    uint32_t seed = 1;
    for (const Case &k : cases)
        for (Connectivity conn : {Connectivity::kFour, Connectivity::kEight})
            for (bool word : {false, true}) {
                // The scope puts the switch back on leaving the block, also when a failed ASSERT
                // returns from the test early.
                test::WordKernelScope scope(word);
                const BitImage img = RandomPage(k.w, k.h, k.density, seed++);
                int refCount = 0;
                const std::vector<int> ref = FloodLabels(img, conn, refCount);
                const ComponentSet cs = FindComponents(img.View(), conn);
                ASSERT_EQ(cs.Size(), static_cast<std::size_t>(refCount)) << k.w << "x" << k.h;
                std::vector<int64_t> pixels(cs.Size(), 0);
                for (std::size_t i = 0; i < cs.Size(); ++i) {
                    const Component &c = cs.components[i];
                    const ks::Run *runs = cs.RunsOf(i);
                    // The box starts inside out, so the first pixel visited sets all four sides.
                    int left = k.w, right = -1, top = k.h, bottom = -1;
                    for (uint32_t r = 0; r < c.runCount; ++r)
                        for (int x = runs[r].x0; x <= runs[r].x1; ++x) {
                            // Component numbers can be compared directly with flood labels because
                            // both count in raster order of the first pixel.
                            ASSERT_EQ(ref[static_cast<std::size_t>(runs[r].y * k.w + x)], static_cast<int>(i));
                            ++pixels[i];
                            left = std::min(left, x);
                            right = std::max(right, x);
                            top = std::min(top, runs[r].y);
                            bottom = std::max(bottom, runs[r].y);
                        }
                    EXPECT_EQ(pixels[i], c.pixels);
                    EXPECT_EQ(left, c.left);
                    EXPECT_EQ(right, c.right);
                    EXPECT_EQ(top, c.top);
                    EXPECT_EQ(bottom, c.bottom);
                }
                // The loop above shows that the runs hold no foreign pixels; painting them back
                // shows that no black pixel was left out.
                EXPECT_EQ(ComponentsToImage(cs), img);
            }
}

TEST(Components, ScalarAndWordPathsGiveTheSameSet) {
    // 517 is 5 more than a multiple of both 32 and 64, so either word size ends a row with a
    // partial word.
    const BitImage img = RandomPage(517, 211, 0.3, 99);
    ComponentSet a, b;
    {
        test::WordKernelScope scope(false);
        a = FindComponents(img.View(), Connectivity::kEight);
    }
    {
        test::WordKernelScope scope(true);
        b = FindComponents(img.View(), Connectivity::kEight);
    }
    ASSERT_EQ(a.Size(), b.Size());
    // The runs of a component lie together in this array, so equal arrays mean equal grouping and
    // order as well as equal runs.
    EXPECT_EQ(a.runs, b.runs);
}

TEST(Runs, RowPartsAgreeWithScalarForAnyEnds) {
    // Parts [from, to) of rows of several widths, at unaligned offsets: the
    // word kernels cut runs at both ends exactly as the scalar one.
    std::mt19937 rng(11);
    // The widths sit on and just beside the 32 and 64 bit boundaries, where a mask or shift by a
    // full word would go wrong.
    for (int width : {1, 7, 31, 32, 33, 63, 64, 65, 130, 200})
        for (int offset : {0, 3})
            for (double density : {0.1, 0.5, 0.9}) {
                const std::size_t bytes = static_cast<std::size_t>((width + 7) / 8);
                std::vector<uint8_t> mem(bytes + static_cast<std::size_t>(offset));
                std::bernoulli_distribution bit(density);
                for (uint8_t &v : mem)
                    for (int b = 0; b < 8; ++b) v = static_cast<uint8_t>((v << 1) | (bit(rng) ? 1 : 0));
                const uint8_t *row = mem.data() + offset;
                // These functions write into the caller's array and return a count, so it must be
                // large enough beforehand. Runs are separated by at least one white pixel, so a
                // row holds at most half its width rounded up: 4 for width 7, where this gives 7 /
                // 2 + 1 = 4.
                std::vector<RowRun> ref(static_cast<std::size_t>(width) / 2 + 1), w32(ref.size()), w64(ref.size());
                for (int from = 0; from < width; from += 1 + width / 9)
                    for (int to = from + 1; to <= width; to += 1 + width / 7) {
                        const uint32_t n = RowRunsScalar(row, from, to, ref.data());
                        ASSERT_EQ(RowRunsWord<uint32_t>(row, width, from, to, w32.data()), n);
                        ASSERT_EQ(RowRunsWord<uint64_t>(row, width, from, to, w64.data()), n);
                        for (uint32_t i = 0; i < n; ++i) {
                            ASSERT_EQ(ref[i], w32[i]) << width << " [" << from << "," << to << ")";
                            ASSERT_EQ(ref[i], w64[i]) << width << " [" << from << "," << to << ")";
                            // A run crossing an end is cut there: one covering 3 to 9 in the part
                            // [5, 8) comes out as 5 to 7.
                            ASSERT_TRUE(ref[i].x0 >= from && ref[i].x1 < to);
                        }
                    }
            }
}

// The components of `set` as (box, pixels, run count) and the label of each
// of its runs, for comparing sets made by different routes.
void ExpectSameSets(const ComponentSet &a, const ComponentSet &b) {
    // A failed ASSERT leaves only this helper, not the test that called it, so later comparisons
    // still run. The sizes must match before the loop indexes both sets.
    ASSERT_EQ(a.Size(), b.Size());
    for (std::size_t i = 0; i < a.Size(); ++i) {
        const Component &p = a.components[i], &q = b.components[i];
        // firstRun is compared too, so the components must also sit at the same places in the run
        // array.
        ASSERT_TRUE(p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom &&
                    p.pixels == q.pixels && p.runCount == q.runCount && p.firstRun == q.firstRun)
            << "component " << i;
    }
    EXPECT_EQ(a.runs, b.runs);
}

TEST(Components, EveryEntryPointGivesTheSameComponentsAndLabels) {
    for (Connectivity conn : {Connectivity::kFour, Connectivity::kEight})
        for (double density : {0.2, 0.5, 0.8}) {
            const BitImage img = RandomPage(301, 87, density, 40);
            const ComponentSet fromPage = FindComponents(img.View(), conn);
            const RunRows rows = ExtractRuns(img.View());
            std::vector<uint32_t> setLabels, runLabels;
            // setLabels receives one label per run, in the order of rows.runs, which makes it
            // comparable with what LabelRuns writes.
            const ComponentSet fromRows = FindComponents(rows, conn, &setLabels);
            ExpectSameSets(fromPage, fromRows);
            EXPECT_EQ(LabelRuns(rows, conn, runLabels), fromPage.Size());
            EXPECT_EQ(runLabels, setLabels);
            // Each run carries the number of the component that owns it.
            ASSERT_EQ(runLabels.size(), rows.runs.size());
            for (int y = 0; y < rows.height; ++y)
                for (uint32_t r = rows.RowBegin(y); r < rows.RowEnd(y); ++r) {
                    const Component &c = fromPage.components[runLabels[r]];
                    ASSERT_TRUE(y >= c.top && y <= c.bottom && rows.runs[r].x0 >= c.left && rows.runs[r].x1 <= c.right);
                }
        }
}

TEST(Components, LabellingWithoutRunsAndItsWalkGiveTheSameNumbers) {
    // Random pages with white bands of rows, so that the walk may start
    // again below each; the counted path (pages of many runs) as well.
    for (Connectivity conn : {Connectivity::kFour, Connectivity::kEight})
        for (double density : {0.3, 0.6}) {
            BitImage img = RandomPage(257, 120, density, 41);
            for (int y : {0, 17, 18, 60, 119}) test::FillRect(img, 0, y, 257, 1, false);
            const ComponentSet expected = FindComponents(img.View(), conn);
            const RunRows rows = ExtractRuns(img.View());
            std::vector<uint32_t> expectedLabels;
            LabelRuns(rows, conn, expectedLabels);
            RunLabels labels;
            ASSERT_TRUE(labels.LabelComponents(img.View(), conn));
            EXPECT_FALSE(labels.HasRuns());
            ASSERT_EQ(labels.ComponentCount(), expected.Size());
            for (uint32_t i = 0; i < labels.ComponentCount(); ++i) {
                const Component &a = labels.Get(i), &b = expected.components[i];
                ASSERT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
                            a.pixels == b.pixels && a.runCount == b.runCount)
                    << i;
            }
            // Read every row, then only the rows after each white row; and
            // over a labelling that kept its runs, starting anywhere.
            RunLabels kept;
            ASSERT_TRUE(kept.LabelWithin(img.View(), conn, std::size_t{1} << 30));
            ASSERT_TRUE(kept.HasRuns());
            for (int walkOf = 0; walkOf < 3; ++walkOf) {
                const bool skip = walkOf > 0;
                LabelledRowWalk walk(walkOf == 2 ? kept : labels, img.View());
                for (int start = 0; start < img.Height(); start += walkOf == 2 ? 3 : 1) {
                    if (skip && !walk.MayStartAt(start)) continue;
                    if (skip) walk.StartAt(start);
                    ASSERT_TRUE(walk.Next());
                    ASSERT_EQ(walk.Row(), start);
                    ASSERT_EQ(walk.Count(), rows.RowEnd(start) - rows.RowBegin(start));
                    for (uint32_t r = 0; r < walk.Count(); ++r) {
                        ASSERT_EQ(walk.Runs()[r], rows.runs[rows.RowBegin(start) + r]);
                        ASSERT_EQ(walk.Components()[r], expectedLabels[rows.RowBegin(start) + r]) << start;
                    }
                }
            }
        }
}

TEST(Components, ReusedBuffersLeaveNothingOfTheLastPage) {
    // A big busy page, then small and empty ones, then the big one again,
    // also while another labelling holds buffers of its own: each result
    // equals a first call's.
    const BitImage big = RandomPage(400, 300, 0.5, 3), small = RandomPage(37, 5, 0.5, 4), empty(50, 50);
    // Releasing the buffers before each of the two reference calls keeps them from seeing anything
    // of an earlier labelling.
    ReleaseLabelBuffers();
    const ComponentSet bigFresh = FindComponents(big.View(), Connectivity::kEight);
    ReleaseLabelBuffers();
    const ComponentSet smallFresh = FindComponents(small.View(), Connectivity::kEight);
    ExpectSameSets(FindComponents(big.View(), Connectivity::kEight), bigFresh);
    ExpectSameSets(FindComponents(small.View(), Connectivity::kEight), smallFresh);
    EXPECT_EQ(FindComponents(empty.View(), Connectivity::kEight).Size(), 0u);
    {
        // held keeps its labels across a FindComponents call on a larger page, and is grouped only
        // afterwards. Had the two shared buffers, heldSet would no longer match the small page.
        RunLabels held;
        held.Label(small.View(), Connectivity::kEight);
        ExpectSameSets(FindComponents(big.View(), Connectivity::kEight), bigFresh);
        ComponentSet heldSet;
        held.GroupInto(heldSet);
        ExpectSameSets(heldSet, smallFresh);
    }
    ExpectSameSets(FindComponents(big.View(), Connectivity::kEight), bigFresh);
}

TEST(Components, EdgeBandsEqualThePageWithItsMiddleWhite) {
    struct Case { int w, h; EdgeBands bands; };
    const Case cases[] = {
        {200, 150, {30, 30, 30, 30}}, {200, 150, {45, 0, 0, 0}},  {200, 150, {0, 20, 0, 60}},
        {131, 97, {1, 64, 63, 1}},    {120, 80, {70, 70, 10, 10}},  // left and right meet: whole page
    };
    uint32_t seed = 70;
    for (const Case &k : cases)
        for (bool word : {false, true}) {
            test::WordKernelScope scope(word);
            const BitImage img = RandomPage(k.w, k.h, 0.45, seed++);
            const EdgeBands &b = k.bands;
            // Bands that together reach the page's width or height leave no middle, and the whole
            // page is expected to be labelled.
            const bool whole = b.left + b.right >= k.w || b.top + b.bottom >= k.h;
            BitImage framed = img;
            // Only the copy is whitened. With 30 on each side of a 200 x 150 page, columns 30 to
            // 169 of rows 30 to 119 become white.
            if (!whole)
                for (int y = b.top; y < k.h - b.bottom; ++y)
                    for (int x = b.left; x < k.w - b.right; ++x) framed.Set(x, y, false);
            RunLabels labels;
            ASSERT_TRUE(labels.Label(img.View(), Connectivity::kEight, Progress{}, 0, 0, &b));
            ComponentSet banded;
            labels.GroupInto(banded);
            const ComponentSet expected = FindComponents(framed.View(), Connectivity::kEight);
            ExpectSameSets(banded, expected);
            // Components said to be whole are components of the full page.
            const ComponentSet full = FindComponents(img.View(), Connectivity::kEight);
            std::size_t trusted = 0;
            for (uint32_t i = 0; i < labels.ComponentCount(); ++i) {
                const Component &c = labels.Get(i);
                // A component that may continue into the unread middle proves nothing about the
                // full page and is skipped. When the bands cover the page, none may be reported
                // so.
                if (labels.MayBeCut(c)) {
                    EXPECT_FALSE(whole);
                    continue;
                }
                ++trusted;
                bool found = false;
                // Matched by box and pixel count, not by index: pieces cut off by the middle are
                // numbered too, so numbers differ between the two labellings.
                for (const Component &f : full.components)
                    found = found || (f.left == c.left && f.top == c.top && f.right == c.right &&
                                      f.bottom == c.bottom && f.pixels == c.pixels);
                EXPECT_TRUE(found) << "component " << i;
            }
            // Without this the check would pass for a MayBeCut that said yes to everything.
            EXPECT_GT(trusted, 0u);
        }
}

TEST(Components, LabellingStopsWhenProgressSaysSo) {
    const BitImage img = RandomPage(64, 1200, 0.3, 8);  // three bands of rows
    std::vector<int> seen;
    Progress progress;
    progress.user = &seen;
    progress.fn = [](int percent, void *user) {
        auto &s = *static_cast<std::vector<int> *>(user);
        s.push_back(percent);
        return s.size() < 2 ? 1 : 0;
    };
    RunLabels labels;
    EXPECT_FALSE(labels.Label(img.View(), Connectivity::kFour, progress, 10, 40));
    EXPECT_EQ(seen.size(), 2u);  // nothing asked after the stop
    // Left to run, it reports within its stage, in bands (the count of the
    // runs at the stage's start, then the labelling's rows), ending at its end.
    seen.clear();
    progress.fn = [](int percent, void *user) {
        static_cast<std::vector<int> *>(user)->push_back(percent);
        return 1;
    };
    progress.lastReported = 0;
    EXPECT_TRUE(labels.Label(img.View(), Connectivity::kFour, progress, 10, 40));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 10);
    EXPECT_EQ(seen.back(), 40);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::count(seen.begin(), seen.end(), 22) == 1) << "a report between the bands of rows";
}

TEST(Components, ViewWithOddStrideIntoCallerMemory) {
    // 13 pixels wide, rows 5 bytes apart, starting mid-buffer.
    std::vector<uint8_t> mem(1 + 5 * 3, 0);
    // 13 pixels use 2 bytes of each 5-byte row. The view is const but does not own the memory, so
    // Set still writes through it.
    const BitView v{mem.data() + 1, 5, 13, 3};
    v.Set(12, 0, true);
    v.Set(12, 1, true);
    v.Set(0, 2, true);
    // This is byte 2 of row 0, which would be pixels 16 to 23. Reading by stride instead of width
    // would find a third component.
    mem[1 + 2] = 0xFF;  // bytes past the row's pixels: not part of the page
    const ComponentSet cs = FindComponents(v, Connectivity::kFour);
    ASSERT_EQ(cs.Size(), 2u);
    EXPECT_EQ(cs.components[0].left, 12);
    EXPECT_EQ(cs.components[0].Height(), 2);
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

TEST(Runs, CommitErasedRunsEqualsCommitOfACleanedCopy) {
    // The runs committed as a list, as a list gathered by ErasedRuns (a
    // few runs) or as the copy it switches to (more runs than the page's
    // bytes hold as a list), and a cleaned copy committed: the same page
    // and changed pixels, with and without a region.
    const BitImage page = test::RandomPage(83, 41, 0.5, 5);
    const BitImage region = test::RandomPage(83, 41, 0.7, 6);
    const RunRows rows = ExtractRuns(page.View());
    std::vector<ks::Run> all;
    for (int y = 0; y < rows.height; ++y)
        for (uint32_t r = rows.RowBegin(y); r < rows.RowEnd(y); r += 2)
            all.push_back(ks::Run{y, rows.runs[r].x0, rows.runs[r].x1});
    all.push_back(ks::Run{2, 0, 82});  // overlapping runs, and white pixels in a run
    for (const std::size_t count : {std::size_t{12}, all.size()}) {
        const std::vector<ks::Run> erase(all.end() - static_cast<std::ptrdiff_t>(count), all.end());
        BitImage cleaned = page;
        PaintRuns(cleaned.View(), erase.data(), erase.size(), false);
        for (const Mask *reg : {static_cast<const Mask *>(nullptr), &region}) {
            BitImage viaCopy = page, viaRuns = page, gathered = page;
            Mask changedCopy, changedRuns, changedGathered;
            EffectContext ctx;
            ctx.region = reg;
            ctx.changed = &changedCopy;
            ASSERT_EQ(CommitResult(viaCopy.View(), cleaned, ctx), kDone);
            ctx.changed = &changedRuns;
            ASSERT_EQ(CommitErasedRuns(viaRuns.View(), erase, ctx), kDone);
            EXPECT_EQ(viaRuns, viaCopy);
            EXPECT_EQ(changedRuns, changedCopy);
            ErasedRuns runs(gathered.View());
            for (const ks::Run &run : erase) runs.Add(run);
            ctx.changed = &changedGathered;
            ASSERT_EQ(runs.Commit(ctx), kDone);
            EXPECT_EQ(gathered, viaCopy) << count << " runs";
            EXPECT_EQ(changedGathered, changedCopy) << count << " runs";
        }
    }
}

}  // namespace
}  // namespace ks
