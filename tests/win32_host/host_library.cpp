// host_library.cpp - loading the library, calling its exports by name, and
// the host's owner window.
#include "host_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>

namespace host {
namespace {

// A document record whose effect structure has the wrong size: refused by
// the dialog's load (-13), after the owner was turned into a window object.
template <class Effect>
int SpoilEffectSize(Effect &effect) {
    // The record's own uStructSize stays right, so the refusal is about the effect structure and
    // not KSDLG_ERR_STRUCT_SIZE.
    effect.uStructSize = 0;
    return KSDLG_ERR_INVALID;
}

LRESULT CALLBACK OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kPingMessage) return kPingAnswer;
    return DefWindowProcW(w, m, wp, lp);
}

// A property may be named by an atom, whose "pointer" is only a small number and must not be read
// as text; atom 49170 is listed as "#49170".
BOOL CALLBACK CollectProperty(HWND, LPWSTR name, HANDLE, ULONG_PTR out) {
    auto *names = reinterpret_cast<std::vector<std::wstring> *>(out);
    if (IS_INTRESOURCE(name))
        names->push_back(L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)));
    else
        names->push_back(name);
    return TRUE;
}

}  // namespace

const ExportInfo kExports[kExportCount] = {
    {"K_DlgRemoveRedeye", false, test::ByBuild(36, 56), offsetof(REMOVEREDEYEDLGINFO, uDlgFlags),
     [](test::Records &r) -> void * { return &r.redeye; },
     [](test::Records &r) {  // red-eye's load never refuses: a wrong size
         r.redeye.uStructSize += 1;
         return KSDLG_ERR_STRUCT_SIZE;
     }},
    {"K_DlgSmooth", true, test::ByBuild(56, 88), offsetof(SMOOTHDLGINFO, uDlgFlags),
     [](test::Records &r) -> void * { return &r.smooth; },
     [](test::Records &r) { return SpoilEffectSize(r.smooth.Smooth); }},
    {"K_DlgLineRemove", true, test::ByBuild(76, 104), offsetof(LINEREMOVEDLGINFO, uDlgFlags),
     [](test::Records &r) -> void * { return &r.line; },
     [](test::Records &r) { return SpoilEffectSize(r.line.LineRemove); }},
    {"K_DlgBorderRemove", true, test::ByBuild(64, 96), offsetof(BORDERREMOVEDLGINFO, uDlgFlags),
     [](test::Records &r) -> void * { return &r.border; },
     [](test::Records &r) { return SpoilEffectSize(r.border.BorderRemove); }},
    {"K_DlgInvertedText", true, test::ByBuild(68, 96), offsetof(INVERTEDTEXTDLGINFO, uDlgFlags),
     [](test::Records &r) -> void * { return &r.inverted; },
     [](test::Records &r) { return SpoilEffectSize(r.inverted.InvertedText); }},
    {"K_DlgDotRemove", true, test::ByBuild(68, 96), offsetof(DOTREMOVEDLGINFO, uDlgFlags),
     [](test::Records &r) -> void * { return &r.dot; },
     [](test::Records &r) { return SpoilEffectSize(r.dot.DotRemove); }},
    {"K_DlgHolePunchRemove", true, test::ByBuild(80, 112), offsetof(HOLEPUNCHREMOVEDLGINFO, uDlgFlags),
     [](test::Records &r) -> void * { return &r.hole; },
     [](test::Records &r) { return SpoilEffectSize(r.hole.HolePunch); }},
};

std::string ExportTestName(const testing::TestParamInfo<int> &p) { return kExports[p.param].name; }

Library::Library() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dll(path, n);
    // Keeps the folder with its trailing separator. Without a separator, npos + 1 wraps to 0 and
    // the bare file name is left.
    dll.resize(dll.find_last_of(L"\\/") + 1);
    dll += L"cleandlg.dll";
    // A failed load leaves module_ null, so tests check Loaded() before they go on.
    module_ = LoadLibraryW(dll.c_str());
}

Library::~Library() { Unload(); }

void Library::Unload() {
    if (module_ != nullptr) FreeLibrary(module_);
    // Clearing the handle keeps the destructor from freeing the module a second time after an
    // explicit Unload.
    module_ = nullptr;
}

int Library::Call(const ExportInfo &e, HWND owner, void *record) const {
    using Proc = int(WINAPI *)(HWND, void *);
    // Proc must match the exports' calling convention and arguments, since the casts switch off
    // the compiler's check.
    const auto proc = reinterpret_cast<Proc>(
        reinterpret_cast<void (*)()>(module_ != nullptr ? GetProcAddress(module_, e.name) : nullptr));
    EXPECT_NE(proc, nullptr) << e.name;
    return proc != nullptr ? proc(owner, record) : 0;
}

HWND MakeOwnerWindow() {
    // The static registers the class once per process; a second registration under the same name
    // would fail and give atom 0. Its initialisation is thread-safe, which matters because
    // OwnerOnAnotherThread also calls this function.
    static const ATOM cls = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = L"CleandlgHostOwner";
        return RegisterClassW(&wc);
    }();
    HWND w = CreateWindowW(reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(cls)), L"host owner",
                           WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    return w;
}

WindowSnapshot Snapshot(HWND window) {
    WindowSnapshot s;
    s.procedure = GetWindowLongPtrW(window, GWLP_WNDPROC);
    EnumPropsExW(window, CollectProperty, reinterpret_cast<LPARAM>(&s.properties));
    // The enumeration order is not fixed, while the snapshots' comparison goes element by element,
    // so the names are sorted first.
    std::sort(s.properties.begin(), s.properties.end());
    return s;
}

std::ostream &operator<<(std::ostream &out, const WindowSnapshot &s) {
    out << "procedure " << reinterpret_cast<void *>(s.procedure) << ", " << s.properties.size() << " properties";
    // Each wide character is cut to a char, which is good enough for ASCII names in a failure
    // message.
    for (const std::wstring &p : s.properties) out << " " << std::string(p.begin(), p.end());
    return out;
}

bool OwnerStillAnswers(HWND owner) {
    // Every message from here on runs through the window's procedure, so one left pointing into an
    // unloaded library would be called here.
    const bool answered = SendMessageW(owner, kPingMessage, 0, 0) == kPingAnswer;
    SetWindowTextW(owner, L"host owner, after the library");
    wchar_t text[64] = {};
    GetWindowTextW(owner, text, 64);
    SetWindowPos(owner, nullptr, 50, 50, 320, 210, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(owner, nullptr, TRUE);
    UpdateWindow(owner);
    SendMessageW(owner, WM_ACTIVATE, WA_ACTIVE, 0);
    // Empties this thread's queue without waiting, so messages already posted are delivered before
    // the function returns.
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    // The first letter is enough to show that the new title was stored and read back, as the
    // buffer starts out zeroed.
    return answered && text[0] == L'h';
}

}  // namespace host
