// bindings_layout_test.cpp - the C# and Delphi declarations in bindings/ say
// what the C header says: every record's size, every named field's offset,
// the seven functions and the values of the constants.
//
// The test reads the two files as text. Both declare their records in the
// header's order with the platform's natural alignment, so each record's
// layout is computed from its field types as a C compiler of this build lays
// it out: 32-bit scalars 4 bytes, pointers and handles the size of this
// build's pointer, arrays counted, embedded records with the size and
// alignment found for them earlier in the file. Run in the 32-bit and in
// the 64-bit build, the test holds both layouts to the header's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "frame/dialog_records.h"
#include "header_layouts.h"

namespace {

using test::FieldOffsets;
using test::Layouts;
using test::RecordLayout;

// These names are pasted into regular expressions below, which works unescaped because they hold
// only letters and underscores.
const char *const kExports[] = {"K_DlgRemoveRedeye", "K_DlgSmooth", "K_DlgLineRemove",
                                "K_DlgBorderRemove", "K_DlgInvertedText", "K_DlgDotRemove",
                                "K_DlgHolePunchRemove"};

// A few constants a host cannot do without, with the header's values.
const std::map<std::string, long long> kConstants = {
    {"KSDLG_RESULT_OK", KSDLG_RESULT_OK},       {"KSDLG_RESULT_CANCEL", KSDLG_RESULT_CANCEL},
    {"KSDLG_ERR_INVALID", KSDLG_ERR_INVALID},   {"KSDLG_ERR_STRUCT_SIZE", KSDLG_ERR_STRUCT_SIZE},
    {"KSDLG_ERR_NO_BITMAP", KSDLG_ERR_NO_BITMAP}, {"KSDLG_ERR_COMPRESSED", KSDLG_ERR_COMPRESSED},
    {"KSDLG_ERR_NO_DIALOG", KSDLG_ERR_NO_DIALOG}, {"KSDLG_ERR_NOT_READY", KSDLG_ERR_NOT_READY},
    {"DLG_PROCESS_BITMAP", DLG_PROCESS_BITMAP}, {"DLG_CONTEXT_HELP", DLG_CONTEXT_HELP},
    {"DLG_SHOW_PREVIEW", DLG_SHOW_PREVIEW},     {"DLG_ZOOM_TOOLS", DLG_ZOOM_TOOLS},
    {"DLG_TOOL_3", DLG_TOOL_3},                 {"DLG_TOOL_4", DLG_TOOL_4},
    {"DLG_TOOL_5", DLG_TOOL_5},                 {"UNIT_THOUSANDTHS", UNIT_THOUSANDTHS},
    {"EFFECT_MARK_REGION", EFFECT_MARK_REGION}, {"EFFECT_MARK_COLORS", EFFECT_MARK_COLORS},
    {"SMOOTH_FAVOR", SMOOTH_FAVOR},             {"LINE_USE_GAP", LINE_USE_GAP},
    {"DOT_USE_SIZE", DOT_USE_SIZE},             {"HOLE_CUSTOM_LOCATION", HOLE_CUSTOM_LOCATION},
    {"BITMAP_ALLOCATED", BITMAP_ALLOCATED},
};

// A file that cannot be opened gives an empty string rather than an error, so the layout tests
// check for that first. Binary mode leaves line ends as they are; the patterns cope because \s
// also matches a carriage return.
std::string ReadSource(const std::string &relative) {
    // Wine maps the Unix root to drive Z:.
    std::ifstream in(std::string("Z:") + KS_SOURCE_DIR + "/" + relative, std::ios::binary);
    // Streaming the buffer copies the file in one go, white space included, which reading with >>
    // into a string would drop.
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lays out fields one after another, each at the next multiple of its
// alignment; the record's size is rounded up to its largest alignment.
class NaturalLayout {
public:
    void Add(const std::string &field, std::size_t size, std::size_t align, std::size_t count) {
        offset_ = (offset_ + align - 1) / align * align;
        layout_.fields[field] = offset_;
        offset_ += size * count;
        align_ = std::max(align_, align);
    }
    RecordLayout Finish() {
        layout_.size = (offset_ + align_ - 1) / align_ * align_;
        return layout_;
    }
    std::size_t Align() const { return align_; }

private:
    RecordLayout layout_;
    std::size_t offset_ = 0;
    std::size_t align_ = 1;
};

// Records read from a binding, with the alignment each one takes when
// embedded in a later one.
struct BindingRecords {
    Layouts layouts;
    std::map<std::string, std::size_t> aligns;
    std::set<std::string> unknownTypes;

    // Adds a field of `type`: a 32-bit scalar, a pointer-sized type, or a
    // record declared earlier.
    void AddField(NaturalLayout &layout, const std::string &field, const std::string &type, std::size_t count,
                  const std::set<std::string> &scalars, const std::set<std::string> &pointers) {
        if (const auto embedded = layouts.find(type); embedded != layouts.end())
            layout.Add(field, embedded->second.size, aligns[type], count);
        else if (scalars.count(type))
            layout.Add(field, 4, 4, count);
        else if (pointers.count(type))
            layout.Add(field, sizeof(void *), sizeof(void *), count);
        else
            unknownTypes.insert(type);
    }
    void Finish(const std::string &name, NaturalLayout &layout) {
        aligns[name] = layout.Align();
        layouts[name] = layout.Finish();
    }
};

// [StructLayout(LayoutKind.Sequential)] public struct Name { public T f; ... }
// with [MarshalAs(UnmanagedType.ByValArray, SizeConst = N)] before arrays.
BindingRecords CSharpLayouts(const std::string &text) {
    BindingRecords out;
    const std::regex record(
        R"(\[StructLayout\(LayoutKind\.Sequential\)\]\s*public struct (\w+)\s*\{([^}]*)\})");
    const std::regex field(
        R"((\[MarshalAs\(UnmanagedType\.ByValArray,\s*SizeConst\s*=\s*(\d+)\)\]\s*)?public\s+(\w+)(\[\])?\s+(\w+);)");
    const std::set<std::string> scalars = {"uint", "int"};
    const std::set<std::string> pointers = {"IntPtr", "UIntPtr"};
    for (std::sregex_iterator r(text.begin(), text.end(), record), end; r != end; ++r) {
        NaturalLayout layout;
        const std::string body = (*r)[2];
        for (std::sregex_iterator f(body.begin(), body.end(), field); f != end; ++f) {
            const std::size_t count = (*f)[1].matched ? std::stoul((*f)[2]) : 1;
            out.AddField(layout, (*f)[5], (*f)[3], count, scalars, pointers);
        }
        out.Finish((*r)[1], layout);
    }
    return out;
}

// Name = record  field: Type; ...  end;  (aligned as C: {$ALIGN 8} or
// {$PACKRECORDS C}; a packed record would not have the x64 layout)
BindingRecords DelphiLayouts(const std::string &text) {
    BindingRecords out;
    const std::regex record(R"((\w+)\s*=\s*record([\s\S]*?)\bend;)");
    const std::regex field(R"((\w+)\s*:\s*(array\s*\[\s*0\s*\.\.\s*(\d+)\s*\]\s*of\s+)?(\w+)\s*;)");
    const std::set<std::string> scalars = {"Cardinal", "Integer", "LongWord", "DWORD", "COLORREF"};
    const std::set<std::string> pointers = {"Pointer", "PRGBQuad", "Pstruct_VORX_Bitmap", "HRGN", "HWND",
                                            "TKsHelpCallback"};
    for (std::sregex_iterator r(text.begin(), text.end(), record), end; r != end; ++r) {
        NaturalLayout layout;
        std::string body = (*r)[2];
        body = std::regex_replace(body, std::regex(R"(\{[^}]*\})"), "");  // comments
        for (std::sregex_iterator f(body.begin(), body.end(), field); f != end; ++f) {
            const std::size_t count = (*f)[2].matched ? std::stoul((*f)[3]) + 1 : 1;
            out.AddField(layout, (*f)[1], (*f)[4], count, scalars, pointers);
        }
        out.Finish((*r)[1], layout);
    }
    return out;
}

// The comparison runs from the header to the binding only: an extra record or field in the binding
// is not reported by itself, although an extra field usually shows as a different size.
void ExpectSameLayouts(const Layouts &header, const Layouts &binding, const char *language) {
    for (const auto &[name, expected] : header) {
        SCOPED_TRACE(std::string(language) + " " + name);
        const auto found = binding.find(name);
        // This assertion leaves the function, so the first missing record hides the results for
        // those after it in name order. Field mismatches are collected and do not stop the run.
        ASSERT_NE(found, binding.end()) << "record missing";
        EXPECT_EQ(found->second.size, expected.size);
        for (const auto &[field, offset] : expected.fields) {
            const auto f = found->second.fields.find(field);
            if (f == found->second.fields.end()) {
                // The lookup gave the end iterator, which must not be dereferenced, so the failure
                // is recorded and the loop moves on.
                ADD_FAILURE() << field << " missing";
                continue;
            }
            EXPECT_EQ(f->second, offset) << field;
        }
    }
}

// NAME = value (decimal, or $hex in Delphi, 0xhex in C#)
long long ConstantIn(const std::string &text, const std::string &name) {
    // The word boundary keeps DLG_X from matching inside KSDLG_X, as the underscore and letters
    // are all word characters, and the equals sign after the name keeps DLG_TOOL_3 from matching
    // DLG_TOOL_30. The first match in the text counts.
    const std::regex pattern("\\b" + name + R"(\s*=\s*(-?)(\$|0x)?([0-9A-Fa-f]+))");
    std::smatch m;
    // The value for a name not found is wider than 32 bits, so it cannot equal a 32-bit constant
    // and a missing declaration fails the comparison.
    if (!std::regex_search(text, m, pattern)) return 0x7fffffffffffLL;
    // The prefix is held in its own group and selects the base: $10 and 0x10 both give 16, plain
    // 10 gives 10.
    const long long v = std::stoll(m[3], nullptr, m[2].matched ? 16 : 10);
    // The sign group takes part in each match, if only as empty text, so its length has to be
    // tested and not whether it matched. For -$10 the digits give 16 and the result is -16.
    return m[1].length() ? -v : v;
}

TEST(Bindings, CSharpRecordsHaveTheHeadersSizesAndOffsets) {
    const std::string text = ReadSource("bindings/CleanDlg.cs");
    ASSERT_FALSE(text.empty());
    const BindingRecords binding = CSharpLayouts(text);
    EXPECT_TRUE(binding.unknownTypes.empty()) << *binding.unknownTypes.begin();
    ExpectSameLayouts(test::HeaderLayouts(), binding.layouts, "C#");
    // The bitmap record's size is the marshalled size of its declaration.
    EXPECT_TRUE(std::regex_search(
        text, std::regex(R"(static readonly uint VORX_BITMAP_SIZE = \(uint\)Marshal\.SizeOf\(typeof\(struct_VORX_Bitmap\)\);)")));
}

TEST(Bindings, DelphiRecordsHaveTheHeadersSizesAndOffsets) {
    const std::string text = ReadSource("bindings/CleanDlg.pas");
    ASSERT_FALSE(text.empty());
    const BindingRecords binding = DelphiLayouts(text);
    EXPECT_TRUE(binding.unknownTypes.empty()) << *binding.unknownTypes.begin();
    EXPECT_FALSE(std::regex_search(text, std::regex(R"(packed\s+record)"))) << "packed records are x86 only";
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\{\$IFDEF FPC\}\{\$PACKRECORDS C\}\{\$ELSE\}\{\$ALIGN 8\}\{\$ENDIF\})")));
    ExpectSameLayouts(test::HeaderLayouts(), binding.layouts, "Delphi");
    // The bitmap record's size, as this build has it.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        text, m, std::regex(R"(\{\$IFDEF WIN64\}\s*VORX_BITMAP_SIZE\s*=\s*(\d+);\s*\{\$ELSE\}\s*VORX_BITMAP_SIZE\s*=\s*(\d+);\s*\{\$ENDIF\})")));
    EXPECT_EQ(std::stoul(m[sizeof(void *) == 8 ? 1 : 2]), VORX_BITMAP_SIZE);
}

TEST(Bindings, BothDeclareTheSevenFunctionsAndTheHeadersConstants) {
    // An empty text needs no check of its own here, since each search below would then fail by
    // name.
    const std::string cs = ReadSource("bindings/CleanDlg.cs");
    const std::string pas = ReadSource("bindings/CleanDlg.pas");
    for (const char *name : kExports) {
        EXPECT_TRUE(std::regex_search(cs, std::regex(std::string(R"(extern int )") + name + R"(\()")))
            << "C# " << name;
        // The dot does not cross a line end, so the Delphi declaration has to stand on one line
        // from "function" to "stdcall;".
        EXPECT_TRUE(std::regex_search(pas, std::regex(std::string("function ") + name + R"(\(.*stdcall;)")))
            << "Delphi " << name;
        // The exported name is written out a second time in the Delphi import, and a slip there
        // would fail only when the host loads the library, so it is checked separately from the
        // declaration.
        EXPECT_TRUE(std::regex_search(pas, std::regex(std::string("external CleanDlgLib name '") + name + "'")))
            << "Delphi " << name;
    }
    for (const auto &[name, value] : kConstants) {
        EXPECT_EQ(ConstantIn(cs, name), value) << "C# " << name;
        EXPECT_EQ(ConstantIn(pas, name), value) << "Delphi " << name;
    }
}

}  // namespace
