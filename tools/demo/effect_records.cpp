// effect_records.cpp - the host's records, their starting values and their
// description.
#include "effect_records.h"

#include <cstddef>
#include <cwchar>
#include <iterator>

namespace {

// Keeps one parameter record per effect and carries its values to the dialogs, the batch functions
// and a text listing. Reset puts in the starting values; Prepare must follow it, adding sizes,
// page, options and auxiliary bitmap before Call opens a dialog. RunBatch reads the same records,
// so a batch run uses whatever they hold at that moment. One zoom setting serves all seven
// dialogs, and one auxiliary bitmap serves the six effects that have an effect structure. The rows
// of this table must stay in the order of Effect, because InfoOf indexes it by the enum's value.
const EffectInfo kInfos[kEffectCount] = {
    {L"Remove red-eye", L"redeye", 72, false},     {L"Smooth", L"smooth", 48, true},
    {L"Line removal", L"lines", 49, true},         {L"Border removal", L"borders", 50, true},
    {L"Inverted text", L"inverted", 51, true},     {L"Dot removal", L"dots", 52, true},
    {L"Hole punch removal", L"holes", 53, true},
};

// The modification display's colours: removed black in red, added black
// in blue, as the library's own tests and pictures show them.
const COLORREF kRemovedBlack = RGB(230, 0, 0);
const COLORREF kAddedBlack = RGB(0, 90, 255);

// How a field's value reads best.
enum class Kind { kNumber, kHex, kPointer, kColour };

// One line of the listing: where a value lies in its record and how to print it. The offset is
// used on an untyped pointer, so a table is only valid for the record type named in its rows.
struct Field {
    const char *name;
    size_t offset;
    Kind kind;
};

// Takes the name and the offset from the same token, so the printed name cannot drift from the
// member read. A nested member works too: Smooth.uFlags is printed with its dot, and offsetof
// gives its place in the outer record.
#define KS_FIELD(record, member, kind) {#member, offsetof(record, member), Kind::kind}

// The listing prints the rows in table order. This record has no nested effect structure; its
// settings sit directly in it, which is why Prepare and RunBatch treat red-eye differently from
// the rest.
const Field kRedeyeFields[] = {
    KS_FIELD(REMOVEREDEYEDLGINFO, uStructSize, kNumber),  KS_FIELD(REMOVEREDEYEDLGINFO, pBitmap, kPointer),
    KS_FIELD(REMOVEREDEYEDLGINFO, bZoomToFit, kNumber),   KS_FIELD(REMOVEREDEYEDLGINFO, crNewColor, kColour),
    KS_FIELD(REMOVEREDEYEDLGINFO, uThreshold, kNumber),   KS_FIELD(REMOVEREDEYEDLGINFO, nLightness, kNumber),
    KS_FIELD(REMOVEREDEYEDLGINFO, uDlgFlags, kHex),       KS_FIELD(REMOVEREDEYEDLGINFO, pfnHelpCallback, kPointer),
    KS_FIELD(REMOVEREDEYEDLGINFO, pHelpCallBackUserData, kPointer),
};
// The nested structure has its own uStructSize besides the outer one. Both are listed, since Frame
// fills the outer and PrepareEffect the inner.
const Field kSmoothFields[] = {
    KS_FIELD(SMOOTHDLGINFO, uStructSize, kNumber),    KS_FIELD(SMOOTHDLGINFO, pBitmap, kPointer),
    KS_FIELD(SMOOTHDLGINFO, bZoomToFit, kNumber),     KS_FIELD(SMOOTHDLGINFO, Smooth.uStructSize, kNumber),
    KS_FIELD(SMOOTHDLGINFO, Smooth.uFlags, kHex),     KS_FIELD(SMOOTHDLGINFO, Smooth.nLength, kNumber),
    KS_FIELD(SMOOTHDLGINFO, Smooth.pAuxBitmap, kPointer),
    KS_FIELD(SMOOTHDLGINFO, Smooth.uAuxBitmapStructSize, kNumber),
    KS_FIELD(SMOOTHDLGINFO, Smooth.dwAuxData, kHex),  KS_FIELD(SMOOTHDLGINFO, crWhiteArea, kColour),
    KS_FIELD(SMOOTHDLGINFO, crBlackArea, kColour),    KS_FIELD(SMOOTHDLGINFO, uDlgFlags, kHex),
    KS_FIELD(SMOOTHDLGINFO, pfnHelpCallback, kPointer), KS_FIELD(SMOOTHDLGINFO, pHelpCallBackUserData, kPointer),
};
// There is a colour for black areas only here, and Reset accordingly sets just that one.
const Field kLineFields[] = {
    KS_FIELD(LINEREMOVEDLGINFO, uStructSize, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, pBitmap, kPointer),
    KS_FIELD(LINEREMOVEDLGINFO, bZoomToFit, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.uStructSize, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.uFlags, kHex),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.nMinLineLength, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.nMaxLineWidth, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.nWallHeight, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.nMaxWallPercent, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.nGapLength, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.nVariance, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.uRemoveType, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.dwAuxData, kHex),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.pAuxBitmap, kPointer),
    KS_FIELD(LINEREMOVEDLGINFO, LineRemove.uAuxBitmapStructSize, kNumber),
    KS_FIELD(LINEREMOVEDLGINFO, crBlackArea, kColour),
    KS_FIELD(LINEREMOVEDLGINFO, uDlgFlags, kHex),
    KS_FIELD(LINEREMOVEDLGINFO, pfnHelpCallback, kPointer),
    KS_FIELD(LINEREMOVEDLGINFO, pHelpCallBackUserData, kPointer),
};
// uBorderToRemove is shown in hex because it is a set of edge bits; Reset joins four of them.
const Field kBorderFields[] = {
    KS_FIELD(BORDERREMOVEDLGINFO, uStructSize, kNumber),
    KS_FIELD(BORDERREMOVEDLGINFO, pBitmap, kPointer),
    KS_FIELD(BORDERREMOVEDLGINFO, bZoomToFit, kNumber),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.uStructSize, kNumber),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.uFlags, kHex),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.uBorderToRemove, kHex),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.nBorderPercent, kNumber),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.nWhiteNoiseLength, kNumber),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.nVariance, kNumber),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.dwAuxData, kHex),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.pAuxBitmap, kPointer),
    KS_FIELD(BORDERREMOVEDLGINFO, BorderRemove.uAuxBitmapStructSize, kNumber),
    KS_FIELD(BORDERREMOVEDLGINFO, crBlackArea, kColour),
    KS_FIELD(BORDERREMOVEDLGINFO, uDlgFlags, kHex),
    KS_FIELD(BORDERREMOVEDLGINFO, pfnHelpCallback, kPointer),
    KS_FIELD(BORDERREMOVEDLGINFO, pHelpCallBackUserData, kPointer),
};
// Both colours are listed here, as for smoothing, dots and holes.
const Field kInvertedFields[] = {
    KS_FIELD(INVERTEDTEXTDLGINFO, uStructSize, kNumber),
    KS_FIELD(INVERTEDTEXTDLGINFO, pBitmap, kPointer),
    KS_FIELD(INVERTEDTEXTDLGINFO, bZoomToFit, kNumber),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.uStructSize, kNumber),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.uFlags, kHex),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.nMinWidth, kNumber),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.nMinHeight, kNumber),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.nMinBlackPercent, kNumber),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.nMaxBlackPercent, kNumber),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.pAuxBitmap, kPointer),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.uAuxBitmapStructSize, kNumber),
    KS_FIELD(INVERTEDTEXTDLGINFO, InvertedText.dwAuxData, kHex),
    KS_FIELD(INVERTEDTEXTDLGINFO, crWhiteArea, kColour),
    KS_FIELD(INVERTEDTEXTDLGINFO, crBlackArea, kColour),
    KS_FIELD(INVERTEDTEXTDLGINFO, uDlgFlags, kHex),
    KS_FIELD(INVERTEDTEXTDLGINFO, pfnHelpCallback, kPointer),
    KS_FIELD(INVERTEDTEXTDLGINFO, pHelpCallBackUserData, kPointer),
};
// A member added to the record does not show up in the listing until it gets a row here; a wrong
// kind would read the wrong number of bytes or print the value misleadingly.
const Field kDotFields[] = {
    KS_FIELD(DOTREMOVEDLGINFO, uStructSize, kNumber),
    KS_FIELD(DOTREMOVEDLGINFO, pBitmap, kPointer),
    KS_FIELD(DOTREMOVEDLGINFO, bZoomToFit, kNumber),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.uStructSize, kNumber),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.uFlags, kHex),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.nMinWidth, kNumber),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.nMinHeight, kNumber),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.nMaxWidth, kNumber),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.nMaxHeight, kNumber),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.pAuxBitmap, kPointer),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.uAuxBitmapStructSize, kNumber),
    KS_FIELD(DOTREMOVEDLGINFO, DotRemove.dwAuxData, kHex),
    KS_FIELD(DOTREMOVEDLGINFO, crWhiteArea, kColour),
    KS_FIELD(DOTREMOVEDLGINFO, crBlackArea, kColour),
    KS_FIELD(DOTREMOVEDLGINFO, uDlgFlags, kHex),
    KS_FIELD(DOTREMOVEDLGINFO, pfnHelpCallback, kPointer),
    KS_FIELD(DOTREMOVEDLGINFO, pHelpCallBackUserData, kPointer),
};
// uLocation is listed as a plain number, unlike the border's edge bits; Reset gives it a single
// location.
const Field kHoleFields[] = {
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, uStructSize, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pBitmap, kPointer),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, bZoomToFit, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.uStructSize, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.uFlags, kHex),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.nMinHoleCount, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.nMaxHoleCount, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.nMinHoleWidth, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.nMinHoleHeight, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.nMaxHoleWidth, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.nMaxHoleHeight, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.uLocation, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.pAuxBitmap, kPointer),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.uAuxBitmapStructSize, kNumber),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch.dwAuxData, kHex),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, crWhiteArea, kColour),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, crBlackArea, kColour),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, uDlgFlags, kHex),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pfnHelpCallback, kPointer),
    KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pHelpCallBackUserData, kPointer),
};

#undef KS_FIELD

// Copies each field out of the record by its offset and prints one line for it. The array's length
// comes from the table's type, but the record arrives as void, so the compiler cannot notice a
// table paired with the wrong record; Describe has to pair them correctly.
template <size_t N>
std::wstring DescribeFields(const void *record, const Field (&fields)[N]) {
    std::wstring text;
    for (const Field &f : fields) {
        // Every field but the pointers is 32 bits wide; pointers are 4 or 8
        // bytes as the build's are.
        uint32_t value = 0;
        // Starts as null and is only filled for pointer fields. Copying with memcpy reads the
        // bytes without assuming a type for the member.
        const void *pointer = nullptr;
        if (f.kind == Kind::kPointer)
            memcpy(&pointer, static_cast<const char *>(record) + f.offset, sizeof pointer);
        else
            memcpy(&value, static_cast<const char *>(record) + f.offset, sizeof value);
        // The longest name in the tables has 33 characters, so name, value and line end fit well
        // within 120.
        wchar_t line[120];
        switch (f.kind) {
        case Kind::kNumber:
            // The cast makes negative settings readable: 0xFFFFFFFF prints as -1. Names are narrow
            // strings in a wide format, hence hs. The width of 26 is a minimum, so a longer name
            // such as LineRemove.uAuxBitmapStructSize is not cut but pushes its value to the
            // right.
            swprintf(line, 120, L"%-26hs %d\r\n", f.name, static_cast<int>(value));
            break;
        case Kind::kHex:
            // At least four hex digits: 16 prints as 0x0010, and larger values take as many digits
            // as they need.
            swprintf(line, 120, L"%-26hs 0x%04X\r\n", f.name, value);
            break;
        case Kind::kPointer:
            // Prints only whether the pointer is set, as an address would differ from run to run
            // and tell the reader nothing.
            swprintf(line, 120, L"%-26hs %ls\r\n", f.name, pointer == nullptr ? L"NULL" : L"(set)");
            break;
        case Kind::kColour:
            // A COLORREF keeps red in its lowest byte, so the macros are needed to split it:
            // 0x000000E6 prints as RGB(230, 0, 0).
            swprintf(line, 120, L"%-26hs RGB(%u, %u, %u)\r\n", f.name, GetRValue(value), GetGValue(value),
                     GetBValue(value));
            break;
        }
        text += line;
    }
    return text;
}

// Fills the members that all seven dialog records have under the same names; a template serves
// because the record types are otherwise unrelated. The effect's own settings are left alone.
template <class Record>
void Frame(Record &r, struct_VORX_Bitmap *page, int zoomToFit, const CallOptions &o) {
    // The size is that of the actual record type, since Record is deduced from the argument;
    // passing a base or a void pointer would lose it.
    r.uStructSize = sizeof r;
    r.pBitmap = page;
    // Overwrites the record's own zoom value, so that a dialog opens with the zoom shared by all
    // of them and not with the one it had last time.
    r.bZoomToFit = zoomToFit;
    r.uDlgFlags = o.dlgFlags;
    r.pfnHelpCallback = o.help;
    r.pHelpCallBackUserData = o.helpUser;
}

// Does for the nested effect structure what Frame does for the outer record. Red-eye has no such
// structure and never comes here.
template <class Structure>
void PrepareEffect(Structure &e, struct_VORX_Bitmap *aux, bool markChanges) {
    e.uStructSize = sizeof e;
    // The pointer refers to a member of the EffectRecords object. A copy of that object would
    // still point at the first one's bitmap until Prepare or RunBatch is called on the copy.
    e.pAuxBitmap = aux;
    e.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
    const unsigned mark = EFFECT_MARK_REGION | EFFECT_MARK_COLORS;
    // Changes only the two marking bits, so flags such as SMOOTH_FAVOR survive. Clearing matters
    // as much as setting: the record is reused, and marks from an earlier call would otherwise
    // remain.
    e.uFlags = markChanges ? (e.uFlags | mark) : (e.uFlags & ~mark);
}

}  // namespace

// Does no range check; the value must be one of the seven enumerators.
const EffectInfo &InfoOf(Effect effect) { return kInfos[static_cast<int>(effect)]; }

// The index must be from 0 to kEffectCount - 1, as the result is used to index kInfos.
Effect EffectAt(int index) { return static_cast<Effect>(index); }

// Searches the table by number: 51 is found at index 4 and gives kInverted. When nothing matches,
// effect keeps its former value, so callers must look at the result first.
bool EffectOfDialogNumber(unsigned long number, Effect &effect) {
    for (int i = 0; i < kEffectCount; ++i)
        if (kInfos[i].dialogNumber == number) {
            effect = EffectAt(i);
            return true;
        }
    return false;
}

EffectRecords::EffectRecords() { Reset(); }

// Assigning an empty record first zeroes every member not named below, among them flags, sizes,
// the page and the callback. A record is therefore not ready for Call after a reset until Prepare
// has filled it again.
void EffectRecords::Reset() {
    aux_ = struct_VORX_Bitmap{};
    // Done here once, because PrepareEffect stores only the pointer to this bitmap and its size in
    // the effect structure, not the size inside the bitmap itself.
    aux_.uStructSize = VORX_BITMAP_SIZE;
    // Prepare copies this into bZoomToFit, so the zero left there by the reset never reaches a
    // prepared call.
    zoomToFit_ = 1;

    redeye_ = REMOVEREDEYEDLGINFO{};
    redeye_.crNewColor = RGB(40, 40, 40);
    redeye_.uThreshold = 120;
    redeye_.nLightness = 100;

    smooth_ = SMOOTHDLGINFO{};
    smooth_.Smooth.uFlags = SMOOTH_FAVOR;
    smooth_.Smooth.nLength = 2;
    // Where a record has both colours, black areas get the removal colour and white areas the
    // addition colour.
    smooth_.crWhiteArea = kAddedBlack;
    smooth_.crBlackArea = kRemovedBlack;

    line_ = LINEREMOVEDLGINFO{};
    line_.LineRemove.nMinLineLength = 200;
    line_.LineRemove.nMaxLineWidth = 6;
    line_.LineRemove.nWallHeight = 8;
    line_.LineRemove.nMaxWallPercent = 30;
    line_.LineRemove.nGapLength = 4;
    line_.LineRemove.nVariance = 2;
    // One direction only; the flags of this effect stay zero from the reset.
    line_.LineRemove.uRemoveType = LINE_REMOVE_HORIZONTAL;
    line_.crBlackArea = kRemovedBlack;

    border_ = BORDERREMOVEDLGINFO{};
    // This flag goes together with nVariance below; the marking bits are added later by
    // PrepareEffect without disturbing it.
    border_.BorderRemove.uFlags = BORDER_USE_VARIANCE;
    border_.BorderRemove.uBorderToRemove = BORDER_EDGE_LEFT | BORDER_EDGE_RIGHT | BORDER_EDGE_TOP | BORDER_EDGE_BOTTOM;
    border_.BorderRemove.nBorderPercent = 20;
    border_.BorderRemove.nWhiteNoiseLength = 3;
    border_.BorderRemove.nVariance = 3;
    border_.crBlackArea = kRemovedBlack;

    inverted_ = INVERTEDTEXTDLGINFO{};
    inverted_.InvertedText.nMinWidth = 100;
    inverted_.InvertedText.nMinHeight = 30;
    // The two percentages are a lower and an upper bound, so the minimum must stay below the
    // maximum.
    inverted_.InvertedText.nMinBlackPercent = 45;
    inverted_.InvertedText.nMaxBlackPercent = 90;
    inverted_.crWhiteArea = kAddedBlack;
    inverted_.crBlackArea = kRemovedBlack;

    dot_ = DOTREMOVEDLGINFO{};
    dot_.DotRemove.nMinWidth = 1;  // what suits a 300-dpi text page
    dot_.DotRemove.nMinHeight = 1;
    dot_.DotRemove.nMaxWidth = 5;
    dot_.DotRemove.nMaxHeight = 5;
    dot_.crWhiteArea = kAddedBlack;
    dot_.crBlackArea = kRemovedBlack;

    hole_ = HOLEPUNCHREMOVEDLGINFO{};
    // Count, width and height each have a minimum and a maximum: 2 to 4 holes, each side from 60
    // to 120.
    hole_.HolePunch.nMinHoleCount = 2;
    hole_.HolePunch.nMaxHoleCount = 4;
    hole_.HolePunch.nMinHoleWidth = 60;
    hole_.HolePunch.nMinHoleHeight = 60;
    hole_.HolePunch.nMaxHoleWidth = 120;
    hole_.HolePunch.nMaxHoleHeight = 120;
    hole_.HolePunch.uLocation = HOLE_LOCATION_LEFT;
    hole_.crWhiteArea = kAddedBlack;
    hole_.crBlackArea = kRemovedBlack;
}

// Must run before each Call that has a new page or new options, since the record keeps the page
// pointer and callback of the previous one. The settings of the effect, including what a dialog
// wrote back, are kept.
void EffectRecords::Prepare(Effect effect, struct_VORX_Bitmap *page, const CallOptions &o) {
    switch (effect) {
    case Effect::kRedeye:
        // No PrepareEffect here, so markChanges has no effect on red-eye; its row in kInfos says
        // it has no modification display.
        Frame(redeye_, page, zoomToFit_, o);
        break;
    case Effect::kSmooth:
        Frame(smooth_, page, zoomToFit_, o);
        PrepareEffect(smooth_.Smooth, &aux_, o.markChanges);
        break;
    case Effect::kLine:
        Frame(line_, page, zoomToFit_, o);
        PrepareEffect(line_.LineRemove, &aux_, o.markChanges);
        break;
    case Effect::kBorder:
        Frame(border_, page, zoomToFit_, o);
        PrepareEffect(border_.BorderRemove, &aux_, o.markChanges);
        break;
    case Effect::kInverted:
        Frame(inverted_, page, zoomToFit_, o);
        PrepareEffect(inverted_.InvertedText, &aux_, o.markChanges);
        break;
    case Effect::kDot:
        Frame(dot_, page, zoomToFit_, o);
        PrepareEffect(dot_.DotRemove, &aux_, o.markChanges);
        break;
    case Effect::kHole:
        Frame(hole_, page, zoomToFit_, o);
        PrepareEffect(hole_.HolePunch, &aux_, o.markChanges);
        break;
    }
}

// Passes the record itself, not a copy, so a dialog's changes stay for the next call, the listing
// and a batch run. An effect outside the enum opens nothing and returns KSDLG_ERR_INVALID.
int EffectRecords::Call(Effect effect, HWND owner) {
    int result = KSDLG_ERR_INVALID;
    int *zoom = nullptr;
    switch (effect) {
    case Effect::kRedeye:
        result = K_DlgRemoveRedeye(owner, &redeye_);
        zoom = &redeye_.bZoomToFit;
        break;
    case Effect::kSmooth:
        result = K_DlgSmooth(owner, &smooth_);
        zoom = &smooth_.bZoomToFit;
        break;
    case Effect::kLine:
        result = K_DlgLineRemove(owner, &line_);
        zoom = &line_.bZoomToFit;
        break;
    case Effect::kBorder:
        result = K_DlgBorderRemove(owner, &border_);
        zoom = &border_.bZoomToFit;
        break;
    case Effect::kInverted:
        result = K_DlgInvertedText(owner, &inverted_);
        zoom = &inverted_.bZoomToFit;
        break;
    case Effect::kDot:
        result = K_DlgDotRemove(owner, &dot_);
        zoom = &dot_.bZoomToFit;
        break;
    case Effect::kHole:
        result = K_DlgHolePunchRemove(owner, &hole_);
        zoom = &hole_.bZoomToFit;
        break;
    }
    // Only OK passes the zoom on to the other dialogs. After a cancel or an error the shared value
    // stays as it was, and the next Prepare writes it over whatever the record holds.
    if (result == KSDLG_RESULT_OK && zoom != nullptr) zoomToFit_ = *zoom;
    return result;
}

// Works on the page passed in and does not use the record's pBitmap, so no Prepare is needed; the
// nested structure's size and auxiliary bitmap are set here instead.
int EffectRecords::RunBatch(Effect effect, struct_VORX_Bitmap *page, KSBATCHPROGRESS progress, void *user) {
    switch (effect) {
    case Effect::kRedeye:
        // The three settings go as separate arguments, as there is no structure to pass.
        return KsBatchRemoveRedeye(page, redeye_.crNewColor, redeye_.uThreshold, redeye_.nLightness, progress, user);
    case Effect::kSmooth:
        // Marking is switched off so that a run does not inherit it from the last dialog call. The
        // bits stay off in the record until the next Prepare.
        PrepareEffect(smooth_.Smooth, &aux_, false);
        return KsBatchSmooth(page, &smooth_.Smooth, progress, user);
    case Effect::kLine:
        PrepareEffect(line_.LineRemove, &aux_, false);
        return KsBatchLineRemove(page, &line_.LineRemove, progress, user);
    case Effect::kBorder:
        PrepareEffect(border_.BorderRemove, &aux_, false);
        return KsBatchBorderRemove(page, &border_.BorderRemove, progress, user);
    case Effect::kInverted:
        PrepareEffect(inverted_.InvertedText, &aux_, false);
        return KsBatchInvertedText(page, &inverted_.InvertedText, progress, user);
    case Effect::kDot:
        PrepareEffect(dot_.DotRemove, &aux_, false);
        return KsBatchDotRemove(page, &dot_.DotRemove, progress, user);
    case Effect::kHole:
        PrepareEffect(hole_.HolePunch, &aux_, false);
        return KsBatchHolePunchRemove(page, &hole_.HolePunch, progress, user);
    }
    // Reached only by a value outside the enum.
    return KSBATCH_BAD_PARAMS;
}

// Shows the record as it stands: before the first Prepare the sizes are 0 and the pointers NULL. A
// value outside the enum gives an empty text.
std::wstring EffectRecords::Describe(Effect effect) const {
    switch (effect) {
    case Effect::kRedeye: return DescribeFields(&redeye_, kRedeyeFields);
    case Effect::kSmooth: return DescribeFields(&smooth_, kSmoothFields);
    case Effect::kLine: return DescribeFields(&line_, kLineFields);
    case Effect::kBorder: return DescribeFields(&border_, kBorderFields);
    case Effect::kInverted: return DescribeFields(&inverted_, kInvertedFields);
    case Effect::kDot: return DescribeFields(&dot_, kDotFields);
    case Effect::kHole: return DescribeFields(&hole_, kHoleFields);
    }
    return L"";
}
