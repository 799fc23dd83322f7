// batch_job.h - one effect run on the host's page without its dialog,
// through the processing functions of cleandlg_batch.dll, on a worker
// thread: a small window shows the progress the function reports and has
// a Stop button, which makes the progress callback ask the function to
// stop (the page is then left as it was).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "effect_records.h"
#include "host_image.h"

// Sent to the owner when the run has ended; wParam is the function's result.
constexpr UINT kBatchDoneMessage = WM_APP + 2;

class BatchJob {
public:
    static constexpr int kStopButtonId = 1;  // of the progress window

    BatchJob() = default;
    BatchJob(const BatchJob &) = delete;
    BatchJob &operator=(const BatchJob &) = delete;
    ~BatchJob();

    // Starts `effect` on a copy of `page` with the values of `records`.
    // False when a run is going on or the thread cannot start.
    bool Start(HWND owner, Effect effect, const HostImage &page, EffectRecords &records);
    bool Running() const { return thread_ != nullptr; }
    // Asks the running function to stop at its next progress report.
    void Stop() { stop_ = true; }
    // After kBatchDoneMessage: waits for the thread, closes the progress
    // window and hands over the processed copy.
    HostImage Finish();
    int LastPercent() const { return percent_; }
    HWND ProgressWindow() const { return window_; }
    Effect RunningEffect() const { return effect_; }

private:
    static DWORD WINAPI ThreadMain(void *self);
    static int CALLBACK Progress(int percent, void *self);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool CreateProgressWindow(HWND owner);

    HWND owner_ = nullptr;
    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    HANDLE thread_ = nullptr;
    Effect effect_ = Effect::kSmooth;
    EffectRecords *records_ = nullptr;
    HostImage copy_;
    std::atomic<bool> stop_{false};
    std::atomic<int> percent_{-1};
};
