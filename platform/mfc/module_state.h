// module_state.h - which module the library's templates and strings come
// from.
//
// The library's module (the DLL, or a test program linked with the objects)
// is set once by DllMain through AfxSetInstanceHandle; when it was never
// set, the module that holds this code is used. The resource module is per
// thread: a host may have its own current, and AFX_MANAGE_STATE makes the
// library's module current for one scope and restores the host's on every
// return path.
#pragma once

#include <windows.h>

struct AFX_MODULE_STATE {
    HINSTANCE hInstance;  // null: the module holding this code
};

HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE instance);

// Process attach of the library: records `instance` as the library's module
// and checks that its own resources (the manifest, resource 2, and the
// string table) are there. FALSE fails the load.
BOOL AfxWinInit(HINSTANCE instance);
// Process detach: forgets the module again.
void AfxWinTerm();

// The module CDialog and CString::LoadString look in, on this thread.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);

// The library's own state (never null).
AFX_MODULE_STATE *AfxGetStaticModuleState();

// Makes `state`'s module the resource module of this thread for its
// lifetime; the destructor restores what was current before. The outermost
// scope of a thread is one call into the library: when it ends, the
// temporary window wrappers made during the call are deleted.
class AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE *state);
    ~AFX_MAINTAIN_STATE();
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE &) = delete;
    AFX_MAINTAIN_STATE &operator=(const AFX_MAINTAIN_STATE &) = delete;

private:
    HINSTANCE previous_;
    bool hadPrevious_;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE afxManageStateGuard_(p)
