// photo_hash.h - a hash of a colour photo's pixels, for effects that
// remember what they found in a photo from one call to the next and must
// know that the photo they are given is the one they remember.
#pragma once

#include <cstdint>

#include "color_page.h"

namespace ks {

struct PhotoHash {
    uint64_t a = 0, b = 0;
    bool operator==(const PhotoHash &o) const { return a == o.a && b == o.b; }
    bool operator!=(const PhotoHash &o) const { return !(*this == o); }
};

// The hash of every byte of every row's pixels (ColorRowBytes; the bits
// past a row's last pixel and the bytes past its end left out), its size,
// depth and colour order. Keyed once per process, so no photo can be made
// on purpose to look like another. Works a machine word at a time (32 or
// 64 bits) in eight lanes, one multiply a word, so that it keeps pace with
// the reading of the pixels; each row stirs every lane again with a
// multiply. The palette is not part of it.
PhotoHash HashOfPhoto(const ColorPage &page);

}  // namespace ks
