// page_file.h - image files of one or more pages, read and written through
// Leptonica: TIFF (1-bit G4 and others, any number of pages), PNG, PNM,
// BMP and JPEG, the resolution kept wherever the format has one.
//
// Pages stay Leptonica's PIX (its 32-bit words, 1 = black for 1 bit) from
// reading to writing; page_cleaner.h lends their pixels to the processing
// core. A file is written under a temporary name beside its final one and
// renamed into place only when it is complete, so a crash, a full disk or
// Ctrl-C never leaves a half-written file under the output's name.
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

struct PageFile {
    FileFormat format = FileFormat::kTiff;
    std::vector<PixPtr> pages;
};

// Reads every page of `path`. Returns "" or why not: not found, not an
// image file, a format this program does not write, a damaged file.
std::string ReadPageFile(const std::string &path, PageFile &out);

// Writes `file` to `path` in its format: TIFF pages of 1 bit as G4, others
// with the lossless compression they came with (ZIP when that was lossy
// or bilevel-only), JPEG at quality kJpegQuality. Through a temporary file
// in the same folder, then a rename; with `replace` false an existing file
// at `path` is never replaced (refused, even when it appears meanwhile).
// Returns "" or why not; on failure nothing is left behind.
std::string WritePageFile(const std::string &path, const PageFile &file, bool replace);

constexpr int kJpegQuality = 95;

// The temporary files WritePageFile makes contain this in their names (for
// the tests and for users cleaning up after a power cut).
constexpr const char *kTemporaryMark = ".cleandlg-tmp";

}  // namespace cli
