// big_photo.cpp - a photo beyond what a 32-bit process can hold, through the
// batch DLL: 32,000 x 32,000 pixels of 24 bits (3.07 GB) by default, with
// two red eyes, handed to KsBatchRemoveRedeye. In a 64-bit process the page
// limits are those of memory: the photo is processed where memory allows
// (the eyes change, no pixel outside them does), and refused with -1 where
// it does not (then no pixel at all changed). A measuring program, not a
// test: it takes about 3.3 GB and some seconds.
//
//   bench_big_photo.exe [side]
//   Exit code 0 when the outcome is one of the two above, 1 otherwise,
//   3 when the photo itself cannot be allocated. Under a limit of the
//   process's address space (ulimit -v) just above what the photo takes,
//   the effect's own buffers cannot be had: the refusal.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "batch/cleandlg_batch.h"
#include "platform/mfc/perf_clock.h"
#include "tools/support/host_bitmap.h"

namespace {

constexpr int kDefaultSide = 32000;
constexpr int kEyeRadius = 150;
constexpr unsigned kThreshold = 110;
constexpr int kLightness = 100;
constexpr int kPhotoDpi = 300;
struct Eye {
    int cx, cy;
};

// The photo's own pixel at (x, y): a skin-like gradient, never strongly red.
void Background(int x, int y, uint8_t *bgr) {
    bgr[0] = static_cast<uint8_t>(90 + ((x + y) & 31));
    bgr[1] = static_cast<uint8_t>(120 + ((x >> 5) & 31));
    bgr[2] = static_cast<uint8_t>(150 + ((y >> 5) & 31));
}

bool InEye(const Eye (&eyes)[2], int x, int y) {
    for (const Eye &e : eyes) {
        const int64_t dx = x - e.cx, dy = y - e.cy;
        if (dx * dx + dy * dy <= static_cast<int64_t>(kEyeRadius) * kEyeRadius) return true;
    }
    return false;
}

int CALLBACK Progress(int percent, void *) {
    static int last = -10;
    if (percent >= last + 10) {
        printf("  %d %%\n", percent);
        fflush(stdout);
        last = percent;
    }
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    const int side = argc > 1 ? _wtoi(argv[1]) : kDefaultSide;
    if (side < 4 * kEyeRadius) {
        fprintf(stderr, "usage: bench_big_photo [side, at least %d]\n", 4 * kEyeRadius);
        return 2;
    }
    const uint64_t stride = (static_cast<uint64_t>(side) * 3 + 3) / 4 * 4;
    const uint64_t bytes = stride * static_cast<uint64_t>(side);
    printf("%d-bit process, photo %d x %d, 24 bits, %.2f GB\n", static_cast<int>(8 * sizeof(void *)), side, side,
           static_cast<double>(bytes) / 1e9);
    if (bytes > static_cast<uint64_t>(PTRDIFF_MAX) || stride > static_cast<uint64_t>(INT32_MAX)) {
        printf("the photo does not fit this process's address space\n");
        return 3;
    }
    auto *pixels = static_cast<uint8_t *>(
        VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (pixels == nullptr) {
        printf("the photo itself cannot be allocated (error %lu)\n", GetLastError());
        return 3;
    }
    const Eye eyes[2] = {{side / 3, side / 2}, {2 * side / 3, side / 2}};
    for (int y = 0; y < side; ++y) {
        uint8_t *row = pixels + static_cast<uint64_t>(y) * stride;
        for (int x = 0; x < side; ++x) {
            uint8_t *p = row + 3 * static_cast<uint64_t>(x);
            if (InEye(eyes, x, y)) {
                p[0] = 30, p[1] = 30, p[2] = 220;
            } else {
                Background(x, y, p);
            }
        }
    }
    struct_VORX_Bitmap photo = ks::HostBitmap(pixels, static_cast<int>(stride), side, side, 24, kPhotoDpi);

    const LONGLONG start = ks::PerfCount();
    const int result = KsBatchRemoveRedeye(&photo, RGB(0, 0, 0), kThreshold, kLightness, Progress, nullptr);
    printf("KsBatchRemoveRedeye: %d after %.1f s\n", result, ks::PerfMsSince(start) / ks::kMsPerSecond);

    // Every pixel against what it was: outside the eyes always, inside them
    // too when the effect refused.
    uint64_t changedOutside = 0, changedInEyes = 0, eyePixels = 0;
    for (int y = 0; y < side; ++y) {
        const uint8_t *row = pixels + static_cast<uint64_t>(y) * stride;
        for (int x = 0; x < side; ++x) {
            const uint8_t *p = row + 3 * static_cast<uint64_t>(x);
            if (InEye(eyes, x, y)) {
                ++eyePixels;
                changedInEyes += !(p[0] == 30 && p[1] == 30 && p[2] == 220);
            } else {
                uint8_t was[3];
                Background(x, y, was);
                changedOutside += !(p[0] == was[0] && p[1] == was[1] && p[2] == was[2]);
            }
        }
    }
    printf("changed pixels: %llu of %llu in the eyes, %llu outside them\n",
           static_cast<unsigned long long>(changedInEyes), static_cast<unsigned long long>(eyePixels),
           static_cast<unsigned long long>(changedOutside));
    VirtualFree(pixels, 0, MEM_RELEASE);
    const bool processed = result == KSBATCH_DONE && changedInEyes > eyePixels / 2 && changedOutside == 0;
    const bool refused = result == KSBATCH_OUT_OF_MEMORY && changedInEyes == 0 && changedOutside == 0;
    printf("%s\n", processed ? "processed: the eyes changed, nothing else"
                   : refused ? "refused as out of memory, nothing changed"
                             : "UNEXPECTED");
    return processed || refused ? 0 : 1;
}
