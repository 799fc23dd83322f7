// cli_program_test.cpp - the built program on real pages: each effect's
// output equal to the processing core's result bit for bit, pages of a
// multi-page TIFF kept with their resolutions, a file that is not an image
// among good ones, existing outputs, and Ctrl-C in the middle of a batch.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "cli_test_support.h"
#include "processing/border_remove.h"
#include "processing/dot_remove.h"
#include "processing/hole_punch.h"
#include "processing/inverted_text.h"
#include "processing/line_remove.h"
#include "processing/redeye.h"
#include "processing/smooth.h"

namespace {

namespace fs = std::filesystem;
using cli_test::ScratchFolder;

// Runs the built program on files in a scratch folder and checks its exit code, its printed text
// and the files it leaves. Where pixels matter, the test calls the core itself on the same page
// with a record filled by hand and compares that result with the program's file, so option
// parsing, reading and writing are all covered by one comparison. Every test makes its own folder
// and needs no other test to run first.
constexpr int kExitDone = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

// One effect as the command line gives it and as a host calls the core.
struct EffectCase {
    const char *name;
    const char *page;
    int x, y, w, h;  // the crop of the page, w 0: all of it
    std::vector<std::string> words;
    // Changes the page in place, through the pixels the record refers to, and returns the core's
    // result code.
    std::function<int(const ks::PageRecord &)> core;
};

ks::EffectContext NoContext() { return {}; }

// Pairs command words with the record they must amount to. The cases called defaults spell the
// numbers out here, so a default changed in the program alone can show up as a page that differs.
std::vector<EffectCase> EffectCases() {
    return {
        {"smooth defaults", "smoothing/scots-frag.tif", 600, 600, 700, 500, {"--smooth"},
         [](const ks::PageRecord &p) {
             ks::SmoothParams s;
             // The bare option stands for kSmoothFavor and length 2. The next case asks for bumps,
             // and its record leaves flags as the struct sets them.
             s.flags = ks::kSmoothFavor;
             s.length = 2;
             return ks::Smooth(p, s, NoContext());
         }},
        {"smooth bumps", "smoothing/scots-frag.tif", 600, 600, 700, 500, {"--smooth", "bumps,length=4"},
         [](const ks::PageRecord &p) {
             ks::SmoothParams s;
             s.length = 4;
             return ks::Smooth(p, s, NoContext());
         }},
        {"lines in inches", "lines/form1.tif", 0, 0, 0, 0,
         {"--lines", "vertical,length=0.3in,wall=0.03in,gap=0.01in,variance=0in,width=5,wallpercent=40,entire"},
         [](const ks::PageRecord &p) {  // the record a dialog in inches hands over
             ks::LineRemoveParams l;
             // Inches go over as thousandths: length=0.3in is 300, wall=0.03in is 30 and
             // gap=0.01in is 10, while width=5 has no unit and stays 5. Gap and variance have
             // flags that say they were given, so variance=0in still sets kLineUseVariance
             // although its value is 0.
             l.flags = ks::kUnitThousandths | ks::kLineUseGap | ks::kLineUseVariance | ks::kLineRemoveEntire;
             l.minLineLength = 300;
             l.wallHeight = 30;
             l.gapLength = 10;
             l.variance = 0;
             l.maxLineWidth = 5;
             l.maxWallPercent = 40;
             l.removeType = ks::kLineVertical;
             return ks::LineRemove(p, l, NoContext());
         }},
        {"lines defaults", "lines/form1.tif", 0, 0, 0, 0, {"--lines"},
         [](const ks::PageRecord &p) {
             ks::LineRemoveParams l;
             // These six numbers are what --lines alone must give; flags and line type stay as the
             // struct sets them.
             l.minLineLength = 200;
             l.maxLineWidth = 6;
             l.wallHeight = 8;
             l.maxWallPercent = 30;
             l.gapLength = 4;
             l.variance = 2;
             return ks::LineRemove(p, l, NoContext());
         }},
        {"borders", "borders/8071_093.3B.tif", 0, 0, 0, 0, {"--borders", "bottom,right,percent=30,noise=5,variance=2"},
         [](const ks::PageRecord &p) {
             ks::BorderRemoveParams b;
             b.flags = ks::kBorderUseVariance;
             // The edges are bits, so the two named sides are joined. The variance needs its flag
             // as well as its value.
             b.edges = ks::kEdgeBottom | ks::kEdgeRight;
             b.borderPercent = 30;
             b.whiteNoiseLength = 5;
             b.variance = 2;
             return ks::BorderRemove(p, b, NoContext());
         }},
        {"inverted", "inverted/invertedtext.tif", 0, 0, 0, 0, {"--inverted", "min=50x20,black=40-95"},
         [](const ks::PageRecord &p) {
             ks::InvertedTextParams i;
             // min=50x20 is width, then height; black=40-95 is the lowest and the highest
             // percentage.
             i.minWidth = 50;
             i.minHeight = 20;
             i.minBlackPercent = 40;
             i.maxBlackPercent = 95;
             return ks::InvertedText(p, i, NoContext());
         }},
        {"dots defaults", "dots/feyn.tif", 0, 0, 0, 0, {"--dots"},
         [](const ks::PageRecord &p) {
             ks::DotRemoveParams d;
             // Only the largest size is set, and no unit flag, unlike the next case.
             d.maxWidth = d.maxHeight = 5;
             return ks::DotRemove(p, d, NoContext());
         }},
        {"dots sizes", "dots/feyn.tif", 0, 0, 0, 0, {"--dots", "min=0.004in,max=0.01in,diagonals"},
         [](const ks::PageRecord &p) {
             ks::DotRemoveParams d;
             // 0.004in is 4 and 0.01in is 10 in thousandths. A single size in the words stands for
             // both width and height.
             d.flags = ks::kUnitThousandths | ks::kDotUseSize | ks::kDotUseDiagonals;
             d.minWidth = d.minHeight = 4;
             d.maxWidth = d.maxHeight = 10;
             return ks::DotRemove(p, d, NoContext());
         }},
        {"holes", "holes/notesB1_1bpp_derived.tif", 0, 0, 0, 0, {"--holes", "left,count=2-5,min=0.15in,max=0.5in"},
         [](const ks::PageRecord &p) {
             ks::HolePunchParams h;
             // Size, count and side were each named in the words, so each has its custom flag
             // here. The sizes 0.15in and 0.5in become 150 and 500 thousandths.
             h.flags = ks::kUnitThousandths | ks::kHoleCustomSize | ks::kHoleCustomCount | ks::kHoleCustomLocation;
             h.minCount = 2;
             h.maxCount = 5;
             h.minWidth = h.minHeight = 150;
             h.maxWidth = h.maxHeight = 500;
             h.location = static_cast<unsigned>(ks::HoleLocation::kLeft);
             return ks::HolePunchRemove(p, h, NoContext());
         }},
    };
}

TEST(CleanProgram, EachEffectWritesTheCoresResultBitForBit) {
    for (const EffectCase &c : EffectCases()) {
        // All cases share the lines below; the trace adds the name of the failing one to the
        // message.
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        cli::PixPtr page = cli_test::DataPage(c.page, c.x, c.y, c.w, c.h);
        ASSERT_TRUE(page);
        // G4 is lossless, so the program starts from the very bits that expected is made from
        // below.
        cli_test::WritePix(folder / "in.tif", page.get(), IFF_TIFF_G4);
        std::vector<std::string> words = c.words;
        // The program writes under out with the input's own file name, which is why out/in.tif is
        // read back.
        words.insert(words.end(), {"-o", folder / "out", folder / "in.tif"});
        const cli_test::ProgramRun run = cli_test::RunProgram(words);
        ASSERT_EQ(run.exitCode, kExitDone) << run.output;

        ks::BitImage expected = cli_test::BitsOf(page.get());
        // expected holds the untouched page before this call and the core's result after it. The
        // resolution goes along for the records given in thousandths of an inch.
        ASSERT_EQ(c.core(ks::PageRecordOf(expected, pixGetXRes(page.get()))), ks::kDone);
        cli::PixPtr written(pixRead((folder / "out/in.tif").c_str()));
        ASSERT_TRUE(written);
        EXPECT_TRUE(cli_test::BitsOf(written.get()) == expected);
        // If the effect did nothing to this page, a program that merely copied its input would
        // pass the comparison above.
        EXPECT_FALSE(cli_test::BitsOf(written.get()) == cli_test::BitsOf(page.get())) << "the case changes nothing";
    }
}

TEST(CleanProgram, RedeyeOnAColourPhotoIsTheCoresResult) {
    ScratchFolder folder;
    cli::PixPtr photo = cli_test::DataPage("redeye/BoldRedEye.JPG");
    ASSERT_TRUE(photo);
    cli_test::WritePix(folder / "eye.png", photo.get(), IFF_PNG);
    const auto run = cli_test::RunProgram({"--redeye", "threshold=100,lightness=60,color=102030", "-o", folder / "out",
                                           folder / "eye.png"});
    ASSERT_EQ(run.exitCode, kExitDone) << run.output;

    // Read back from the same PNG the program was given, so both sides start from the same decoded
    // pixels.
    cli::PixPtr expected(pixRead((folder / "eye.png").c_str()));
    pixEndianByteSwap(expected.get());  // R, G, B, spare byte in memory order
    ks::RedeyeParams p;
    // color=102030 is three hexadecimal pairs: red 10, green 20, blue 30.
    p.newRed = 0x10;
    p.newGreen = 0x20;
    p.newBlue = 0x30;
    p.threshold = 100;
    p.lightness = 60;
    // The core takes the row length in bytes, four for each 32-bit word that pixGetWpl counts. The
    // depth of 32 is fixed here, so the photo must be one that Leptonica reads as 32-bit colour.
    const ks::ColorPage page =
        ks::ColorPageOf(reinterpret_cast<uint8_t *>(pixGetData(expected.get())), pixGetWpl(expected.get()) * 4,
                        pixGetWidth(expected.get()), pixGetHeight(expected.get()), 32, ks::ColorOrder::kRgb);
    ASSERT_EQ(ks::RemoveRedeye(page, p, NoContext()), ks::kDone);
    // Back to Leptonica's own word order, or pixEqual would compare swapped words with unswapped
    // ones.
    pixEndianByteSwap(expected.get());
    cli::PixPtr written(pixRead((folder / "out/eye.png").c_str()));
    ASSERT_TRUE(written);
    // pixEqual gives its answer through same; its return value only reports an error.
    l_int32 same = 0;
    pixEqual(written.get(), expected.get(), &same);
    EXPECT_TRUE(same);
    cli::PixPtr original(pixRead((folder / "eye.png").c_str()));
    pixEqual(written.get(), original.get(), &same);
    EXPECT_FALSE(same) << "the pupils were not corrected";
}

TEST(CleanProgram, MultiPageTiffKeepsEveryPageAndItsResolution) {
    ScratchFolder folder;
    struct PageSpec {
        const char *page;
        int xRes, yRes;
    };
    // Each page has a resolution of its own, so one carried over from the page before is noticed.
    // The second has different values across and down, which shows the two being mixed up.
    const PageSpec specs[] = {{"dots/feyn.tif", 300, 300}, {"dots/boismort.1.tif", 200, 100}, {"lines/form1.tif", 150, 150}};
    std::vector<ks::BitImage> expected;
    const std::string input = folder / "book.tif";
    for (std::size_t i = 0; i < std::size(specs); ++i) {
        cli::PixPtr page = cli_test::DataPage(specs[i].page, 0, 0, 800, 500);
        ASSERT_TRUE(page);
        pixSetResolution(page.get(), specs[i].xRes, specs[i].yRes);
        // The first page starts the file and the later ones are appended to it.
        ASSERT_EQ(pixWriteTiff(input.c_str(), page.get(), IFF_TIFF_G4, i == 0 ? "w" : "a"), 0);
        ks::BitImage bits = cli_test::BitsOf(page.get());
        ks::DotRemoveParams d;
        d.flags = ks::kDotUseSize | ks::kUnitThousandths;
        d.minWidth = d.minHeight = 1;
        // 0.02in is 20 thousandths: 6 pixels at 300 dpi, 4 at 200 and 3 at 150. A page cleaned
        // with its neighbour's resolution would get another size limit.
        d.maxWidth = d.maxHeight = 20;
        ASSERT_EQ(ks::DotRemove(ks::PageRecordOf(bits, specs[i].xRes), d, NoContext()), ks::kDone);
        expected.push_back(std::move(bits));
    }
    // No output folder is given: the suffix puts the result beside the input, as book-clean.tif.
    const auto run = cli_test::RunProgram({"--dots", "min=1,max=0.02in", "--suffix", "-clean", input});
    ASSERT_EQ(run.exitCode, kExitDone) << run.output;
    PIXA *pages = pixaReadMultipageTiff((folder / "book-clean.tif").c_str());
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pixaGetCount(pages), static_cast<l_int32>(std::size(specs)));
    for (std::size_t i = 0; i < std::size(specs); ++i) {
        // The clone is a counted reference, so PixPtr gives back only its own, and the array must
        // still be destroyed after the loop.
        cli::PixPtr page(pixaGetPix(pages, static_cast<l_int32>(i), L_CLONE));
        EXPECT_EQ(pixGetXRes(page.get()), specs[i].xRes) << "page " << i;
        EXPECT_EQ(pixGetYRes(page.get()), specs[i].yRes) << "page " << i;
        EXPECT_TRUE(cli_test::BitsOf(page.get()) == expected[i]) << "page " << i;
    }
    pixaDestroy(&pages);
    // The same file cut short inside its last page: the pages before it
    // were cleaned and written to the temporary file, which goes again.
    const std::string cut = folder / "cut.tif";
    fs::copy_file(input, cut);
    fs::resize_file(cut, fs::file_size(cut) - 200);
    const auto broken = cli_test::RunProgram({"--dots", "-o", folder / "out", cut});
    EXPECT_EQ(broken.exitCode, kExitSomeFailed);
    // Pages are counted from 1 in messages, so page 3 is the last of the three.
    EXPECT_NE(broken.output.find("cut.tif: page 3: damaged or unreadable image file"), std::string::npos)
        << broken.output;
    EXPECT_FALSE(fs::exists(folder / "out/cut.tif"));
    // The temporary file is made in the folder of the final one, so out is the place to look for
    // leftovers.
    EXPECT_FALSE(cli_test::HoldsTemporaryFile(folder / "out"));
}

TEST(CleanProgram, PngAndBmpKeepTheirResolutionAndGreyScansTakeTheThreshold) {
    ScratchFolder folder;
    cli::PixPtr page = cli_test::DataPage("dots/feyn.tif", 0, 0, 600, 400);
    ASSERT_TRUE(page);
    pixSetResolution(page.get(), 400, 400);
    cli_test::WritePix(folder / "page.png", page.get(), IFF_PNG);
    cli_test::WritePix(folder / "page.bmp", page.get(), IFF_BMP);
    // White pixels become 255 and black ones 0. A threshold of 128 therefore gives back exactly
    // the bits of page, and all three files can be held against one expected result.
    cli::PixPtr grey(pixConvert1To8(nullptr, page.get(), 255, 0));
    pixCopyResolution(grey.get(), page.get());
    cli_test::WritePix(folder / "grey.png", grey.get(), IFF_PNG);
    const std::string out = folder / "out";
    auto run = cli_test::RunProgram({"--dots", "-o", out, folder / "page.png", folder / "page.bmp", folder / "grey.png"});
    // The 1-bit files need no threshold; the grey one is refused, and that alone is enough for
    // this exit code.
    EXPECT_EQ(run.exitCode, kExitSomeFailed);
    EXPECT_NE(run.output.find("give --threshold N, otsu or sauvola"), std::string::npos) << run.output;
    // The first run may have left outputs for the 1-bit pages, and without --overwrite they would
    // be refused now.
    run = cli_test::RunProgram({"--dots", "--threshold", "128", "--overwrite", "-o", out, folder / "page.png",
                                folder / "page.bmp", folder / "grey.png"});
    ASSERT_EQ(run.exitCode, kExitDone) << run.output;
    ks::BitImage expected = cli_test::BitsOf(page.get());
    ks::DotRemoveParams d;
    d.maxWidth = d.maxHeight = 5;
    ASSERT_EQ(ks::DotRemove(ks::PageRecordOf(expected, 400), d, NoContext()), ks::kDone);
    for (const char *name : {"page.png", "page.bmp", "grey.png"}) {
        cli::PixPtr written(pixRead((out + "/" + name).c_str()));
        ASSERT_TRUE(written) << name;
        EXPECT_EQ(pixGetXRes(written.get()), 400) << name;
        EXPECT_EQ(pixGetDepth(written.get()), 1) << name;
        EXPECT_TRUE(cli_test::BitsOf(written.get()) == expected) << name;
    }
}

TEST(CleanProgram, AFileThatIsNotAnImageIsNamedAndTheOthersAreDone) {
    ScratchFolder folder;
    cli::PixPtr page = cli_test::DataPage("lines/form1.tif");
    ASSERT_TRUE(page);
    cli_test::WritePix(folder / "a.tif", page.get(), IFF_TIFF_G4);
    cli_test::WritePix(folder / "c.pbm", page.get(), IFF_PNM);
    {
        // The name ends in .tif but the content is text: the format is found from the bytes of the
        // file, not from its name.
        std::FILE *text = std::fopen((folder / "b.tif").c_str(), "w");
        ASSERT_NE(text, nullptr);
        std::fputs("these are notes, not a scan\n", text);
        std::fclose(text);
    }
    const std::string out = folder / "out";
    // Four inputs: two good pages, one text file and one name that was never created. With two
    // workers the order of the messages is open, so the checks below look for each text on its
    // own.
    const auto run = cli_test::RunProgram({"--dots", "-j", "2", "--report", folder / "report.json", "-o", out,
                                           folder / "a.tif", folder / "b.tif", folder / "c.pbm", folder / "none.tif"});
    EXPECT_EQ(run.exitCode, kExitSomeFailed);
    EXPECT_NE(run.output.find("b.tif: not an image file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("none.tif: cannot read: No such file"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(out + "/a.tif"));
    EXPECT_TRUE(fs::exists(out + "/c.pbm"));
    EXPECT_FALSE(fs::exists(out + "/b.tif"));
    std::FILE *report = std::fopen((folder / "report.json").c_str(), "r");
    ASSERT_NE(report, nullptr);
    std::string json(1 << 16, '\0');
    // fread returns the number of bytes it got, and the string is cut to that. A report longer
    // than the 65536 bytes set aside would be read only in part.
    json.resize(std::fread(json.data(), 1, json.size(), report));
    std::fclose(report);
    EXPECT_NE(json.find("\"result\": \"failed\", \"message\": \"not an image file"), std::string::npos) << json;
    EXPECT_NE(json.find("\"effect\": \"dots\", \"result\": 1, \"pixels_changed\": "), std::string::npos) << json;
    EXPECT_NE(json.find("\"summary\": {\"files\": 4, \"done\": 2, \"failed\": 2"), std::string::npos) << json;

    // Without --overwrite nothing that exists is replaced; --stop-on-error
    // starts no file after the first failure (one worker, in order).
    const auto again = cli_test::RunProgram({"--dots", "--stop-on-error", "-j", "1", "-o", out, folder / "a.tif",
                                             folder / "c.pbm"});
    EXPECT_EQ(again.exitCode, kExitSomeFailed);
    EXPECT_NE(again.output.find("a.tif exists (give --overwrite to replace it)"), std::string::npos) << again.output;
    // out/c.pbm exists too, so had this file been started, its refusal would have named it here.
    EXPECT_EQ(again.output.find("c.pbm"), std::string::npos) << again.output;
    // The size 0x5 must end in the usage code and not in kExitSomeFailed, although out/a.tif
    // exists here as well.
    EXPECT_EQ(cli_test::RunProgram({"--dots=max=0x5", "-o", out, folder / "a.tif"}).exitCode, kExitUsage);
}

TEST(CleanProgram, CtrlCStopsTheBatchAndLeavesNoPartOfAFile) {
    ScratchFolder folder;
    cli::PixPtr page = cli_test::DataPage("dots/feyn.tif");
    ASSERT_TRUE(page);
    // Enough files, with four effects each and only two workers, for work to remain when the
    // signal arrives.
    constexpr int kFiles = 60;
    std::vector<std::string> words = {"--dots", "--smooth", "--lines", "--borders", "-j", "2", "-o", folder / "out"};
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = folder / ("page" + std::to_string(i) + ".tif");
        cli_test::WritePix(name, page.get(), IFF_TIFF_G4);
        words.push_back(name);
    }
    int readEnd = -1;
    const int pid = cli_test::StartProgram(words, readEnd);
    ASSERT_GT(pid, 0);
    // Wait for the first file to be done (plain lines: the output is a pipe),
    // then press Ctrl-C.
    std::string seen;
    // One byte at a time, so the loop ends right after the words it waits for. It also ends when
    // the pipe closes, so a program that dies early cannot hang the test.
    char c;
    while (seen.find("done ") == std::string::npos && ::read(readEnd, &c, 1) == 1) seen += c;
    ::kill(pid, SIGINT);
    // What was already taken from the pipe cannot be read again, so it is passed along in seen.
    const cli_test::ProgramRun run = cli_test::FinishProgram(pid, readEnd, seen);
    EXPECT_EQ(run.signal, SIGINT) << run.output;  // ends by the signal, as the shell expects
    EXPECT_NE(run.output.find("stopped"), std::string::npos) << run.output;

    // An assertion, because the directory iterator below throws when the folder is missing.
    ASSERT_TRUE(fs::exists(folder / "out"));
    EXPECT_FALSE(cli_test::HoldsTemporaryFile(folder / "out"));
    int written = 0;
    for (const auto &entry : fs::directory_iterator(folder / "out")) {
        // Decoding each output is the real check: a file cut off in the middle would fail here or
        // have the wrong size.
        cli::PixPtr output(pixRead(entry.path().c_str()));
        ASSERT_TRUE(output) << entry.path() << " is not a whole image";
        EXPECT_EQ(pixGetWidth(output.get()), pixGetWidth(page.get()));
        EXPECT_EQ(pixGetHeight(output.get()), pixGetHeight(page.get()));
        ++written;
    }
    // At least one file, since the signal was sent only after a done line or the end of the
    // output. All 60 would mean that it came too late to stop anything.
    EXPECT_GE(written, 1);
    EXPECT_LT(written, kFiles) << "the batch was not stopped";
}

}  // namespace
