// erased_runs.h - the runs an effect turns white, gathered as they are
// found, in at most the page's size: a list while it is small, then a copy
// of the page with them cleared.
//
// A list costs 12 bytes a run, and a page of noise whose every component
// goes has tens of millions of runs (418 MB on a 600-dpi A3 checkerboard).
// Once the list would outgrow the page's own bytes, the page is copied,
// the listed runs are cleared in the copy and the list is dropped; later
// runs are cleared in the copy at once. The commit writes either the list
// (CommitErasedRuns) or the copy, whose memory becomes the changed mask
// (CommitResultTakingBuffer): the same pixels and mask either way.
#pragma once

#include <cstddef>
#include <vector>

#include "bit_image.h"
#include "effect_common.h"
#include "runs.h"

namespace ks {

class ErasedRuns {
public:
    // For runs of `page`, which must stay unchanged until the commit.
    explicit ErasedRuns(const BitView &page);
    // Room for `runs` runs (no more than the list may hold). May throw
    // std::bad_alloc, as may Add.
    void Reserve(std::size_t runs);
    void Add(const Run &run);
    // Clears the runs in the page inside ctx.region and fills ctx.changed;
    // the codes of CommitErasedRuns. The object is spent afterwards.
    int Commit(const EffectContext &ctx);

private:
    void ToCopy();

    BitView page_;
    std::size_t mostListed_;
    std::vector<Run> list_;
    BitImage copy_;
    bool copied_ = false;
};

}  // namespace ks
