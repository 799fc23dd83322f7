// undo_bytes.h - the bytes a pass overwrites, kept in the order it wrote
// them, so that a pass stopped half-way can put every one of them back.
//
// A pass that writes a caller's pixels in slices, with a progress report
// between slices, appends the old bytes of each pixel it changes before it
// changes it; on a stop it walks what it changed again in the same order
// and reads the bytes back (Reader). Only the changed pixels' bytes are
// kept, not their places: the pass knows those from its own record of what
// changed (a mask).
//
// Memory: the bytes appended and at most one chunk more. The chunks are
// never moved or copied, so appending never waits on a copy of what is
// kept (a vector grown by halves would copy hundreds of MB at once, with
// the old and the new array alive together). May throw std::bad_alloc.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace ks {

class UndoBytes {
public:
    // 768 KiB: a whole number of records of 1, 2, 3, 4 or 6 bytes.
    static constexpr std::size_t kChunkBytes = std::size_t{3} << 18;

    void Append(const uint8_t *bytes, std::size_t n) {
        while (n > 0) {
            if (room_ == 0) NewChunk();
            const std::size_t part = std::min(n, room_);
            std::memcpy(next_, bytes, part);
            next_ += part;
            room_ -= part;
            bytes += part;
            n -= part;
        }
    }
    std::size_t Size() const { return chunks_.size() * kChunkBytes - room_; }

    // Reads the bytes back from the first, in the order they were appended.
    class Reader {
    public:
        explicit Reader(const UndoBytes &log) : log_(log) {}
        // Copies the next `n` bytes to `out`; bytes beyond those appended
        // read as nothing (`out` is left as it is there).
        void Take(uint8_t *out, std::size_t n) {
            if (n <= left_) {  // the common case: within the chunk being read
                std::memcpy(out, at_, n);
                at_ += n;
                left_ -= n;
                return;
            }
            while (n > 0) {
                if (left_ == 0 && !NextChunk()) return;
                const std::size_t part = std::min(n, left_);
                std::memcpy(out, at_, part);
                at_ += part;
                left_ -= part;
                out += part;
                n -= part;
            }
        }

    private:
        bool NextChunk() {
            if (chunk_ >= log_.chunks_.size()) return false;
            at_ = log_.chunks_[chunk_].get();
            left_ = chunk_ + 1 < log_.chunks_.size() ? kChunkBytes : kChunkBytes - log_.room_;
            ++chunk_;
            return left_ > 0;
        }

        const UndoBytes &log_;
        std::size_t chunk_ = 0;  // the next chunk to read
        const uint8_t *at_ = nullptr;
        std::size_t left_ = 0;  // bytes left to read in the chunk at `at_`
    };

private:
    void NewChunk() {
        chunks_.emplace_back(new uint8_t[kChunkBytes]);
        next_ = chunks_.back().get();
        room_ = kChunkBytes;
    }

    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    uint8_t *next_ = nullptr;
    std::size_t room_ = 0;
};

}  // namespace ks
