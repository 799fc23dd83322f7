// page_file.h - the demo host's page: a 1-bit PBM file read into memory the
// way a host keeps its bitmap, with the bitmap record pointing at it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "frame/dialog_records.h"

class DemoPage {
public:
    // Reads a binary PBM (P4). False when the file is missing or not one.
    bool Load(const std::wstring &path, int dpi);
    struct_VORX_Bitmap *Bitmap() { return &bitmap_; }
    const struct_VORX_Bitmap *Bitmap() const { return &bitmap_; }
    bool Empty() const { return pixels_.empty(); }
    // Black pixels, for a quick before/after figure.
    long long CountBlack() const;

private:
    std::vector<unsigned char> pixels_;
    struct_VORX_Bitmap bitmap_{};
};
