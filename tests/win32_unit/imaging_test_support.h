// imaging_test_support.h - small bitmap records and memory with chosen
// protection for the imaging tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/dialog_records.h"
#include "tools/support/host_bitmap.h"

namespace imgtest {

// A 1-bit page built from rows of '#' (black) and '.' (white).
struct BitPage {
    std::vector<uint8_t> bits;
    struct_VORX_Bitmap rec{};
    explicit BitPage(const std::vector<std::string> &rows, int stride = 0) {
        const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        if (stride == 0) stride = (w + 7) / 8 + 1;  // an odd stride on purpose
        bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                    bits[static_cast<size_t>(y * stride + x / 8)] |= static_cast<uint8_t>(0x80u >> (x % 8));
        rec = ks::HostBitmap(bits.data(), stride, w, h, 1, 300);
    }
    bool Black(int x, int y) const { return (bits[static_cast<size_t>(y * rec.nBytesPerLine + x / 8)] >> (7 - x % 8)) & 1u; }
};

// Pages of memory with a protection of the test's choice, released with
// the object.
class ProtectedPages {
public:
    ProtectedPages(size_t bytes, DWORD protect) : size_(bytes) {
        p_ = static_cast<uint8_t *>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (p_ != nullptr) std::memset(p_, 0, bytes);
        DWORD old = 0;
        if (p_ != nullptr) VirtualProtect(p_, bytes, protect, &old);
    }
    ~ProtectedPages() {
        if (p_ != nullptr) VirtualFree(p_, 0, MEM_RELEASE);
    }
    ProtectedPages(const ProtectedPages &) = delete;
    ProtectedPages &operator=(const ProtectedPages &) = delete;
    uint8_t *get() const { return p_; }
    size_t size() const { return size_; }

private:
    uint8_t *p_;
    size_t size_;
};

// A 3 x 3 bump on a long edge: smoothing with length >= 3 removes it.
inline std::vector<std::string> BumpRows() {
    return {
        "........................",
        "........................",
        "..........###...........",
        "..........###...........",
        "..####################..",
        "..####################..",
        "..####################..",
        "..####################..",
        "........................",
        "........................",
    };
}

}  // namespace imgtest
