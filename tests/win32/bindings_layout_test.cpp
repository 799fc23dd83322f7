// bindings_layout_test.cpp - the C# and Delphi declarations in bindings/ say
// what the C header says: every record's size, every named field's offset,
// the seven functions and the values of the constants.
//
// The test reads the two files as text. C# records use explicit offsets, so
// they are read as they stand; Delphi records are packed and sequential, so
// their offsets are summed from the field types (every scalar and pointer is
// 4 bytes in the 32-bit process, arrays are counted, embedded records take
// the size found for them earlier in the file).
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "frame/dialog_records.h"

namespace {

using FieldOffsets = std::map<std::string, std::size_t>;

// The common form to which the header, the C# text and the Delphi text are all reduced, so one
// comparison serves both languages. Offsets count bytes from the start of the record.
struct RecordLayout {
    std::size_t size = 0;
    FieldOffsets fields;
};
using Layouts = std::map<std::string, RecordLayout>;

// The name and the offset come from the same token, so a key cannot drift from the field it
// measures. It expands to a braced pair, ready for the map's initializer list.
#define KS_FIELD(type, field) {#field, offsetof(type, field)}

// What the compiler makes of the header in this 32-bit build.
Layouts HeaderLayouts() {
    // This table decides what gets compared: a record or field that is not listed here is not
    // looked for in the bindings. A new header field needs an entry here as well; until then only
    // a changed record size would give it away.
    Layouts l;
    // The first value is the record's size and the inner braces fill the field map. The keys must
    // be spelled exactly as in the bindings, since the lookup later is by name and case matters.
    l["struct_VORX_Bitmap"] = {sizeof(struct_VORX_Bitmap),
        {KS_FIELD(struct_VORX_Bitmap, uStructSize), KS_FIELD(struct_VORX_Bitmap, pBits),
         KS_FIELD(struct_VORX_Bitmap, nBytesPerLine), KS_FIELD(struct_VORX_Bitmap, nWidth),
         KS_FIELD(struct_VORX_Bitmap, nHeight), KS_FIELD(struct_VORX_Bitmap, nBitsPerPixel),
         KS_FIELD(struct_VORX_Bitmap, nColors), KS_FIELD(struct_VORX_Bitmap, pPalette),
         KS_FIELD(struct_VORX_Bitmap, uColorOrder), KS_FIELD(struct_VORX_Bitmap, uFlags),
         KS_FIELD(struct_VORX_Bitmap, hRgn), KS_FIELD(struct_VORX_Bitmap, nPixelKind),
         KS_FIELD(struct_VORX_Bitmap, nXResolution), KS_FIELD(struct_VORX_Bitmap, nYResolution)}};
    // The order of the entries carries no meaning, because the map sorts by name and the offsets
    // come from the compiler. It can't be copied from one effect record to the next either:
    // dwAuxData is listed last here but before pAuxBitmap in tagLINEREMOVE.
    l["tagSMOOTH"] = {sizeof(tagSMOOTH),
        {KS_FIELD(tagSMOOTH, uStructSize), KS_FIELD(tagSMOOTH, uFlags), KS_FIELD(tagSMOOTH, nLength),
         KS_FIELD(tagSMOOTH, pAuxBitmap), KS_FIELD(tagSMOOTH, uAuxBitmapStructSize),
         KS_FIELD(tagSMOOTH, dwAuxData)}};
    l["tagLINEREMOVE"] = {sizeof(tagLINEREMOVE),
        {KS_FIELD(tagLINEREMOVE, uStructSize), KS_FIELD(tagLINEREMOVE, uFlags),
         KS_FIELD(tagLINEREMOVE, nMinLineLength), KS_FIELD(tagLINEREMOVE, nMaxLineWidth),
         KS_FIELD(tagLINEREMOVE, nWallHeight), KS_FIELD(tagLINEREMOVE, nMaxWallPercent),
         KS_FIELD(tagLINEREMOVE, nGapLength), KS_FIELD(tagLINEREMOVE, nVariance),
         KS_FIELD(tagLINEREMOVE, uRemoveType), KS_FIELD(tagLINEREMOVE, dwAuxData),
         KS_FIELD(tagLINEREMOVE, pAuxBitmap), KS_FIELD(tagLINEREMOVE, uAuxBitmapStructSize)}};
    l["tagBORDERREMOVE"] = {sizeof(tagBORDERREMOVE),
        {KS_FIELD(tagBORDERREMOVE, uStructSize), KS_FIELD(tagBORDERREMOVE, uFlags),
         KS_FIELD(tagBORDERREMOVE, uBorderToRemove), KS_FIELD(tagBORDERREMOVE, nBorderPercent),
         KS_FIELD(tagBORDERREMOVE, nWhiteNoiseLength), KS_FIELD(tagBORDERREMOVE, nVariance),
         KS_FIELD(tagBORDERREMOVE, dwAuxData), KS_FIELD(tagBORDERREMOVE, pAuxBitmap),
         KS_FIELD(tagBORDERREMOVE, uAuxBitmapStructSize)}};
    l["tagINVERTEDTEXT"] = {sizeof(tagINVERTEDTEXT),
        {KS_FIELD(tagINVERTEDTEXT, uStructSize), KS_FIELD(tagINVERTEDTEXT, uFlags),
         KS_FIELD(tagINVERTEDTEXT, nMinWidth), KS_FIELD(tagINVERTEDTEXT, nMinHeight),
         KS_FIELD(tagINVERTEDTEXT, nMinBlackPercent), KS_FIELD(tagINVERTEDTEXT, nMaxBlackPercent),
         KS_FIELD(tagINVERTEDTEXT, pAuxBitmap), KS_FIELD(tagINVERTEDTEXT, uAuxBitmapStructSize),
         KS_FIELD(tagINVERTEDTEXT, dwAuxData)}};
    l["tagDOTREMOVE"] = {sizeof(tagDOTREMOVE),
        {KS_FIELD(tagDOTREMOVE, uStructSize), KS_FIELD(tagDOTREMOVE, uFlags),
         KS_FIELD(tagDOTREMOVE, nMinWidth), KS_FIELD(tagDOTREMOVE, nMinHeight),
         KS_FIELD(tagDOTREMOVE, nMaxWidth), KS_FIELD(tagDOTREMOVE, nMaxHeight),
         KS_FIELD(tagDOTREMOVE, pAuxBitmap), KS_FIELD(tagDOTREMOVE, uAuxBitmapStructSize),
         KS_FIELD(tagDOTREMOVE, dwAuxData)}};
    l["tagHOLEPUNCH"] = {sizeof(tagHOLEPUNCH),
        {KS_FIELD(tagHOLEPUNCH, uStructSize), KS_FIELD(tagHOLEPUNCH, uFlags),
         KS_FIELD(tagHOLEPUNCH, nMinHoleCount), KS_FIELD(tagHOLEPUNCH, nMaxHoleCount),
         KS_FIELD(tagHOLEPUNCH, nMinHoleWidth), KS_FIELD(tagHOLEPUNCH, nMinHoleHeight),
         KS_FIELD(tagHOLEPUNCH, nMaxHoleWidth), KS_FIELD(tagHOLEPUNCH, nMaxHoleHeight),
         KS_FIELD(tagHOLEPUNCH, uLocation), KS_FIELD(tagHOLEPUNCH, pAuxBitmap),
         KS_FIELD(tagHOLEPUNCH, uAuxBitmapStructSize), KS_FIELD(tagHOLEPUNCH, dwAuxData)}};
    // The red-eye record embeds no effect record: colour, threshold and lightness are fields of
    // its own, so they are checked directly here.
    l["REMOVEREDEYEDLGINFO"] = {sizeof(REMOVEREDEYEDLGINFO),
        {KS_FIELD(REMOVEREDEYEDLGINFO, uStructSize), KS_FIELD(REMOVEREDEYEDLGINFO, pBitmap),
         KS_FIELD(REMOVEREDEYEDLGINFO, bZoomToFit), KS_FIELD(REMOVEREDEYEDLGINFO, crNewColor),
         KS_FIELD(REMOVEREDEYEDLGINFO, uThreshold), KS_FIELD(REMOVEREDEYEDLGINFO, nLightness),
         KS_FIELD(REMOVEREDEYEDLGINFO, uDlgFlags), KS_FIELD(REMOVEREDEYEDLGINFO, pfnHelpCallback),
         KS_FIELD(REMOVEREDEYEDLGINFO, pHelpCallBackUserData)}};
    // Smooth is a whole tagSMOOTH inside this record. Only its starting offset is checked here, as
    // its inner fields are compared under their own record; a wrong inner size would also move
    // each field that follows it.
    l["SMOOTHDLGINFO"] = {sizeof(SMOOTHDLGINFO),
        {KS_FIELD(SMOOTHDLGINFO, uStructSize), KS_FIELD(SMOOTHDLGINFO, pBitmap),
         KS_FIELD(SMOOTHDLGINFO, bZoomToFit), KS_FIELD(SMOOTHDLGINFO, Smooth),
         KS_FIELD(SMOOTHDLGINFO, crWhiteArea), KS_FIELD(SMOOTHDLGINFO, crBlackArea),
         KS_FIELD(SMOOTHDLGINFO, uDlgFlags), KS_FIELD(SMOOTHDLGINFO, pfnHelpCallback),
         KS_FIELD(SMOOTHDLGINFO, pHelpCallBackUserData)}};
    // This dialog and the border one list a single colour, crBlackArea, where the smooth, inverted
    // text, dot and hole punch records list crWhiteArea as well.
    l["LINEREMOVEDLGINFO"] = {sizeof(LINEREMOVEDLGINFO),
        {KS_FIELD(LINEREMOVEDLGINFO, uStructSize), KS_FIELD(LINEREMOVEDLGINFO, pBitmap),
         KS_FIELD(LINEREMOVEDLGINFO, bZoomToFit), KS_FIELD(LINEREMOVEDLGINFO, LineRemove),
         KS_FIELD(LINEREMOVEDLGINFO, crBlackArea), KS_FIELD(LINEREMOVEDLGINFO, uDlgFlags),
         KS_FIELD(LINEREMOVEDLGINFO, pfnHelpCallback),
         KS_FIELD(LINEREMOVEDLGINFO, pHelpCallBackUserData)}};
    l["BORDERREMOVEDLGINFO"] = {sizeof(BORDERREMOVEDLGINFO),
        {KS_FIELD(BORDERREMOVEDLGINFO, uStructSize), KS_FIELD(BORDERREMOVEDLGINFO, pBitmap),
         KS_FIELD(BORDERREMOVEDLGINFO, bZoomToFit), KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove),
         KS_FIELD(BORDERREMOVEDLGINFO, crBlackArea), KS_FIELD(BORDERREMOVEDLGINFO, uDlgFlags),
         KS_FIELD(BORDERREMOVEDLGINFO, pfnHelpCallback),
         KS_FIELD(BORDERREMOVEDLGINFO, pHelpCallBackUserData)}};
    l["INVERTEDTEXTDLGINFO"] = {sizeof(INVERTEDTEXTDLGINFO),
        {KS_FIELD(INVERTEDTEXTDLGINFO, uStructSize), KS_FIELD(INVERTEDTEXTDLGINFO, pBitmap),
         KS_FIELD(INVERTEDTEXTDLGINFO, bZoomToFit), KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText),
         KS_FIELD(INVERTEDTEXTDLGINFO, crWhiteArea), KS_FIELD(INVERTEDTEXTDLGINFO, crBlackArea),
         KS_FIELD(INVERTEDTEXTDLGINFO, uDlgFlags), KS_FIELD(INVERTEDTEXTDLGINFO, pfnHelpCallback),
         KS_FIELD(INVERTEDTEXTDLGINFO, pHelpCallBackUserData)}};
    l["DOTREMOVEDLGINFO"] = {sizeof(DOTREMOVEDLGINFO),
        {KS_FIELD(DOTREMOVEDLGINFO, uStructSize), KS_FIELD(DOTREMOVEDLGINFO, pBitmap),
         KS_FIELD(DOTREMOVEDLGINFO, bZoomToFit), KS_FIELD(DOTREMOVEDLGINFO, DotRemove),
         KS_FIELD(DOTREMOVEDLGINFO, crWhiteArea), KS_FIELD(DOTREMOVEDLGINFO, crBlackArea),
         KS_FIELD(DOTREMOVEDLGINFO, uDlgFlags), KS_FIELD(DOTREMOVEDLGINFO, pfnHelpCallback),
         KS_FIELD(DOTREMOVEDLGINFO, pHelpCallBackUserData)}};
    l["HOLEPUNCHREMOVEDLGINFO"] = {sizeof(HOLEPUNCHREMOVEDLGINFO),
        {KS_FIELD(HOLEPUNCHREMOVEDLGINFO, uStructSize), KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pBitmap),
         KS_FIELD(HOLEPUNCHREMOVEDLGINFO, bZoomToFit), KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch),
         KS_FIELD(HOLEPUNCHREMOVEDLGINFO, crWhiteArea), KS_FIELD(HOLEPUNCHREMOVEDLGINFO, crBlackArea),
         KS_FIELD(HOLEPUNCHREMOVEDLGINFO, uDlgFlags), KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pfnHelpCallback),
         KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pHelpCallBackUserData)}};
    return l;
}

#undef KS_FIELD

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
    {"VORX_BITMAP_SIZE", VORX_BITMAP_SIZE},     {"BITMAP_ALLOCATED", BITMAP_ALLOCATED},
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

// [StructLayout(LayoutKind.Explicit, Size = N)] public struct Name { [FieldOffset(K)] public T f; }
Layouts CSharpLayouts(const std::string &text) {
    // The sizes and offsets are taken from the attributes as written, so nothing is computed here.
    // A record the pattern does not recognise is simply absent from the result and is reported
    // later as missing.
    Layouts out;
    // Groups are size, name and body. The attribute must hold exactly the layout kind and the
    // size, with nothing but white space before "public struct", and the body ends at the first
    // closing brace, so a struct with braces inside would be cut short.
    const std::regex record(
        R"(\[StructLayout\(LayoutKind\.Explicit,\s*Size\s*=\s*(\d+)\)\]\s*public struct (\w+)\s*\{([^}]*)\})");
    // The type must be a single word and the name must be followed directly by a semicolon. A
    // field declared with a further modifier between public and its type is not picked up.
    const std::regex field(R"(\[FieldOffset\((\d+)\)\]\s*public\s+\w+\s+(\w+);)");
    // The default-built iterator named end marks the end of any match sequence, which is why the
    // inner loop can use it too.
    for (std::sregex_iterator r(text.begin(), text.end(), record), end; r != end; ++r) {
        RecordLayout &layout = out[(*r)[2]];
        layout.size = std::stoul((*r)[1]);
        // The body needs a named string: the field iterator keeps positions inside it, and they
        // would dangle if it were a temporary.
        const std::string body = (*r)[3];
        for (std::sregex_iterator f(body.begin(), body.end(), field); f != end; ++f)
            layout.fields[(*f)[2]] = std::stoul((*f)[1]);
    }
    return out;
}

// Name = packed record  field: Type; ...  end;
Layouts DelphiLayouts(const std::string &text) {
    // Doubles as the table of known record sizes while the file is read, so an embedded record has
    // to be declared above the record that uses it.
    Layouts out;
    // The lazy [\s\S]*? crosses line breaks, which a dot would not, and stops at the first "end;"
    // so that one record does not swallow the next.
    const std::regex record(R"((\w+)\s*=\s*packed record([\s\S]*?)\bend;)");
    // Groups are the name, the optional array prefix, its upper bound and the element type. Arrays
    // must start at 0. A shared declaration such as "a, b: Integer;" would yield only b, leaving a
    // missing and later offsets 4 too low.
    const std::regex field(R"((\w+)\s*:\s*(array\s*\[\s*0\s*\.\.\s*(\d+)\s*\]\s*of\s+)?(\w+)\s*;)");
    for (std::sregex_iterator r(text.begin(), text.end(), record), end; r != end; ++r) {
        RecordLayout layout;
        std::string body = (*r)[2];
        // Has to run before the field search, because a remark such as {note: text;} would
        // otherwise count as a field and shift the offsets after it. Only brace comments are
        // removed.
        body = std::regex_replace(body, std::regex(R"(\{[^}]*\})"), "");  // comments
        std::size_t offset = 0;
        for (std::sregex_iterator f(body.begin(), body.end(), field); f != end; ++f) {
            const std::string type = (*f)[4];
            const auto embedded = out.find(type);
            // A type not found among the earlier records counts as 4 bytes, whatever it is called.
            // A scalar of another width would thus be summed wrongly and needs handling here.
            const std::size_t one = embedded != out.end() ? embedded->second.size : 4;
            // The bound in the source is the last index, so array[0..2] has three elements;
            // without an array prefix the count is 1.
            const std::size_t count = (*f)[2].matched ? std::stoul((*f)[3]) + 1 : 1;
            // The offset is stored before it is advanced, since a field begins where the previous
            // one ended and a packed record has no padding. A scalar, an array[0..2] of scalars
            // and another scalar land at 0, 4 and 16, and the record's size becomes 20.
            layout.fields[(*f)[1]] = offset;
            offset += one * count;
        }
        layout.size = offset;
        // Entered only when all its fields are summed, so later records read a finished size.
        out[(*r)[1]] = layout;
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
    // Without this stop an unreadable file would look like a binding that lacks its first record.
    ASSERT_FALSE(text.empty());
    ExpectSameLayouts(HeaderLayouts(), CSharpLayouts(text), "C#");
}

TEST(Bindings, DelphiRecordsHaveTheHeadersSizesAndOffsets) {
    const std::string text = ReadSource("bindings/CleanDlg.pas");
    ASSERT_FALSE(text.empty());
    ExpectSameLayouts(HeaderLayouts(), DelphiLayouts(text), "Delphi");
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
