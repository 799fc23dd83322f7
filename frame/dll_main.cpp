// dll_main.cpp - load and unload of cleandlg.dll.
//
// Process attach records the module for the class layer and checks that
// the library's own resources are there: without its string table the
// dialogs would open without texts, so the load fails instead. Then the
// module pins itself: the static C and C++ runtime linked into it take a
// TLS index and about 19 KB at every load that they never give back (the
// threads library's index, the C++ runtime's emergency exception pool), so
// a host that loads and unloads the library in a loop would run out of TLS
// indexes after about a thousand cycles. Pinned, the first load stays
// resident until the process ends, later loads and unloads only count, and
// nothing grows. Nothing else is set up here (the dialog kernel initialises
// itself on first use); nothing persists between calls of the exports, and
// no window of a host keeps anything of the library after a call returns.
#include <windows.h>

#include "controls/ks_messages.h"
#include "mfc/module_state.h"

namespace {

// Keeps this module loaded until the process ends. FALSE when the loader
// refuses; the library then still works, and only the unload cost stays.
BOOL PinThisModule(HINSTANCE instance) {
    HMODULE pinned = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCWSTR>(instance), &pinned);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        AfxSetInstanceHandle(instance);
        // Block 1 of the string table holds ids 0 to 15 (OK, Cancel, ...).
        if (FindResourceW(instance, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(6)) == nullptr) return FALSE;
        PinThisModule(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        // At process exit: the classes the readiness query registered go
        // with the module.
        KsUnregisterControlClasses(instance);
    }
    return TRUE;
}
