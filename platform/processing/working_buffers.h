// working_buffers.h - the page-sized buffers the effects keep from one call
// to the next, and their release.
//
// A preview runs its effect on every change the user makes, and fresh
// memory for a page's runs and labels costs more than the work on them, so
// the labelling of components (run_labels.h), line removal
// (line_remove.h), hole removal (hole_punch.h) and red-eye (redeye.h) each
// keep one spare set after a call. Whoever ends a
// series of calls (a dialog when it closes) releases them, so a process
// does not keep megabytes for its lifetime after one dialog. A call running
// on another thread keeps its own set; only the spares are freed.
#pragma once

namespace ks {

void ReleaseWorkingBuffers();
// Whether any effect keeps a spare set now (for tests and measurements).
bool WorkingBuffersHeld();

}  // namespace ks
