// batch_job.cpp - the worker thread and its progress window.
#include "batch_job.h"

#include <commctrl.h>

#include <string>

namespace {

constexpr UINT kProgressMessage = WM_APP + 1;  // wParam: percent done
constexpr int kWindowWidth = 360, kWindowHeight = 130;
const wchar_t kClassName[] = L"CleandlgDemoProgress";

}  // namespace

// Setting stop_ first lets the wait end at the next progress report instead of after the whole
// run. The thread must be gone before the members are destroyed, since it works on copy_ and reads
// window_.
BatchJob::~BatchJob() {
    if (thread_ != nullptr) {
        stop_ = true;
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (window_ != nullptr) DestroyWindow(window_);
}

bool BatchJob::CreateProgressWindow(HWND owner) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    // Centres the window on the owner: with edges at 100 and 1100, x is (1200 - 360) / 2 = 420.
    const int x = (ownerRect.left + ownerRect.right - kWindowWidth) / 2;
    const int y = (ownerRect.top + ownerRect.bottom - kWindowHeight) / 2;
    const std::wstring title = std::wstring(InfoOf(effect_).title) + L" - processing";
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, x,
                              y, kWindowWidth, kWindowHeight, owner, nullptr, wc.hInstance, this);
    if (window_ == nullptr) return false;
    // Messages sent during CreateWindowExW arrive before this pointer is stored, which is why
    // WindowProc checks job for null.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND label = CreateWindowW(L"STATIC", L"Processing the page; Stop leaves it as it was.", WS_CHILD | WS_VISIBLE,
                               12, 10, 330, 18, window_, nullptr, wc.hInstance, nullptr);
    bar_ = CreateWindowW(PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 12, 32, 330, 20, window_, nullptr,
                         wc.hInstance, nullptr);
    HWND stop = CreateWindowW(L"BUTTON", L"Stop", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 262, 62, 80, 24, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStopButtonId)), wc.hInstance, nullptr);
    for (HWND child : {label, stop}) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(bar_, PBM_SETRANGE32, 0, 100);
    return true;
}

// The worker uses records directly, not a copy, so the caller must keep it alive until Finish. The
// page is copied and stays untouched.
bool BatchJob::Start(HWND owner, Effect effect, const HostImage &page, EffectRecords &records) {
    // thread_ stays set after the work has ended, so a new run is refused until Finish has been
    // called.
    if (thread_ != nullptr) return false;
    owner_ = owner;
    effect_ = effect;
    records_ = &records;
    copy_ = page;
    stop_ = false;
    percent_ = -1;
    // The window comes before the thread because Progress posts to window_ from the worker.
    if (!CreateProgressWindow(owner)) return false;
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    if (thread_ == nullptr) {
        DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    return true;
}

// Blocks until the worker ends and does not ask it to stop. The swap leaves copy_ empty, so the
// result can be collected once.
HostImage BatchJob::Finish() {
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    if (window_ != nullptr) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
    HostImage out;
    std::swap(out, copy_);
    return out;
}

DWORD WINAPI BatchJob::ThreadMain(void *self) {
    auto *job = static_cast<BatchJob *>(self);
    const int result = job->records_->RunBatch(job->effect_, job->copy_.Record(), Progress, job);
    // Posted, not sent: a sent message would wait for the owner's thread, which may itself be
    // waiting for this one in Finish.
    PostMessageW(job->owner_, kBatchDoneMessage, static_cast<WPARAM>(result), 0);
    return 0;
}

int CALLBACK BatchJob::Progress(int percent, void *self) {
    auto *job = static_cast<BatchJob *>(self);
    // exchange returns the previous value, so reports of 37, 37, 38 post two messages. The initial
    // -1 lets a first report of 0 through.
    if (job->percent_.exchange(percent) != percent) PostMessageW(job->window_, kProgressMessage, percent, 0);
    return job->stop_ ? 0 : 1;
}

LRESULT CALLBACK BatchJob::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto *job = reinterpret_cast<BatchJob *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case kProgressMessage:
        if (job != nullptr) SendMessageW(job->bar_, PBM_SETPOS, wp, 0);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == kStopButtonId && job != nullptr) {
            job->Stop();
            EnableWindow(reinterpret_cast<HWND>(lp), FALSE);
        }
        return 0;
    // Not passed on to DefWindowProcW, which would destroy the window while the worker still posts
    // to it; Finish closes it.
    case WM_CLOSE:  // closing the window is asking to stop
        if (job != nullptr) job->Stop();
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}
