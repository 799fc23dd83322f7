// image_files.h - reading and writing the demo host's pages.
//
// Netpbm (P4 1-bit, P5 grey, P6 colour, 8 bits a sample) and BMP are read
// and written here; TIFF (1-bit fax-compressed pages included), PNG, JPEG
// and GIF are read, and TIFF and PNG written, through the Windows Imaging
// Component, the codecs that come with Windows (and with Wine).
#pragma once

#include <string>

#include "host_image.h"

// Reads the page at `path` into `image`. False with `error` set when the
// file cannot be read or holds nothing the host can show.
bool ReadImageFile(const std::wstring &path, int fallbackDpi, HostImage &image, std::wstring &error);

// Writes `image` to `path` in the format its extension names (.pbm, .pgm,
// .ppm, .bmp, .tif, .tiff, .png). False with `error` set otherwise.
bool WriteImageFile(const std::wstring &path, const HostImage &image, std::wstring &error);
