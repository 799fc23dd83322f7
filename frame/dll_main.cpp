// dll_main.cpp - load and unload of cleandlg.dll.
//
// Process attach records the module and sets up the class layer for it
// (AfxWinInit checks that the library's own resources are there); a failure
// fails the load. Process detach releases it again. Nothing else persists
// between calls of the exports.
#include <windows.h>

#include "mfc/module_state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        if (!AfxWinInit(instance)) {
            AfxWinTerm();
            return FALSE;
        }
        return TRUE;
    case DLL_PROCESS_DETACH:
        AfxWinTerm();
        return TRUE;
    default:
        return TRUE;
    }
}
