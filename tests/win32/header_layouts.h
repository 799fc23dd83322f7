// header_layouts.h - the records, effect structures and bitmap record as
// this build's compiler lays out the public header: each one's size and the
// offset of every named field. The binding and the host guide tests compare
// what they read with it, in the 32-bit and in the 64-bit build alike.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "frame/dialog_records.h"

namespace test {

using FieldOffsets = std::map<std::string, std::size_t>;

// Both sides of a layout comparison use this shape: HeaderLayouts fills it from the compiler and a
// reader of a written table fills it from text. The assignments below fill it by position, so size
// must stay the first member and fields the second.
struct RecordLayout {
    // The zero default matters to code that creates an entry through operator[] and sets the size
    // afterwards. No C++ structure has sizeof 0, so an entry left unfilled cannot equal a compiled
    // one.
    std::size_t size = 0;
    // Offsets are in bytes and keyed by the member's spelling. The map sorts by name, so two
    // layouts compare equal whatever order their fields were listed in. A name listed twice keeps
    // only one entry.
    FieldOffsets fields;
};
using Layouts = std::map<std::string, RecordLayout>;

// One token gives both the key, through the # operator, and the offset, so the two cannot drift
// apart: a member renamed in the public header stops the build here instead of leaving a stale
// name. The result is a braced pair and works only inside a FieldOffsets initializer. The macro is
// undefined at the end of this header so that it does not leak into the files that include it.
#define KS_FIELD(type, field) {#field, offsetof(type, field)}

// What the compiler makes of the header in this build.
inline Layouts HeaderLayouts() {
    // The map is built anew on every call and returned by value, so a caller may change its copy
    // without affecting another test.
    Layouts l;
    // No offset is written as a number, because pointer members and alignment make them differ
    // between the two builds. Reserved members are listed like the others: the guide test compares
    // the whole field map, so one left out here would fail against a table row that has it.
    l["struct_VORX_Bitmap"] = {sizeof(struct_VORX_Bitmap),
        {KS_FIELD(struct_VORX_Bitmap, uStructSize), KS_FIELD(struct_VORX_Bitmap, pBits),
         KS_FIELD(struct_VORX_Bitmap, nBytesPerLine), KS_FIELD(struct_VORX_Bitmap, nWidth),
         KS_FIELD(struct_VORX_Bitmap, nHeight), KS_FIELD(struct_VORX_Bitmap, nBitsPerPixel),
         KS_FIELD(struct_VORX_Bitmap, nColors), KS_FIELD(struct_VORX_Bitmap, pPalette),
         KS_FIELD(struct_VORX_Bitmap, uColorOrder), KS_FIELD(struct_VORX_Bitmap, uFlags),
         KS_FIELD(struct_VORX_Bitmap, hRgn), KS_FIELD(struct_VORX_Bitmap, uReserved44),
         KS_FIELD(struct_VORX_Bitmap, nPixelKind), KS_FIELD(struct_VORX_Bitmap, uReserved56),
         KS_FIELD(struct_VORX_Bitmap, nXResolution), KS_FIELD(struct_VORX_Bitmap, nYResolution),
         KS_FIELD(struct_VORX_Bitmap, uReserved80)}};
    l["tagSMOOTH"] = {sizeof(tagSMOOTH),
        {KS_FIELD(tagSMOOTH, uStructSize), KS_FIELD(tagSMOOTH, uFlags), KS_FIELD(tagSMOOTH, nLength),
         KS_FIELD(tagSMOOTH, pAuxBitmap), KS_FIELD(tagSMOOTH, uAuxBitmapStructSize),
         KS_FIELD(tagSMOOTH, dwAuxData)}};
    // The order inside a list has no effect: dwAuxData comes before pAuxBitmap here and after it
    // in tagSMOOTH, and both end up sorted by name.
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
    // The key is a hand-written string that the macro does not tie to the type, so a new record
    // needs its name spelled alike in the key, in sizeof and in each KS_FIELD. Readers look
    // records up by this exact text, with or without the tag prefix.
    l["REMOVEREDEYEDLGINFO"] = {sizeof(REMOVEREDEYEDLGINFO),
        {KS_FIELD(REMOVEREDEYEDLGINFO, uStructSize), KS_FIELD(REMOVEREDEYEDLGINFO, pBitmap),
         KS_FIELD(REMOVEREDEYEDLGINFO, bZoomToFit), KS_FIELD(REMOVEREDEYEDLGINFO, crNewColor),
         KS_FIELD(REMOVEREDEYEDLGINFO, uThreshold), KS_FIELD(REMOVEREDEYEDLGINFO, nLightness),
         KS_FIELD(REMOVEREDEYEDLGINFO, uDlgFlags), KS_FIELD(REMOVEREDEYEDLGINFO, pfnHelpCallback),
         KS_FIELD(REMOVEREDEYEDLGINFO, pHelpCallBackUserData)}};
    l["SMOOTHDLGINFO"] = {sizeof(SMOOTHDLGINFO),
        {KS_FIELD(SMOOTHDLGINFO, uStructSize), KS_FIELD(SMOOTHDLGINFO, pBitmap),
         KS_FIELD(SMOOTHDLGINFO, bZoomToFit), KS_FIELD(SMOOTHDLGINFO, Smooth),
         KS_FIELD(SMOOTHDLGINFO, crWhiteArea), KS_FIELD(SMOOTHDLGINFO, crBlackArea),
         KS_FIELD(SMOOTHDLGINFO, uDlgFlags), KS_FIELD(SMOOTHDLGINFO, pfnHelpCallback),
         KS_FIELD(SMOOTHDLGINFO, pHelpCallBackUserData)}};
    // This record and BORDERREMOVEDLGINFO list crBlackArea but no crWhiteArea, so their lists
    // cannot simply be copied from those of the other effect dialogs.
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
    // HolePunch is a whole tagHOLEPUNCH held by value, yet it counts as one field here. The offset
    // of an inner member from the start of the dialog record is the offset of HolePunch plus that
    // member's offset in the tagHOLEPUNCH entry.
    l["HOLEPUNCHREMOVEDLGINFO"] = {sizeof(HOLEPUNCHREMOVEDLGINFO),
        {KS_FIELD(HOLEPUNCHREMOVEDLGINFO, uStructSize), KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pBitmap),
         KS_FIELD(HOLEPUNCHREMOVEDLGINFO, bZoomToFit), KS_FIELD(HOLEPUNCHREMOVEDLGINFO, HolePunch),
         KS_FIELD(HOLEPUNCHREMOVEDLGINFO, crWhiteArea), KS_FIELD(HOLEPUNCHREMOVEDLGINFO, crBlackArea),
         KS_FIELD(HOLEPUNCHREMOVEDLGINFO, uDlgFlags), KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pfnHelpCallback),
         KS_FIELD(HOLEPUNCHREMOVEDLGINFO, pHelpCallBackUserData)}};
    // The result holds 14 records: the bitmap, six effect structures and seven dialog records. The
    // guide test compares this count with the rows of both tables, so a record added here also
    // needs a row in each of them.
    return l;
}

#undef KS_FIELD

}  // namespace test
