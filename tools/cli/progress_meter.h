// progress_meter.h - what the user sees while a batch runs, on standard
// error: on a terminal one line redrawn in place (a bar of the files done,
// pages done, pages per second, time left), elsewhere (a log, a pipe) one
// plain line per file finished. Failures are always a line of their own.
// Safe to call from any worker.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace cli {

class ProgressMeter {
public:
    // `interactive`: draw the bar (standard error is a terminal).
    ProgressMeter(int totalFiles, bool interactive, std::FILE *out = stderr);

    void FileDone(const std::string &input, const std::string &output, int pages);
    void FileFailed(const std::string &input, const std::string &message);
    // A page finished (for the pages-per-second figure within long files).
    void PageDone();
    // Clears the bar; later lines start at the line's beginning.
    void Finish();

    int PagesDone() const;
    double Seconds() const;

private:
    void DrawLocked(bool force);
    void ClearLocked();

    mutable std::mutex mutex_;
    std::FILE *out_;
    const int totalFiles_;
    const bool interactive_;
    int filesDone_ = 0;
    int pagesDone_ = 0;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace cli
