// label_table.h - one 32-bit value per provisional label of a page, in
// blocks that never move.
//
// A page of noise opens tens of millions of labels, and their count is
// known only once the page has been labelled. An array grown by halves
// would be copied as it grows, holding the old and the new array at once
// (2.5 times its size for a moment, and a wait of hundreds of milliseconds
// for each copy); the blocks of this table are taken one at a time as the
// labels reach them and are never copied, so the table is at most one
// block (256 KB) larger than its values. The blocks are kept when the table
// is cleared, for the next page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace ks {

class LabelTable {
public:
    static constexpr int kBlockBits = 16;
    static constexpr uint32_t kBlockSize = uint32_t{1} << kBlockBits;

    // Makes room for values 0 .. n-1 (their contents are undefined until
    // written). May throw std::bad_alloc.
    void Reserve(uint64_t n) {
        const uint64_t blocks = (n + kBlockSize - 1) >> kBlockBits;
        if (blocks > blocks_.max_size()) throw std::bad_alloc();
        while (blocks_.size() < blocks) blocks_.emplace_back(new uint32_t[kBlockSize]);
    }
    uint32_t &operator[](uint32_t i) { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    uint32_t operator[](uint32_t i) const { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    // Frees every block.
    void Release() { std::vector<std::unique_ptr<uint32_t[]>>().swap(blocks_); }

private:
    std::vector<std::unique_ptr<uint32_t[]>> blocks_;
};

}  // namespace ks
