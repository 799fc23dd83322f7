// erased_runs.cpp - the list, the switch to a copy, and the two commits.
#include "erased_runs.h"

#include <algorithm>
#include <utility>

namespace ks {

ErasedRuns::ErasedRuns(const BitView &page)
    : page_(page),
      mostListed_(std::max<std::size_t>(1, page.RowBytes() * static_cast<std::size_t>(std::max(0, page.height)) /
                                               sizeof(Run))) {}

void ErasedRuns::Reserve(std::size_t runs) {
    if (!copied_) list_.reserve(std::min(runs, mostListed_));
}

void ErasedRuns::Add(const Run &run) {
    if (!copied_) {
        if (list_.size() < mostListed_) {
            // Grown by doubling, but never beyond what the list may hold.
            if (list_.size() == list_.capacity()) list_.reserve(std::min(mostListed_, 2 * list_.size() + 16));
            list_.push_back(run);
            return;
        }
        ToCopy();
    }
    PaintRuns(copy_.View(), &run, 1, false);
}

void ErasedRuns::ToCopy() {
    copy_ = BitImage::CopyOf(page_);
    PaintRuns(copy_.View(), list_.data(), list_.size(), false);
    std::vector<Run>().swap(list_);
    copied_ = true;
}

int ErasedRuns::Commit(const EffectContext &ctx) {
    if (!copied_) return CommitErasedRuns(page_, list_, ctx);
    return CommitResultTakingBuffer(page_, std::move(copy_), ctx);
}

}  // namespace ks
