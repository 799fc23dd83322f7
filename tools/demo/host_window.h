// host_window.h - the demo host's main window: the page (and, after a
// change, the page before it beside it), a toolbar and menus that open the
// seven dialogs, the options of uDlgFlags, the record's fields before and
// after the last call, undo, open and save, and batch runs with progress.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "batch_job.h"
#include "effect_records.h"
#include "host_image.h"

class HostWindow {
public:
    HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;
    ~HostWindow();

    bool Create(HINSTANCE instance, int fallbackDpi);
    HWND Handle() const { return window_; }

    // Reads the page; the undo list starts again. False with the reason in
    // the status line.
    bool OpenPage(const std::wstring &path);
    // Opens the effect's dialog on the page; returns its result. On OK with
    // processing asked for, the page before it goes to the undo list.
    int RunDialog(Effect effect);
    // Starts the effect on the page without its dialog (see BatchJob).
    bool StartBatch(Effect effect);
    const BatchJob &Batch() const { return batch_; }
    BatchJob &Batch() { return batch_; }
    // The page at twice its resolution (each pixel doubled), undoable.
    void DoublePage();
    bool Undo();
    bool Save(const std::wstring &path);

    void SetStatus(const std::wstring &text);
    const std::wstring &Status() const { return status_; }
    CallOptions &Options() { return options_; }
    const HostImage &Page() const { return page_; }
    EffectRecords &Records() { return records_; }
    // The help callback's last report, empty before the first.
    const std::wstring &LastHelp() const { return lastHelp_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static void CALLBACK OnHelp(unsigned long dialog, int control, void *self);
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    void OnCommand(UINT id);
    void OnBatchDone(int result);
    void Layout();
    void Paint(HDC dc);
    void UpdateMenus();
    void ShowRecordText();
    void PushUndo();
    void ChooseAndOpen();
    void ChooseAndSave();

    HWND window_ = nullptr, toolbar_ = nullptr, statusBar_ = nullptr, panel_ = nullptr;
    HMENU optionsMenu_ = nullptr;
    HFONT panelFont_ = nullptr;
    int fallbackDpi_ = 300;
    HostImage page_;
    std::wstring pageName_;
    std::vector<HostImage> undo_;
    EffectRecords records_;
    CallOptions options_;
    BatchJob batch_;
    std::wstring status_;
    std::wstring recordText_;  // the panel: before and after the last call
    std::wstring lastHelp_;
};
