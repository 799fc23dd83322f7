// working_buffers.cpp - the release of every effect's spare buffers.
#include "working_buffers.h"

#include "inverted_judge.h"
#include "line_remove.h"
#include "run_labels.h"

namespace ks {

void ReleaseWorkingBuffers() {
    ReleaseLabelBuffers();
    ReleaseLineBuffers();
    ReleaseInvertedBuffers();
}

bool WorkingBuffersHeld() { return LabelBuffersHeld() || LineBuffersHeld() || InvertedBuffersHeld(); }

}  // namespace ks
