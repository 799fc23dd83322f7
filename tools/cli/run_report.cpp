// run_report.cpp - the report's JSON.
#include "run_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace cli {

namespace {

// Builds the batch report as one JSON string and puts it on disk. ReportJson walks the files,
// sends their pages through PageJson and their names and messages through JsonString, and counts
// the results on the way for the summary at the end. WriteReport takes finished text, writes it
// beside the target and renames it.
constexpr unsigned kFirstPrintable = 0x20;

const char *ResultName(FileResult result) {
    switch (result) {
    case FileResult::kDone: return "done";
    case FileResult::kFailed: return "failed";
    case FileResult::kStopped: return "stopped";
    case FileResult::kNotStarted: break;
    }
    return "not_started";
}

// The decimal mark comes from the C locale, and JSON needs a point, so this relies on a numeric
// locale that has one.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string PageJson(const PageOutcome &page, std::size_t index) {
    // index counts from 0, the report's pages from 1.
    std::string json = "{\"page\": " + std::to_string(index + 1) + ", \"width\": " + std::to_string(page.width) +
                       ", \"height\": " + std::to_string(page.height) +
                       ", \"bits_per_pixel\": " + std::to_string(page.bitsPerPixel) +
                       ", \"x_resolution\": " + std::to_string(page.xResolution) +
                       ", \"y_resolution\": " + std::to_string(page.yResolution) + ", \"effects\": [";
    for (std::size_t i = 0; i < page.effects.size(); ++i) {
        const EffectOutcome &e = page.effects[i];
        json += std::string(i ? ", " : "") + "{\"effect\": " + JsonString(e.name) +
                ", \"result\": " + std::to_string(e.result);
        // An uncounted effect has no such key, while a counted one that changed nothing has 0, so
        // a reader can tell them apart.
        if (e.changedPixels >= 0) json += ", \"pixels_changed\": " + std::to_string(e.changedPixels);
        json += ", \"milliseconds\": " + Number(e.milliseconds) + "}";
    }
    json += "]";
    if (!page.failure.empty()) json += ", \"failure\": " + JsonString(page.failure);
    return json + "}";
}

}  // namespace

std::string JsonString(const std::string &text) {
    std::string out = "\"";
    for (const char c : text) {
        // The cast gives a byte such as 0xC3 as 195 whether char is signed or not.
        const unsigned u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < kFirstPrintable) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;  // UTF-8 passes through; other bytes of a file name too
        }
    }
    return out + "\"";
}

std::string ReportJson(const std::vector<FileOutcome> &outcomes, double seconds) {
    std::string json = "{\"files\": [\n";
    int done = 0, failed = 0, notDone = 0;
    std::size_t pages = 0;
    for (std::size_t f = 0; f < outcomes.size(); ++f) {
        const FileOutcome &o = outcomes[f];
        // A comparison adds 0 or 1. The four results named in this file fall into three counts,
        // which then add up to the number of files.
        done += o.result == FileResult::kDone;
        failed += o.result == FileResult::kFailed;
        notDone += o.result == FileResult::kStopped || o.result == FileResult::kNotStarted;
        // Pages of a failed or stopped file are still listed below but not in this total.
        if (o.result == FileResult::kDone) pages += o.pages.size();
        json += std::string(f ? ",\n" : "") + "  {\"input\": " + JsonString(o.job.input) +
                ", \"output\": " + JsonString(o.job.output) + ", \"result\": \"" + ResultName(o.result) +
                "\", \"message\": " + JsonString(o.message) + ", \"seconds\": " + Number(o.seconds) +
                ",\n   \"pages\": [";
        for (std::size_t p = 0; p < o.pages.size(); ++p) json += std::string(p ? ",\n     " : "") + PageJson(o.pages[p], p);
        json += "]}";
    }
    json += "\n],\n\"summary\": {\"files\": " + std::to_string(outcomes.size()) + ", \"done\": " +
            std::to_string(done) + ", \"failed\": " + std::to_string(failed) + ", \"not_done\": " +
            std::to_string(notDone) + ", \"pages\": " + std::to_string(pages) + ", \"seconds\": " + Number(seconds) +
            "}}\n";
    return json;
}

std::string WriteReport(const std::string &path, const std::string &json) {
    // The same folder keeps the rename within one file system, where it replaces an old report in
    // one step.
    const std::string temporary = path + ".cleandlg-tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json;
        // Closed before the test, because buffered bytes may fail only when flushed, as on a full
        // disk. A failed open shows in the same test.
        out.close();
        if (!out) {
            ::unlink(temporary.c_str());
            return "cannot write the report " + path;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Taken before the unlink, which may change errno.
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return "cannot write the report " + path + ": " + reason;
    }
    return "";
}

}  // namespace cli
