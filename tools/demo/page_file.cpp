// page_file.cpp - reading the demo page.
#include "page_file.h"

#include <cstdio>

#include "tools/support/host_bitmap.h"

namespace {

// Skips whitespace and # comments up to their line end, then reads decimal digits; returns -1 if
// there are none. The character after the last digit is consumed too, so after the height the file
// stands on the first pixel byte.
int ReadNumber(FILE *f) {
    int c = fgetc(f);
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
        if (c == '#')
            while (c != '\n' && c != EOF) c = fgetc(f);
        c = fgetc(f);
    }
    int v = 0;
    bool any = false;
    while (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        any = true;
        c = fgetc(f);
    }
    return any ? v : -1;
}

}  // namespace

bool DemoPage::Load(const std::wstring &path, int dpi) {
    FILE *f = _wfopen(path.c_str(), L"rb");
    if (!f) return false;
    bool ok = fgetc(f) == 'P' && fgetc(f) == '4';
    const int w = ok ? ReadNumber(f) : -1;
    const int h = ok ? ReadNumber(f) : -1;
    ok = ok && w > 0 && h > 0;
    if (ok) {
        // Rows padded to 4 bytes, as a Windows DIB would have them.
        const int stride = ((w + 31) / 32) * 4;
        // The file packs each row to whole bytes without padding. At width 33 a row takes 5 bytes
        // from the file but 8 in memory, and the 3 left over keep the zeros from assign.
        const size_t rowBytes = static_cast<size_t>((w + 7) / 8);
        pixels_.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
        for (int y = 0; y < h && ok; ++y)
            ok = fread(&pixels_[static_cast<size_t>(y) * static_cast<size_t>(stride)], 1, rowBytes, f) == rowBytes;
        bitmap_ = ks::HostBitmap(pixels_.data(), stride, w, h, 1, dpi);
    }
    fclose(f);
    if (!ok) pixels_.clear();
    return ok;
}

long long DemoPage::CountBlack() const {
    long long n = 0;
    const int w = bitmap_.nWidth;
    for (int y = 0; y < bitmap_.nHeight; ++y) {
        const unsigned char *row = &pixels_[static_cast<size_t>(y) * static_cast<size_t>(bitmap_.nBytesPerLine)];
        // The leftmost pixel is the high bit of its byte: x = 10 is read from byte 1, shifted
        // right by 5.
        for (int x = 0; x < w; ++x) n += (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return n;
}
