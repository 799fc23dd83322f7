// page_threshold.h - grey and colour scans made black and white for the
// 1-bit effects: at a fixed level, at the level Otsu's method picks for the
// whole page, or by Sauvola's local method (uneven lighting, stained
// paper). Colour pages are taken by their luminance first.
#pragma once

#include <string>

#include "page_file.h"

namespace cli {

enum class ThresholdMethod { kNone, kFixed, kOtsu, kSauvola };

struct ThresholdSetting {
    ThresholdMethod method = ThresholdMethod::kNone;
    int level = 0;  // kFixed: a grey below it becomes black
};

constexpr int kMinThresholdLevel = 1;
constexpr int kMaxThresholdLevel = 255;
// Sauvola's window (half-width, pixels) and factor: the values commonly
// used for 300-dpi text.
constexpr int kSauvolaHalfWindow = 25;
constexpr float kSauvolaFactor = 0.35f;
// The least share of the Otsu score that still takes the level (Leptonica's
// recommended value; 0 would take the raw maximum).
constexpr float kOtsuScoreFraction = 0.1f;

// Reads "128", "otsu" or "sauvola". Returns "" or the refusal.
std::string ParseThreshold(const std::string &text, ThresholdSetting &out);
const char *ThresholdName(const ThresholdSetting &setting);

// A 1-bit page made from `page` (any depth but 1) with `setting`, its
// resolution kept. Returns "" or why not (no threshold given: the message
// names the option; a page too small for the method; out of memory).
std::string ThresholdPage(const PIX *page, const ThresholdSetting &setting, PixPtr &out);

}  // namespace cli
