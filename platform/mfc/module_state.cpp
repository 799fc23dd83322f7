// module_state.cpp - the library's module and the per-thread resource module.
#include "module_state.h"

#include "wnd.h"

namespace {

AFX_MODULE_STATE g_moduleState{nullptr};
// Null: nothing set on this thread, the library's module is used.
thread_local HINSTANCE t_resourceHandle = nullptr;
// Nesting of AFX_MAINTAIN_STATE scopes on this thread (a host may call an
// export from a help callback inside another).
thread_local int t_callDepth = 0;

HINSTANCE ModuleOfThisCode() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ModuleOfThisCode), &module);
    return module;
}

}  // namespace

HINSTANCE AfxGetInstanceHandle() {
    if (g_moduleState.hInstance == nullptr) g_moduleState.hInstance = ModuleOfThisCode();
    return g_moduleState.hInstance;
}

void AfxSetInstanceHandle(HINSTANCE instance) { g_moduleState.hInstance = instance; }

BOOL AfxWinInit(HINSTANCE instance) {
    if (instance == nullptr) return FALSE;
    AfxSetInstanceHandle(instance);
    if (FindResourceW(instance, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24)) == nullptr) return FALSE;  // RT_MANIFEST
    const wchar_t *text = nullptr;
    return LoadStringW(instance, 0, reinterpret_cast<LPWSTR>(&text), 0) > 0;  // string 0, "OK"
}

void AfxWinTerm() { g_moduleState.hInstance = nullptr; }

HINSTANCE AfxGetResourceHandle() {
    return t_resourceHandle != nullptr ? t_resourceHandle : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE instance) { t_resourceHandle = instance; }

AFX_MODULE_STATE *AfxGetStaticModuleState() {
    AfxGetInstanceHandle();
    return &g_moduleState;
}

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE *state)
    : previous_(t_resourceHandle), hadPrevious_(t_resourceHandle != nullptr) {
    t_resourceHandle = (state != nullptr && state->hInstance != nullptr) ? state->hInstance
                                                                         : AfxGetInstanceHandle();
    ++t_callDepth;
}

AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() {
    t_resourceHandle = hadPrevious_ ? previous_ : nullptr;
    if (--t_callDepth == 0) CWnd::DeleteTempMap();
}
