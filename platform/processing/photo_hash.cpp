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
struct LaneMath {
    static constexpr bool kWide = sizeof(Word) == sizeof(uint64_t);
    static constexpr Word kWordPrime = static_cast<Word>(kWide ? 0x87C37B91114253D5ull : 0x85EBCA77ull);
    static constexpr Word kStirPrime = static_cast<Word>(kWide ? 0x4CF5AD432745937Full : 0xC2B2AE3Dull);
    static constexpr int kRotate = kWide ? 31 : 13, kStirShift = kWide ? 29 : 15;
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
    lastMask_ = static_cast<uint8_t>(usedBits == 0 ? 0xFFu : (0xFF00u >> usedBits) & 0xFFu);
}

namespace {

// Rows y0..y1-1 of `page`, `bytes` bytes each, into the lanes, taken and
// given back by value: the 32-bit build then keeps each lane in one place,
// a register or one slot (through a reference to the members it stored
// every lane twice a word, and hashing the 12-MP photo took 4.0 instead of
// 3.2 ms under Wine).
template <class Word, int kLanes>
struct Lanes {
    Word lane[kLanes];
};

template <class Word, int kLanes>
Lanes<Word, kLanes> HashRows(Lanes<Word, kLanes> in, const ColorPage &page, std::size_t bytes, uint8_t lastMask,
                             int y0, int y1) {
    constexpr std::size_t kStepBytes = kLanes * sizeof(Word);
    Word *lane = in.lane;
    for (int y = y0; y < y1; ++y) {
        const uint8_t *row = page.Row(y);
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
    return in;
}

}  // namespace

void PhotoHasher::AddRows(int y0, int y1) {
    Lanes<Word, kLanes> lanes;
    std::memcpy(lanes.lane, lane_, sizeof lane_);
    lanes = HashRows(lanes, page_, rowBytes_, lastMask_, y0, y1);
    std::memcpy(lane_, lanes.lane, sizeof lane_);
}

void PhotoHasher::Add(int y) { AddRows(y, y + 1); }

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
    AddRows(0, page_.height);
    return Result();
}

PhotoHash HashOfPhoto(const ColorPage &page) { return PhotoHasher(page).Whole(); }

}  // namespace ks
