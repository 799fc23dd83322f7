// kernel_ready.h - the dialog kernel's readiness query.
#pragma once

// Initialises, once per process and on first use, what the dialogs need:
// the common controls and the library's own window classes. Returns 1 when
// all of it is there, 0 otherwise (and tries again on the next call). No
// host call is needed before the first export. Safe to call from several
// threads at once: the set-up runs once, and every caller gets its outcome.
int KsDlgKernelReady();
