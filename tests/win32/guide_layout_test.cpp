// guide_layout_test.cpp - the two layout tables of docs/host-guide.md (the
// 32-bit and the 64-bit build) say what the compiled header says: every
// record, its size and each of its fields at its offset. Each build checks
// the table of its own kind against its compiled header, and that the other
// table lists the same records and fields, so the suite of both builds
// checks both tables.
//
// A table starts after the line "Layout in the 32-bit build (x86):" or
// "Layout in the 64-bit build (x64):" and its rows read
//     | `NAME` | SIZE | field OFFSET, field OFFSET, ... |
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "header_layouts.h"

namespace {

using test::Layouts;
using test::RecordLayout;

const char kX86Title[] = "Layout in the 32-bit build (x86):";
const char kX64Title[] = "Layout in the 64-bit build (x64):";

std::string ReadGuide() {
    // Wine maps the Unix root to drive Z:.
    std::ifstream in(std::string("Z:") + KS_SOURCE_DIR + "/docs/host-guide.md", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of the table that follows `title`, up to its first blank line.
Layouts TableAfter(const std::string &guide, const std::string &title) {
    Layouts out;
    const std::size_t start = guide.find(title);
    if (start == std::string::npos) return out;
    std::istringstream lines(guide.substr(start + title.size()));
    const std::regex row(R"(^\|\s*`(\w+)`\s*\|\s*(\d+)\s*\|([^|]*)\|\s*$)");
    const std::regex field(R"((\w+)\s+(\d+))");
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;  // the header and rule rows
        RecordLayout &layout = out[m[1]];
        layout.size = std::stoul(m[2]);
        const std::string fields = m[3];
        for (std::sregex_iterator f(fields.begin(), fields.end(), field), end; f != end; ++f)
            layout.fields[(*f)[1]] = std::stoul((*f)[2]);
    }
    return out;
}

TEST(GuideLayouts, TheTableOfThisBuildIsTheCompiledHeader) {
    const std::string guide = ReadGuide();
    ASSERT_FALSE(guide.empty());
    const Layouts table = TableAfter(guide, sizeof(void *) == 8 ? kX64Title : kX86Title);
    const Layouts header = test::HeaderLayouts();
    ASSERT_EQ(table.size(), header.size()) << "records in the table";
    for (const auto &[name, expected] : header) {
        SCOPED_TRACE(name);
        const auto found = table.find(name);
        ASSERT_NE(found, table.end()) << "record missing";
        EXPECT_EQ(found->second.size, expected.size);
        EXPECT_EQ(found->second.fields, expected.fields);
    }
}

TEST(GuideLayouts, TheOtherBuildsTableHasTheSameRecordsAndFields) {
    const std::string guide = ReadGuide();
    const Layouts other = TableAfter(guide, sizeof(void *) == 8 ? kX86Title : kX64Title);
    const Layouts header = test::HeaderLayouts();
    ASSERT_EQ(other.size(), header.size());
    for (const auto &[name, expected] : header) {
        SCOPED_TRACE(name);
        const auto found = other.find(name);
        ASSERT_NE(found, other.end());
        ASSERT_EQ(found->second.fields.size(), expected.fields.size());
        for (const auto &[field, offset] : expected.fields) EXPECT_EQ(found->second.fields.count(field), 1u) << field;
    }
}

}  // namespace
