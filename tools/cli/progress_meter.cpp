// progress_meter.cpp - the bar and the plain lines.
#include "progress_meter.h"

namespace cli {

namespace {

// Counts finished files and pages under one mutex and shows them as a redrawn bar or as plain
// lines. Public calls take the lock before they use ClearLocked and DrawLocked; the mutex is not
// recursive, so those two must not call a public method that locks. drawn_ tells whether a bar
// stands on the line, and lastDraw_ spaces the redraws.
constexpr int kBarWidth = 30;
// The bar is redrawn at most this often, so a batch of small pages does
// not spend its time writing to the terminal.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kSecondsPerMinute = 60;

}  // namespace

// lastDraw_ can copy start_ only because the class declares start_ first.
ProgressMeter::ProgressMeter(int totalFiles, bool interactive, std::FILE *out)
    : out_(out), totalFiles_(totalFiles), interactive_(interactive), start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

void ProgressMeter::FileDone(const std::string &input, const std::string &output, int pages) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++filesDone_;
    if (interactive_) {
        // The last file forces a draw, so the bar ends full even within the redraw interval.
        DrawLocked(filesDone_ == totalFiles_);
    } else {
        std::fprintf(out_, "done %s -> %s (%d page%s)\n", input.c_str(), output.c_str(), pages, pages == 1 ? "" : "s");
        std::fflush(out_);
    }
}

void ProgressMeter::FileFailed(const std::string &input, const std::string &message) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++filesDone_;
    // Erased first, so that the message does not run into the bar.
    ClearLocked();
    std::fprintf(out_, "failed %s: %s\n", input.c_str(), message.c_str());
    std::fflush(out_);
    if (interactive_) DrawLocked(true);
}

void ProgressMeter::PageDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++pagesDone_;
    if (interactive_) DrawLocked(false);
}

void ProgressMeter::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearLocked();
}

int ProgressMeter::PagesDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pagesDone_;
}

// Needs no lock: start_ does not change after construction.
double ProgressMeter::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressMeter::ClearLocked() {
    if (!drawn_) return;
    std::fprintf(out_, "\r\033[K");
    drawn_ = false;
}

void ProgressMeter::DrawLocked(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double pagesPerSecond = seconds > 0 ? pagesDone_ / seconds : 0.0;
    // Rounds down: 7 of 20 files give 30 * 7 / 20 = 10 marks. No files at all give a full bar
    // instead of a division by zero.
    const int filled = totalFiles_ > 0 ? kBarWidth * filesDone_ / totalFiles_ : kBarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    char left[32] = "--:--";
    if (filesDone_ > 0 && filesDone_ < totalFiles_) {
        // 4 of 10 files in 100 seconds is 25 each, so 6 more take 150, shown as 2:30.
        const double remaining = seconds / filesDone_ * (totalFiles_ - filesDone_);
        const long whole = static_cast<long>(remaining + 0.5);
        std::snprintf(left, sizeof left, "%ld:%02ld", whole / kSecondsPerMinute, whole % kSecondsPerMinute);
    } else if (filesDone_ == totalFiles_) {
        std::snprintf(left, sizeof left, "0:00");
    }
    std::fprintf(out_, "\r[%s] %d/%d files, %d pages, %.1f pages/s, %s left\033[K", bar.c_str(), filesDone_,
                 totalFiles_, pagesDone_, pagesPerSecond, left);
    std::fflush(out_);
    drawn_ = true;
}

}  // namespace cli
