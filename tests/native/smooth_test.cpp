// Tests of the smoothing effect: the rule on small fixtures in all four
// directions (bumps removed, nicks filled, thin lines, dots and long bumps
// kept, the depth limit, favour deciding a competing case), the public
// contract (parameters, region, changed pixels, stop), the word kernels
// against the reference bit for bit, and the promise that no black stroke
// is ever split.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pages.h"
#include "smooth.h"

namespace ks {
namespace {

using smooth_detail::Kernel;

// The first row sets the width for the whole image, so the list must not be empty and no row may
// be shorter than the first, or the index runs past its end. Only '#' gives a black pixel; every
// other character gives white.
BitImage FromText(const std::vector<std::string> &rows) {
    BitImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.Set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
    return img;
}

// Reverses FromText and ends each row with a newline, so images of different widths cannot give
// equal text. Comparing these strings instead of the images makes a failed check print both
// pictures.
std::string ToText(const BitImage &img) {
    std::string s;
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) s += img.Get(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Row y moves to row height - 1 - y, so a bump that stood up from the top edge of a bar hangs down
// from its bottom edge.
BitImage FlipVertical(const BitImage &img) {
    BitImage out(img.Width(), img.Height());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) out.Set(x, img.Height() - 1 - y, img.Get(x, y));
    return out;
}

// The record stands for the caller's own image: the tests run Smooth on the record and then look
// for the result in img. The image therefore has to outlive the record.
PageRecord PageOf(BitImage &img) { return PageRecordOf(img); }

// Runs the public entry point on its own by-value image and returns it, so the caller's fixture
// stays as drawn. There is no region and no progress callback. The status check is EXPECT rather
// than ASSERT because ASSERT cannot be used in a function that returns a value.
BitImage Smoothed(BitImage img, int length = 2, unsigned flags = kSmoothFavor) {
    SmoothParams params;
    params.length = length;
    params.flags = flags;
    EXPECT_EQ(Smooth(PageOf(img), params, EffectContext{}), kDone);
    return img;
}

// Swaps the axes, and width and height with them: a 12x4 fixture becomes 4x12 and pixel (5,1)
// lands at (1,5). What pointed up now points left, which brings the column direction under test.
BitImage Transposed(const BitImage &img) {
    BitImage t(img.Height(), img.Width());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) t.Set(y, x, img.Get(x, y));
    return t;
}

// Each fixture is checked as drawn, upside down, and both transposed, so
// every rule is seen in all four directions.
void ExpectInAllDirections(const std::vector<std::string> &before, const std::vector<std::string> &after,
                           int length, unsigned flags, const char *what) {
    // Input and expected picture go through the same transform, so each pair still belongs
    // together. A bump drawn pointing up points down in the flipped pair, left in the transposed
    // pair and right in the pair that is flipped and then transposed.
    const BitImage b = FromText(before), a = FromText(after);
    const BitImage variants[][2] = {
        {b, a},
        {FlipVertical(b), FlipVertical(a)},
        {Transposed(b), Transposed(a)},
        {Transposed(FlipVertical(b)), Transposed(FlipVertical(a))},
    };
    int n = 0;
    for (const auto &v : variants)
        EXPECT_EQ(ToText(Smoothed(v[0], length, flags)), ToText(v[1])) << what << ", variant " << n++;
}

// One fixture with the settings it runs under. The cases are written as plain brace lists, so the
// order of the fields matters; before and after must have the same size, because the whole
// pictures are compared.
struct RuleCase {
    const char *what;
    int length;
    unsigned flags;
    std::vector<std::string> before, after;
};

// Several cases come in pairs that differ in one setting and so pin down a limit. The three-pixel
// bump stays at length 2 and goes at length 3. For "#.#" at length 2, filling the gap first makes
// a three-pixel bump, which is too long to remove, while removing the bumps first leaves no gap to
// fill.
TEST(SmoothRule, FixturesInAllFourDirections) {
    // The bare two-row bar, shared as the expected result of the cases where the bump is removed
    // or the nick is filled completely.
    const std::vector<std::string> unchangedBar = {"............", "............", "############", "############"};
    const RuleCase cases[] = {
        {"one-pixel bump on a straight edge is removed", 2, kSmoothFavor,
         {"............", ".....#......", "############", "############"}, unchangedBar},
        {"two-pixel-deep bump within depth 2 is removed", 2, kSmoothFavor,
         {".....#......", ".....##.....", "############", "############"},
         {"............", "............", "############", "############"}},
        {"three-pixel-deep spur is beyond depth 2 and kept", 2, kSmoothFavor,
         {".....#......", ".....#......", ".....#......", "############"},
         {".....#......", ".....#......", ".....#......", "############"}},
        {"bump longer than the length is kept", 2, kSmoothFavor,
         {"............", ".....###....", "############", "############"},
         {"............", ".....###....", "############", "############"}},
        {"the same bump goes at length 3", 3, kSmoothFavor,
         {"............", ".....###....", "############", "############"}, unchangedBar},
        {"one-pixel nick is filled", 2, kSmoothFavor,
         {"............", "............", "#####.######", "############"}, unchangedBar},
        {"two-pixel-wide, two-deep nick is filled", 2, kSmoothFavor,
         {"............", "............", "#####..#####", "#####..#####", "############"},
         {"............", "............", "############", "############", "############"}},
        {"nick that opens into a hole is not a pocket and stays", 2, kSmoothFavor,
         {"............", "#####.######", "####...#####", "############"},
         {"............", "#####.######", "####...#####", "############"}},
        {"bump near the end of an edge has no body and stays", 2, kSmoothFavor,
         {"............", "..........#.", "###########.", "###########."},
         {"............", "..........#.", "###########.", "###########."}},
        {"favouring nicks: the gap between two bumps is filled first", 2, kSmoothFavor,
         {"............", "....#.#.....", "############", "############"},
         {"............", "....###.....", "############", "############"}},
        {"favouring bumps: the two bumps go and the gap is gone", 2, 0,
         {"............", "....#.#.....", "############", "############"}, unchangedBar},
        {"other flag bits change nothing", 2, 0x08u | 0x10u | 0x1000u | 0x2u | 0x4u,
         {"............", "....#.#.....", "############", "############"}, unchangedBar},
    };
    for (const RuleCase &c : cases) ExpectInAllDirections(c.before, c.after, c.length, c.flags, c.what);
}

// Each picture is passed as both the input and the expected result, so a single changed pixel
// fails the test. The shapes must hold whichever of bumps or nicks is favoured.
TEST(SmoothRule, ThinStrokesDotsAndSmallShapesStay) {
    const std::vector<std::vector<std::string>> kept = {
        // one-pixel lines: horizontal, vertical, diagonal, and a thin stem on a bar
        {"..............", "..............", "##############", "..............", "..............", ".............."},
        {".......", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "......."},
        {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"},
        {"...........", ".....#.....", ".....#.....", ".....#.....", ".....#.....", "###########", "###########"},
        // a two-pixel line with a one-pixel gap is not a pocket: no filling of breaks
        {"............", "............", "#####.######", "............", "............"},
        // dots: 1x1, 2x2, a plus, a round 5x5 period, a dot over an edge
        {".......", "...#...", ".......", ".##....", ".##....", "......."},
        {".......", "...#...", "..###..", "...#...", "......."},
        {".........", "...###...", "..#####..", "..#####..", "..#####..", "...###...", "........."},
        {"..........", "....#.....", "..........", "##########", "##########"},
        // a 45-degree apex keeps its point
        {"...........", ".....#.....", "....###....", "...#####...", "..#######..", ".#########."},
    };
    // The shapes have no names, so their index goes into the message. The temporary string behind
    // c_str() lives until the call returns, which is as long as the pointer is needed.
    for (std::size_t i = 0; i < kept.size(); ++i)
        for (int length : {1, 2, 4})
            for (unsigned flags : {0u, kSmoothFavor})
                ExpectInAllDirections(kept[i], kept[i], length, flags, ("kept shape " + std::to_string(i)).c_str());
}

TEST(SmoothContract, ParametersAreValidated) {
    BitImage img = FromText({"............", ".....#......", "############", "############"});
    const BitImage original = img;
    SmoothParams p;
    // Values just outside the accepted range of 1 to 32767, and a negative one. All must be
    // refused with kBadParams, and the comparison after the loop shows that the refused calls left
    // the pixels alone.
    for (int bad : {0, -1, 32768}) {
        p.length = bad;
        EXPECT_EQ(Smooth(PageOf(img), p, EffectContext{}), kBadParams) << bad;
    }
    EXPECT_EQ(img, original);
    // Both ends of the range are accepted, even 32767 on a page only 12 pixels wide. These calls
    // do smooth, so each works on its own copy; img must stay as drawn for the final comparison.
    for (int good : {1, 32767}) {
        BitImage copy = original;
        p.length = good;
        EXPECT_EQ(Smooth(PageOf(copy), p, EffectContext{}), kDone) << good;
    }
    // The length is put back to a valid 2 below, so the pixel depth is the only reason left for
    // the refusal.
    PageRecord eight = PageOf(img);
    eight.bitsPerPixel = 8;
    p.length = 2;
    EXPECT_EQ(Smooth(eight, p, EffectContext{}), kBadParams);
    // A record with its flags cleared reports kNoBitmap, a different code from the one for bad
    // parameters.
    PageRecord unallocated = PageOf(img);
    unallocated.flags = 0;
    EXPECT_EQ(Smooth(unallocated, p, EffectContext{}), kNoBitmap);
    // The page is 12x4, so this mask agrees in height and differs in width alone. That is enough
    // for a refusal: a region must have exactly the size of the page.
    Mask small(4, 4);
    EffectContext ctx;
    ctx.region = &small;
    EXPECT_EQ(Smooth(PageOf(img), p, ctx), kBadParams);
    EXPECT_EQ(img, original);
}

TEST(SmoothContract, RegionLimitsTheChangesAndChangedPixelsAreReported) {
    // A bump on the left half and a nick on the right half; the region holds the left half only.
    BitImage img = FromText({"....................", "....#...............", "##############.#####", "####################"});
    // Covers columns 0 to 9 of the 20. The bump at (4,1) lies inside and the nick at (14,2)
    // outside, so only the bump may be changed.
    Mask region(img.Width(), img.Height());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < 10; ++x) region.Set(x, y, true);
    // Starts without a size. The comparison with a page-sized mask below means that Smooth has to
    // give it the dimensions of the page as well as the pixels.
    Mask changed;
    EffectContext ctx;
    ctx.region = &region;
    ctx.changed = &changed;
    SmoothParams p;
    ASSERT_EQ(Smooth(PageOf(img), p, ctx), kDone);
    EXPECT_EQ(ToText(img), ToText(FromText({"....................", "....................", "##############.#####", "####################"})));
    // Only the removed bump pixel is reported. The nick, left open outside the region, must not
    // appear as changed.
    Mask expected(img.Width(), img.Height());
    expected.Set(4, 1, true);
    EXPECT_EQ(changed, expected);
}

TEST(SmoothContract, StopLeavesThePageUnchanged) {
    const BitImage original = FromText({"............", ".....#......", "#####.######", "############"});
    // Stop at the first report, in the middle, and at the last one (just before the commit).
    for (int stopAt : {1, 4, 9}) {
        BitImage img = original;
        // The lambda below captures nothing and reaches this counter through the user pointer. It
        // returns 1 to go on and 0 to stop: with stopAt 4, calls one to three return 1 and the
        // fourth returns 0.
        struct Counter { int calls = 0, stopAt = 0; } counter{0, stopAt};
        EffectContext ctx;
        ctx.progress.user = &counter;
        ctx.progress.fn = [](int, void *u) {
            auto *c = static_cast<Counter *>(u);
            return ++c->calls < c->stopAt ? 1 : 0;
        };
        EXPECT_EQ(Smooth(PageOf(img), SmoothParams{}, ctx), kStopped) << stopAt;
        EXPECT_EQ(img, original) << stopAt;
        // Equality checks two things: the run made at least that many reports, and the callback
        // was not called again after it had asked to stop.
        EXPECT_EQ(counter.calls, stopAt);
    }
}

// Blobs with ragged edges, thin lines and specks: plenty of bumps, nicks and near misses.
BitImage RaggedPage(int w, int h, unsigned seed) {
    // The same seed gives the same page on every run, so a failure can be repeated from the size
    // and seed alone.
    std::mt19937 rng(seed);
    BitImage img(w, h);
    // One rectangle per 300 pixels of page, with sides of 3 to 22 pixels, clipped at the right and
    // bottom edges. A 160x120 page gets 64 of them, and they may overlap into larger blobs.
    for (int i = 0; i < w * h / 300; ++i) {
        const int bw = 3 + static_cast<int>(rng() % 20), bh = 3 + static_cast<int>(rng() % 20);
        const int x0 = static_cast<int>(rng() % static_cast<unsigned>(w)), y0 = static_cast<int>(rng() % static_cast<unsigned>(h));
        for (int y = y0; y < y0 + bh && y < h; ++y)
            for (int x = x0; x < x0 + bw && x < w; ++x) img.Set(x, y, true);
    }
    // One flip per 20 pixels, 960 on a 160x120 page. A place drawn twice is flipped back, so
    // slightly fewer pixels may end up changed.
    for (int i = 0; i < w * h / 20; ++i) {  // flip edge noise
        const int x = static_cast<int>(rng() % static_cast<unsigned>(w)), y = static_cast<int>(rng() % static_cast<unsigned>(h));
        img.Set(x, y, !img.Get(x, y));
    }
    return img;
}

TEST(SmoothKernels, WordKernelsMatchTheReference) {
    std::mt19937 rng(5);
    int pages = 0;
    // 300 and 517 wide: lines of several 128-bit blocks, and words left over;
    // 530 high: the boxes are applied in bands while the scan goes on.
    for (auto [w, h] : {std::pair{61, 47}, {64, 64}, {200, 90}, {97, 131}, {300, 70}, {517, 41}, {400, 530}}) {
        const BitImage page = RaggedPage(w, h, static_cast<unsigned>(w * h));
        // Tiles of 16x11 pixels with every third one along a row or column left out, starting with
        // the tile at (0,0). Region borders therefore fall inside words as well as between them.
        Mask region(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) region.Set(x, y, (x / 16 + y / 11) % 3 != 0);
        // The lengths run from 1 to 63 and include 31 and 63, one below the 32 and 64 in the
        // kernel names, where shifts across a word are longest.
        for (int length : {1, 2, 3, 4, 5, 8, 16, 17, 30, 31, 40, 62, 63})
            for (bool favor : {false, true})
                for (const Mask *r : {static_cast<const Mask *>(nullptr), static_cast<const Mask *>(&region)}) {
                    // Computed once for each combination of page, length, favour and region, then
                    // compared with each of the word kernels.
                    BitImage ref;
                    ASSERT_TRUE(smooth_detail::SmoothImage(page, r, length, favor, Kernel::kReference, {}, ref));
                    for (Kernel kernel : {Kernel::kWord32, Kernel::kWord64, Kernel::kWord32Vector, Kernel::kWord64Vector,
                                           Kernel::kWord64Wide}) {
                        BitImage out;
                        ASSERT_TRUE(smooth_detail::SmoothImage(page, r, length, favor, kernel, {}, out));
                        EXPECT_EQ(out, ref) << w << "x" << h << " length " << length << " favor " << favor
                                            << " kernel " << static_cast<int>(kernel);
                    }
                    // If the reference left the page as it was, a kernel that does nothing would
                    // pass the comparison above, so the fixture must cause at least one change.
                    EXPECT_FALSE(ref == page) << "the fixture should give the rule work";
                    ++pages;
                }
    }
    (void)rng;
    EXPECT_GT(pages, 0);
}

TEST(SmoothKernels, WordKernelMatchesTheReferenceOnARealScan) {
    BitImage page;
    // Without the scan the test is reported as skipped, not as failed, so the suite still runs on
    // a machine that lacks the data.
    if (!support::LoadDataPage("smoothing/scots-frag.tif", page)) GTEST_SKIP() << "scan or ImageMagick missing";
    // A 400x300 crop keeps the reference fast.
    BitImage crop(400, 300);
    // The crop starts at (600,900), so the scan has to be at least 1000 pixels wide and 1200 high.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) crop.Set(x, y, page.Get(x + 600, y + 900));
    for (int length : {1, 2, 4, 8}) {
        BitImage ref;
        ASSERT_TRUE(smooth_detail::SmoothImage(crop, nullptr, length, true, Kernel::kReference, {}, ref));
        for (Kernel kernel : {smooth_detail::NativeKernel(), Kernel::kWord32Vector, Kernel::kWord64Vector, Kernel::kWord64Wide}) {
            BitImage word;
            ASSERT_TRUE(smooth_detail::SmoothImage(crop, nullptr, length, true, kernel, {}, word));
            EXPECT_EQ(word, ref) << length << " kernel " << static_cast<int>(kernel);
        }
    }
}

// 8-connected labels of the black pixels.
std::vector<int> Label(const BitImage &img, int &count) {
    // Flood fill with an explicit stack, which avoids deep recursion on large blobs. Labels count
    // up from 0 in scan order; -1 means white, or black and not reached yet.
    const int w = img.Width(), h = img.Height();
    std::vector<int> label(static_cast<std::size_t>(w * h), -1);
    count = 0;
    std::vector<int> stack;
    for (int s = 0; s < w * h; ++s) {
        if (label[static_cast<std::size_t>(s)] >= 0 || !img.Get(s % w, s / w)) continue;
        label[static_cast<std::size_t>(s)] = count;
        stack.push_back(s);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // The stack holds y * w + x, so the remainder and the quotient give the column
                    // and row back. Neighbours off the page are dropped before Get is called.
                    const int x = p % w + dx, y = p / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h || !img.Get(x, y)) continue;
                    int &l = label[static_cast<std::size_t>(y * w + x)];
                    if (l < 0) {
                        // The label is set when the pixel is pushed, not when it is popped, so no
                        // pixel is stacked twice. The centre of the 3x3 window already has its
                        // label and is passed over.
                        l = count;
                        stack.push_back(y * w + x);
                    }
                }
        }
        ++count;
    }
    return label;
}

TEST(SmoothTopology, NoBlackComponentIsEverSplit) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const BitImage page = RaggedPage(160, 120, seed);
        for (int length : {1, 2, 4, 8})
            for (bool favor : {false, true}) {
                BitImage out;
                ASSERT_TRUE(smooth_detail::SmoothImage(page, nullptr, length, favor, smooth_detail::NativeKernel(), {}, out));
                int before = 0, after = 0;
                const std::vector<int> lb = Label(page, before), la = Label(out, after);
                // Every surviving pixel of one component before lies in one component after.
                std::vector<int> image(static_cast<std::size_t>(before), -1);
                // Maps each old component to the new label of its first surviving pixel; a later
                // pixel with another label means the component was split. Removed pixels (la is
                // -1) and filled ones (lb is -1) have no partner and are skipped. Two old
                // components may share a new label, since filling can join them.
                for (std::size_t i = 0; i < lb.size(); ++i) {
                    if (lb[i] < 0 || la[i] < 0) continue;
                    int &m = image[static_cast<std::size_t>(lb[i])];
                    if (m < 0) m = la[i];
                    ASSERT_EQ(m, la[i]) << "seed " << seed << " length " << length << " favor " << favor;
                }
                // The mapping above cannot see a new component made of filled pixels alone; the
                // count can reveal one.
                EXPECT_LE(after, before);
            }
    }
}

}  // namespace
}  // namespace ks
