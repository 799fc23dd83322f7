// caught_exceptions.cpp - the report of a caught exception.
#include "mfc/caught_exceptions.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <new>

namespace {

// Rethrows the exception its caller is handling to learn its type, then counts and logs it. The
// count is atomic, so threads can report at once.
std::atomic<long> g_caught{0};

}  // namespace

bool KsReportCaughtException(const char *where) {
    bool outOfMemory = false;
    const char *what = "an exception of unknown type";
    try {
        throw;
    } catch (const std::bad_alloc &e) {
        outOfMemory = true;
        // The text outlives this handler because the caller's catch block still holds the
        // exception object.
        what = e.what();
    } catch (const std::exception &e) {
        what = e.what();
    } catch (...) {
    }
    ++g_caught;
    char line[256];
    std::snprintf(line, sizeof line, "cleandlg: %s caught %s\n", where ? where : "?", what ? what : "?");
    OutputDebugStringA(line);
    return outOfMemory;
}

long KsCaughtExceptionCount() { return g_caught.load(); }
