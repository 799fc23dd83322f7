// page_file.h - image files of one or more pages, read and written through
// Leptonica: TIFF (1-bit G4 and others, any number of pages), PNG, PNM,
// BMP and JPEG, the resolution kept wherever the format has one.
//
// Pages stay Leptonica's PIX (its 32-bit words, 1 = black for 1 bit) from
// reading to writing; page_cleaner.h lends their pixels to the processing
// core. A file is written under a temporary name beside its final one and
// renamed into place only when it is complete, so a crash, a full disk or
// Ctrl-C never leaves a half-written file under the output's name.
#include <cstddef>
#pragma once

#include <leptonica/allheaders.h>

#include <memory>
#include <string>
#include <vector>

namespace cli {

struct PixDeleter {
    void operator()(PIX *pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

enum class FileFormat { kTiff, kPng, kPnm, kBmp, kJpeg };

// The pages of one file, read one at a time, so that a long multi-page
// TIFF never has more than one page in memory.
class PageSource {
public:
    // Opens `path` and finds its format. Returns "" or why not: not found,
    // a folder, not an image file, a format this program does not write.
    std::string Open(const std::string &path);
    FileFormat Format() const { return format_; }
    // The next page into `page` (1-bit pages with a palette made plain
    // black and white). Returns "" or why not; `page` is null after the
    // last page.
    std::string Next(PixPtr &page);

private:
    std::string path_;
    FileFormat format_ = FileFormat::kTiff;
    std::size_t tiffOffset_ = 0;  // where the next TIFF page starts; 0 after the last
    bool done_ = false;
};

// A file written page by page under a temporary name in the output's
// folder, and renamed into place by Commit. Destroyed without a commit it
// removes what it wrote, so no part of a file is ever left behind.
class PageSink {
public:
    // With `replace` false an existing file at `path` is never replaced
    // (Commit refuses it, even one that appeared meanwhile).
    PageSink(const std::string &path, FileFormat format, bool replace);
    ~PageSink();
    PageSink(const PageSink &) = delete;
    PageSink &operator=(const PageSink &) = delete;

    // Writes the next page: TIFF pages of 1 bit as G4, others with the
    // lossless compression they came with (ZIP when it was lossy or
    // bilevel-only), JPEG at kJpegQuality. The formats other than TIFF take
    // one page. Returns "" or why not.
    std::string Add(PIX *page);
    std::string Commit();

private:
    std::string path_;
    std::string temporary_;
    FileFormat format_;
    bool replace_;
    int pages_ = 0;
    bool committed_ = false;
};

constexpr int kJpegQuality = 95;

// The temporary files PageSink makes contain this in their names (for
// the tests and for users cleaning up after a power cut).
constexpr const char *kTemporaryMark = ".cleandlg-tmp";

}  // namespace cli
