// photo_hash.cpp - the hash of a photo's pixels.
#include "photo_hash.h"

#include <chrono>
#include <cstddef>
#include <cstring>

namespace ks {
namespace {

// The lanes take machine words: 32 bits in the 32-bit build, where a 64-bit
// multiply is three, and 64 bits in the 64-bit build, half the multiplies.
template <class Word>
struct LaneMath;
template <>
struct LaneMath<uint32_t> {
    static constexpr uint32_t kWordPrime = 0x85EBCA77u, kStirPrime = 0xC2B2AE3Du;
    static constexpr int kRotate = 13, kStirShift = 15;
};
template <>
struct LaneMath<uint64_t> {
    static constexpr uint64_t kWordPrime = 0x87C37B91114253D5ull, kStirPrime = 0x4CF5AD432745937Full;
    static constexpr int kRotate = 31, kStirShift = 29;
};

constexpr uint64_t kFoldPrime = 0x9E3779B97F4A7C15ull;

template <class Word>
Word Rotl(Word v, int r) {
    return static_cast<Word>((v << r) | (v >> (8 * sizeof(Word) - static_cast<std::size_t>(r))));
}

// A lane takes a word: one multiply, the rotation keeping its high bits
// moving into the low ones.
template <class Word>
Word Take(Word lane, Word word) {
    return Rotl<Word>(static_cast<Word>(lane + word * LaneMath<Word>::kWordPrime), LaneMath<Word>::kRotate);
}

// Once a row: every lane mixed with itself, and the row's number.
template <class Word>
Word Stir(Word lane, Word salt) {
    lane ^= salt;
    lane = static_cast<Word>(lane * LaneMath<Word>::kStirPrime);
    return static_cast<Word>(lane ^ (lane >> LaneMath<Word>::kStirShift));
}

uint64_t ProcessKey() {
    static const uint64_t key = [] {
        uint64_t k = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        k ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&k));
        return k * kFoldPrime | 1u;
    }();
    return key;
}

}  // namespace

PhotoHasher::PhotoHasher(const ColorPage &page) : page_(page), key_(ProcessKey()) {
    for (int l = 0; l < kLanes; ++l)
        lane_[l] = static_cast<Word>(Rotl<uint64_t>(key_, 8 * l + 1) + static_cast<uint64_t>(l));
    rowBytes_ = static_cast<std::size_t>(ColorRowBytes(page.width, page.bitsPerPixel));
    const unsigned usedBits = static_cast<unsigned>((static_cast<uint64_t>(page.width) * page.bitsPerPixel) % 8);
    lastMask_ = usedBits == 0 ? 0xFFu : static_cast<uint8_t>(0xFF00u >> usedBits);
}

namespace {

// Row y of `bytes` bytes into the lanes.
template <class Word, int kLanes>
void HashRow(Word (&lane)[kLanes], const uint8_t *row, std::size_t bytes, uint8_t lastMask, int y) {
    constexpr std::size_t kStepBytes = kLanes * sizeof(Word);
    std::size_t i = 0;
    for (; i + kStepBytes <= bytes; i += kStepBytes) {
        Word words[kLanes];
        std::memcpy(words, row + i, kStepBytes);
        for (int l = 0; l < kLanes; ++l) lane[l] = Take<Word>(lane[l], words[l]);
    }
    // The row's last bytes, the pad bits of its last byte cleared.
    uint8_t end[kStepBytes] = {};
    const std::size_t rest = bytes - i;
    if (rest > 0) {
        std::memcpy(end, row + i, rest);
        end[rest - 1] = static_cast<uint8_t>(end[rest - 1] & lastMask);
    }
    Word words[kLanes];
    std::memcpy(words, end, kStepBytes);
    for (int l = 0; l < kLanes; ++l)
        lane[l] = Stir<Word>(Take<Word>(lane[l], words[l]),
                             static_cast<Word>(static_cast<Word>(y) * kLanes + static_cast<Word>(l)));
}

}  // namespace

void PhotoHasher::Add(int y) { HashRow(lane_, page_.Row(y), rowBytes_, lastMask_, y); }

PhotoHash PhotoHasher::Result() const {
    uint64_t a = key_ ^ (static_cast<uint64_t>(static_cast<uint32_t>(page_.width)) << 32 |
                         static_cast<uint32_t>(page_.height));
    uint64_t b = ~key_ ^ (static_cast<uint64_t>(static_cast<uint32_t>(page_.bitsPerPixel)) << 32 |
                          static_cast<uint32_t>(page_.colorOrder));
    for (int l = 0; l < kLanes; l += 2) {
        a = (a ^ static_cast<uint64_t>(lane_[l])) * kFoldPrime;
        a ^= a >> 29;
        b = (b ^ static_cast<uint64_t>(lane_[l + 1])) * kFoldPrime;
        b ^= b >> 31;
    }
    return PhotoHash{a, b};
}

PhotoHash PhotoHasher::Whole() {
    // The lanes in locals for the whole photo, where the 32-bit build
    // keeps more of them in registers (through the members, a row at a
    // time, the preview's effect took 0.3 to 1 ms more under Wine).
    Word lane[kLanes];
    std::memcpy(lane, lane_, sizeof lane);
    for (int y = 0; y < page_.height; ++y) HashRow(lane, page_.Row(y), rowBytes_, lastMask_, y);
    std::memcpy(lane_, lane, sizeof lane);
    return Result();
}

PhotoHash HashOfPhoto(const ColorPage &page) { return PhotoHasher(page).Whole(); }

}  // namespace ks
