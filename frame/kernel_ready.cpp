// kernel_ready.cpp - once-per-process set-up of the dialog kernel.
#include "frame/kernel_ready.h"

#include <windows.h>
#include <commctrl.h>

#include "controls/ks_messages.h"
#include "mfc/module_state.h"

namespace {

// Hosts may make their first calls from several threads at once: the
// set-up runs under a one-time initialisation, so one thread does it and
// the others wait for its outcome. A failed set-up leaves the
// initialisation undone, and the next call tries again.
INIT_ONCE g_kernelOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK SetUpKernel(PINIT_ONCE, PVOID, PVOID *) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    if (!InitCommonControlsEx(&icc)) return FALSE;
    return KsRegisterControlClasses(AfxGetInstanceHandle());
}

}  // namespace

int KsDlgKernelReady() {
    return InitOnceExecuteOnce(&g_kernelOnce, &SetUpKernel, nullptr, nullptr) ? 1 : 0;
}
