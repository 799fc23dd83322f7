// batch_run.h - many files through the effects on a pool of workers.
//
// Each worker takes the next file and takes its pages one at a time:
// read, clean, write to the output's temporary file (page_file.h); the
// file is renamed into place after its last page. A file whose output exists is refused before any work unless
// replacing is allowed. A failure of one file (unreadable, not an image, a
// page an effect refuses) is reported and the others go on, unless
// `stopOnError`: then no new file is started. `stop` (Ctrl-C) makes the
// effects at work end at their next progress call; a file not finished is
// not written, and no temporary file remains.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "page_cleaner.h"
#include "progress_meter.h"

namespace cli {

struct FileJob {
    std::string input;
    std::string output;
};

struct BatchSettings {
    CleanSettings clean;
    int workers = 1;
    bool stopOnError = false;
    bool overwrite = false;
};

enum class FileResult { kDone, kFailed, kNotStarted, kStopped };

struct FileOutcome {
    FileJob job;
    FileResult result = FileResult::kNotStarted;
    std::string message;  // why it failed
    double seconds = 0;
    std::vector<PageOutcome> pages;
};

// Runs the batch; the outcomes are in the order of `jobs`.
std::vector<FileOutcome> RunBatch(const std::vector<FileJob> &jobs, const BatchSettings &settings,
                                  ProgressMeter &meter, const std::atomic<bool> &stop);

// Cleans one file, start to end, on the calling thread (RunBatch's work
// for one file).
FileOutcome CleanFile(const FileJob &job, const BatchSettings &settings, ProgressMeter &meter,
                      const std::atomic<bool> &stop);

}  // namespace cli
