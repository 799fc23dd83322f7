// caught_exceptions.h - the one report of an exception that a window
// procedure, a message handler or an effect entry point stops from going
// further (no exception may cross into Windows or the caller).
//
//     } catch (...) {
//         if (KsReportCaughtException("CWnd::SubclassProc")) ... out of memory
//     }
#pragma once

// Call only inside a catch block. Writes one line, "cleandlg: <where>
// caught <what>", to the debug output (what() of a std::exception, else
// "an exception of unknown type"), counts it, and tells whether it is
// std::bad_alloc: running out of memory is the one failure callers report
// as -1.
bool KsReportCaughtException(const char *where);

// How many exceptions have been reported since the module was loaded.
long KsCaughtExceptionCount();
