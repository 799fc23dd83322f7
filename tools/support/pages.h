// pages.h - reading and writing 1-bit pages for tests, benchmarks and the
// quality tools (native build only; never part of the product).
//
// Real pages come from the test pages' folder (tests/data, or KS_DATA_DIR)
// as TIFF, PNG or JPEG; they are converted once to binary PBM (P4: MSB
// first, 1 = black, exactly our in-memory layout) with ImageMagick and
// cached under the build tree.
#pragma once

#include <string>

#include "bit_image.h"

namespace ks::support {

// Reads a binary PBM (P4). Returns false (and leaves `out` empty) on error.
bool ReadPbm(const std::string &path, BitImage &out);
// Writes a binary PBM (P4). Returns false on error.
bool WritePbm(const std::string &path, const BitImage &img);

// Whether a file exists; the folder converted pages and photos are kept in
// (KS_PAGE_CACHE, default /tmp/cleandlg-pages), made when missing.
bool FileExists(const std::string &path);
std::string CacheDir();

// Path of a file under the test pages' folder, e.g. "dots/feyn.tif".
std::string DataPath(const std::string &relative);

// Loads a page of that folder as 1 bit per pixel, converting it
// with ImageMagick (thresholded at 50 % for grey or colour images) into a
// cache folder on first use; `scale` 2 doubles every pixel (a 600-dpi page
// made from a 300-dpi one). Returns false when the file or ImageMagick is
// missing.
bool LoadDataPage(const std::string &relative, BitImage &out, int scale = 1);

// The w x h piece of `img` whose top left corner is (x0, y0); pixels that
// lie outside `img` are white.
BitImage CropPage(const BitImage &img, int x0, int y0, int w, int h);

// Writes an RGB picture (PPM, or PNG through ImageMagick when the name ends
// in .png): black and white from `page`, and pixels set in `removed` red,
// in `added` blue (either may be null). Returns false on error.
bool WriteDiffPicture(const std::string &path, const BitImage &page, const BitImage *removed,
                      const BitImage *added);

}  // namespace ks::support
