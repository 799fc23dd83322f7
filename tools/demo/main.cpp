// main.cpp - the demo host: a small Windows program that uses cleandlg.dll
// the way a customer's program does (the public header and the import
// library), and cleandlg_batch.dll for work without a dialog.
//
//   demo.exe [page]                     the window: open a page, open any of
//                                       the seven dialogs from the toolbar or
//                                       the Effects menu, set the uDlgFlags
//                                       options, undo, save, batch runs
//   demo.exe --report page              calls every dialog once (each one
//                                       that opens is cancelled) and prints
//                                       what each returned
//   demo.exe --shots DIR --data DATA    opens each dialog on a real page of
//                                       the DATA folder and saves pictures
//                                       into DIR
//   --dpi N                             the resolution of pages whose file
//                                       does not say (default 300)
#include <windows.h>

#include <cstdio>
#include <string>

#include "automatic_runs.h"
#include "host_window.h"

namespace {

HACCEL CreateAccelerators() {
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'O', 1},  // the File and Edit menus' commands
        {FVIRTKEY | FCONTROL, 'S', 2},
        {FVIRTKEY | FCONTROL, 'Z', 3},
    };
    return CreateAcceleratorTableW(keys, 3);
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    bool report = false;
    std::wstring shotsDir, dataDir = L".", pagePath;
    int dpi = 300;
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"--report") report = true;
        else if (a == L"--shots" && i + 1 < argc) shotsDir = argv[++i];
        else if (a == L"--data" && i + 1 < argc) dataDir = argv[++i];
        else if (a == L"--dpi" && i + 1 < argc) dpi = _wtoi(argv[++i]);
        else pagePath = a;
    }
    HostWindow host;
    if (!host.Create(GetModuleHandleW(nullptr), dpi > 0 ? dpi : 300)) {
        fprintf(stderr, "demo: cannot create the host window (no display?)\n");
        return 3;
    }
    ShowWindow(host.Handle(), SW_SHOWNORMAL);
    UpdateWindow(host.Handle());
    if (!pagePath.empty() && !host.OpenPage(pagePath) && report) {
        fprintf(stderr, "demo: %ls\n", host.Status().c_str());
        return 2;
    }
    if (report) return RunReport(host);
    if (!shotsDir.empty()) return RunShots(host, shotsDir, dataDir);
    HACCEL accelerators = CreateAccelerators();
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(host.Handle(), accelerators, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    DestroyAcceleratorTable(accelerators);
    return 0;
}
