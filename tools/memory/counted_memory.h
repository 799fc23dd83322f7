// counted_memory.h - counts every C++ allocation of a program, so that the
// peak memory of one effect call can be read in the same process (the
// worst-case benchmark, the native test of the memory bounds) instead of
// from the resident size, which pages the allocator keeps or the kernel
// shares blur.
//
// Include this header in exactly one source file of a program: it replaces
// the global operator new and delete. Each block carries a header of
// kCountedHeader bytes with its size. Native builds only; never part of the
// product.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace ks::memory {

inline std::atomic<int64_t> g_liveBytes{0};
inline std::atomic<int64_t> g_peakBytes{0};

constexpr std::size_t kCountedHeader = alignof(std::max_align_t);

// Bytes of C++ allocations alive now, and the most alive at once since the
// last ResetPeak.
inline int64_t LiveBytes() { return g_liveBytes.load(); }
inline int64_t PeakBytes() { return g_peakBytes.load(); }
inline void ResetPeak() { g_peakBytes.store(g_liveBytes.load()); }

// The peak of what `work` allocates beyond what was alive when it began.
template <typename Work>
int64_t PeakBeyondNow(Work &&work) {
    const int64_t before = LiveBytes();
    ResetPeak();
    work();
    return PeakBytes() - before;
}

inline void *CountedAllocate(std::size_t size) {
    if (size > SIZE_MAX - kCountedHeader) return nullptr;  // the header would wrap the size
    void *block = std::malloc(size + kCountedHeader);
    if (block == nullptr) return nullptr;
    *static_cast<std::size_t *>(block) = size;
    const int64_t live = g_liveBytes.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t peak = g_peakBytes.load();
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<unsigned char *>(block) + kCountedHeader;
}

// The block handed to free is the one malloc gave, not the pointer the
// caller had from operator new, which the compiler cannot see (nor that
// the size header before the pointer is inside that block).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
inline void CountedFree(void *p) {
    if (p == nullptr) return;
    void *block = static_cast<unsigned char *>(p) - kCountedHeader;
    g_liveBytes.fetch_sub(static_cast<int64_t>(*static_cast<std::size_t *>(block)));
    std::free(block);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace ks::memory

void *operator new(std::size_t size) {
    if (void *p = ks::memory::CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
    if (void *p = ks::memory::CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return ks::memory::CountedAllocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return ks::memory::CountedAllocate(size); }
void operator delete(void *p) noexcept { ks::memory::CountedFree(p); }
void operator delete[](void *p) noexcept { ks::memory::CountedFree(p); }
void operator delete(void *p, std::size_t) noexcept { ks::memory::CountedFree(p); }
void operator delete[](void *p, std::size_t) noexcept { ks::memory::CountedFree(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { ks::memory::CountedFree(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { ks::memory::CountedFree(p); }
