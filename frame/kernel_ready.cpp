// kernel_ready.cpp - lazy, once-per-process set-up of the dialog kernel.
#include "frame/kernel_ready.h"

#include <windows.h>
#include <commctrl.h>

#include "controls/ks_messages.h"
#include "mfc/module_state.h"

int KsDlgKernelReady() {
    // Runs on the host's GUI thread; the exports start no threads, so a
    // plain flag is enough.
    static bool ready = false;
    if (ready) return 1;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    if (!InitCommonControlsEx(&icc)) return 0;
    if (!KsRegisterControlClasses(AfxGetInstanceHandle())) return 0;
    ready = true;
    return 1;
}
