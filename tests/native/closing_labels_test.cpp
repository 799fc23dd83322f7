// Tests of the labelling that hands components over as they close: the
// components sorted by order are those of FindComponents, each closes on
// the row below its last (or at the page's end), tags set when closing or
// afterwards reach every run through the second walk, the same object
// labels one page after another, and a stop is honoured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "closing_labels.h"
#include "components.h"
#include "core_fixtures.h"
#include "labelled_rows.h"
#include "runs.h"
#include "tools/memory/worst_pages.h"

namespace ks {
namespace {

using test::RandomPage;

// Keeps every component, and checks where each closed.
struct KeepAll : ClosedComponentSink {
    std::vector<ClosedComponent> kept;
    int height = 0;
    bool closedWhereExpected = true;
    void Closed(const ClosedComponent *closed, uint32_t count, int row) override {
        for (uint32_t i = 0; i < count; ++i) {
            kept.push_back(closed[i]);
            if (closed[i].box.bottom + 1 != row && row != height) closedWhereExpected = false;
        }
    }
    // Sorted by order, as FindComponents numbers them.
    std::vector<ClosedComponent> Sorted() const {
        std::vector<ClosedComponent> s = kept;
        std::sort(s.begin(), s.end(),
                  [](const ClosedComponent &a, const ClosedComponent &b) { return a.order < b.order; });
        return s;
    }
};

struct Case {
    std::string name;
    BitImage page;
};

std::vector<Case> Pages() {
    std::vector<Case> cases;
    for (double density : {0.2, 0.45, 0.6, 0.8})
        cases.push_back({"random " + std::to_string(density), RandomPage(203, 97, density, 17)});
    for (const char *worst : {"checker", "slits", "stripes"}) cases.push_back({worst, worst::MakePage(worst, 64, 50)});
    // Combs whose teeth meet only at the bottom, and a spiral: components
    // that unite late, many times, with the later-opened one on the left.
    BitImage comb(60, 30);
    for (int x = 0; x < 60; x += 2) test::FillRect(comb, x, 0, 1, 29, true);
    test::FillRect(comb, 0, 29, 60, 1, true);
    cases.push_back({"comb", comb});
    BitImage stairs(40, 40);
    for (int k = 0; k < 20; ++k) {
        test::FillRect(stairs, 39 - 2 * k, 0, 1, 2 * k + 1, true);
        test::FillRect(stairs, 39 - 2 * k, 2 * k, 2 * k + 1, 1, true);
    }
    cases.push_back({"stairs", stairs});
    cases.push_back({"white", BitImage(31, 9)});
    cases.push_back({"one row", RandomPage(77, 1, 0.5, 3)});
    BitImage full(33, 7);
    test::FillRect(full, 0, 0, 33, 7, true);
    cases.push_back({"black", full});
    return cases;
}

TEST(ClosingLabels, ComponentsInOrderAreThoseOfTheWholePageAndCloseBelowTheirLastRow) {
    ClosingLabels labels;  // one object for every page: its buffers are reused
    for (const Case &c : Pages())
        for (Connectivity conn : {Connectivity::kFour, Connectivity::kEight}) {
            const ComponentSet expected = FindComponents(c.page.View(), conn);
            KeepAll sink;
            sink.height = c.page.Height();
            ASSERT_TRUE(labels.Label(c.page.View(), conn, sink, false)) << c.name;
            EXPECT_TRUE(sink.closedWhereExpected) << c.name;
            const std::vector<ClosedComponent> got = sink.Sorted();
            ASSERT_EQ(got.size(), expected.Size()) << c.name;
            for (std::size_t i = 0; i < got.size(); ++i) {
                const Component &a = got[i].box, &b = expected.components[i];
                ASSERT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
                            a.pixels == b.pixels && a.runCount == b.runCount)
                    << c.name << " component " << i;
                if (i > 0) {
                    ASSERT_LT(got[i - 1].order, got[i].order);
                }
            }
            EXPECT_LE(got.size(), labels.LabelCount()) << c.name;
        }
}

// Tags each component with its number when it closes (a sink can do that
// only for what it knows then) or, for every other one, afterwards.
struct TagOnClose : ClosedComponentSink {
    ClosingLabels *labels = nullptr;
    std::vector<ClosedComponent> kept;
    void Closed(const ClosedComponent *closed, uint32_t count, int) override {
        for (uint32_t i = 0; i < count; ++i) {
            kept.push_back(closed[i]);
            if (closed[i].order % 2 == 0) labels->SetTag(closed[i].order, 1000000 + closed[i].order);
        }
    }
};

TEST(ClosingLabels, TagsReachEveryRunOfTheirComponentThroughTheWalk) {
    ClosingLabels labels;
    for (const Case &c : Pages())
        for (Connectivity conn : {Connectivity::kFour, Connectivity::kEight}) {
            BitImage page = c.page;
            // White rows, so that the walk may start again below them.
            if (page.Height() > 20)
                for (int y : {5, 6, 18}) test::FillRect(page, 0, y, page.Width(), 1, false);
            const ComponentSet set = FindComponents(page.View(), conn);
            const RunRows rows = ExtractRuns(page.View());
            std::vector<uint32_t> numbers;
            LabelRuns(rows, conn, numbers);
            // Runs read again, kept, and kept until the budget ran out.
            for (const std::size_t runBytes : {std::size_t{0}, std::size_t{1} << 30, std::size_t{12 * 60}}) {
                TagOnClose sink;
                sink.labels = &labels;
                ASSERT_TRUE(labels.Label(page.View(), conn, sink, true, Progress{}, 0, 0, runBytes)) << c.name;
                const bool fit = runBytes > 0 && 12 * rows.runs.size() <= runBytes;
                EXPECT_EQ(labels.RunsKept(), fit) << c.name;
                std::vector<ClosedComponent> sorted = sink.kept;
                std::sort(sorted.begin(), sorted.end(),
                          [](const ClosedComponent &a, const ClosedComponent &b) { return a.order < b.order; });
                ASSERT_EQ(sorted.size(), set.Size());
                std::vector<uint32_t> tagOf(sorted.size());
                for (uint32_t i = 0; i < sorted.size(); ++i) {
                    tagOf[i] = sorted[i].order % 2 == 0 ? 1000000 + sorted[i].order : i;
                    if (sorted[i].order % 2 != 0) labels.SetTag(sorted[i].order, i);
                }
                ASSERT_TRUE(labels.ResolveTags());
                for (bool skip : {false, true}) {
                    LabelledRowWalk walk(labels, page.View());
                    for (int y = 0; y < page.Height(); ++y) {
                        if (skip && !walk.MayStartAt(y)) continue;
                        if (skip) walk.StartAt(y);
                        ASSERT_TRUE(walk.Next());
                        ASSERT_EQ(walk.Row(), y);
                        ASSERT_EQ(walk.Count(), rows.RowEnd(y) - rows.RowBegin(y));
                        for (uint32_t r = 0; r < walk.Count(); ++r) {
                            ASSERT_EQ(walk.Runs()[r], rows.runs[rows.RowBegin(y) + r]);
                            ASSERT_EQ(walk.Components()[r], tagOf[numbers[rows.RowBegin(y) + r]])
                                << c.name << " row " << y;
                        }
                    }
                    if (!skip) {
                        EXPECT_FALSE(walk.Next());
                    }
                }
            }
        }
}

TEST(ClosingLabels, StopsWhenProgressSaysSoAndReportsWithinItsStage) {
    const BitImage page = RandomPage(64, 1200, 0.3, 8);  // three bands of rows
    struct Seen {
        std::vector<int> percents;
        std::size_t stopAfter;
    };
    Progress progress;
    progress.fn = [](int percent, void *user) {
        Seen &s = *static_cast<Seen *>(user);
        s.percents.push_back(percent);
        return s.percents.size() < s.stopAfter ? 1 : 0;
    };
    ClosingLabels labels;
    for (std::size_t stopAfter : {1, 2, 3}) {
        Seen seen{{}, stopAfter};
        progress.user = &seen;
        progress.lastReported = 0;
        KeepAll sink;
        EXPECT_FALSE(labels.Label(page.View(), Connectivity::kEight, sink, true, progress, 10, 40));
        EXPECT_EQ(seen.percents.size(), stopAfter);  // nothing asked after the stop
    }
    Seen seen{{}, SIZE_MAX};
    progress.user = &seen;
    progress.lastReported = 0;
    KeepAll sink;
    ASSERT_TRUE(labels.Label(page.View(), Connectivity::kEight, sink, true, progress, 10, 40));
    EXPECT_EQ(seen.percents.front(), 10);
    EXPECT_EQ(seen.percents.back(), 40);
    EXPECT_TRUE(std::is_sorted(seen.percents.begin(), seen.percents.end()));
}

}  // namespace
}  // namespace ks
