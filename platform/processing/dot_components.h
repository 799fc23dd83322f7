// dot_components.h - the components dot removal keeps while the page is
// labelled (closing_labels.h), so that its memory does not grow with the
// specks of a page of noise.
//
// Dot removal needs the box of every component that may be a glyph of a
// text line, that may be a candidate (a speck or a mark of text), or that
// may count against a text page; and for each other component only what it
// is. As each component closes it is:
//
//   kept       when it may be a glyph (at least the least glyph height;
//              text lines, text_lines.h), or when it may be a candidate
//              on a text page only (beyond the rule's range but within
//              the largest speck size near text, TextSpeckSize at the
//              greatest x-height), or when it is a candidate outside any
//              crowd (its role is judged from its neighbours), or when it
//              is a dot-shaped mark beyond the range that teaches the
//              roles the page's dots and periods (MarkRoles::MayTeach);
//   a field    when it is a candidate of the rule's range whose crowd cell
//              (mark_roles.h) is in a crowd already from the candidates
//              closed so far: its role is a field whatever follows, so only
//              the count of its cell is kept (for the crowds of the others);
//   other      when it is none of these: no candidate, no glyph, and
//              larger than any speck near text (it counts against a text
//              page, and with the defaults' guard it guards).
//
// A candidate's crowd is known once every candidate whose centre lies in
// the cells around it has closed: the candidates closed in the last rows
// wait in a queue until then (their tallest possible half height and two
// cells of rows, or until the components still open all start low
// enough). A page whose kept components take at most the budget keeps
// every component; past it, only those above. Both give the same pixels.
//
// The kept components are numbered from kFirstKept in the order of
// components.h (that of their first runs), behind two stand-ins (empty
// boxes) for the fields and the others, and each component is tagged with
// its number or its stand-in's, so that the second walk gives every run
// one of these numbers (labelled_rows.h).
//
// Memory: 40 bytes per component kept (and its sort key while they are
// numbered: 16 bytes, then 8 beside its box), 1 byte per crowd cell twice,
// and the queue (40 bytes per candidate closed in the rows it waits for).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "closing_labels.h"
#include "components.h"
#include "dot_remove.h"

namespace ks {

class DotComponents : public ClosedComponentSink {
public:
    static constexpr uint32_t kOther = 0;  // stand-in numbers
    static constexpr uint32_t kField = 1;
    static constexpr uint32_t kFirstKept = 2;

    // For a page of width x height at `dpi` labelled by `labels`, judged
    // by the rule; `aware` when the roles judge the candidates (else every
    // candidate is kept: the size recipe has no crowds). Components are
    // all kept while they take at most `keepEveryBytes`.
    DotComponents(ClosingLabels &labels, const DotRule &rule, bool aware, int dpi, int width, int height,
                  std::size_t keepEveryBytes);

    void Closed(const ClosedComponent *closed, uint32_t count, int row) override;

    // After the labelling: numbers and tags the kept components. May throw
    // std::bad_alloc.
    void Finish();
    // The kept components by number (after Finish), stand-ins first.
    const std::vector<Component> &Components() const { return components_; }
    // Per crowd cell, the fields not kept (for MarkRoles::Build).
    const std::vector<uint8_t> &UnlistedFields() const { return unlisted_; }
    // Components not kept as others (all larger than any speck).
    int64_t OthersNotKept() const { return othersNotKept_; }

private:
    enum class Kind { kKeep, kWait, kOther };
    Kind KindOf(const Component &c) const;
    void Keep(const ClosedComponent &c);
    // Decides the waiting candidates whose crowds are known after `row`.
    void Decide(int row, bool all);
    bool CrowdedNow(const Component &c) const;

    ClosingLabels &labels_;
    DotRule rule_;
    bool aware_;
    int minGlyph_, largestSpeck_;
    int height_;
    std::size_t keepEveryBytes_;
    int crowdCols_, crowdRows_, crowdCell_, crowd_;
    std::vector<uint8_t> seen_;      // per crowd cell: candidates of the range closed so far (saturating)
    std::vector<uint8_t> unlisted_;  // per crowd cell: those of them not kept (saturating)
    std::vector<ClosedComponent> kept_, waiting_;
    std::size_t waitingHead_ = 0;
    int64_t othersNotKept_ = 0;
    std::vector<Component> components_;
};

}  // namespace ks
