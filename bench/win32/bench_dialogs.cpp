// bench_dialogs.cpp - the records, pages and setting changes of the
// measuring programs.
#include "bench_dialogs.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "page_file.h"
#include "photo_file.h"

namespace bench {

namespace {

constexpr UINT kChooseValue = WM_USER + 0x200;  // the value combo acts as a user would
constexpr UINT kMoveMarkers = WM_USER + 0x210;  // the slider acts as a user would
constexpr int kLengthEntry = 12006;
constexpr int kEntireLineBox = 8322;
constexpr int kBorderPercentEntry = 3011;
constexpr int kBlackPercentSlider = 7923;
constexpr int kUseDiagonalsBox = 4324;
constexpr int kHoleCountSlider = 7431;
constexpr int kThresholdSlider = 11002;
// Both the threshold the red-eye record opens with and the base that ChangeSetting counts from, so
// a change at step 0 already moves off the opening value.
constexpr int kFirstThreshold = 110;
constexpr int kPageDpi = 300;
constexpr COLORREF kRemovedBlack = RGB(230, 0, 0);
constexpr COLORREF kAddedBlack = RGB(0, 90, 255);
constexpr unsigned kDlgFlags = DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS;

// At namespace scope because the records hold its address for as long as a dialog runs. All runs
// share this one bitmap, so only one dialog may be open at a time.
struct_VORX_Bitmap g_aux{};  // the auxiliary bitmap every effect structure points at

// The frame of a record and of its effect structure.
template <class Record>
void Frame(Record &r, struct_VORX_Bitmap *image) {
    // The record types have no common base, only the same field names, hence the template: sizeof
    // must give the size of the concrete record, not of a shared part.
    r.uStructSize = sizeof r;
    r.pBitmap = image;
    r.bZoomToFit = 1;
    r.uDlgFlags = kDlgFlags;
}
// Fills only what the effect structures have in common; callers set the effect's own fields
// afterwards. The red-eye case has no such structure and skips this.
template <class Effect>
void EffectFrame(Effect &e, unsigned flags, bool marks) {
    g_aux.uStructSize = VORX_BITMAP_SIZE;
    e.uStructSize = sizeof e;
    e.uFlags = flags | (marks ? EFFECT_MARK_REGION | EFFECT_MARK_COLORS : 0u);
    e.pAuxBitmap = &g_aux;
    e.uAuxBitmapStructSize = VORX_BITMAP_SIZE;
}

// Serves both line dialogs, which differ in `direction` alone, so their timings compare the same
// limits on length, width and gaps.
int RunLines(HWND owner, struct_VORX_Bitmap *image, bool marks, unsigned direction) {
    LINEREMOVEDLGINFO info{};
    Frame(info, image);
    EffectFrame(info.LineRemove, 0, marks);
    info.LineRemove.nMinLineLength = 200;
    info.LineRemove.nMaxLineWidth = 6;
    info.LineRemove.nWallHeight = 8;
    info.LineRemove.nMaxWallPercent = 30;
    info.LineRemove.nGapLength = 4;
    info.LineRemove.nVariance = 2;
    info.LineRemove.uRemoveType = direction;
    info.crBlackArea = kRemovedBlack;
    return K_DlgLineRemove(owner, &info);
}

}  // namespace

// The comparison is case-sensitive, so "Smooth" is not found. On failure `dialog` keeps the value
// the caller gave it.
bool ParseDialog(const wchar_t *argument, Dialog &dialog) {
    for (const DialogName &n : kDialogNames)
        if (lstrcmpW(argument, n.argument) == 0) {
            dialog = n.dialog;
            return true;
        }
    return false;
}

const char *DialogTitle(Dialog dialog) {
    for (const DialogName &n : kDialogNames)
        if (n.dialog == dialog) return n.title;
    return "?";
}

std::string DialogArguments() {
    std::string text;
    for (const DialogName &n : kDialogNames) {
        // The separator goes before each name but the first, so none is left at the end.
        if (!text.empty()) text += '|';
        // Narrowing character by character is enough because the arguments in kDialogNames are
        // plain ASCII.
        for (const wchar_t *c = n.argument; *c; ++c) text += static_cast<char>(*c);
    }
    return text;
}

// The members are written only after the reader has succeeded, so a failed call leaves an earlier
// image intact. A successful one replaces the pixel buffer, so pointers taken from the old
// record's pBits must not be used afterwards.
bool BenchImage::Load(const std::wstring &path, Dialog dialog, int dpi) {
    if (dialog == Dialog::kRedeye) {
        DemoPhoto photo;  // the demo host's photo reader
        if (!photo.Load(path) || photo.Bitmap()->nBitsPerPixel != 24) {
            fprintf(stderr, "cannot read %ls as a 24-bit BMP\n", path.c_str());
            return false;
        }
        const struct_VORX_Bitmap &b = *photo.Bitmap();
        const auto *bits = static_cast<const unsigned char *>(b.pBits);
        pixels_.assign(bits, bits + static_cast<size_t>(b.nBytesPerLine) * static_cast<size_t>(b.nHeight));
        bitmap_ = b;
        // `photo` and its pixels end with this block, so the copied record has to point at our own
        // copy.
        bitmap_.pBits = pixels_.data();
        return true;
    }
    DemoPage page;  // the demo host's page reader
    if (!page.Load(path, kPageDpi)) {
        fprintf(stderr, "cannot read %ls as a binary PBM\n", path.c_str());
        return false;
    }
    const struct_VORX_Bitmap &src = *page.Bitmap();
    // Only two sizes exist: 600 dpi and above doubles the page, anything lower, 599 included,
    // gives it at 300.
    const int factor = dpi >= 2 * kPageDpi ? 2 : 1;
    const int width = src.nWidth * factor, height = src.nHeight * factor;
    // Rows are padded to whole 32-bit words: a width of 2550 gives 2581 / 32 = 80 words, or 320
    // bytes; doubled to 5100 it gives 160 words, or 640 bytes.
    const int stride = ((width + 31) / 32) * 4;  // as a DIB's rows
    // The zero fill matters when doubling, since the loop below only ever sets bits.
    pixels_.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    const auto *srcBits = static_cast<const unsigned char *>(src.pBits);
    for (int y = 0; y < height; ++y) {
        // With factor 2, rows 0 and 1 both read source row 0, rows 2 and 3 read row 1, and so on.
        const unsigned char *from = srcBits + static_cast<size_t>(y / factor) * static_cast<size_t>(src.nBytesPerLine);
        unsigned char *to = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
        if (factor == 1) {
            // Copies a full padded row, so the source rows must be at least `stride` bytes long.
            std::memcpy(to, from, static_cast<size_t>(stride));
            continue;
        }
        // The leftmost pixel is the top bit. For x = 19 the source pixel is 9, byte 1, shift 6; if
        // it is set, mask 0x10 goes into byte 2. x = 18 reads the same pixel and sets 0x20.
        for (int x = 0; x < width; ++x)
            if ((from[x / 2 / 8] >> (7 - (x / 2) % 8)) & 1) to[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
    // Starts from the reader's record to keep fields such as the bit depth, then replaces all that
    // the copy or the doubling changes.
    bitmap_ = src;
    bitmap_.pBits = pixels_.data();
    bitmap_.nBytesPerLine = stride;
    bitmap_.nWidth = width;
    bitmap_.nHeight = height;
    bitmap_.nXResolution = bitmap_.nYResolution = kPageDpi * factor;
    return true;
}

// Each record is a local of its case, which is enough because the export runs modally and returns
// before the record goes away. `marks` has no effect on red-eye.
int RunDialog(Dialog dialog, HWND owner, struct_VORX_Bitmap *image, bool marks) {
    switch (dialog) {
    case Dialog::kSmooth: {
        SMOOTHDLGINFO info{};
        Frame(info, image);
        EffectFrame(info.Smooth, SMOOTH_FAVOR, marks);
        // ChangeSetting picks 3 at step 0, so steps counted from 0 begin with a real change. The
        // border percent, the lower black-percent marker and the upper hole count below are paired
        // with their first steps in the same way.
        info.Smooth.nLength = 2;
        info.crBlackArea = kRemovedBlack;
        info.crWhiteArea = kAddedBlack;
        return K_DlgSmooth(owner, &info);
    }
    case Dialog::kLinesHorizontal:
        return RunLines(owner, image, marks, LINE_REMOVE_HORIZONTAL);
    case Dialog::kLinesVertical:
        return RunLines(owner, image, marks, LINE_REMOVE_VERTICAL);
    case Dialog::kBorders: {
        BORDERREMOVEDLGINFO info{};
        Frame(info, image);
        EffectFrame(info.BorderRemove, BORDER_USE_VARIANCE, marks);
        info.BorderRemove.uBorderToRemove = BORDER_EDGE_LEFT | BORDER_EDGE_RIGHT | BORDER_EDGE_TOP | BORDER_EDGE_BOTTOM;
        info.BorderRemove.nBorderPercent = 40;
        info.BorderRemove.nWhiteNoiseLength = 3;
        info.BorderRemove.nVariance = 3;
        info.crBlackArea = kRemovedBlack;
        return K_DlgBorderRemove(owner, &info);
    }
    case Dialog::kInverted: {
        INVERTEDTEXTDLGINFO info{};
        Frame(info, image);
        EffectFrame(info.InvertedText, UNIT_THOUSANDTHS, marks);
        info.InvertedText.nMinWidth = 300;  // areas of at least 0.3 x 0.1 inch
        info.InvertedText.nMinHeight = 100;
        info.InvertedText.nMinBlackPercent = 40;
        info.InvertedText.nMaxBlackPercent = 95;
        info.crBlackArea = kRemovedBlack;
        info.crWhiteArea = kAddedBlack;
        return K_DlgInvertedText(owner, &info);
    }
    case Dialog::kDots: {
        DOTREMOVEDLGINFO info{};
        Frame(info, image);
        EffectFrame(info.DotRemove, 0, marks);
        info.DotRemove.nMinWidth = 1;
        info.DotRemove.nMinHeight = 1;
        info.DotRemove.nMaxWidth = 3;
        info.DotRemove.nMaxHeight = 3;
        info.crBlackArea = kRemovedBlack;
        info.crWhiteArea = kAddedBlack;
        return K_DlgDotRemove(owner, &info);
    }
    case Dialog::kHoles: {
        HOLEPUNCHREMOVEDLGINFO info{};
        Frame(info, image);
        EffectFrame(info.HolePunch, HOLE_CUSTOM_COUNT, marks);
        info.HolePunch.nMinHoleCount = 2;
        info.HolePunch.nMaxHoleCount = 4;
        info.HolePunch.nMinHoleWidth = 60;
        info.HolePunch.nMinHoleHeight = 60;
        info.HolePunch.nMaxHoleWidth = 135;
        info.HolePunch.nMaxHoleHeight = 135;
        info.HolePunch.uLocation = HOLE_LOCATION_LEFT;
        info.crBlackArea = kRemovedBlack;
        info.crWhiteArea = kAddedBlack;
        return K_DlgHolePunchRemove(owner, &info);
    }
    case Dialog::kRedeye: {
        REMOVEREDEYEDLGINFO info{};
        Frame(info, image);
        info.crNewColor = RGB(0, 0, 0);
        info.uThreshold = kFirstThreshold;
        info.nLightness = 100;
        return K_DlgRemoveRedeye(owner, &info);
    }
    }
    // Reached only for a value outside the enum; no dialog was opened.
    return 0;
}

// Messages are sent, not posted, so each call returns after the dialog has handled it, and time
// measured around it includes work done in the handler.
void ChangeSetting(HWND dialog, Dialog which, int step) {
    const bool odd = step % 2 != 0;
    switch (which) {
    case Dialog::kSmooth:
        SendDlgItemMessageW(dialog, kLengthEntry, kChooseValue, static_cast<WPARAM>(odd ? 2 : 3), 0);
        break;
    case Dialog::kLinesHorizontal:
    case Dialog::kLinesVertical:
        // A click toggles the box and notifies the dialog, which setting the check state alone
        // would not do. `step` is not needed, as every call flips the state.
        SendDlgItemMessageW(dialog, kEntireLineBox, BM_CLICK, 0, 0);
        break;
    case Dialog::kBorders:
        SendDlgItemMessageW(dialog, kBorderPercentEntry, kChooseValue, static_cast<WPARAM>(odd ? 40 : 41), 0);
        break;
    case Dialog::kInverted: {
        // The upper marker stays at the 95 the dialog opened with. The array may live on the stack
        // because the send finishes before it goes out of scope.
        const double markers[2] = {odd ? 40.0 : 41.0, 95.0};
        SendDlgItemMessageW(dialog, kBlackPercentSlider, kMoveMarkers, 2, reinterpret_cast<LPARAM>(markers));
        break;
    }
    case Dialog::kDots:
        SendDlgItemMessageW(dialog, kUseDiagonalsBox, BM_CLICK, 0, 0);
        break;
    case Dialog::kHoles: {
        const double markers[2] = {2.0, odd ? 4.0 : 5.0};
        SendDlgItemMessageW(dialog, kHoleCountSlider, kMoveMarkers, 2, reinterpret_cast<LPARAM>(markers));
        break;
    }
    case Dialog::kRedeye: {
        HWND slider = GetDlgItem(dialog, kThresholdSlider);
        // Unlike the other settings this one does not alternate: steps 0, 1, 2 give 111, 112, 113,
        // so no position repeats.
        const int position = kFirstThreshold + 1 + step;
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
        // TBM_SETPOS moves the thumb without telling the parent, so the scroll message of a drag
        // is sent by hand, with the position in the high word and the trackbar as its source.
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
        break;
    }
    }
}

}  // namespace bench
