// page_cleaner.h - the effects of one command, in order, on one page.
//
// Each effect is the processing core's own entry point (ks::Smooth,
// ks::DotRemove, ...) with the record filled as the dialogs and the batch
// functions fill it, on the page's own pixels: Leptonica's words are put
// in byte order for the call and back after it, so no copy of the page is
// made. A grey or colour page meets the first 1-bit effect through the
// threshold; red-eye takes the page at any depth the core takes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "effect_settings.h"
#include "page_file.h"
#include "page_threshold.h"

namespace cli {

struct EffectOutcome {
    std::string name;           // the effect's name, or "threshold"
    int result = 0;             // the core's result code (1 done)
    int64_t changedPixels = -1;  // counted only when asked; -1 otherwise
    double milliseconds = 0;
};

struct PageOutcome {
    int width = 0, height = 0, bitsPerPixel = 0;
    int xResolution = 0, yResolution = 0;
    std::vector<EffectOutcome> effects;
    std::string failure;  // empty when every effect was done
};

struct CleanSettings {
    std::vector<EffectStep> steps;
    ThresholdSetting threshold;
    bool countChanges = false;  // fill EffectOutcome::changedPixels (one mask a page more)
};

// Runs the steps on `page` (replaced by its thresholded form when a 1-bit
// effect needs one). The effects look at `stop` through their progress
// callback and end with ks::kStopped, leaving the page as it was. On a
// failure the later steps are not run and `failure` says why.
PageOutcome CleanPage(PixPtr &page, const CleanSettings &settings, const std::atomic<bool> &stop);

// The sentence for a result code of the core, for a page that failed.
std::string ResultMessage(const EffectStep &step, int result, int bitsPerPixel);

}  // namespace cli
