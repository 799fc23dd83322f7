// page_threshold.cpp - the three ways to black and white.
#include "page_threshold.h"

#include <cerrno>
#include <cstdlib>

namespace cli {

// Turns the text of the threshold option into a setting and applies a setting to one page.
// ParseThreshold fills in the method, and the level for a fixed one; ThresholdPage refuses a page
// without a method, reduces others to 8-bit grey and hands that to one of three Leptonica
// binarizers. Failures come back as sentences, and the output arguments are written only on
// success.
std::string ParseThreshold(const std::string &text, ThresholdSetting &out) {
    if (text == "otsu") {
        out.method = ThresholdMethod::kOtsu;
        return "";
    }
    if (text == "sauvola") {
        out.method = ThresholdMethod::kSauvola;
        return "";
    }
    char *end = nullptr;
    errno = 0;
    const long level = text.empty() ? -1 : std::strtol(text.c_str(), &end, 10);
    // Empty text is tested before *end, as end is still null then. The test on *end refuses
    // trailing characters: "128x" stops at the x.
    if (text.empty() || errno != 0 || *end != '\0' || level < kMinThresholdLevel || level > kMaxThresholdLevel)
        return "--threshold takes a grey level from " + std::to_string(kMinThresholdLevel) + " to " +
               std::to_string(kMaxThresholdLevel) + ", otsu or sauvola, not '" + text + "'";
    out.method = ThresholdMethod::kFixed;
    out.level = static_cast<int>(level);
    return "";
}

const char *ThresholdName(const ThresholdSetting &setting) {
    switch (setting.method) {
    case ThresholdMethod::kFixed: return "fixed";
    case ThresholdMethod::kOtsu: return "otsu";
    case ThresholdMethod::kSauvola: return "sauvola";
    case ThresholdMethod::kNone: break;
    }
    return "none";
}

std::string ThresholdPage(const PIX *page, const ThresholdSetting &setting, PixPtr &out) {
    PIX *source = const_cast<PIX *>(page);  // Leptonica's readers take no const
    const l_int32 depth = pixGetDepth(source);
    if (setting.method == ThresholdMethod::kNone)
        return "the page has " + std::to_string(depth) +
               " bits per pixel and the effect takes black and white: give --threshold N, otsu or sauvola";
    PixPtr grey(pixConvertTo8(source, 0));
    if (!grey) return "cannot read the page as grey levels (out of memory?)";
    PIX *binary = nullptr;
    switch (setting.method) {
    case ThresholdMethod::kFixed:
        binary = pixThresholdToBinary(grey.get(), setting.level);
        break;
    case ThresholdMethod::kOtsu:
        // A tile as large as the page gives one level for all of it.
        pixOtsuAdaptiveThreshold(grey.get(), pixGetWidth(grey.get()), pixGetHeight(grey.get()), 0, 0,
                                 kOtsuScoreFraction, nullptr, &binary);
        break;
    case ThresholdMethod::kSauvola:
        pixSauvolaBinarize(grey.get(), kSauvolaHalfWindow, kSauvolaFactor, 1, nullptr, nullptr, nullptr, &binary);
        break;
    case ThresholdMethod::kNone:
        break;
    }
    // The methods' return codes are not looked at; a null result is the one sign of failure.
    if (binary == nullptr)
        return std::string("the ") + ThresholdName(setting) + " threshold failed on this page (too small for it?)";
    // out must not own page: the reset frees what it held, and source is read below.
    out.reset(binary);
    pixCopyResolution(out.get(), source);
    pixSetInputFormat(out.get(), pixGetInputFormat(source));
    return "";
}

}  // namespace cli
