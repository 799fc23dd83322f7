// dot_components.cpp - what each closing component is to dot removal, the
// queue of candidates waiting for their crowds, and the numbering.
#include "dot_components.h"

#include <algorithm>
#include <utility>

#include "mark_roles.h"
#include "text_lines.h"

namespace ks {
namespace {

constexpr uint32_t kOrderDigitBits = 11;  // 2048 counts: 8 KB, a pass per 11 bits of the label count

bool Within(const Component &c, int minW, int minH, int maxW, int maxH) {
    return c.Width() >= minW && c.Width() <= maxW && c.Height() >= minH && c.Height() <= maxH;
}

void AddSaturating(uint8_t &count, int most) {
    if (count < most) ++count;
}

}  // namespace

DotComponents::DotComponents(ClosingLabels &labels, const DotRule &rule, bool aware, int dpi, int width, int height,
                             std::size_t keepEveryBytes)
    : labels_(labels),
      rule_(rule),
      aware_(aware),
      minGlyph_(TextLines::MinGlyphHeight(dpi)),
      // The greatest x-height a line may have is the greatest glyph height.
      largestSpeck_(TextSpeckSize(rule, TextLines::MaxGlyphHeight(dpi))),
      height_(height),
      keepEveryBytes_(keepEveryBytes),
      crowdCols_(MarkRoles::CrowdColumns(width)),
      crowdRows_((height + MarkRoles::CrowdCellPixels() - 1) / MarkRoles::CrowdCellPixels()),
      crowdCell_(MarkRoles::CrowdCellPixels()),
      crowd_(MarkRoles::CrowdCount()) {
    const std::size_t cells = static_cast<std::size_t>(crowdCols_) * static_cast<std::size_t>(crowdRows_);
    seen_.assign(cells, 0);
    unlisted_.assign(cells, 0);
}

DotComponents::Kind DotComponents::KindOf(const Component &c) const {
    if (aware_ && c.Height() >= minGlyph_) return Kind::kKeep;  // may be a glyph
    if (Within(c, rule_.minWidth, rule_.minHeight, rule_.maxWidth, rule_.maxHeight))
        return aware_ ? Kind::kWait : Kind::kKeep;
    // A candidate only on a text page, whose speck size is not known yet.
    if (aware_ && rule_.defaults && Within(c, rule_.minWidth, rule_.minHeight, largestSpeck_, largestSpeck_))
        return Kind::kKeep;
    // A small mark that teaches the roles what the page's dots and periods
    // look like, whatever the range (mark_roles.h): kept, so that a page
    // labelled without all its components learns the same.
    if (aware_ && MarkRoles::MayTeach(c)) return Kind::kKeep;
    return Kind::kOther;
}

void DotComponents::Keep(const ClosedComponent &c) { kept_.push_back(c); }

void DotComponents::Closed(const ClosedComponent *closed, uint32_t count, int row) {
    for (uint32_t i = 0; i < count; ++i) {
        const ClosedComponent &c = closed[i];
        if (aware_ && Within(c.box, rule_.minWidth, rule_.minHeight, rule_.maxWidth, rule_.maxHeight))
            AddSaturating(seen_[MarkRoles::CrowdCellOf(c.box, crowdCols_)], crowd_);
        const Kind kind = KindOf(c.box);
        const bool keepEvery = kept_.size() * sizeof(ClosedComponent) < keepEveryBytes_;
        if (kind == Kind::kKeep || keepEvery) {
            Keep(c);
        } else if (kind == Kind::kWait) {
            waiting_.push_back(c);
        } else {
            labels_.SetTag(c.order, kOther);
            ++othersNotKept_;
        }
    }
    Decide(row, row >= height_);
}

bool DotComponents::CrowdedNow(const Component &c) const {
    const int cr = (c.top + c.bottom) / 2 / crowdCell_, cc = (c.left + c.right) / 2 / crowdCell_;
    int sum = 0;
    for (int r = std::max(0, cr - 1); r <= std::min(crowdRows_ - 1, cr + 1); ++r)
        for (int k = std::max(0, cc - 1); k <= std::min(crowdCols_ - 1, cc + 1); ++k)
            sum +=
                seen_[static_cast<std::size_t>(r) * static_cast<std::size_t>(crowdCols_) + static_cast<std::size_t>(k)];
    return sum >= crowd_;
}

void DotComponents::Decide(int row, bool all) {
    // After `row`, every component whose bottom lies above it has closed.
    // A candidate's crowd is known when all the candidates whose centres
    // lie in its cell's row or the rows of cells around it have closed:
    // those centred above `below` (the first row of the second cell row
    // beneath it). A candidate is at most rule_.maxHeight tall, so its
    // bottom lies at most half that below its centre; and a component
    // still open, or not yet begun, has its centre at least halfway
    // between the open components' top and the next row.
    int openTop = -1;
    while (waitingHead_ < waiting_.size()) {
        const ClosedComponent &w = waiting_[waitingHead_];
        const int below = crowdCell_ * ((w.box.top + w.box.bottom) / 2 / crowdCell_ + 2);
        bool known = all || row >= below + rule_.maxHeight / 2;
        if (!known) {
            if (openTop < 0) openTop = labels_.OpenTop();
            known = (openTop + row) / 2 >= below && row + 1 >= below;
        }
        if (!known) break;
        if (CrowdedNow(w.box)) {
            // Crowded by the candidates closed so far, so crowded in the
            // end: a field, whose box nothing needs.
            labels_.SetTag(w.order, kField);
            AddSaturating(unlisted_[MarkRoles::CrowdCellOf(w.box, crowdCols_)], crowd_);
        } else {
            Keep(w);
        }
        ++waitingHead_;
    }
    if (waitingHead_ > 0 && 2 * waitingHead_ >= waiting_.size()) {
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(waitingHead_));
        waitingHead_ = 0;
    }
}

void DotComponents::Finish() {
    Decide(height_, true);
    // The kept components in the order of their first runs: their orders
    // are distinct labels below the labelling's count, so a few stable
    // passes over digits of the order (each a count and a scatter of 8-byte
    // keys) sort them without comparing or moving the components.
    const std::size_t n = kept_.size();
    std::vector<uint64_t> keys(n), scratch(n);
    for (std::size_t i = 0; i < n; ++i) keys[i] = uint64_t{kept_[i].order} << 32 | i;
    std::vector<uint32_t> start(std::size_t{1} << kOrderDigitBits);
    for (uint32_t shift = 0; shift < 32 && (labels_.LabelCount() - 1) >> shift != 0; shift += kOrderDigitBits) {
        const auto digit = [shift, &start](uint64_t k) {
            return static_cast<std::size_t>(k >> (32 + shift)) & (start.size() - 1);
        };
        std::fill(start.begin(), start.end(), 0u);
        for (const uint64_t k : keys) ++start[digit(k)];
        uint32_t at = 0;
        for (uint32_t &s : start) at += std::exchange(s, at);
        for (const uint64_t k : keys) scratch[start[digit(k)]++] = k;
        keys.swap(scratch);
    }
    std::vector<uint64_t>().swap(scratch);
    Component none;
    none.right = none.bottom = -1;  // an empty box: no glyph, no candidate
    components_.clear();
    components_.reserve(kFirstKept + n);
    components_.assign(kFirstKept, none);
    for (std::size_t i = 0; i < n; ++i) {
        const ClosedComponent &c = kept_[static_cast<uint32_t>(keys[i])];
        components_.push_back(c.box);
        labels_.SetTag(c.order, kFirstKept + static_cast<uint32_t>(i));
    }
    std::vector<ClosedComponent>().swap(kept_);
    std::vector<ClosedComponent>().swap(waiting_);
    waitingHead_ = 0;
}

}  // namespace ks
