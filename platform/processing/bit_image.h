// bit_image.h - 1-bit page memory: a borrowed view and an owning image.
//
// Layout rules, written once for the whole processing core:
//   * rows run top to bottom; `stride` bytes separate the starts of two rows
//     (any value >= the bytes a row needs; the caller's bitmaps may have odd
//     strides, owned images round up to whole machine words);
//   * within a byte the most significant bit is the leftmost pixel;
//   * a set bit is black (ink), a clear bit is white (paper);
//   * the pad bits right of the last pixel of a row are not part of the
//     image: kernels may read them, never rely on them, and owned images
//     keep them zero.
// A BitImage also serves as a pixel mask (a region, or the set of changed
// pixels): set bit = inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace ks {

// Borrowed view of 1-bit pixels; does not own `bits`.
struct BitView {
    uint8_t *bits = nullptr;
    std::ptrdiff_t stride = 0;  // bytes between row starts
    int width = 0;
    int height = 0;

    uint8_t *Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
    bool Get(int x, int y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1u; }
    void Set(int x, int y, bool black) const {
        uint8_t &b = Row(y)[x >> 3];
        const uint8_t m = static_cast<uint8_t>(0x80u >> (x & 7));
        b = black ? static_cast<uint8_t>(b | m) : static_cast<uint8_t>(b & ~m);
    }
    // Bytes that hold one row's pixels (computed without an int overflow for
    // any width; a checked page's row fits in size_t).
    std::size_t RowBytes() const { return static_cast<std::size_t>((static_cast<uint64_t>(width) + 7) / 8); }
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Owning 1-bit image, zero-initialised (all white), rows padded to 8 bytes
// so word kernels of either word size may run over whole rows.
class BitImage {
public:
    BitImage() = default;
    BitImage(int width, int height) { Reset(width, height); }

    // Resizes and clears. Throws std::bad_alloc when memory runs out, and
    // when the image's bytes would not fit in this build's address space
    // (a 32-bit size_t): the size is never allowed to wrap. The public
    // effect functions catch it and return -1.
    void Reset(int width, int height) {
        const uint64_t w = width > 0 ? static_cast<uint64_t>(width) : 0;
        const uint64_t h = height > 0 ? static_cast<uint64_t>(height) : 0;
        const uint64_t stride = (w + 63) / 64 * 8;  // below 2^29 for any int width
        if (h != 0 && stride > static_cast<uint64_t>(PTRDIFF_MAX) / h) throw std::bad_alloc();
        data_.assign(static_cast<std::size_t>(stride * h), 0);
        width_ = static_cast<int>(w);
        height_ = static_cast<int>(h);
        stride_ = static_cast<std::ptrdiff_t>(stride);
    }
    // A copy of the pixels of `src` with its pad bits cleared.
    static BitImage CopyOf(const BitView &src) {
        BitImage img(src.width, src.height);
        const std::size_t n = src.RowBytes();
        for (int y = 0; y < src.height; ++y) std::memcpy(img.Row(y), src.Row(y), n);
        img.ClearPadBits();
        return img;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::ptrdiff_t Stride() const { return stride_; }
    uint8_t *Row(int y) { return data_.data() + static_cast<std::ptrdiff_t>(y) * stride_; }
    const uint8_t *Row(int y) const { return data_.data() + static_cast<std::ptrdiff_t>(y) * stride_; }
    bool Get(int x, int y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1u; }
    void Set(int x, int y, bool on) { View().Set(x, y, on); }
    BitView View() { return BitView{data_.data(), stride_, width_, height_}; }
    BitView View() const {  // read-only use by convention
        return BitView{const_cast<uint8_t *>(data_.data()), stride_, width_, height_};
    }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    void Fill(bool on) { std::memset(data_.data(), on ? 0xFF : 0, data_.size()); if (on) ClearPadBits(); }

    // Keeps the bits right of the last pixel of every row zero.
    void ClearPadBits() {
        if (width_ == 0) return;
        const int used = width_ & 7;
        const std::size_t last = static_cast<std::size_t>((width_ - 1) / 8);
        for (int y = 0; y < height_; ++y) {
            uint8_t *r = Row(y);
            if (used) r[last] = static_cast<uint8_t>(r[last] & (0xFFu << (8 - used)));
            std::memset(r + last + 1, 0, static_cast<std::size_t>(stride_) - last - 1);
        }
    }
    bool operator==(const BitImage &o) const {
        return width_ == o.width_ && height_ == o.height_ && data_ == o.data_;
    }

private:
    int width_ = 0, height_ = 0;
    std::ptrdiff_t stride_ = 0;
    std::vector<uint8_t> data_;
};

using Mask = BitImage;

}  // namespace ks
