// quality_redeye.cpp - red-eye removal on a real photo and on synthetic
// faces, with and without a region.
//
// Real photo: redeye/BoldRedEye.JPG at 24 bits. Its pupils were marked by
// hand as two discs; a pupil pixel is one inside a disc whose redness is at
// least kClearlyRed. Every pixel outside the discs grown by 2 px is "the
// rest" (iris, catch-light, skin, brows). The region, when used, is a box
// of 2.5 pupil radii around each pupil.
//
// Synthetic faces: skin of three tones, two irises with red pupils (a
// radial gradient, anti-aliased edge, a catch-light), red lips and a red
// shirt, with +-6 levels of noise, at three sizes. The region is a box of
// 3.5 pupil radii around each eye.
//
// A pupil pixel counts as corrected when its redness afterwards is at most
// kCorrectedRedness. Printed per case: pupils corrected, and the share of
// the skin, lips, shirt and rest pixels that changed at all. Pictures go to
// the output folder: before and after, and the rule picture (the photo in
// gray, red blobs above the threshold in red, what changed in blue).
//
// Usage: quality_redeye [output folder]   (default: current folder)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "photos.h"
#include "redeye.h"

using namespace ks;
using support::Photo24;

namespace {

constexpr int kClearlyRed = 128;
constexpr int kCorrectedRedness = 50;
constexpr unsigned kThreshold = 120;
// The rule picture of the photo is drawn at a low threshold, where much of
// the skin is red enough and the blob rule has to tell the pupils apart.
constexpr unsigned kRuleThreshold = 60;

int RednessAt(const Photo24 &p, int x, int y) {
    const uint8_t *q = p.Pixel(x, y);
    return Redness(q[2], q[1], q[0]);
}
bool Same(const Photo24 &a, const Photo24 &b, int x, int y) {
    const uint8_t *p = a.Pixel(x, y), *q = b.Pixel(x, y);
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

struct Tally {
    int64_t pixels = 0, hits = 0;
    void Add(bool hit) {
        ++pixels;
        hits += hit ? 1 : 0;
    }
    double Percent() const { return pixels ? 100.0 * static_cast<double>(hits) / static_cast<double>(pixels) : 0.0; }
};

int Run(Photo24 &photo, const BitImage *region, unsigned threshold, Mask *changed) {
    RedeyeParams params;
    params.threshold = threshold;
    params.lightness = kLightnessKeeps;
    EffectContext ctx;
    ctx.region = region;
    ctx.changed = changed;
    return RemoveRedeye(photo.Page(), params, ctx);
}

// The photo in gray, pixels redder than the threshold red, changed pixels
// blue.
Photo24 RulePicture(const Photo24 &before, const Mask &changed, unsigned threshold) {
    Photo24 out = before;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            uint8_t *p = out.Pixel(x, y);
            const int gray = (p[0] + p[1] + p[2]) / 3 / 2 + 64;
            if (changed.Get(x, y)) {
                p[0] = 255, p[1] = 90, p[2] = 0;
            } else if (RednessAt(before, x, y) > static_cast<int>(threshold)) {
                p[0] = 0, p[1] = 0, p[2] = 230;
            } else {
                p[0] = p[1] = p[2] = static_cast<uint8_t>(gray);
            }
        }
    return out;
}

Photo24 Crop(const Photo24 &p, int x0, int y0, int w, int h, int zoom) {
    Photo24 out;
    out.Reset(w * zoom, h * zoom);
    for (int y = 0; y < h * zoom; ++y)
        for (int x = 0; x < w * zoom; ++x) {
            const uint8_t *s = p.Pixel(std::min(p.width - 1, x0 + x / zoom), std::min(p.height - 1, y0 + y / zoom));
            std::copy(s, s + 3, out.Pixel(x, y));
        }
    return out;
}

// Two photos side by side with a white gap.
Photo24 SideBySide(const Photo24 &a, const Photo24 &b) {
    constexpr int kGap = 8;
    Photo24 out;
    out.Reset(a.width + kGap + b.width, std::max(a.height, b.height));
    std::fill(out.bgr.begin(), out.bgr.end(), 255);
    for (int y = 0; y < a.height; ++y) std::copy(a.Pixel(0, y), a.Pixel(0, y) + 3 * a.width, out.Pixel(0, y));
    for (int y = 0; y < b.height; ++y)
        std::copy(b.Pixel(0, y), b.Pixel(0, y) + 3 * b.width, out.Pixel(a.width + kGap, y));
    return out;
}

// ---- The real photo ------------------------------------------------------------

struct Disc {
    double cx, cy, r;
    bool Inside(int x, int y, double grow = 0) const {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        return dx * dx + dy * dy <= (r + grow) * (r + grow);
    }
};
// The pupils of BoldRedEye.JPG, marked by hand.
const Disc kPhotoPupils[] = {{84.0, 100.5, 8.5}, {225.0, 101.0, 9.0}};

void RealPhoto(const std::string &out) {
    Photo24 original;
    if (!support::LoadDataPhoto("redeye/BoldRedEye.JPG", original)) {
        std::printf("redeye/BoldRedEye.JPG: not available\n");
        return;
    }
    BitImage region(original.width, original.height);
    for (const Disc &d : kPhotoPupils)
        for (int y = static_cast<int>(d.cy - 2.5 * d.r); y <= static_cast<int>(d.cy + 2.5 * d.r); ++y)
            for (int x = static_cast<int>(d.cx - 2.5 * d.r); x <= static_cast<int>(d.cx + 2.5 * d.r); ++x)
                region.Set(x, y, true);
    std::printf("BoldRedEye.JPG, %dx%d, 24 bits\n", original.width, original.height);
    std::printf("  %-9s %-10s %10s %10s\n", "threshold", "region", "pupils", "rest");
    for (const unsigned threshold : {60u, 90u, 120u, 160u}) {
        for (const bool withRegion : {false, true}) {
            Photo24 photo = original;
            Mask changed;
            if (Run(photo, withRegion ? &region : nullptr, threshold, &changed) != kDone) {
                std::printf("  effect failed\n");
                return;
            }
            Tally pupils, rest;
            for (int y = 0; y < photo.height; ++y)
                for (int x = 0; x < photo.width; ++x) {
                    bool inPupil = false, nearPupil = false;
                    for (const Disc &d : kPhotoPupils) {
                        inPupil = inPupil || d.Inside(x, y);
                        nearPupil = nearPupil || d.Inside(x, y, 2);
                    }
                    if (inPupil && RednessAt(original, x, y) >= kClearlyRed)
                        pupils.Add(RednessAt(photo, x, y) <= kCorrectedRedness);
                    else if (!nearPupil)
                        rest.Add(!Same(original, photo, x, y));
                }
            std::printf("  %-9u %-10s %9.1f%% %9.2f%%\n", threshold, withRegion ? "eye boxes" : "none", pupils.Percent(),
                        rest.Percent());
            if (threshold == kRuleThreshold && !withRegion)
                support::WritePhoto(out + "/redeye_rule_photo.png", RulePicture(original, changed, threshold));
            if (threshold == kThreshold && !withRegion) {
                support::WritePhoto(out + "/redeye_photo.png", SideBySide(original, photo));
                support::WritePhoto(out + "/redeye_photo_eye.png",
                                    SideBySide(Crop(original, 196, 80, 56, 42, 4), Crop(photo, 196, 80, 56, 42, 4)));
            }
        }
    }
}

// ---- Synthetic faces -------------------------------------------------------------

struct Rgbf {
    double r, g, b;
};
Rgbf Mix(const Rgbf &a, const Rgbf &b, double t) {
    return Rgbf{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Tone {
    const char *name;
    Rgbf skin, lips;
};
const Tone kTones[] = {
    {"pale", {238, 200, 182}, {205, 95, 105}},
    {"pink", {225, 170, 150}, {190, 70, 80}},
    {"dark", {140, 92, 70}, {125, 58, 60}},
};

struct FaceTruth {
    BitImage pupils, skin, lips, shirt;
};

// A face of w x h with pupils of radius `r`; see the file comment.
void DrawFace(Photo24 &photo, FaceTruth &truth, int w, int h, double r, const Tone &tone, uint32_t seed) {
    photo.Reset(w, h);
    truth.pupils.Reset(w, h);
    truth.skin.Reset(w, h);
    truth.lips.Reset(w, h);
    truth.shirt.Reset(w, h);
    const Rgbf iris{85, 110, 125}, sclera{235, 235, 230}, shirt{200, 28, 40}, light{255, 252, 248};
    const Rgbf pupilCentre{235, 40, 62}, pupilEdge{175, 38, 48};
    const double eyeY = h * 0.36, eyeXs[2] = {w * 0.33, w * 0.67};
    const double irisR = 2.3 * r, eyeA = 5.0 * r, eyeB = 2.6 * r, lightR = std::max(1.0, 0.28 * r);
    const double lipsX = w * 0.5, lipsY = h * 0.64, lipsA = w * 0.13, lipsB = h * 0.035;
    const double shirtTop = h * 0.82;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    constexpr int kSub = 4;  // sub-samples a side, for anti-aliased edges
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgbf sum{0, 0, 0};
            int pupilHits = 0, lipHits = 0, shirtHits = 0, skinHits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const double px = x + (sx + 0.5) / kSub, py = y + (sy + 0.5) / kSub;
                    Rgbf c = tone.skin;
                    int *hit = &skinHits;
                    for (const double ex : eyeXs) {
                        const double dx = px - ex, dy = py - eyeY;
                        if ((dx * dx) / (eyeA * eyeA) + (dy * dy) / (eyeB * eyeB) <= 1) c = sclera, hit = nullptr;
                        const double d = std::sqrt(dx * dx + dy * dy);
                        if (d <= irisR) c = iris, hit = nullptr;
                        if (d <= r) c = Mix(pupilCentre, pupilEdge, d / r), hit = &pupilHits;
                        const double lx = dx + 0.35 * r, ly = dy + 0.35 * r;
                        if (lx * lx + ly * ly <= lightR * lightR) c = light, hit = nullptr;
                    }
                    const double lx = px - lipsX, ly = py - lipsY;
                    if ((lx * lx) / (lipsA * lipsA) + (ly * ly) / (lipsB * lipsB) <= 1) c = tone.lips, hit = &lipHits;
                    if (py >= shirtTop) c = shirt, hit = &shirtHits;
                    if (hit) ++*hit;
                    sum.r += c.r, sum.g += c.g, sum.b += c.b;
                }
            constexpr int kAll = kSub * kSub;
            if (pupilHits * 2 > kAll) truth.pupils.Set(x, y, true);
            else if (lipHits == kAll) truth.lips.Set(x, y, true);
            else if (shirtHits == kAll) truth.shirt.Set(x, y, true);
            else if (skinHits == kAll) truth.skin.Set(x, y, true);
            uint8_t *p = photo.Pixel(x, y);
            auto level = [&](double v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(v / kAll) + noise(rng), 0, 255)); };
            p[2] = level(sum.r), p[1] = level(sum.g), p[0] = level(sum.b);
        }
}

BitImage EyeBoxes(int w, int h, double r) {
    BitImage region(w, h);
    const double eyeY = h * 0.36, reach = 3.5 * r;
    for (const double ex : {w * 0.33, w * 0.67})
        for (int y = static_cast<int>(eyeY - reach); y <= static_cast<int>(eyeY + reach); ++y)
            for (int x = static_cast<int>(ex - reach); x <= static_cast<int>(ex + reach); ++x) region.Set(x, y, true);
    return region;
}

void SyntheticFaces(const std::string &out) {
    struct Size {
        int w, h;
        double r;
    };
    const Size sizes[] = {{400, 300, 4}, {1200, 900, 11}, {3000, 2250, 26}};
    std::printf("\nsynthetic faces, threshold %u, lightness 100\n", kThreshold);
    std::printf("  %-5s %-10s %-10s %9s %8s %8s %8s\n", "tone", "size", "region", "pupils", "skin", "lips", "shirt");
    uint32_t seed = 7;
    for (const Tone &tone : kTones)
        for (const Size &s : sizes)
            for (const bool withRegion : {false, true}) {
                Photo24 photo;
                FaceTruth truth;
                DrawFace(photo, truth, s.w, s.h, s.r, tone, seed++);
                const Photo24 before = photo;
                const BitImage region = EyeBoxes(s.w, s.h, s.r);
                Mask changed;
                if (Run(photo, withRegion ? &region : nullptr, kThreshold, &changed) != kDone) {
                    std::printf("  effect failed\n");
                    return;
                }
                Tally pupils, skin, lips, shirt;
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x) {
                        if (truth.pupils.Get(x, y)) pupils.Add(RednessAt(photo, x, y) <= kCorrectedRedness);
                        if (truth.skin.Get(x, y)) skin.Add(!Same(before, photo, x, y));
                        if (truth.lips.Get(x, y)) lips.Add(!Same(before, photo, x, y));
                        if (truth.shirt.Get(x, y)) shirt.Add(!Same(before, photo, x, y));
                    }
                const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
                std::printf("  %-5s %-10s %-10s %8.1f%% %7.2f%% %7.2f%% %7.2f%%\n", tone.name, size.c_str(),
                            withRegion ? "eye boxes" : "none", pupils.Percent(), skin.Percent(), lips.Percent(),
                            shirt.Percent());
                if (s.w == 400 && !withRegion && std::string(tone.name) == "pink") {
                    support::WritePhoto(out + "/redeye_face.png", SideBySide(before, photo));
                    support::WritePhoto(out + "/redeye_rule_face.png", RulePicture(before, changed, kThreshold));
                }
            }
}

// ---- Close-ups ---------------------------------------------------------------------

// The pixels of `mask` within the box, as a mask of the box's size.
BitImage CropMask(const BitImage &mask, int x0, int y0, int w, int h) {
    BitImage out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.Set(x, y, mask.Get(x0 + x, y0 + y));
    return out;
}

// `mask` grown by `by` pixels (a square).
BitImage Grown(const BitImage &mask, int by) {
    BitImage out(mask.Width(), mask.Height());
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            if (!mask.Get(x, y)) continue;
            for (int v = std::max(0, y - by); v <= std::min(mask.Height() - 1, y + by); ++v)
                for (int u = std::max(0, x - by); u <= std::min(mask.Width() - 1, x + by); ++u) out.Set(u, v, true);
        }
    return out;
}

// Photos cropped round one eye, round both eyes, round the lips and round
// the shirt of a synthetic face, as hosts crop before they call: the pupils
// from 10 % to 30 % of the crop's smaller side, no region. "Rest" is every
// pixel more than 2 px from a pupil.
void CloseUps(const std::string &out) {
    constexpr int kFaceW = 900, kFaceH = 700;
    constexpr double kRadius = 18;
    std::printf("\nclose-ups of a synthetic face (pupil radius %.0f px), threshold %u, no region\n", kRadius, kThreshold);
    std::printf("  %-5s %-22s %-9s %9s %8s\n", "tone", "crop", "size", "pupils", "rest");
    uint32_t seed = 101;
    for (const Tone &tone : kTones) {
        Photo24 face;
        FaceTruth truth;
        DrawFace(face, truth, kFaceW, kFaceH, kRadius, tone, seed++);
        const double eyeX = kFaceW * 0.33, eyeX2 = kFaceW * 0.67, eyeY = kFaceH * 0.36;
        struct CropCase {
            std::string name;
            int x0, y0, w, h;
        };
        std::vector<CropCase> crops;
        for (const int percent : {10, 15, 20, 25, 30}) {
            const int side = static_cast<int>(2 * kRadius * 100 / percent);
            crops.push_back({"one eye, pupil " + std::to_string(percent) + " %", static_cast<int>(eyeX) - side / 2,
                             static_cast<int>(eyeY) - side / 2, side, side});
        }
        for (const int percent : {10, 12, 15}) {
            const int height = static_cast<int>(2 * kRadius * 100 / percent);
            const int left = static_cast<int>(eyeX - 7 * kRadius), right = static_cast<int>(eyeX2 + 7 * kRadius);
            crops.push_back({"both eyes, pupil " + std::to_string(percent) + " %", left,
                             static_cast<int>(eyeY) - height / 2, right - left, height});
        }
        const int lipsSide = static_cast<int>(kFaceW * 0.3);
        crops.push_back({"lips", kFaceW / 2 - lipsSide / 2, static_cast<int>(kFaceH * 0.64) - lipsSide / 2, lipsSide,
                         lipsSide});
        crops.push_back({"shirt and chin", kFaceW / 2 - 150, kFaceH - 300, 300, 300});
        for (const CropCase &c : crops) {
            Photo24 photo = Crop(face, c.x0, c.y0, c.w, c.h, 1);
            const Photo24 before = photo;
            const BitImage pupils = CropMask(truth.pupils, c.x0, c.y0, c.w, c.h);
            const BitImage nearPupils = Grown(pupils, 2);
            Mask changed;
            if (Run(photo, nullptr, kThreshold, &changed) != kDone) {
                std::printf("  effect failed\n");
                return;
            }
            Tally corrected, rest;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    if (pupils.Get(x, y)) corrected.Add(RednessAt(photo, x, y) <= kCorrectedRedness);
                    else if (!nearPupils.Get(x, y)) rest.Add(!Same(before, photo, x, y));
                }
            const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
            if (corrected.pixels > 0)
                std::printf("  %-5s %-22s %-9s %8.1f%% %7.2f%%\n", tone.name, c.name.c_str(), size.c_str(),
                            corrected.Percent(), rest.Percent());
            else
                std::printf("  %-5s %-22s %-9s %9s %7.2f%%\n", tone.name, c.name.c_str(), size.c_str(), "-",
                            rest.Percent());
            if (!out.empty() && std::string(tone.name) == "pink") {
                if (c.name == "one eye, pupil 30 %")
                    support::WritePhoto(out + "/redeye_closeup_eye.png", SideBySide(before, photo));
                if (c.name == "both eyes, pupil 12 %")
                    support::WritePhoto(out + "/redeye_closeup_face.png", SideBySide(before, photo));
            }
        }
    }
}

// The real photo enlarged 3 times (as from a camera of more pixels) and
// cropped round each eye, the pupil 15 % to 30 % of the crop's side: a
// degradation the close-up rule was not drawn on (JPEG colour, a real iris,
// eyelashes). Pupil pixels as for the whole photo.
void RealCloseUps(const std::string &out) {
    constexpr int kEnlarge = 3;
    Photo24 small;
    if (!support::LoadDataPhoto("redeye/BoldRedEye.JPG", small)) return;
    Photo24 original;
    if (!support::LoadDataPhoto("redeye/BoldRedEye.JPG", original, small.width * kEnlarge, small.height * kEnlarge))
        return;
    std::printf("\nBoldRedEye.JPG enlarged %d times and cropped round each eye, no region\n", kEnlarge);
    std::printf("  %-9s %-6s %-9s %9s %8s\n", "threshold", "eye", "pupil", "pupils", "rest");
    for (const unsigned threshold : {90u, 120u})
        for (std::size_t eye = 0; eye < 2; ++eye)
            for (const int percent : {15, 20, 25, 30}) {
                const Disc d{kPhotoPupils[eye].cx * kEnlarge, kPhotoPupils[eye].cy * kEnlarge,
                             kPhotoPupils[eye].r * kEnlarge};
                const int side = static_cast<int>(2 * d.r * 100 / percent);
                const int x0 = std::max(0, static_cast<int>(d.cx) - side / 2);
                const int y0 = std::max(0, static_cast<int>(d.cy) - side / 2);
                Photo24 photo = Crop(original, x0, y0, side, side, 1);
                const Photo24 before = photo;
                Mask changed;
                if (Run(photo, nullptr, threshold, &changed) != kDone) {
                    std::printf("  effect failed\n");
                    return;
                }
                const Disc local{d.cx - x0, d.cy - y0, d.r};
                Tally pupils, rest;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        if (local.Inside(x, y) && RednessAt(before, x, y) >= kClearlyRed)
                            pupils.Add(RednessAt(photo, x, y) <= kCorrectedRedness);
                        else if (!local.Inside(x, y, 2))
                            rest.Add(!Same(before, photo, x, y));
                    }
                std::printf("  %-9u %-6s %7d %% %8.1f%% %7.2f%%\n", threshold, eye == 0 ? "left" : "right", percent,
                            pupils.Percent(), rest.Percent());
                if (!out.empty() && threshold == 120 && eye == 0 && percent == 25)
                    support::WritePhoto(out + "/redeye_closeup_photo.png",
                                        SideBySide(before, photo));
            }
}

}  // namespace

int main(int argc, char **argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    RealPhoto(out);
    SyntheticFaces(out);
    CloseUps(out);
    RealCloseUps(out);
    return 0;
}
