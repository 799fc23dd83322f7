// work_ticker.cpp - the pace of passes by bands of rows.
#include "work_ticker.h"

#include <algorithm>

namespace ks {

int RowsPerReport(int width) {
    constexpr uint64_t kRunsPerReport = uint64_t{1} << 20;
    const uint64_t rowMax = static_cast<uint64_t>(width > 0 ? width : 0) / 2 + 2;
    return static_cast<int>(std::clamp<uint64_t>(kRunsPerReport / rowMax, 1, 512));
}

int BandPercent(int fromPercent, int toPercent, int y, int height) {
    return fromPercent + static_cast<int>(static_cast<int64_t>(toPercent - fromPercent) * y / std::max(1, height));
}

}  // namespace ks
