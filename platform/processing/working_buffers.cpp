// working_buffers.cpp - the release of every effect's spare buffers.
#include "working_buffers.h"

#include "line_remove.h"
#include "run_labels.h"

namespace ks {

void ReleaseWorkingBuffers() {
    ReleaseLabelBuffers();
    ReleaseLineBuffers();
}

bool WorkingBuffersHeld() { return LabelBuffersHeld() || LineBuffersHeld(); }

}  // namespace ks
