// effect_records.h - the seven parameter records the demo host keeps, one
// per dialog: filled once with values a user would start from, handed to
// the dialog on every call, so that what a dialog wrote back on OK is where
// the next call starts and what a batch run uses.
#pragma once

#include <windows.h>

#include <string>

#include "batch/cleandlg_batch.h"
#include "frame/dialog_records.h"

enum class Effect { kRedeye, kSmooth, kLine, kBorder, kInverted, kDot, kHole };
constexpr int kEffectCount = 7;

struct EffectInfo {
    const wchar_t *title;  // as the menu and the status line name it
    const wchar_t *shortName;  // a word for file names and the toolbar
    unsigned long dialogNumber;  // what the help callback receives
    bool hasModificationDisplay;
};
const EffectInfo &InfoOf(Effect effect);
Effect EffectAt(int index);
// The effect whose dialog has this number, or false.
bool EffectOfDialogNumber(unsigned long number, Effect &effect);

// What the host asks of each call.
struct CallOptions {
    unsigned dlgFlags = 0;
    bool markChanges = false;  // the modification display, where there is one
    KSHELPCALLBACK help = nullptr;
    void *helpUser = nullptr;
};

class EffectRecords {
public:
    EffectRecords();
    // The starting values again.
    void Reset();
    // Fills the call's own fields of the effect's record: sizes, page,
    // zoom, options, help callback, auxiliary bitmap.
    void Prepare(Effect effect, struct_VORX_Bitmap *page, const CallOptions &options);
    // Calls the dialog with the prepared record; returns its result.
    int Call(Effect effect, HWND owner);
    // The effect's processing function with the record's values (see
    // batch/cleandlg_batch.h).
    int RunBatch(Effect effect, struct_VORX_Bitmap *page, KSBATCHPROGRESS progress, void *user);
    // Every field of the effect's record, one "name = value" a line.
    std::wstring Describe(Effect effect) const;
    // Zoom to fit, as the last dialog left it.
    int ZoomToFit() const { return zoomToFit_; }
    void SetZoomToFit(int zoom) { zoomToFit_ = zoom; }

private:
    struct_VORX_Bitmap aux_{};
    int zoomToFit_ = 1;
    REMOVEREDEYEDLGINFO redeye_{};
    SMOOTHDLGINFO smooth_{};
    LINEREMOVEDLGINFO line_{};
    BORDERREMOVEDLGINFO border_{};
    INVERTEDTEXTDLGINFO inverted_{};
    DOTREMOVEDLGINFO dot_{};
    HOLEPUNCHREMOVEDLGINFO hole_{};
};
