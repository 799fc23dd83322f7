// command_line_test.cpp - the words of a call: what is taken, what is
// refused and with which sentence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace {

// The outcome of one call: an empty `refusal` means the words were accepted, and only then do the
// tests rely on the steps and inputs in `line`.
struct Parsed {
    std::string refusal;
    cli::CommandLine line;
};

// Puts a program name in front, as the parser expects a full argv. The insertion comes before any
// c_str() is taken, because it moves the strings and would leave earlier pointers dangling.
Parsed Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "cleandlg-clean");
    std::vector<const char *> argv;
    for (const std::string &w : words) argv.push_back(w.c_str());
    Parsed p;
    p.refusal = cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), p.line);
    return p;
}

// Refusals: each call is refused with a sentence holding `expected`.
struct RefusalCase {
    // The words as typed after the program name, which Parse adds.
    std::vector<std::string> words;
    // Part of the sentence, not all of it, so wording around it can change without breaking the
    // case.
    const char *expected;
};

// Nearly every case is a complete call with one thing wrong, so the refusal can come only from
// that. Range cases sit just outside a limit where they can: width=101 against 100, threshold=256
// against 255. The last cases leave out or spoil an effect, an output, a file or an option.
TEST(CommandLine, RefusesWithTheLimitsOfTheDialogs) {
    const RefusalCase cases[] = {
        {{"--smooth", "length=0", "-o", "o", "a.tif"}, "Bump/Nick Length must be from 1 to 32767, not 0."},
        {{"--smooth", "length=0.1in", "-o", "o", "a.tif"}, "Bump/Nick Length is a number of pixels"},
        {{"--lines", "width=101", "-o", "o", "a.tif"}, "Maximum Width must be from 1 to 100, not 101."},
        {{"--lines", "width=2in", "-o", "o", "a.tif"}, "Maximum Width is a plain number"},
        {{"--lines", "wallpercent=-1", "-o", "o", "a.tif"}, "Max Wall Percent must be from 0 to 100, not -1."},
        {{"--lines", "length=0", "-o", "o", "a.tif"}, "Minimum Length must be from 1 to 32767, not 0."},
        {{"--lines", "gap=-0.5in", "-o", "o", "a.tif"}, "Max Gap Length must be from 0.000 in to 109.223 in"},
        {{"--borders", "percent=0", "-o", "o", "a.tif"}, "Border Percent must be from 1 to 100, not 0."},
        {{"--borders", "noise=11", "-o", "o", "a.tif"}, "White Noise Length must be from 0 to 10, not 11."},
        {{"--borders", "variance=11", "-o", "o", "a.tif"}, "Variance must be from 0 to 10, not 11."},
        {{"--inverted", "black=60-50", "-o", "o", "a.tif"},
         "Black Percent Minimum (60) must not be above Black Percent Maximum (50)."},
        {{"--inverted", "black=0-101", "-o", "o", "a.tif"}, "Black Percent Maximum must be from 0 to 100, not 101."},
        {{"--dots", "min=8x8,max=5x5", "-o", "o", "a.tif"}, "Minimum Width (8) must not be above Maximum Width (5)."},
        {{"--dots", "max=5xq", "-o", "o", "a.tif"}, "Maximum Height: 'q' is not a whole number."},
        {{"--holes", "count=1-4", "-o", "o", "a.tif"}, "Hole Count Minimum must be from 2 to 10, not 1."},
        {{"--holes", "count=5-3", "-o", "o", "a.tif"}, "Hole Count Minimum (5) must not be above Hole Count Maximum"},
        {{"--redeye", "threshold=256", "-o", "o", "a.jpg"}, "Threshold must be from 0 to 255, not 256."},
        {{"--redeye", "lightness=501", "-o", "o", "a.jpg"}, "Lightness must be from 0 to 500, not 501."},
        {{"--redeye", "color=12345", "-o", "o", "a.jpg"}, "New Color: '12345' is not a colour RRGGBB in hex."},
        {{"--dots=size=3", "-o", "o", "a.tif"}, "--dots has no value 'size=3'"},
        {{"--borders=middle", "-o", "o", "a.tif"}, "--borders has no value 'middle'"},
        {{"-o", "o", "a.tif"}, "no effect given"},
        {{"--dots", "a.tif"}, "-o OUTDIR or --suffix TEXT"},
        {{"--dots", "-o", "o", "--suffix", "-c", "a.tif"}, "not both"},
        {{"--dots", "-o", "o"}, "no file given"},
        {{"--dots", "-j", "0", "-o", "o", "a.tif"}, "-j takes a number of workers from 1 to 256, not '0'"},
        {{"--dots", "--threshold", "grey", "-o", "o", "a.tif"}, "--threshold takes a grey level from 1 to 255"},
        {{"--dots", "--fast", "-o", "o", "a.tif"}, "unknown option '--fast'"},
        {{"--dots", "-o"}, "-o needs a value"},
    };
    for (const RefusalCase &c : cases) {
        const Parsed p = Parse(c.words);
        // A call that is wrongly accepted fails here too, since its empty refusal cannot contain
        // the expected text.
        EXPECT_NE(p.refusal.find(c.expected), std::string::npos)
            << "words: " << ::testing::PrintToString(c.words) << "\nrefusal: " << p.refusal;
    }
}

// Giving --dots twice must yield two steps, not one merged step: the steps follow the order of the
// words, with repeats kept.
TEST(CommandLine, BareEffectsTakeTheirDefaultsInTheOrderGiven) {
    const Parsed p = Parse({"--dots", "--borders", "--dots", "-o", "out", "a.tif", "b.tif"});
    ASSERT_EQ(p.refusal, "");
    // An ASSERT, because the lines below index into steps and would read past the end if there
    // were fewer.
    ASSERT_EQ(p.line.steps.size(), 3u);
    EXPECT_EQ(p.line.steps[0].effect, cli::Effect::kDots);
    EXPECT_EQ(p.line.steps[1].effect, cli::Effect::kBorders);
    const auto &dots = std::get<ks::DotRemoveParams>(p.line.steps[0].params);
    EXPECT_EQ(dots.flags & ks::kDotUseSize, 0u);  // sizes from the page
    const auto &borders = std::get<ks::BorderRemoveParams>(p.line.steps[1].params);
    // Without named edges the four low bits are set; naming edges, as in the next test, leaves
    // only those named.
    EXPECT_EQ(borders.edges, 0xFu);
    EXPECT_EQ(p.line.inputs, (std::vector<std::string>{"a.tif", "b.tif"}));
    EXPECT_EQ(p.line.outputFolder, "out");
}

// One call mixes the ways a value can be written: as the next word, after an equals sign, or
// joined to a short option as in -j4. The bare -- ends the options, so --odd.tif is taken as a
// file although it starts with dashes.
TEST(CommandLine, ValuesFillTheRecordAndSetTheFlagsTheDialogWouldSet) {
    const Parsed p = Parse({"--lines", "vertical,length=1.5in,wall=10,gap=3,entire", "--borders=left,top,noise=5,novariance",
                            "--holes", "right,count=3-5", "--smooth", "bumps,length=4", "-j4", "--suffix", "-clean",
                            "--threshold=otsu", "--report", "r.json", "--stop-on-error", "--overwrite", "--", "--odd.tif"});
    ASSERT_EQ(p.refusal, "");
    const auto &lines = std::get<ks::LineRemoveParams>(p.line.steps[0].params);
    EXPECT_EQ(lines.removeType, ks::kLineVertical);
    EXPECT_EQ(lines.wallHeight, 10);
    EXPECT_EQ(lines.gapLength, 3);
    // Compared whole, not masked: gap and entire each set their flag, while length and wall must
    // set none.
    EXPECT_EQ(lines.flags, ks::kLineUseGap | ks::kLineRemoveEntire);
    // At this point no page resolution is known, so 1.5in waits in the step as 1500 thousandths,
    // while sizes given in pixels go straight into the record.
    ASSERT_EQ(p.line.steps[0].inches.size(), 1u);  // the length, made pixels on each page
    EXPECT_EQ(p.line.steps[0].inches[0].thousandths, 1500);
    const auto &borders = std::get<ks::BorderRemoveParams>(p.line.steps[1].params);
    EXPECT_EQ(borders.edges, ks::kEdgeLeft | ks::kEdgeTop);
    EXPECT_EQ(borders.whiteNoiseLength, 5);
    EXPECT_EQ(borders.flags & ks::kBorderUseVariance, 0u);
    const auto &holes = std::get<ks::HolePunchParams>(p.line.steps[2].params);
    // Naming a side sets the location flag and giving a count sets the count flag; both are needed
    // beside the values themselves.
    EXPECT_EQ(holes.flags, ks::kHoleCustomLocation | ks::kHoleCustomCount);
    EXPECT_EQ(holes.location, static_cast<unsigned>(ks::HoleLocation::kRight));
    EXPECT_EQ(holes.minCount, 3);
    EXPECT_EQ(holes.maxCount, 5);
    const auto &smooth = std::get<ks::SmoothParams>(p.line.steps[3].params);
    EXPECT_EQ(smooth.flags & ks::kSmoothFavor, 0u);
    EXPECT_EQ(smooth.length, 4);
    EXPECT_EQ(p.line.workers, 4);
    EXPECT_EQ(p.line.suffix, "-clean");
    EXPECT_EQ(p.line.threshold.method, cli::ThresholdMethod::kOtsu);
    EXPECT_EQ(p.line.reportPath, "r.json");
    EXPECT_TRUE(p.line.stopOnError && p.line.overwrite);
    EXPECT_EQ(p.line.inputs, (std::vector<std::string>{"--odd.tif"}));
}

// Only a whole word that is one of the effect's values counts. left.tif merely begins like the
// edge `left`, so it becomes an input and the borders step keeps all its default edges.
TEST(CommandLine, AWordAfterAnEffectIsAFileUnlessItIsOneOfTheEffectsValues) {
    const Parsed p = Parse({"--borders", "left.tif", "-o", "o"});
    ASSERT_EQ(p.refusal, "");
    EXPECT_EQ(p.line.inputs, (std::vector<std::string>{"left.tif"}));
    EXPECT_EQ(std::get<ks::BorderRemoveParams>(p.line.steps[0].params).edges, 0xFu);
}

// Resolving writes to a separate step and leaves the parsed one as it was, so the same step can be
// resolved for pages of different resolution: 20 thousandths give 12 pixels at 600 dpi and 6 at
// 300.
TEST(CommandLine, SizesInInchesBecomePixelsOnEachPageAsTheEffectsConvertThem) {
    const Parsed p = Parse({"--dots", "min=0.004in,max=0.02inx5", "-o", "o", "a.tif"});
    ASSERT_EQ(p.refusal, "");
    cli::EffectStep at600;
    ASSERT_EQ(cli::ResolveStepForPage(p.line.steps[0], 600, at600), "");
    const auto &dots = std::get<ks::DotRemoveParams>(at600.params);
    EXPECT_EQ(dots.flags & ks::kDotUseSize, ks::kDotUseSize);
    // 0.004 x 600 is 2.4, which becomes 2.
    EXPECT_EQ(dots.minWidth, 2);   // 4 thousandths at 600 dpi
    EXPECT_EQ(dots.maxWidth, 12);  // 20 thousandths
    EXPECT_EQ(dots.maxHeight, 5);  // given in pixels
    cli::EffectStep unstated;      // no resolution: 300 dpi, as the effects take it
    ASSERT_EQ(cli::ResolveStepForPage(p.line.steps[0], 0, unstated), "");
    EXPECT_EQ(std::get<ks::DotRemoveParams>(unstated.params).maxWidth, 6);
    // A size in inches past the pixel limit at the page's resolution, and a
    // least size that becomes larger than its greatest partner.
    const Parsed large = Parse({"--dots", "max=200in", "-o", "o", "a.tif"});
    // 200 in at 300 dpi would be 60000 pixels, above the limit of 32767; that limit divided by 300
    // gives the 109.223 in of the message.
    cli::EffectStep resolved;
    EXPECT_EQ(cli::ResolveStepForPage(large.line.steps[0], 300, resolved),
              "Maximum Width must be from 0.001 in to 109.223 in at 300 dpi, not 200.000 in.");
    // Whether inches and pixels cross depends on the page: 0.05 in is 15 pixels at 300 dpi, above
    // 10, but would be exactly 10 at 200 dpi. So this check has to be made per page, after the
    // conversion.
    const Parsed crossed = Parse({"--dots", "min=0.05in,max=10", "-o", "o", "a.tif"});
    EXPECT_EQ(cli::ResolveStepForPage(crossed.line.steps[0], 300, resolved),
              "Minimum Width (15) must not be above Maximum Width (10).");
}

// Each case changes only the output options or the inputs, and PlanOutputs answers with an empty
// string or a refusal, as the parser does.
TEST(CommandLine, OutputsNeverCollideOrOverwriteAnInputUnasked) {
    std::vector<cli::FileJob> jobs;
    // The suffix goes between name and extension, and the output stays in its input's folder.
    cli::CommandLine beside = Parse({"--dots", "--suffix", "-c", "scans/a.tif", "b.png"}).line;
    ASSERT_EQ(cli::PlanOutputs(beside, jobs), "");
    EXPECT_EQ(jobs[0].output, "scans/a-c.tif");
    EXPECT_EQ(jobs[1].output, "b-c.png");
    // An output folder drops the folders of the inputs, so x/a.tif and y/a.tif would both become
    // out/a.tif.
    cli::CommandLine folder = Parse({"--dots", "-o", "out", "x/a.tif", "y/a.tif"}).line;
    EXPECT_NE(cli::PlanOutputs(folder, jobs).find("would both be written to"), std::string::npos);
    // With nothing added to the name, the output path is the input itself, which is accepted only
    // once overwrite is set.
    cli::CommandLine inPlace = Parse({"--dots", "--suffix=", "a.tif"}).line;
    EXPECT_NE(cli::PlanOutputs(inPlace, jobs).find("give --overwrite to clean it in place"), std::string::npos);
    inPlace.overwrite = true;
    EXPECT_EQ(cli::PlanOutputs(inPlace, jobs), "");
    // Here a.tif would be written to a-c.tif, which is the second input: the check must look at
    // all the inputs, not just at the one being cleaned.
    cli::CommandLine ontoInput = Parse({"--dots", "--suffix", "-c", "a.tif", "a-c.tif"}).line;
    EXPECT_NE(cli::PlanOutputs(ontoInput, jobs).find("is an input"), std::string::npos);
}

TEST(CommandLine, HelpListsEveryEffectAndEachEffectsValues) {
    const Parsed all = Parse({"--help"});
    EXPECT_TRUE(all.line.help && !all.line.hasHelpEffect);
    const std::string usage = cli::UsageText();
    // Walks the effects by number, so an effect added within kEffectCount is covered without
    // touching this test; it relies on the enumerators running from 0 without gaps.
    for (int i = 0; i < cli::kEffectCount; ++i) {
        const auto effect = static_cast<cli::Effect>(i);
        EXPECT_NE(usage.find(std::string("--") + cli::EffectName(effect)), std::string::npos);
        // After --help the effect is named without its dashes.
        const Parsed one = Parse({"--help", cli::EffectName(effect)});
        EXPECT_TRUE(one.line.hasHelpEffect && one.line.helpEffect == effect);
    }
    const std::string lines = cli::EffectHelp(cli::Effect::kLines);
    for (const char *value : {"length=N", "width=N", "wall=N", "wallpercent=N", "gap=N", "variance=N", "horizontal",
                              "vertical", "entire"})
        EXPECT_NE(lines.find(value), std::string::npos) << value;
}

}  // namespace
