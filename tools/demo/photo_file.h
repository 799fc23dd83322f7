// photo_file.h - a colour photo read from a Windows BMP (4, 8, 24 or 32
// bits) into memory the way a host keeps its bitmap: rows top to bottom,
// the palette beside them, the bitmap record pointing at both.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "frame/dialog_records.h"

class DemoPhoto {
public:
    // Reads the BMP with LoadImage. False when the file is missing or not a
    // bitmap of a depth the record takes.
    bool Load(const std::wstring &path);
    struct_VORX_Bitmap *Bitmap() { return &bitmap_; }
    const struct_VORX_Bitmap *Bitmap() const { return &bitmap_; }
    bool Empty() const { return pixels_.empty(); }

private:
    std::vector<unsigned char> pixels_;
    std::vector<RGBQUAD> palette_;
    struct_VORX_Bitmap bitmap_{};
};
