// command_line.h - the words of a call of cleandlg-clean, read into what
// the batch needs, and where each input's cleaned file goes.
//
//   cleandlg-clean [EFFECT [VALUES]]... (-o OUTDIR | --suffix TEXT) [OPTION]... FILE...
//
// Effects run in the order given, each as often as given. A usage error
// (exit code 2) is any word that is not understood, a value outside its
// limits, no effect, no file, or no place for the output.
#pragma once

#include <string>
#include <vector>

#include "batch_run.h"
#include "effect_settings.h"
#include "page_threshold.h"

namespace cli {

struct CommandLine {
    std::vector<EffectStep> steps;
    std::vector<std::string> inputs;
    std::string outputFolder;  // -o
    bool hasOutputFolder = false;
    std::string suffix;  // --suffix: beside the input
    bool hasSuffix = false;
    int workers = 0;  // 0: one a core
    bool stopOnError = false;
    bool overwrite = false;
    ThresholdSetting threshold;
    std::string reportPath;
    bool help = false;
    bool hasHelpEffect = false;
    Effect helpEffect = Effect::kSmooth;
};

constexpr int kMaxWorkers = 256;

// Reads argv[1..]. Returns "" or the usage error.
std::string ParseCommandLine(int argc, const char *const *argv, CommandLine &out);

// Where each input goes: OUTDIR/NAME, or beside it as STEM+SUFFIX+EXT.
// Returns "" or the usage error: two inputs that would go to one file, or
// an output that is its own input without --overwrite.
std::string PlanOutputs(const CommandLine &line, std::vector<FileJob> &jobs);

// The texts of --help and --help EFFECT.
std::string UsageText();

}  // namespace cli
