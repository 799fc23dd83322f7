// photo_hash.h - a hash of a colour photo's pixels, for effects that
// remember what they found in a photo from one call to the next and must
// know that the photo they are given is the one they remember.
#pragma once

#include <cstdint>
#include <type_traits>

#include "color_page.h"

namespace ks {

struct PhotoHash {
    uint64_t a = 0, b = 0;
    bool operator==(const PhotoHash &o) const { return a == o.a && b == o.b; }
    bool operator!=(const PhotoHash &o) const { return !(*this == o); }
};

// The hash of every byte of every row's pixels (ColorRowBytes; the bits
// past a row's last pixel and the bytes past its end left out), its size,
// depth and colour order, taken row by row (Add for rows 0, 1, ... in
// turn, so that a pass that reads the rows anyway hashes each while it is
// in the cache). Keyed once per process, so no photo can be made on purpose
// to look like another. Works a machine word at a time (32 or 64 bits) in
// eight lanes, one multiply a word, so that it keeps pace with the reading
// of the pixels; each row stirs every lane again with a multiply. The
// palette is not part of it.
class PhotoHasher {
public:
    explicit PhotoHasher(const ColorPage &page);
    void Add(int y);
    // The hash once every row was added.
    PhotoHash Result() const;
    // Adds every row; the hash.
    PhotoHash Whole();

private:
    void AddRows(int y0, int y1);
    using Word = std::conditional_t<sizeof(void *) >= sizeof(uint64_t), uint64_t, uint32_t>;
    static constexpr int kLanes = 8;
    const ColorPage &page_;
    std::size_t rowBytes_ = 0;
    uint8_t lastMask_ = 0xFF;
    uint64_t key_ = 0;
    Word lane_[kLanes] = {};
};

// The whole photo's.
PhotoHash HashOfPhoto(const ColorPage &page);

}  // namespace ks
