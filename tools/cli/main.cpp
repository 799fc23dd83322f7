// main.cpp - cleandlg-clean: the effects of the processing core on image
// files, for scanning and OCR pipelines (docs/cli.md).
//
// Exit status: 0 every file done, 1 some file failed or was not done, 2 a
// usage error (nothing done). Ctrl-C (SIGINT) or SIGTERM stops the batch:
// the effects at work end at their next progress call, files not finished
// are not written, the report (if asked for) tells what was done, and the
// program then ends by the same signal, as the shell expects.
#include <leptonica/allheaders.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <sched.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include "batch_run.h"
#include "command_line.h"
#include "run_report.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

std::atomic<bool> g_stop{false};
volatile std::sig_atomic_t g_signal = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

extern "C" void OnStopSignal(int signal) {
    g_signal = signal;
    g_stop.store(true);
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    // Reads and writes under way go on (no EINTR inside the image codecs);
    // the stop is taken at the next progress call or between pages.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Every page costs a few page-sized buffers (Leptonica's pixels, the
// effects' working images), allocated and freed again for each page. Left
// to its defaults the allocator maps each such block fresh from the system
// and unmaps it on free, and the page faults and unmappings of many
// workers at once cost more than the work: on 15 cores a batch of G4
// pages ran 4 times faster with the blocks kept for reuse. A batch keeps
// its largest pages' memory until it ends either way.
void KeepPageMemoryForReuse() {
#ifdef __GLIBC__
    constexpr int kLargestReusedBlock = 32 << 20;  // glibc's upper bound for the threshold on 64 bits
    constexpr int kKeptFreeMemory = 512 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestReusedBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}

int UsageError(const std::string &message) {
    std::fprintf(stderr, "cleandlg-clean: %s\nTry 'cleandlg-clean --help'.\n", message.c_str());
    return kExitUsage;
}

// One worker a core this process may run on (a container's or taskset's
// share, where the system says), else one a core of the machine.
int WorkersFor(const cli::CommandLine &line) {
    if (line.workers > 0) return line.workers;
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return std::min(CPU_COUNT(&allowed), cli::kMaxWorkers);
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : std::min(static_cast<int>(cores), cli::kMaxWorkers);
}

}  // namespace

int main(int argc, char **argv) {
    setMsgSeverity(L_SEVERITY_NONE);  // every failure is reported in our own words
    cli::CommandLine line;
    const std::string usage = cli::ParseCommandLine(argc, argv, line);
    if (!usage.empty()) return UsageError(usage);
    if (line.help) {
        std::fputs(line.hasHelpEffect ? cli::EffectHelp(line.helpEffect).c_str() : cli::UsageText().c_str(), stdout);
        return kExitDone;
    }
    std::vector<cli::FileJob> jobs;
    const std::string unplanned = cli::PlanOutputs(line, jobs);
    if (!unplanned.empty()) return UsageError(unplanned);
    if (line.hasOutputFolder) {
        std::error_code error;
        std::filesystem::create_directories(line.outputFolder, error);
        if (error) {
            std::fprintf(stderr, "cleandlg-clean: cannot make %s: %s\n", line.outputFolder.c_str(),
                         error.message().c_str());
            return kExitSomeFailed;
        }
    }

    cli::BatchSettings settings;
    settings.clean.steps = line.steps;
    settings.clean.threshold = line.threshold;
    settings.clean.countChanges = !line.reportPath.empty();
    settings.workers = WorkersFor(line);
    settings.stopOnError = line.stopOnError;
    settings.overwrite = line.overwrite;

    CatchStopSignals();
    KeepPageMemoryForReuse();
    cli::ProgressMeter meter(static_cast<int>(jobs.size()), ::isatty(STDERR_FILENO) == 1);
    const std::vector<cli::FileOutcome> outcomes = cli::RunBatch(jobs, settings, meter, g_stop);
    meter.Finish();
    const double seconds = meter.Seconds();

    int done = 0, failed = 0, pages = 0;
    for (const cli::FileOutcome &o : outcomes) {
        done += o.result == cli::FileResult::kDone;
        failed += o.result == cli::FileResult::kFailed;
        if (o.result == cli::FileResult::kDone) pages += static_cast<int>(o.pages.size());
    }
    const int notDone = static_cast<int>(outcomes.size()) - done - failed;
    const std::string failedText = failed ? ", " + std::to_string(failed) + " failed" : std::string();
    const std::string notDoneText = notDone ? ", " + std::to_string(notDone) + " not done" : std::string();
    std::fprintf(stderr, "%d of %zu files done (%d pages, %.1f pages/s)%s%s\n", done, outcomes.size(), pages,
                 seconds > 0 ? pages / seconds : 0.0, failedText.c_str(), notDoneText.c_str());
    int status = done == static_cast<int>(outcomes.size()) ? kExitDone : kExitSomeFailed;
    if (!line.reportPath.empty()) {
        const std::string unwritten = cli::WriteReport(line.reportPath, cli::ReportJson(outcomes, seconds));
        if (!unwritten.empty()) {
            std::fprintf(stderr, "cleandlg-clean: %s\n", unwritten.c_str());
            status = kExitSomeFailed;
        }
    }
    if (g_signal != 0) {
        std::fprintf(stderr, "cleandlg-clean: stopped\n");
        std::signal(g_signal, SIG_DFL);
        std::raise(g_signal);
    }
    return status;
}
