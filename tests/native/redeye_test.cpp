// redeye_test.cpp - the colour page checks and red-eye removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "photo_fixtures.h"

namespace ks::test {
namespace {

// Lies between the fixtures' skin (redness 62) and their lips (147), pupils (188) and shirt (210),
// so at this value lips and shirt are as eligible by colour as pupils are. A test that expects
// them to stay put is therefore testing shape.
constexpr unsigned kThreshold = 120;

// The threshold stays unsigned and the lightness int, so out-of-range values such as 256 or -1
// reach RemoveRedeye as given. Only the colour channels are narrowed to bytes and have to be 0 to
// 255.
RedeyeParams Params(unsigned threshold = kThreshold, int lightness = kLightnessKeeps, Color c = {}) {
    RedeyeParams p;
    p.newRed = static_cast<uint8_t>(c.r);
    p.newGreen = static_cast<uint8_t>(c.g);
    p.newBlue = static_cast<uint8_t>(c.b);
    p.threshold = threshold;
    p.lightness = lightness;
    return p;
}

// DrawFace gives each pixel exactly one colour and sets it in exactly one mask, so the masks in
// parts never overlap and together cover the photo. A pixel planted with photo.Set afterwards
// stays in the mask of the part it was drawn as.
struct Face {
    Photo photo;
    FaceParts parts;
    Face(int w, int h, double pupilRadius, int bpp = 24, ColorOrder order = ColorOrder::kBgr)
        : photo(w, h, bpp, order) {
        DrawFace(w, h, pupilRadius, [this](int x, int y, Color c) { photo.Set(x, y, c); }, parts);
    }
};

// Pixels of `part` whose colour differs between the two photos.
int ChangedIn(const Photo &before, const Photo &after, const BitImage &part) {
    // Compares colours only, so a changed fourth byte or row padding goes unnoticed here; tests
    // that care compare the bytes. The mask sets the loop bounds, so both photos must be at least
    // as large as it.
    int n = 0;
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            if (part.Get(x, y) && !(before.Get(x, y) == after.Get(x, y))) ++n;
    return n;
}
int PixelsOf(const BitImage &part) {
    int n = 0;
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x) n += part.Get(x, y) ? 1 : 0;
    return n;
}
// Pupil pixels whose redness after the effect is below the threshold.
int Corrected(const Photo &after, const BitImage &pupils) {
    int n = 0;
    for (int y = 0; y < pupils.Height(); ++y)
        for (int x = 0; x < pupils.Width(); ++x) {
            if (!pupils.Get(x, y)) continue;
            const Color c = after.Get(x, y);
            // The bar is half the threshold, 60, so that a pixel only blended part of the way does
            // not count. An untouched pupil has 188, and one blended half way to gray, (138, 37,
            // 53), still has 157.
            if (Redness(c.r, c.g, c.b) <= static_cast<int>(kThreshold) / 2) ++n;
        }
    return n;
}

// The expected values fit 255 * (r - max(g, b)) / r, rounded down and never below 0: for the pupil
// 255 * 170 / 230 = 188.5, giving 188. In the last case r is 20, and dividing by it would give
// 127; the floor takes its place as divisor.
TEST(Redness, Scale) {
    EXPECT_EQ(Redness(230, 30, 60), 188);   // a flash-lit pupil
    EXPECT_EQ(Redness(225, 170, 150), 62);  // pink skin
    EXPECT_EQ(Redness(190, 70, 80), 147);   // lips
    EXPECT_EQ(Redness(255, 0, 0), 255);
    EXPECT_EQ(Redness(128, 128, 128), 0);
    EXPECT_EQ(Redness(20, 200, 250), 0);
    // Dark pixels: the share of the floor, not of their own red.
    EXPECT_EQ(Redness(20, 8, 10), 255 * 10 / kRednessDarkFloor);
}

TEST(ColorPage, Checks) {
    Photo photo(8, 4);
    PaletteEntry palette[2]{};
    struct Case {
        const char *what;
        // A plain function pointer, so the lambdas can't capture anything; that is why the palette
        // is handed in as an argument.
        void (*spoil)(ColorPage &, PaletteEntry *);
        int expected;
    };
    // Each case spoils a fresh page that is otherwise usable. A row of 8 pixels at 24 bits takes
    // 24 bytes, so a distance of 23 is refused and 24 accepted. An unallocated page that is also
    // marked compressed must report kNoBitmap, which fixes the order of those two checks.
    const Case cases[] = {
        {"usable", [](ColorPage &, PaletteEntry *) {}, kDone},
        {"not allocated", [](ColorPage &p, PaletteEntry *) { p.flags = 0; }, kNoBitmap},
        {"not allocated and compressed", [](ColorPage &p, PaletteEntry *) { p.flags = kBitmapCompressed; }, kNoBitmap},
        {"compressed", [](ColorPage &p, PaletteEntry *) { p.flags |= kBitmapCompressed; }, kCompressed},
        {"null pixels", [](ColorPage &p, PaletteEntry *) { p.bits = nullptr; }, kNoBitmap},
        {"no width", [](ColorPage &p, PaletteEntry *) { p.width = 0; }, kNoBitmap},
        {"no height", [](ColorPage &p, PaletteEntry *) { p.height = -3; }, kNoBitmap},
        {"depth 7", [](ColorPage &p, PaletteEntry *) { p.bitsPerPixel = 7; }, kBadParams},
        {"row distance one short", [](ColorPage &p, PaletteEntry *) { p.stride = 8 * 3 - 1; }, kNoBitmap},
        {"row distance negative", [](ColorPage &p, PaletteEntry *) { p.stride = -100; }, kNoBitmap},
        {"row distance exact", [](ColorPage &p, PaletteEntry *) { p.stride = 8 * 3; }, kDone},
        {"rows beyond the address space",
         [](ColorPage &p, PaletteEntry *) {
             // Four rows of this distance come to nearly twice PTRDIFF_MAX, so a check that simply
             // multiplied distance by height would overflow before it could refuse.
             p.stride = PTRDIFF_MAX / 2;
             p.height = 4;
         },
         kNoBitmap},
        {"a side beyond the limit",
         [](ColorPage &p, PaletteEntry *) {
             p.width = 0x7FFFFFFF;
             p.stride = 0x7FFFFFFF;
             p.height = 1;
         },
         kNoBitmap},
        {"palette announced, null", [](ColorPage &p, PaletteEntry *) { p.paletteSize = 2; }, kNoBitmap},
        {"palette size negative",
         [](ColorPage &p, PaletteEntry *e) {
             // The palette pointer is made valid so that the negative size is the only thing left
             // to refuse.
             p.palette = e;
             p.paletteSize = -1;
         },
         kNoBitmap},
    };
    for (const Case &c : cases) {
        ColorPage page = photo.Page();
        c.spoil(page, palette);
        EXPECT_EQ(CheckColorPage(page), c.expected) << c.what;
    }
}

TEST(RemoveRedeye, RefusesWithThePhotoUnchanged) {
    Face face(160, 120, 5);
    const std::vector<uint8_t> before = face.photo.bytes;
    BitImage smallRegion(10, 10);
    struct Case {
        const char *what;
        int bpp;
        int pixelKind;
        RedeyeParams params;
        const BitImage *region;
        int expected;
    };
    // The cases that end in kDone belong here too: a page that can't hold red is a success with
    // nothing to do, and the bytes must match just as they do after a refusal.
    const Case cases[] = {
        {"threshold 256", 24, 0, Params(256), nullptr, kBadParams},
        {"lightness -1", 24, 0, Params(kThreshold, -1), nullptr, kBadParams},
        {"lightness 501", 24, 0, Params(kThreshold, 501), nullptr, kBadParams},
        {"region of another size", 24, 0, Params(), &smallRegion, kBadParams},
        {"1 bit", 1, 0, Params(), nullptr, kBadParams},
        {"16 bits, not gray", 16, 0, Params(), nullptr, kBadParams},
        {"16-bit gray: nothing red", 16, kPixelKindGray, Params(), nullptr, kDone},
        {"12 bits: nothing red", 12, 0, Params(), nullptr, kDone},
        {"8 bits without a palette: gray", 8, 0, Params(), nullptr, kDone},
    };
    for (const Case &c : cases) {
        ColorPage page = face.photo.Page();
        // Only the description changes; the bytes remain those of the 24-bit face. Its row
        // distance of 484 covers 160 pixels at each depth listed, so no case can fail because its
        // rows are too short.
        page.bitsPerPixel = c.bpp;
        page.pixelKind = c.pixelKind;
        EffectContext ctx;
        ctx.region = c.region;
        EXPECT_EQ(RemoveRedeye(page, c.params, ctx), c.expected) << c.what;
        EXPECT_EQ(face.photo.bytes, before) << c.what;
    }
}

// Without a region only the pupils change, at every depth and order.
TEST(RemoveRedeye, BlobRuleFindsPupilsAndNothingElse) {
    const struct {
        int bpp;
        ColorOrder order;
    } formats[] = {{24, ColorOrder::kBgr}, {24, ColorOrder::kRgb}, {32, ColorOrder::kBgr}, {32, ColorOrder::kRgb}};
    for (const auto &f : formats) {
        for (const double radius : {2.5, 5.0, 9.0}) {
            Face face(200, 160, radius, f.bpp, f.order);
            // A deep copy, since Photo owns its bytes in a vector. It has to be taken before the
            // call, which works in place through the page's pointer.
            const Photo before = face.photo;
            // Handed over without a size. The comparison below reads it at each pixel of the
            // photo, so the call has to size it as well as fill it.
            Mask changed;
            EffectContext ctx;
            ctx.changed = &changed;
            ASSERT_EQ(RemoveRedeye(face.photo.Page(), Params(), ctx), kDone);
            const std::string what = std::to_string(f.bpp) + " bits, order " +
                                     std::to_string(static_cast<unsigned>(f.order)) + ", radius " +
                                     std::to_string(radius);
            // Lips and shirt pass the threshold as the pupils do, so only size and shape can spare
            // them: here the lips are about 56 x 13 pixels and the shirt fills the bottom 32 rows,
            // while the largest pupil is 18 across.
            EXPECT_EQ(Corrected(face.photo, face.parts.pupils), PixelsOf(face.parts.pupils)) << what;
            EXPECT_EQ(ChangedIn(before, face.photo, face.parts.catchLights), 0) << what;
            EXPECT_EQ(ChangedIn(before, face.photo, face.parts.lips), 0) << what;
            EXPECT_EQ(ChangedIn(before, face.photo, face.parts.shirt), 0) << what;
            EXPECT_EQ(ChangedIn(before, face.photo, face.parts.skin), 0) << what;
            // The changed mask is exactly the pixels that differ; the fourth
            // byte and the row padding are never written.
            for (int y = 0; y < face.photo.height; ++y) {
                for (int x = 0; x < face.photo.width; ++x)
                    ASSERT_EQ(changed.Get(x, y), !(before.Get(x, y) == face.photo.Get(x, y))) << what;
                // At 24 bits a row takes 600 bytes and the distance is 604, which leaves four
                // bytes per row that must still hold the marker set by Photo's constructor.
                if (f.bpp == 24) {
                    for (std::ptrdiff_t i = face.photo.width * 3; i < face.photo.stride; ++i)
                        ASSERT_EQ(face.photo.bytes[y * face.photo.stride + i], 0x5A) << what;
                }
            }
            if (f.bpp == 32) {
                for (int x = 0; x < face.photo.width; ++x) ASSERT_EQ(face.photo.Pixel(x, 80)[3], 0x5A) << what;
            }
        }
    }
}

// A caller that asks for the changed pixels (a preview) gets the red
// pixels of its photo remembered between calls (from its second call on):
// every call gives what a call without that memory gives, whether the
// threshold moves up, down a little or far, the photo is another of the
// same size, or the photo is red nearly everywhere (too many red pixels to
// remember).
TEST(RemoveRedeye, RememberedRedPixelsGiveWhatAFreshCallGives) {
    for (const auto &[bpp, order] : {std::pair{24, ColorOrder::kBgr}, std::pair{32, ColorOrder::kRgb}}) {
        const Face small(240, 180, 5.0, bpp, order), large(240, 180, 9.0, bpp, order);
        // The large face with single red pixels all over its lower half: far
        // more red pixels than are remembered, and still two pupils.
        Photo crowded = large.photo;
        for (int y = crowded.height / 2; y < crowded.height; y += 2)
            for (int x = 0; x < crowded.width; x += 2) crowded.Set(x, y, Color{220, 40, 50});
        const struct {
            const Photo *photo;
            unsigned threshold;
        } calls[] = {{&small.photo, 120}, {&small.photo, 125}, {&small.photo, 135}, {&large.photo, 125},
                     {&small.photo, 120}, {&small.photo, 100}, {&small.photo, 60},  {&large.photo, 60},
                     {&crowded, 100},     {&crowded, 90},      {&crowded, 140},     {&large.photo, 140}};
        // The fresh calls first: a call that does not ask for the changed
        // pixels drops what is remembered.
        std::vector<Photo> expected;
        for (const auto &c : calls) {
            expected.push_back(*c.photo);
            ASSERT_EQ(RemoveRedeye(expected.back().Page(), Params(c.threshold), EffectContext{}), kDone);
        }
        for (std::size_t i = 0; i < std::size(calls); ++i) {
            const auto &c = calls[i];
            const Photo &fresh = expected[i];
            const std::string what = std::to_string(bpp) + " bits, threshold " + std::to_string(c.threshold) +
                                     (c.photo == &crowded ? ", crowded" : c.photo == &small.photo ? ", small" : ", large");
            Photo remembered = *c.photo;
            Mask changed;
            EffectContext ctx;
            ctx.changed = &changed;
            ASSERT_EQ(RemoveRedeye(remembered.Page(), Params(c.threshold), ctx), kDone) << what;
            EXPECT_EQ(remembered.bytes, fresh.bytes) << what;
            int differ = 0, marked = 0;
            for (int y = 0; y < fresh.height; ++y)
                for (int x = 0; x < fresh.width; ++x) {
                    differ += !(fresh.Get(x, y) == c.photo->Get(x, y)) ? 1 : 0;
                    marked += changed.Get(x, y) ? 1 : 0;
                }
            EXPECT_EQ(marked, differ) << what;
            EXPECT_GT(differ, 0) << what;
        }
    }
}

TEST(RemoveRedeye, BlobRuleRejects) {
    struct Case {
        const char *what;
        int x, y, w, h;  // a red shape on skin
        bool disc;
    };
    // All four shapes are painted in the pupil colour, redness 188, so colour alone would accept
    // them. The bar is five times as long as high; the L has arms 3 pixels thick and fills 63 of
    // the 144 pixels of its box.
    const Case cases[] = {
        {"a red bar (long)", 20, 20, 30, 6, false},
        {"a square larger than a pupil", 20, 20, 60, 60, false},
        {"an L (sparse box)", 20, 20, 12, 12, false},
        {"a single pixel", 40, 40, 1, 1, false},
    };
    for (const Case &c : cases) {
        Photo photo(200, 160, 24, ColorOrder::kBgr, kSkin);
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x)
                if (std::string(c.what) != "an L (sparse box)" || x < c.x + 3 || y >= c.y + c.h - 3)
                    photo.Set(x, y, kPupilRed);
        const Photo before = photo;
        ASSERT_EQ(RemoveRedeye(photo.Page(), Params(), EffectContext{}), kDone);
        EXPECT_EQ(photo.bytes, before.bytes) << c.what;
    }
    // A round blob hardly redder than the skin around it (a blemish).
    Photo photo(200, 160, 24, ColorOrder::kBgr, Color{215, 120, 105});  // redness 113
    // The disc has the radius of a pupil that is accepted elsewhere, and its redness passes the
    // threshold of 120. What rules it out is the small step from the surroundings, which lie just
    // under that threshold themselves.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            if (InDisc(x, y, 100, 80, 5)) photo.Set(x, y, Color{210, 90, 80});  // redness 145
    const Photo before = photo;
    ASSERT_EQ(RemoveRedeye(photo.Page(), Params(), EffectContext{}), kDone);
    EXPECT_EQ(photo.bytes, before.bytes) << "blemish";
}

// A close-up: a photo cropped round one eye, its pupil far larger than an
// eighth of the photo, is corrected; red shapes of that size that are not
// a pupil in its ring stay.
TEST(RemoveRedeye, CloseUpPupilIsTakenAndOtherLargeRedShapesStay) {
    const Color gray{128, 128, 128}, white{250, 250, 250};
    struct Case {
        const char *what;
        Color around;
        double cx, cy;
        int side;  // disc diameter, or square side when `square`
        bool square, corrected;
    };
    const Case cases[] = {
        {"a pupil of 41 px, pure red on gray", gray, 100, 100, 41, false, true},
        {"a pupil of 60 px on skin", kSkin, 100, 100, 60, false, true},
        {"a red square", gray, 100, 100, 50, true, false},
        {"a red disc at the edge", gray, 26, 100, 50, false, false},
        {"a red disc on a white wall", white, 100, 100, 50, false, false},
        {"a red disc beyond a third of the photo", gray, 100, 100, 70, false, false},
    };
    for (const Case &c : cases) {
        Photo photo(200, 200, 24, ColorOrder::kBgr, c.around);
        BitImage pupil(200, 200);
        const double half = c.side / 2.0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool in = c.square ? std::fabs(x + 0.5 - c.cx) <= half && std::fabs(y + 0.5 - c.cy) <= half
                                         : InDisc(x, y, c.cx, c.cy, half);
                if (!in) continue;
                photo.Set(x, y, Color{255, 0, 0});
                pupil.Set(x, y, true);
            }
        const Photo before = photo;
        ASSERT_EQ(RemoveRedeye(photo.Page(), Params(), EffectContext{}), kDone) << c.what;
        if (c.corrected) {
            EXPECT_EQ(Corrected(photo, pupil), PixelsOf(pupil)) << c.what;
        } else {
            EXPECT_EQ(photo.bytes, before.bytes) << c.what;
        }
    }
}

// The magenta a camera smears from a red pupil into its catch-light is
// corrected with the pupil, with and without a region; the same colour
// outside a pupil is left alone, and a white catch-light is kept.
TEST(RemoveRedeye, RedBleedInsideAPupilGoesWithIt) {
    constexpr Color kMagenta{140, 10, 206};  // redness 0: blue is as strong
    for (const bool withRegion : {false, true}) {
        Face face(200, 160, 6);
        // The catch-light is shifted up and left of the pupil's centre, to about (61.9, 53.9) with
        // radius 1.8, so this pixel belongs to the pupil mask and not to the catch-light mask
        // checked at the end.
        face.photo.Set(64, 56, kMagenta);   // inside the left pupil (centre 64, 56)
        face.photo.Set(10, 10, kMagenta);   // skin
        const Photo before = face.photo;
        BitImage region = EyeBoxes(200, 160, 6);
        // Puts the magenta skin pixel inside the region too. It must still be kept, which shows
        // that the bleed is corrected for lying within a pupil and not merely for lying in the
        // region.
        region.Set(10, 10, true);
        EffectContext ctx;
        ctx.region = withRegion ? &region : nullptr;
        ASSERT_EQ(RemoveRedeye(face.photo.Page(), Params(), ctx), kDone);
        const Color fixed = face.photo.Get(64, 56);
        // The new colour defaults to black, which gives a gray, so equal channels prove the
        // correction without tying the test to one shade.
        EXPECT_EQ(fixed.r, fixed.g) << withRegion;
        EXPECT_EQ(fixed.g, fixed.b) << withRegion;
        EXPECT_EQ(face.photo.Get(10, 10), kMagenta) << withRegion;
        EXPECT_EQ(ChangedIn(before, face.photo, face.parts.catchLights), 0) << withRegion;
    }
}

// With a region every red pixel inside it changes, pupil or not.
TEST(RemoveRedeye, RegionTakesEveryRedPixelInside) {
    Face face(200, 160, 5);
    const Photo before = face.photo;
    // The boxes reach 3.5 pupil radii from each eye's centre, past the irises at 2.2, so they take
    // in skin as well. That skin, at redness 62, has to survive inside the region.
    BitImage region = EyeBoxes(200, 160, 5);
    // Half of the lips too.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 100; ++x)
            if (face.parts.lips.Get(x, y)) region.Set(x, y, true);
    EffectContext ctx;
    ctx.region = &region;
    ASSERT_EQ(RemoveRedeye(face.photo.Page(), Params(), ctx), kDone);
    EXPECT_EQ(Corrected(face.photo, face.parts.pupils), PixelsOf(face.parts.pupils));
    EXPECT_EQ(ChangedIn(before, face.photo, face.parts.skin), 0);
    EXPECT_EQ(ChangedIn(before, face.photo, face.parts.catchLights), 0);
    BitImage lipsInside(200, 160), lipsOutside(200, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            if (face.parts.lips.Get(x, y)) (x < 100 ? lipsInside : lipsOutside).Set(x, y, true);
    // ChangedIn and not Corrected, because the lips' redness of 147 is nearer the threshold than
    // the pupils' 188: any change counts here, even a partial blend.
    EXPECT_EQ(ChangedIn(before, face.photo, lipsInside), PixelsOf(lipsInside));
    EXPECT_EQ(ChangedIn(before, face.photo, lipsOutside), 0);
}

// The new colour at lightness percent of the pupil's (G + B) / 2, blended
// across the soft band around the threshold.
TEST(RemoveRedeye, ColourLightnessAndSoftEdge) {
    struct Case {
        Color pixel;
        unsigned threshold;
        int lightness;
        Color newColor;
        Color expected;
    };
    // The pupil's redness is fixed at 188, so the threshold is moved instead. At 188 + half the
    // pixel sits at the bottom of the band and is kept; at 188 - half it sits at the top and is
    // replaced in full.
    const int half = kRedeyeSoftBand / 2;
    // Pupil red has (30 + 60) / 2 = 45, which lightness scales: 200 gives 90, 500 gives 225. For
    // (100, 50, 0), luminance about 59, the factor 45 / 59.25 gives (76, 38, 0). Half way to gray
    // 45 the steps are -92.5, +7.5 and -7.5, cut toward zero: 230 - 92 = 138, 30 + 7 = 37, 60 - 7
    // = 53.
    const Case cases[] = {
        {kPupilRed, kThreshold, 100, {0, 0, 0}, {45, 45, 45}},     // black keeps the shading as gray
        {kPupilRed, kThreshold, 0, {0, 0, 0}, {0, 0, 0}},
        {kPupilRed, kThreshold, 200, {0, 0, 0}, {90, 90, 90}},
        {kPupilRed, kThreshold, 500, {0, 0, 0}, {225, 225, 225}},
        {kPupilRed, kThreshold, 100, {0, 0, 255}, {0, 0, 255}},    // luminance 45 wants 1.6 x full blue: clipped
        {kPupilRed, kThreshold, 100, {100, 50, 0}, {76, 38, 0}},   // hue kept, luminance 45
        {kPupilRed, 188 + half, 100, {0, 0, 0}, kPupilRed},         // at the band's lower edge: kept
        {kPupilRed, 188 - half, 100, {0, 0, 0}, {45, 45, 45}},      // at its upper edge: full
        {kPupilRed, 188, 100, {0, 0, 0}, {138, 37, 53}},            // on the threshold: half way
        {{250, 250, 250}, 0, 100, {0, 0, 0}, {250, 250, 250}},  // white is not red at any threshold
    };
    // By the band alone, the white case would be blended half way, since its redness 0 equals its
    // threshold 0. It is expected back unchanged, so a pixel with no redness has to be left out
    // before blending.
    for (const Case &c : cases) {
        Photo photo(4, 2, 24, ColorOrder::kBgr, c.pixel);
        BitImage region(4, 2);
        // A full region takes the blob rule out of play: a uniform 4 x 2 photo has no pupil shape
        // to find, and only the colour arithmetic is tested.
        region.Fill(true);
        EffectContext ctx;
        ctx.region = &region;
        ASSERT_EQ(RemoveRedeye(photo.Page(), Params(c.threshold, c.lightness, c.newColor), ctx), kDone);
        const Color got = photo.Get(1, 1);
        EXPECT_EQ(got, c.expected) << "threshold " << c.threshold << " lightness " << c.lightness << ": got "
                                   << got.r << "," << got.g << "," << got.b;
    }
}

// Palette photos: the pixels change, never the palette, and pixels outside
// the pupils that share the pupils' entry keep it.
TEST(RemoveRedeye, PalettePhotosChangePixelsNotThePalette) {
    // Entry 2 is exactly the gray that the default parameters make of entry 1, (30 + 60) / 2 = 45,
    // so a corrected pupil pixel has a matching entry to move to.
    const PaletteEntry palette[] = {
        {150, 170, 225, 0},  // 0 skin (blue, green, red)
        {60, 30, 230, 0},    // 1 pupil red
        {45, 45, 45, 0},     // 2 dark gray
        {245, 250, 255, 0},  // 3 catch-light
        {130, 110, 90, 0},   // 4 iris
    };
    for (const int bpp : {4, 8}) {
        const int w = 200, h = 160;
        const std::ptrdiff_t stride = (static_cast<std::ptrdiff_t>(w) * bpp / 8 + 3) & ~3;
        std::vector<uint8_t> bits(static_cast<std::size_t>(stride * h), 0);
        // At 4 bits the even x is in the high half of the byte and the odd x in the low half; the
        // mask keeps the neighbour's half. Pixel 5, for example, is the low half of byte 2. The
        // reader below must use the same layout.
        auto put = [&](int x, int y, int index) {
            uint8_t *row = bits.data() + y * stride;
            if (bpp == 8) row[x] = static_cast<uint8_t>(index);
            else row[x >> 1] = static_cast<uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | index : (row[x >> 1] & 0x0F) | (index << 4));
        };
        auto at = [&](int x, int y) {
            const uint8_t *row = bits.data() + y * stride;
            return bpp == 8 ? row[x] : (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        };
        FaceParts parts;
        DrawFace(w, h, 5, [&](int x, int y, Color c) {
            // Lips and shirt use the pupils' own red entry.
            put(x, y, c == kSkin ? 0 : c == kIris ? 4 : c == kCatchLight ? 3 : 1);
        }, parts);
        ColorPage page = ColorPageOf(bits.data(), stride, w, h, bpp);
        // The page gets a copy so that the constant table stays available as the reference for the
        // memcmp after the call.
        std::vector<PaletteEntry> own(std::begin(palette), std::end(palette));
        page.palette = own.data();
        page.paletteSize = static_cast<int>(own.size());
        ASSERT_EQ(RemoveRedeye(page, Params(), EffectContext{}), kDone) << bpp;
        EXPECT_EQ(0, std::memcmp(own.data(), palette, sizeof palette)) << bpp;
        int pupilsDark = 0, pupils = 0, othersChanged = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (parts.pupils.Get(x, y)) {
                    ++pupils;
                    pupilsDark += at(x, y) == 2 ? 1 : 0;
                } else if (parts.lips.Get(x, y) || parts.shirt.Get(x, y)) {
                    // These pixels share entry 1 with the pupils. They would turn gray along with
                    // them if the correction were made in the palette or applied to every pixel
                    // using that entry.
                    othersChanged += at(x, y) != 1 ? 1 : 0;
                } else if (parts.skin.Get(x, y)) {
                    othersChanged += at(x, y) != 0 ? 1 : 0;
                }
            }
        EXPECT_EQ(pupilsDark, pupils) << bpp;
        EXPECT_EQ(othersChanged, 0) << bpp;
    }
}

// Every buffer is taken before the first pixel is written: a photo too
// large for the masks the blob rule needs fails with -1 untouched. Its
// pixels are never read (only the first few bytes exist).
TEST(RemoveRedeye, OutOfMemoryLeavesThePhotoAsItWas) {
    if (sizeof(void *) < 8) GTEST_SKIP() << "a photo of this size needs 64-bit addresses";
    std::vector<uint8_t> bytes(64, 0x5A);
    // Entry 0 is pupil red. An 8-bit page with nothing red could finish with kDone and never ask
    // for the masks.
    const PaletteEntry palette[2] = {{60, 30, 230, 0}, {45, 45, 45, 0}};
    for (const int bpp : {24, 8}) {
        // The sides are at the limit, not beyond it, and the distance holds a full 24-bit row, so
        // the page gets past the checks and fails only on memory. The product is formed in
        // ptrdiff_t, not in int.
        ColorPage page = ColorPageOf(bytes.data(), std::ptrdiff_t{3} * kMaxPageSide, kMaxPageSide, kMaxPageSide, bpp);
        page.palette = palette;
        page.paletteSize = bpp == 8 ? 2 : 0;
        EXPECT_EQ(RemoveRedeye(page, Params(), EffectContext{}), kOutOfMemory) << bpp;
        EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0x5A)) << bpp;
    }
}

TEST(RemoveRedeye, StopLeavesThePhotoUnchanged) {
    Face face(300, 600, 6);  // tall enough for reports while reading
    const std::vector<uint8_t> before = face.photo.bytes;
    // Call is static because the progress hook is a plain function with a user pointer, through
    // which the Stopper comes back as self. Returning 0 asks for a stop, 1 to go on.
    struct Stopper {
        explicit Stopper(int at) : stopAt(at) {}
        int stopAt;  // the report number that says stop
        int calls = 0;
        std::vector<int> percents;
        static int Call(int percent, void *self) {
            auto *s = static_cast<Stopper *>(self);
            s->percents.push_back(percent);
            return ++s->calls == s->stopAt ? 0 : 1;
        }
    };
    // The call counter starts at 0 and only rises, so it never equals -1: this run goes to the end
    // and yields the total number of reports.
    Stopper count(-1);
    EffectContext ctx;
    ctx.progress.fn = &Stopper::Call;
    ctx.progress.user = &count;
    ASSERT_EQ(RemoveRedeye(face.photo.Page(), Params(), ctx), kDone);
    ASSERT_GE(count.calls, 3);
    EXPECT_TRUE(std::is_sorted(count.percents.begin(), count.percents.end()));
    // The 100 is therefore reported before anything is written, as stopping at this very report
    // must still leave the photo unchanged below.
    EXPECT_EQ(count.percents.back(), 100);
    for (const bool withRegion : {false, true}) {
        BitImage region = EyeBoxes(300, 600, 6);
        // The total was counted without a region and says nothing about a run with one, so with a
        // region both entries are 1 and only the first report is tried.
        for (const int stopAt : {1, withRegion ? 1 : count.calls}) {  // first report, and the last one before writing
            // Needed before the first round too, because the counting run above went through and
            // corrected the photo.
            face.photo.bytes = before;
            Stopper stop(stopAt);
            // The context is reused, and it points at objects that live for one round only, so
            // user and region must be set again before each call.
            ctx.progress.user = &stop;
            ctx.region = withRegion ? &region : nullptr;
            EXPECT_EQ(RemoveRedeye(face.photo.Page(), Params(), ctx), kStopped) << stopAt;
            EXPECT_EQ(face.photo.bytes, before) << stopAt;
        }
    }
}

// The write pass reports progress and a stop there (or at the report after
// it) puts back every pixel it wrote: at each report in turn, for every
// depth, with a region over the whole photo (every red pixel changes) and
// without one. The photo has red pixels of many shades among gray ones, so
// each pixel put back must be its own; the changed mask, when asked for, is
// left empty.
TEST(RemoveRedeye, AStopAtAnyReportPutsEveryPixelBack) {
    constexpr int w = 1200, h = 900;  // enough for several reports inside the write pass
    const PaletteEntry palette[] = {{60, 30, 230, 0}, {45, 45, 45, 0}, {40, 60, 200, 0}, {90, 90, 255, 0}};
    struct Depth {
        int bpp;
        ColorOrder order;
    };
    for (const Depth d : {Depth{24, ColorOrder::kBgr}, Depth{32, ColorOrder::kRgb}, Depth{8, ColorOrder::kBgr},
                          Depth{4, ColorOrder::kBgr}}) {
        const int bytesPerPixel = d.bpp / 8;
        const std::ptrdiff_t stride = ((static_cast<std::ptrdiff_t>(w) * d.bpp + 7) / 8 + 3) & ~3;
        std::vector<uint8_t> before(static_cast<std::size_t>(stride * h), 0x5A);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t *row = before.data() + y * stride;
                const int shade = (x * 7 + y * 13) % 64;
                // Red stripes (long blobs, changed only with the region)
                // across the top third (rows mostly changed) and on the left
                // below; red discs on gray (pupils either way) on the right.
                const bool stripes = y < h / 3 || x < w / 2;
                const bool red = stripes ? (x / 3 + y / 2) % 3 != 0 : InDisc(x % 24, y % 24, 12, 12, 5);
                if (d.bpp >= 24) {
                    uint8_t *px = row + x * bytesPerPixel;
                    const int r = red ? 190 + shade : 120, g = red ? shade / 2 : 120, b = red ? 40 - shade / 2 : 120;
                    px[0] = static_cast<uint8_t>(d.order == ColorOrder::kRgb ? r : b);
                    px[1] = static_cast<uint8_t>(g);
                    px[2] = static_cast<uint8_t>(d.order == ColorOrder::kRgb ? b : r);
                } else {
                    const int index = red ? (shade % 2 == 0 ? 0 : shade % 4 == 1 ? 2 : 3) : 1;
                    if (d.bpp == 8)
                        row[x] = static_cast<uint8_t>(index);
                    else
                        row[x >> 1] = static_cast<uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | index
                                                                   : (row[x >> 1] & 0x0F) | (index << 4));
                }
            }
        BitImage all(w, h);
        all.Fill(true);
        for (const bool withRegion : {true, false}) {
            std::vector<uint8_t> bytes = before;
            ColorPage page = ColorPageOf(bytes.data(), stride, w, h, d.bpp, d.order);
            page.palette = palette;
            page.paletteSize = d.bpp <= 8 ? 4 : 0;
            struct Log {
                int stopAt = -1, calls = 0;
                static int Call(int, void *self) {
                    auto *l = static_cast<Log *>(self);
                    return l->calls++ == l->stopAt ? 0 : 1;
                }
            } log;
            Mask changed;
            EffectContext ctx;
            ctx.changed = &changed;
            ctx.region = withRegion ? &all : nullptr;
            ctx.progress.fn = &Log::Call;
            ctx.progress.user = &log;
            ASSERT_EQ(RemoveRedeye(page, Params(0), ctx), kDone) << d.bpp;
            ASSERT_NE(bytes, before) << d.bpp << " " << withRegion;
            const int reports = log.calls;
            EXPECT_GE(reports, 8) << d.bpp;  // reading, labelling, the blob rule, and the write pass
            const BitImage none(w, h);
            for (int stop = 0; stop < reports; ++stop) {
                bytes = before;
                changed = Mask();
                ctx.changed = stop % 2 == 0 ? &changed : nullptr;  // the pass's own marks then
                log = Log{};
                log.stopAt = stop;
                EXPECT_EQ(RemoveRedeye(page, Params(0), ctx), kStopped) << d.bpp << " " << withRegion << " " << stop;
                EXPECT_EQ(log.calls, stop + 1) << "went on after a stop";
                EXPECT_TRUE(bytes == before) << d.bpp << " " << withRegion << " stop at report " << stop;
                EXPECT_TRUE(changed.Empty() || changed == none) << d.bpp << " " << withRegion << " " << stop;
            }
        }
    }
}

}  // namespace
}  // namespace ks::test
