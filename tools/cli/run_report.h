// run_report.h - the --report file: for every file, page and effect the
// result code, the pixels changed and the time taken, as JSON.
//
//   {"files": [{"input": "...", "output": "...", "result": "done",
//               "message": "", "seconds": 0.21,
//               "pages": [{"page": 1, "width": 2528, "height": 3300,
//                          "bits_per_pixel": 1, "x_resolution": 300,
//                          "y_resolution": 300,
//                          "effects": [{"effect": "dots", "result": 1,
//                                       "pixels_changed": 1234,
//                                       "milliseconds": 38.5}]}]}],
//    "summary": {"files": 1, "done": 1, "failed": 0, "not_done": 0,
//                "pages": 1, "seconds": 0.25}}
//
// "result" of a file is done, failed, stopped (Ctrl-C) or not_started
// (after --stop-on-error or Ctrl-C); an effect's "result" is the processing
// core's code (1 done, -1 out of memory, -13 refused, -15 stopped).
#pragma once

#include <string>
#include <vector>

#include "batch_run.h"

namespace cli {

std::string ReportJson(const std::vector<FileOutcome> &outcomes, double seconds);

// Writes the report through a temporary file and a rename (always
// replacing: the report is the program's own). Returns "" or why not.
std::string WriteReport(const std::string &path, const std::string &json);

// `text` as a JSON string, quotes included.
std::string JsonString(const std::string &text);

}  // namespace cli
