// automatic_runs.cpp - report and screenshots without a person present.
//
// A dialog is modal: the export returns only when it closes. What happens
// while it is open runs from a timer, whose messages the dialog's own loop
// dispatches: find the dialog, let its previews settle, take the pictures,
// press a button.
#include "automatic_runs.h"

#include <cstdio>
#include <functional>

#include "image_files.h"
#include "screen_shot.h"
#include "shown_dialog.h"

namespace {

// Toolbar command of the dialogs' views: actual size. The viewer's scroll
// message (the views move together) and the before view's id.
constexpr UINT kCmdActualSize = 21210;
constexpr UINT kViewerSetScroll = WM_USER + 0x24B;
constexpr int kBeforeViewId = 21204;

constexpr DWORD kDialogOpenMs = 1500;  // first preview computed and drawn
constexpr DWORD kSettleMs = 600;

// A real page for each dialog and the point of it shown at actual size.
struct ShotPage {
    Effect effect;
    const wchar_t *page;  // under the data folder
    POINT actualSizeAt;   // the page point at the views' top left; x < 0: no such picture
};
const ShotPage kShotPages[] = {
    {Effect::kRedeye, L"redeye\\BoldRedEye.JPG", {-1, 0}},
    {Effect::kSmooth, L"smoothing\\8087_054.3B.tif", {250, 950}},
    {Effect::kLine, L"lines\\form1.tif", {-1, 0}},
    {Effect::kBorder, L"borders\\8071_093.3B.tif", {-1, 0}},
    {Effect::kInverted, L"inverted\\pageseg2.tif", {-1, 0}},
    {Effect::kDot, L"dots\\feyn.tif", {300, 2900}},
    {Effect::kHole, L"holes\\notesB1_1bpp_derived.tif", {-1, 0}},
};

void PumpMessages(DWORD ms) {
    for (const DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(20);
    }
}

// What the timer does with the open dialog; one at a time.
std::function<void(HWND)> g_whileOpen;

void CALLBACK WhileOpenTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND dialog = ShownDialog();
    if (dialog != nullptr && g_whileOpen) g_whileOpen(dialog);
}

// Runs the dialog of `effect` with `whileOpen` called once it is up.
int RunWithDialog(HostWindow &host, Effect effect, std::function<void(HWND)> whileOpen) {
    g_whileOpen = std::move(whileOpen);
    const UINT_PTR timer = SetTimer(nullptr, 0, kDialogOpenMs, WhileOpenTimer);
    const int result = host.RunDialog(effect);
    KillTimer(nullptr, timer);  // the dialog may not have opened at all
    g_whileOpen = nullptr;
    return result;
}

void Press(HWND dialog, int button) { SendMessageW(GetDlgItem(dialog, button), BM_CLICK, 0, 0); }

void SaveShot(HWND window, const std::wstring &path) {
    if (SaveWindowBmp(window, path))
        printf("  saved %ls\n", path.c_str());
    else
        printf("  could not save %ls\n", path.c_str());
}

// F1 over the dialog's first box the user types into, as a user asking
// about it would.
void AskHelpOnFirstBox(HWND dialog) {
    HWND edit = FindWindowExW(dialog, nullptr, L"ComboBox", nullptr);
    if (edit == nullptr) edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    if (edit == nullptr) return;
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(edit);
    info.hItemHandle = edit;
    GetCursorPos(&info.MousePos);
    SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// Saves the processed page in each format and reads it back: the same
// pixels must come back. The files go again afterwards. False when a
// format failed.
bool CheckSaveRoundTrip(HostWindow &host, const std::wstring &outDir) {
    bool allSame = true;
    const wchar_t *netpbm = host.Page().BitsPerPixel() == 1 ? L"pbm" : L"ppm";
    for (const wchar_t *ext : {L"tif", L"png", L"bmp", netpbm}) {
        const std::wstring path = outDir + L"\\saved-page." + ext;
        HostImage back;
        std::wstring error;
        const bool saved = host.Save(path);
        const bool read = saved && ReadImageFile(path, host.Page().Dpi(), back, error);
        const long long differ = read ? back.CountDifferences(host.Page()) : -1;
        if (saved && read && differ == 0)
            printf("  saved and read back as .%ls: the same pixels\n", ext);
        else
            printf("  .%ls: %ls%ls (%lld pixels differ)\n", ext, host.Status().c_str(), error.c_str(), differ);
        allSame = allSame && saved && read && differ == 0;
        DeleteFileW(path.c_str());
    }
    return allSame;
}

}  // namespace

int RunReport(HostWindow &host) {
    const HostImage &page = host.Page();
    printf("page %dx%d, %d bit, %d dpi\n", page.Width(), page.Height(), page.BitsPerPixel(), page.Dpi());
    const unsigned saved = host.Options().dlgFlags;
    host.Options().dlgFlags &= ~DLG_PROCESS_BITMAP;
    for (int i = 0; i < kEffectCount; ++i) {
        const int result = RunWithDialog(host, EffectAt(i), [](HWND dialog) { Press(dialog, IDCANCEL); });
        printf("%-20ls returned %d\n", InfoOf(EffectAt(i)).title, result);
        fflush(stdout);
    }
    host.Options().dlgFlags = saved;
    return 0;
}

int RunShots(HostWindow &host, const std::wstring &outDir, const std::wstring &dataDir) {
    int failures = 0;
    host.Options().markChanges = true;
    for (const ShotPage &shot : kShotPages) {
        const EffectInfo &info = InfoOf(shot.effect);
        printf("== %ls on %ls\n", info.title, shot.page);
        fflush(stdout);
        if (!host.OpenPage(dataDir + L"\\" + shot.page)) {
            printf("  %ls\n", host.Status().c_str());
            ++failures;
            continue;
        }
        host.Records().SetZoomToFit(1);  // the whole page in the views first
        const std::wstring base = outDir + L"\\dialog-" + info.shortName;
        const bool isSmooth = shot.effect == Effect::kSmooth;
        const bool keep = isSmooth || shot.effect == Effect::kRedeye;
        bool opened = false;
        const int result = RunWithDialog(host, shot.effect, [&](HWND dialog) {
            opened = true;
            PumpMessages(kSettleMs);
            SaveShot(dialog, base + L".bmp");
            if (shot.actualSizeAt.x >= 0) {
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCmdActualSize, BN_CLICKED), 0);
                POINT at = shot.actualSizeAt;
                SendDlgItemMessageW(dialog, kBeforeViewId, kViewerSetScroll, 0, reinterpret_cast<LPARAM>(&at));
                PumpMessages(kSettleMs);
                SaveShot(dialog, base + L"-actual-size.bmp");
            }
            if (isSmooth) AskHelpOnFirstBox(dialog);
            // Smoothing and red-eye are kept (OK, the page is processed),
            // the others cancelled.
            Press(dialog, keep ? IDOK : IDCANCEL);
        });
        printf("  %ls\n", host.Status().c_str());
        if (!opened) {
            printf("  (no dialog opened, so no picture)\n");
            if (result != KSDLG_ERR_NO_DIALOG) ++failures;
        }
        if (isSmooth) {
            if (!host.LastHelp().empty()) printf("  help callback: %ls\n", host.LastHelp().c_str());
            PumpMessages(kSettleMs);
            SaveShot(host.Handle(), outDir + L"\\demo-host.bmp");
        }
        if (keep && opened && !CheckSaveRoundTrip(host, outDir)) ++failures;
        fflush(stdout);
    }

    // Long work: the smoothing page at 600 dpi without the dialog, once to
    // its end, then again from the same page, stopped through the progress
    // window at its first report.
    printf("== Smooth without the dialog on the page at 600 dpi\n");
    if (host.OpenPage(dataDir + L"\\smoothing\\8087_054.3B.tif")) {
        host.DoublePage();
        DWORD start = GetTickCount();
        if (host.StartBatch(Effect::kSmooth))
            while (host.Batch().Running()) PumpMessages(10);
        printf("  %ls (%lu ms)\n", host.Status().c_str(), static_cast<unsigned long>(GetTickCount() - start));
        host.Undo();
        printf("== The same, stopped\n");
        start = GetTickCount();
        if (host.StartBatch(Effect::kSmooth)) {
            constexpr DWORD kFirstReportLimitMs = 10000;
            for (const DWORD wait = GetTickCount();
                 host.Batch().LastPercent() < 0 && GetTickCount() - wait < kFirstReportLimitMs;)
                Sleep(1);
            // Stop at once (the run is short on a fast machine), then let
            // only the progress window paint: the host's own messages hold
            // the end of the run, which closes the window.
            HWND progress = host.Batch().ProgressWindow();
            SendMessageW(progress, WM_COMMAND, MAKEWPARAM(BatchJob::kStopButtonId, BN_CLICKED), 0);
            for (const DWORD paint = GetTickCount(); GetTickCount() - paint < 200;) {
                MSG m;
                while (PeekMessageW(&m, progress, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
                Sleep(10);
            }
            SaveShot(progress, outDir + L"\\batch-progress.bmp");
            while (host.Batch().Running()) PumpMessages(10);
        }
        printf("  %ls (%lu ms)\n", host.Status().c_str(), static_cast<unsigned long>(GetTickCount() - start));
    } else {
        printf("  %ls\n", host.Status().c_str());
        ++failures;
    }
    fflush(stdout);
    return failures == 0 ? 0 : 1;
}
