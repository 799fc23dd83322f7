// controls_test_support.cpp - the test dialog of controls_test_support.h.
#include "controls_test_support.h"

#include <cstring>

namespace ctltest {

namespace {

// Builds a DLGTEMPLATE with DS_SETFONT and its items in memory.
class TemplateBuilder {
public:
    // Writes the header in the order the dialog manager reads it. DS_SETFONT is added here because
    // the point size and typeface written at the end are read only when that style is set.
    TemplateBuilder(DWORD style, short cx, short cy, const wchar_t *title) {
        Dword(style | DS_SETFONT);
        Dword(0);
        // An index is kept, not a pointer, since the vector may move its storage as it grows.
        countAt_ = words_.size();
        Word(0);  // item count, patched
        Word(0); Word(0); Word(static_cast<WORD>(cx)); Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        Word(0);  // default class
        Text(title);
        Word(8);
        Text(L"MS Shell Dlg");
    }
    void Item(int id, WORD atom, const wchar_t *className, const wchar_t *text, DWORD style, DWORD exStyle,
              short x, short y, short cx, short cy) {
        // Each item must start on a DWORD boundary. After 27 words (54 bytes) one zero word moves
        // the next item to byte 56.
        if (words_.size() % 2) Word(0);  // DWORD alignment
        Dword(style | WS_CHILD);
        Dword(exStyle);
        Word(static_cast<WORD>(x)); Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx)); Word(static_cast<WORD>(cy));
        Word(static_cast<WORD>(id));
        if (className) {
            Text(className);
        } else {
            // 0xFFFF announces that a predefined class atom follows in place of a class name.
            Word(0xFFFF);
            Word(atom);
        }
        Text(text);
        Word(0);  // no creation data
        ++words_[countAt_];
    }
    // The pointer is good until the next Item call, which may reallocate the words.
    const DLGTEMPLATE *Get() const { return reinterpret_cast<const DLGTEMPLATE *>(words_.data()); }

private:
    void Word(WORD w) { words_.push_back(w); }
    // The low word goes first, matching how a DWORD lies in little-endian memory.
    void Dword(DWORD d) { Word(LOWORD(d)); Word(HIWORD(d)); }
    void Text(const wchar_t *s) {
        for (; *s; ++s) Word(static_cast<WORD>(*s));
        Word(0);
    }
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

}  // namespace

void EnsureControlsReady() {
    static bool done = false;
    if (done) return;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    KsRegisterControlClasses(GetModuleHandleW(nullptr));
    done = true;
}

// The control classes are registered before the dialog is created, because creation fails when an
// item's class is unknown. The dialog is shown only after its items are set up and its handle is
// attached.
TestDialog::TestDialog() {
    EnsureControlsReady();
    TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 320, 230, L"Controls");
    t.Item(kEditId, 0x0081, nullptr, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 8, 8, 60, 13);
    t.Item(kPlainEditId, 0x0081, nullptr, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 76, 8, 60, 13);
    // Template order is also tab order, so the label sits directly before the combo's place.
    t.Item(kLabelId, 0x0082, nullptr, L"Resolution", SS_LEFT, 0, 8, 28, 40, 10);
    t.Item(kComboSpotId, 0x0082, nullptr, L"", SS_LEFT, 0, 50, 26, 50, 13);
    t.Item(kPickerId, 0x0080, nullptr, L"", BS_OWNERDRAW | WS_TABSTOP, 0, 110, 24, 30, 16);
    t.Item(kSliderSpotId, 0, TRACKBAR_CLASSW, L"Slider1", TBS_AUTOTICKS | TBS_TOP | TBS_ENABLESELRANGE | WS_TABSTOP,
           0, 6, 46, 232, 24);
    t.Item(kBeforeSpotId, 0x0082, nullptr, L"", SS_SUNKEN, 0, 6, 76, 150, 120);
    t.Item(kAfterSpotId, 0x0082, nullptr, L"", SS_SUNKEN, 0, 160, 76, 150, 120);
    t.Item(IDOK, 0x0080, nullptr, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 200, 206, 50, 14);
    t.Item(IDCANCEL, 0x0080, nullptr, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 260, 206, 50, 14);
    // The object travels in lParam so that Proc can store it at WM_INITDIALOG. If creation fails,
    // hwnd_ stays null, which tests check first.
    hwnd_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), t.Get(), nullptr, Proc,
                                       reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return;
    // Placeholders are hidden in the templates; the other items visible.
    for (int id : {kEditId, kPlainEditId, kLabelId, kPickerId, kSliderSpotId}) ShowWindow(Item(id), SW_SHOWNA);
    wnd_.Attach(hwnd_);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    Pump();
}

TestDialog::~TestDialog() {
    // A test may already have destroyed the dialog, so the handle is checked first. The pump then
    // drains what is left in the queue before the next test.
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    Pump();
}

INT_PTR CALLBACK TestDialog::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lp);
        return TRUE;
    }
    auto *self = reinterpret_cast<TestDialog *>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages sent before WM_INITDIALOG find no stored object and get default handling.
    if (!self) return FALSE;
    switch (msg) {
    case WM_NOTIFY: {
        const auto *nm = reinterpret_cast<const NMHDR *>(lp);
        // The fields are copied because the sender's NMHDR need not outlive the message.
        self->events.push_back({WM_NOTIFY, static_cast<UINT>(nm->idFrom), nm->code, nm->hwndFrom});
        return TRUE;
    }
    case WM_COMMAND:
        self->events.push_back({WM_COMMAND, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)});
        return TRUE;  // OK and Cancel only record; the test closes the dialog
    case WM_DRAWITEM:
        self->drawItemSeen = true;
        return FALSE;
    default:
        return FALSE;
    }
}

void TestDialog::Pump() {
    MSG m;
    // Takes messages for all windows of the thread and returns once the queue is empty, so it
    // never waits for input.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Messages the dialog manager handles, such as Tab moving the focus, must not be
        // dispatched a second time.
        if (hwnd_ && IsWindow(hwnd_) && IsDialogMessageW(hwnd_, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void TestDialog::PressKey(HWND target, UINT vk) {
    // The low bits hold a repeat count of 1, and the scan code starts at bit 16.
    const LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
    PostMessageW(target, WM_KEYDOWN, vk, down);
    if (vk == VK_RETURN) PostMessageW(target, WM_CHAR, L'\r', down);
    // Bits 30 and 31 mark a key that was down and is now being released.
    PostMessageW(target, WM_KEYUP, vk, down | (LPARAM(3) << 30));
    Pump();
}

int TestDialog::Count(UINT message, UINT id, UINT code) const {
    int n = 0;
    for (const Event &e : events)
        if (e.message == message && e.id == id && e.code == code) ++n;
    return n;
}

bool SetClipboardText(HWND owner, const std::wstring &text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    // The terminator is included: three characters take 4 * 2 = 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (h) {
        if (void *p = GlobalLock(h)) {
            std::memcpy(p, text.c_str(), bytes);
            GlobalUnlock(h);
            ok = SetClipboardData(CF_UNICODETEXT, h) != nullptr;
        }
        // After a successful SetClipboardData the system owns the memory, so it is freed here only
        // on failure.
        if (!ok) GlobalFree(h);
    }
    CloseClipboard();
    return ok;
}

COLORREF PrintedPixel(HWND hwnd, int x, int y) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const std::vector<COLORREF> pixels = PrintedClient(hwnd);
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(rc.right) + static_cast<size_t>(x);
    return at < pixels.size() ? pixels[at] : CLR_INVALID;
}

std::vector<COLORREF> PrintedClient(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (rc.right <= 0 || rc.bottom <= 0) return {};
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = rc.right;
    bi.bmiHeader.biHeight = -rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    GdiFlush();
    const size_t count = static_cast<size_t>(rc.right) * static_cast<size_t>(rc.bottom);
    std::vector<COLORREF> pixels(count);
    const auto *p = static_cast<const BYTE *>(bits);
    for (size_t i = 0; i < count; ++i, p += 4) pixels[i] = RGB(p[2], p[1], p[0]);
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return pixels;
}

std::wstring TextOf(HWND hwnd) {
    wchar_t buf[256] = {};
    // Longer text is cut to 255 characters plus the terminator.
    GetWindowTextW(hwnd, buf, 256);
    return buf;
}

}  // namespace ctltest
