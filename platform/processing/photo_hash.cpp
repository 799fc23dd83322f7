// photo_hash.cpp - the hash of a photo's pixels.
#include "photo_hash.h"

#include <chrono>
#include <cstddef>
#include <cstring>

namespace ks {
namespace {

constexpr int kLanes = 8;
constexpr std::size_t kLaneBytes = 4;
constexpr std::size_t kStepBytes = kLanes * kLaneBytes;
constexpr uint32_t kWordPrime = 0x85EBCA77u, kStirPrime = 0xC2B2AE3Du;
constexpr uint64_t kFoldPrime = 0x9E3779B97F4A7C15ull;

uint32_t Rotl(uint32_t v, int r) { return (v << r) | (v >> (32 - r)); }

// A lane takes a word: one multiply, the rotation keeping its high bits
// moving into the low ones.
uint32_t Take(uint32_t lane, uint32_t word) { return Rotl(lane + word * kWordPrime, 13); }

// Once a row: every lane mixed with itself, and the row's number.
uint32_t Stir(uint32_t lane, uint32_t salt) {
    lane ^= salt;
    lane *= kStirPrime;
    return lane ^ (lane >> 15);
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

PhotoHash HashOfPhoto(const ColorPage &page) {
    const uint64_t key = ProcessKey();
    uint32_t lane[kLanes];
    for (int l = 0; l < kLanes; ++l) lane[l] = static_cast<uint32_t>(key >> (4 * l)) + static_cast<uint32_t>(l);
    const std::size_t bytes = static_cast<std::size_t>(ColorRowBytes(page.width, page.bitsPerPixel));
    const unsigned usedBits = static_cast<unsigned>((static_cast<uint64_t>(page.width) * page.bitsPerPixel) % 8);
    const uint8_t lastMask = usedBits == 0 ? 0xFFu : static_cast<uint8_t>(0xFF00u >> usedBits);
    for (int y = 0; y < page.height; ++y) {
        const uint8_t *row = page.Row(y);
        std::size_t i = 0;
        for (; i + kStepBytes <= bytes; i += kStepBytes) {
            uint32_t words[kLanes];
            std::memcpy(words, row + i, kStepBytes);
            for (int l = 0; l < kLanes; ++l) lane[l] = Take(lane[l], words[l]);
        }
        // The row's last bytes, the pad bits of its last byte cleared.
        uint8_t end[kStepBytes] = {};
        const std::size_t rest = bytes - i;
        if (rest > 0) {
            std::memcpy(end, row + i, rest);
            end[rest - 1] = static_cast<uint8_t>(end[rest - 1] & lastMask);
        }
        uint32_t words[kLanes];
        std::memcpy(words, end, kStepBytes);
        for (int l = 0; l < kLanes; ++l)
            lane[l] = Stir(Take(lane[l], words[l]), static_cast<uint32_t>(y) * kLanes + static_cast<uint32_t>(l));
    }
    uint64_t a = key ^ (static_cast<uint64_t>(static_cast<uint32_t>(page.width)) << 32 |
                        static_cast<uint32_t>(page.height));
    uint64_t b = ~key ^ (static_cast<uint64_t>(static_cast<uint32_t>(page.bitsPerPixel)) << 32 |
                         static_cast<uint32_t>(page.colorOrder));
    for (int l = 0; l < kLanes; l += 2) {
        a = (a ^ lane[l]) * kFoldPrime;
        a ^= a >> 29;
        b = (b ^ lane[l + 1]) * kFoldPrime;
        b ^= b >> 31;
    }
    return PhotoHash{a, b};
}

}  // namespace ks
