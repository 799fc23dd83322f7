// working_buffers.cpp - the release of every effect's spare buffers.
#include "working_buffers.h"

#include "hole_punch.h"
#include "inverted_judge.h"
#include "line_remove.h"
#include "redeye.h"
#include "run_labels.h"

namespace ks {

// Each module frees its own spares, so one that starts keeping buffers must join both this list
// and the one in WorkingBuffersHeld.
void ReleaseWorkingBuffers() {
    ReleaseLabelBuffers();
    ReleaseLineBuffers();
    ReleaseInvertedBuffers();
    ReleaseHoleBuffers();
    ReleaseRedeyeBuffers();
}

// Short-circuits at the first holder, so true does not tell which.
bool WorkingBuffersHeld() {
    return LabelBuffersHeld() || LineBuffersHeld() || InvertedBuffersHeld() || HoleBuffersHeld() || RedeyeBuffersHeld();
}

}  // namespace ks
