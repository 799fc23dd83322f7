// dll_main.cpp - load and unload of cleandlg.dll.
//
// Process attach records the module for the class layer and checks that
// the library's own resources are there: without its string table the
// dialogs would open without texts, so the load fails instead. Nothing else
// is set up here (the dialog kernel initialises itself on first use);
// unload removes the window classes it registered. Nothing persists between
// calls of the exports.
#include <windows.h>

#include "controls/ks_messages.h"
#include "mfc/module_state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        AfxSetInstanceHandle(instance);
        // Block 1 of the string table holds ids 0 to 15 (OK, Cancel, ...).
        if (FindResourceW(instance, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(6)) == nullptr) return FALSE;
    } else if (reason == DLL_PROCESS_DETACH) {
        // The classes the readiness query registered go with the module.
        KsUnregisterControlClasses(instance);
    }
    return TRUE;
}
