// bench_dialogs.h - the seven dialogs as the measuring programs of
// bench/win32 open them: a page (or photo) as a host holds it, a record
// with the preview, the zoom tools, zoom to fit and the modification
// display, and one change of a setting that a user makes and that rebuilds
// the "After" view. Used by bench_preview_refresh (changes timed) and
// bench_dialog_open (openings timed).
//
// Pages are binary PBMs read as 300-dpi pages; a 600-dpi page is the same
// page with every pixel doubled in both directions here (no image tool
// scales it), with its resolution 600. The red-eye dialog takes a 24-bit
// BMP photo instead, whatever the resolution.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "frame/dialog_records.h"

namespace bench {

enum class Dialog { kSmooth, kLinesHorizontal, kLinesVertical, kBorders, kInverted, kDots, kHoles, kRedeye };

struct DialogName {
    Dialog dialog;
    const wchar_t *argument;  // on the command line
    const char *title;        // in the printed results
};
constexpr DialogName kDialogNames[] = {
    {Dialog::kSmooth, L"smooth", "smooth"},
    {Dialog::kLinesHorizontal, L"lines-h", "line removal, horizontal"},
    {Dialog::kLinesVertical, L"lines-v", "line removal, vertical"},
    {Dialog::kBorders, L"border", "border removal"},
    {Dialog::kInverted, L"inverted", "inverted text"},
    {Dialog::kDots, L"dot", "dot removal"},
    {Dialog::kHoles, L"hole", "hole-punch removal"},
    {Dialog::kRedeye, L"redeye", "red-eye"},
};

// The dialog named on the command line; false for an unknown name.
bool ParseDialog(const wchar_t *argument, Dialog &dialog);
const char *DialogTitle(Dialog dialog);
// "smooth|lines-h|...", for usage lines.
std::string DialogArguments();

// The page or photo of a run, owned with its bitmap record.
class BenchImage {
public:
    // A PBM at 300 or 600 dpi (doubled), or, for red-eye, a 24-bit BMP.
    // False with a message on stderr when it cannot be read.
    bool Load(const std::wstring &path, Dialog dialog, int dpi);
    struct_VORX_Bitmap *Bitmap() { return &bitmap_; }

private:
    std::vector<unsigned char> pixels_;
    struct_VORX_Bitmap bitmap_{};
};

// Runs the dialog's export modally on `image` with the preview and the
// modification display (`marks`) on; returns the export's result. The
// caller drives the dialog from a thread timer.
int RunDialog(Dialog dialog, HWND owner, struct_VORX_Bitmap *image, bool marks);

// One change a user makes in the shown dialog, back and forth with `step`:
// the length 2/3 (smooth), the entire-line box (lines), the border percent
// 40/41 (borders), the lower black-percent marker 40/41 (inverted), the
// diagonals box (dots), the upper hole count 4/5 (holes), the threshold
// trackbar one step further (red-eye, as a drag does).
void ChangeSetting(HWND dialog, Dialog which, int step);

}  // namespace bench
