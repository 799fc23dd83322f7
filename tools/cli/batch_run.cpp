// batch_run.cpp - the workers and the work on one file.
#include "batch_run.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

#include "processing/effect_common.h"
#include "processing/working_buffers.h"

namespace cli {

namespace {

// A folder of that name counts as existing too, since stat succeeds on it.
bool Exists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

FileOutcome CleanFile(const FileJob &job, const BatchSettings &settings, ProgressMeter &meter,
                      const std::atomic<bool> &stop) {
    const auto start = std::chrono::steady_clock::now();
    FileOutcome outcome;
    outcome.job = job;
    // Each return of CleanFile goes through here, so result, message and time are set on every
    // path, and the meter hears of failures but not of stops.
    auto finish = [&](FileResult result, const std::string &message) {
        outcome.result = result;
        outcome.message = message;
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result == FileResult::kFailed) meter.FileFailed(job.input, message);
        return outcome;
    };
    if (!settings.overwrite && Exists(job.output))
        return finish(FileResult::kFailed, job.output + " exists (give --overwrite to replace it)");
    PageSource source;
    const std::string unreadable = source.Open(job.input);
    if (!unreadable.empty()) return finish(FileResult::kFailed, unreadable);
    PageSink sink(job.output, source.Format(), settings.overwrite);
    for (int number = 1;; ++number) {
        const std::string where = "page " + std::to_string(number) + ": ";
        PixPtr page;
        const std::string damaged = source.Next(page);
        // Asked before `damaged`: once a stop is given the file counts as stopped, whatever the
        // read said.
        if (stop.load()) return finish(FileResult::kStopped, "stopped");
        if (!damaged.empty()) return finish(FileResult::kFailed, number > 1 ? where + damaged : damaged);
        if (!page) break;
        outcome.pages.push_back(CleanPage(page, settings.clean, stop));
        const std::string &failure = outcome.pages.back().failure;
        // A stop can end an effect midway, so it is looked at before `failure`; otherwise an
        // interrupted page could be reported as failed. The page is then not handed to the sink.
        if (stop.load()) return finish(FileResult::kStopped, "stopped");
        if (!failure.empty()) return finish(FileResult::kFailed, where + failure);
        const std::string unwritten = sink.Add(page.get());
        if (!unwritten.empty()) return finish(FileResult::kFailed, unwritten);
        meter.PageDone();
    }
    const std::string uncommitted = sink.Commit();
    if (!uncommitted.empty()) return finish(FileResult::kFailed, uncommitted);
    meter.FileDone(job.input, job.output, static_cast<int>(outcome.pages.size()));
    return finish(FileResult::kDone, "");
}

std::vector<FileOutcome> RunBatch(const std::vector<FileJob> &jobs, const BatchSettings &settings,
                                  ProgressMeter &meter, const std::atomic<bool> &stop) {
    // One slot a job, made before the threads start: the vector does not grow, so each worker
    // writes its own slots without a lock.
    std::vector<FileOutcome> outcomes(jobs.size());
    // A file that no worker reaches keeps this job and kNotStarted.
    for (std::size_t i = 0; i < jobs.size(); ++i) outcomes[i].job = jobs[i];
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&]() {
        for (;;) {
            if (stop.load() || (settings.stopOnError && failed.load())) break;
            const std::size_t index = next.fetch_add(1);
            if (index >= jobs.size()) break;
            outcomes[index] = CleanFile(jobs[index], settings, meter, stop);
            if (outcomes[index].result == FileResult::kFailed) failed.store(true);
        }
        ks::ReleaseWorkingBuffers();  // this worker's spare page buffers
    };
    // At least one worker, and no more than there are files: 8 for 3 files gives 3. The calling
    // thread is one of them, so 3 means two new threads.
    const int workers = std::max(1, std::min<int>(settings.workers, static_cast<int>(jobs.size())));
    std::vector<std::thread> pool;
    for (int i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
    // The workers hold this function's locals by reference, so they must end before it returns.
    for (std::thread &t : pool) t.join();
    return outcomes;
}

}  // namespace cli
