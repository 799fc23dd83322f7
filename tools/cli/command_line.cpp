// command_line.cpp - reading the call's words, planning the outputs, and
// the usage text.
#include "command_line.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace cli {

namespace {

namespace fs = std::filesystem;

// An option's value: after '=' in the same word, or the next word.
class Words {
public:
    Words(int argc, const char *const *argv) : argc_(argc), argv_(argv) {}
    bool More() const { return index_ < argc_; }
    // Does not check for the end: callers ask More or PeekIsValue first.
    std::string Next() { return argv_[index_++]; }
    bool PeekIsValue() const { return index_ < argc_ && argv_[index_][0] != '-'; }
    const char *Peek() const { return index_ < argc_ ? argv_[index_] : ""; }

private:
    int argc_;
    const char *const *argv_;
    // Word 0 is the program's name.
    int index_ = 1;
};

// Splits "--name=value" into name and value.
void SplitOption(const std::string &word, std::string &name, std::string &value, bool &hasValue) {
    const std::size_t eq = word.find('=');
    // Only words with two dashes are split, at the first '=': "--dots=min=2x2" gives "--dots" and
    // "min=2x2", while "-o=x" stays whole and ends as an unknown option.
    hasValue = word.rfind("--", 0) == 0 && eq != std::string::npos;
    name = hasValue ? word.substr(0, eq) : word;
    value = hasValue ? word.substr(eq + 1) : std::string();
}

// Fetches the next word when no value was joined by '='. With `hasValue` it leaves `value` alone,
// so a caller whose target is not filled yet copies it itself. The next word is taken even if it
// starts with a dash, as in `--suffix -clean`.
std::string TakeValue(Words &words, const std::string &name, bool hasValue, std::string &value) {
    if (hasValue) return "";
    if (!words.More()) return name + " needs a value";
    value = words.Next();
    return "";
}

std::string ReadWorkers(const std::string &text, int &workers) {
    char *end = nullptr;
    errno = 0;
    const long n = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    // An empty text leaves `end` null, so it is tested before `*end`. errno catches numbers too
    // big for a long, `*end` catches trailing letters as in "4x".
    if (text.empty() || errno != 0 || *end != '\0' || n < 1 || n > kMaxWorkers)
        return "-j takes a number of workers from 1 to " + std::to_string(kMaxWorkers) + ", not '" + text + "'";
    workers = static_cast<int>(n);
    return "";
}

std::string ReadEffect(Words &words, Effect effect, bool hasValue, const std::string &value, CommandLine &out) {
    // Starts from the defaults on each call, so --dots given twice makes two independent steps.
    EffectStep step = DefaultStep(effect);
    std::string values = value;
    // The next word is used only when it reads like values of this effect: in `--borders all
    // a.tif` the "all" is taken, in `--borders a.tif` the word stays for the main loop as a file.
    if (!hasValue && words.PeekIsValue() && LooksLikeEffectValues(effect, words.Peek())) values = words.Next();
    const std::string refusal = ParseEffectValues(values, step);
    if (!refusal.empty()) return refusal;
    out.steps.push_back(step);
    return "";
}

std::string ReadHelp(Words &words, CommandLine &out) {
    out.help = true;
    // The effect's name is optional and may carry its dashes: `--help dots` and `--help --dots`
    // are the same. Another word is left unread and `hasHelpEffect` stays false.
    if (!words.More()) return "";
    std::string name = words.Peek();
    if (name.rfind("--", 0) == 0) name = name.substr(2);
    Effect effect;
    if (EffectOfName(name, effect)) {
        words.Next();
        out.hasHelpEffect = true;
        out.helpEffect = effect;
    }
    return "";
}

}  // namespace

std::string ParseCommandLine(int argc, const char *const *argv, CommandLine &out) {
    Words words(argc, argv);
    bool filesOnly = false;
    while (words.More()) {
        const std::string word = words.Next();
        if (filesOnly || word.empty() || word[0] != '-' || word == "-") {
            out.inputs.push_back(word);
            continue;
        }
        std::string name, value;
        bool hasValue = false;
        SplitOption(word, name, value, hasValue);
        std::string refusal;
        Effect effect;
        if (name == "--") {
            filesOnly = true;
        } else if (name == "-h" || name == "--help") {
            // Ends the reading at once, before the checks for effects, files and output below, so
            // help can be asked for alone.
            return ReadHelp(words, out);
        } else if (name.rfind("--", 0) == 0 && EffectOfName(name.substr(2), effect)) {
            refusal = ReadEffect(words, effect, hasValue, value, out);
        } else if (name == "-o" || name == "--output") {
            refusal = TakeValue(words, name, hasValue, out.outputFolder);
            if (hasValue) out.outputFolder = value;
            out.hasOutputFolder = true;
        } else if (name == "--suffix") {
            refusal = TakeValue(words, name, hasValue, out.suffix);
            if (hasValue) out.suffix = value;
            out.hasSuffix = true;
        } else if (name == "-j" || name == "--jobs" || name.rfind("-j", 0) == 0) {
            // "-j4" carries its number in the name and "--jobs=4" in the value; for "-j 4" both
            // are empty and the next word is fetched. The test of name[1] keeps "--jobs" from
            // being cut like "-j4".
            std::string count = name.size() > 2 && name[1] == 'j' ? name.substr(2) : value;
            if (count.empty()) refusal = TakeValue(words, name, hasValue, count);
            if (refusal.empty()) refusal = ReadWorkers(count, out.workers);
        } else if (name == "--threshold") {
            std::string level = value;
            refusal = TakeValue(words, name, hasValue, level);
            if (refusal.empty()) refusal = ParseThreshold(level, out.threshold);
        } else if (name == "--report") {
            refusal = TakeValue(words, name, hasValue, out.reportPath);
            if (hasValue) out.reportPath = value;
            if (refusal.empty() && out.reportPath.empty()) refusal = "--report needs a file name";
        } else if (name == "--stop-on-error" && !hasValue) {
            out.stopOnError = true;
        } else if (name == "--overwrite" && !hasValue) {
            out.overwrite = true;
        } else {
            refusal = "unknown option '" + word + "'";
        }
        if (!refusal.empty()) return refusal;
    }
    // These checks need the whole call read; the first that fails is reported.
    if (out.steps.empty()) return "no effect given (--smooth, --lines, --borders, --inverted, --dots, --holes, --redeye)";
    if (out.hasOutputFolder && out.hasSuffix) return "give either -o OUTDIR or --suffix TEXT, not both";
    if (!out.hasOutputFolder && !out.hasSuffix) return "say where the cleaned files go: -o OUTDIR or --suffix TEXT";
    if (out.hasOutputFolder && out.outputFolder.empty()) return "-o needs a folder";
    if (out.inputs.empty()) return "no file given";
    return "";
}

std::string PlanOutputs(const CommandLine &line, std::vector<FileJob> &jobs) {
    jobs.clear();
    std::map<std::string, std::string> inputOf;  // output -> input
    std::map<std::string, bool> isInput;
    // All inputs are noted before an output is planned, because an output may hit an input that
    // comes later in the call. Paths are made absolute and normal, so "a.tif" and "./a.tif" are
    // one key; normalizing works on the text and does not follow links.
    for (const std::string &input : line.inputs) isInput[fs::absolute(input).lexically_normal().string()] = true;
    for (const std::string &input : line.inputs) {
        const fs::path in(input);
        fs::path out;
        if (line.hasOutputFolder)
            out = fs::path(line.outputFolder) / in.filename();
        else
            out = in.parent_path() / (in.stem().string() + line.suffix + in.extension().string());
        const std::string key = fs::absolute(out).lexically_normal().string();
        const std::string inKey = fs::absolute(in).lexically_normal().string();
        // Inputs from two folders can share a name: x/a.tif and y/a.tif with -o out both lead to
        // out/a.tif, and the second is refused.
        const auto earlier = inputOf.find(key);
        if (earlier != inputOf.end())
            return input + " and " + earlier->second + " would both be written to " + out.string();
        if (key == inKey && !line.overwrite)
            return input + " would be written over itself: give --overwrite to clean it in place";
        // Refused even with --overwrite: if a.tif went to aX.tif and that were an input too, the
        // order of the workers would decide whether it is read before or after it is replaced.
        if (key != inKey && isInput.count(key)) return out.string() + " is an input and would be written over";
        inputOf[key] = input;
        jobs.push_back({input, out.string()});
    }
    return "";
}

// The effects' lines come from their tables through EffectsSummary; the options are typed here and
// must be kept in step with ParseCommandLine by hand.
std::string UsageText() {
    return "Usage: cleandlg-clean [EFFECT [VALUES]]... (-o OUTDIR | --suffix TEXT) [OPTION]... FILE...\n"
           "Cleans scanned pages (TIFF, PNG, PNM, BMP, JPEG; every page of a TIFF) with the\n"
           "effects given, in their order, and writes each file, in its own format and\n"
           "resolution, to OUTDIR or beside it with TEXT before its extension.\n"
           "\n"
           "Effects (alone: their defaults; `--help EFFECT` lists the values):\n" +
           EffectsSummary() +
           "\n"
           "Options:\n"
           "  -o, --output OUTDIR   write the cleaned files into OUTDIR (made when missing)\n"
           "  --suffix TEXT         write beside each input: scan.tif -> scanTEXT.tif\n"
           "  --overwrite           replace files that exist (also the input itself)\n"
           "  -j, --jobs N          clean N files at once (default: one per core)\n"
           "  --threshold N|otsu|sauvola\n"
           "                        make grey and colour pages black and white for the\n"
           "                        1-bit effects: grey below N turns black, or Otsu's\n"
           "                        level for the page, or Sauvola's local one\n"
           "  --stop-on-error       start no new file after a failure\n"
           "  --report FILE.json    per page and effect: result, pixels changed, time\n"
           "  -h, --help [EFFECT]   this text, or the values of one effect\n"
           "\n"
           "Example: cleandlg-clean --dots --borders all -o cleaned/ scans/*.tif\n"
           "\n"
           "Exit status: 0 every file done, 1 some failed (each is named on standard\n"
           "error), 2 the call was not understood (nothing was done). Ctrl-C stops at\n"
           "once: files not finished are not written, no part of one is left.\n";
}

}  // namespace cli
