// control_classes.cpp - registration of the controls' window classes, and
// the two helpers every control shares: notifying the parent, and taking
// the place of a template placeholder.
#include "controls/control_windows.h"

#include <initializer_list>

namespace {

HINSTANCE g_controlsInstance = nullptr;

BOOL RegisterOne(HINSTANCE instance, LPCWSTR name, WNDPROC proc, UINT style, HBRUSH background,
                 LPCWSTR cursor) {
    // Each window keeps a pointer to its state in its own extra bytes, so
    // GWLP_USERDATA stays free for whoever binds an object to the window.
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, name, &existing) && existing.lpfnWndProc == proc) return TRUE;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void *);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (RegisterClassExW(&wc) != 0) return TRUE;
    // Another thread may have registered it in between: a class of this
    // name in this module with our procedure is ours, and as good.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS && GetClassInfoExW(instance, name, &existing) &&
           existing.lpfnWndProc == proc;
}

}  // namespace

BOOL KsRegisterControlClasses(HINSTANCE instance) {
    if (!instance) return FALSE;
    const BOOL ok =
        RegisterOne(instance, KS_VALUECOMBO_CLASS, KsValueComboWndProc, CS_DBLCLKS,
                    reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), IDC_ARROW) &&
        RegisterOne(instance, KS_IMAGEVIEWER_CLASS, KsImageViewerWndProc, CS_DBLCLKS, nullptr, IDC_ARROW) &&
        RegisterOne(instance, KS_SLIDER_CLASS, KsSliderWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                    nullptr, IDC_ARROW);
    if (ok) g_controlsInstance = instance;
    return ok;
}

BOOL KsUnregisterControlClasses(HINSTANCE instance) {
    if (!instance) return FALSE;
    BOOL ok = TRUE;
    for (LPCWSTR name : {KS_VALUECOMBO_CLASS, KS_IMAGEVIEWER_CLASS, KS_SLIDER_CLASS}) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        if (GetClassInfoExW(instance, name, &wc) && !UnregisterClassW(name, instance)) ok = FALSE;
    }
    if (ok && g_controlsInstance == instance) g_controlsInstance = nullptr;
    return ok;
}

HINSTANCE KsControlsInstance() { return g_controlsInstance; }

int KsScaleForDpi(int pixels) {
    static int dpi = 0;
    if (!dpi) {
        HDC screen = GetDC(nullptr);
        dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        if (dpi <= 0) dpi = 96;
    }
    return MulDiv(pixels, dpi, 96);
}

LRESULT KsNotifyParent(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (!parent) return 0;
    NMHDR nm = {};
    nm.hwndFrom = control;
    nm.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    nm.code = code;
    return SendMessageW(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

HWND KsReplacePlaceholder(HWND placeholder, LPCWSTR className, DWORD style, DWORD exStyle,
                          BOOL keepEdge, void *createParam) {
    if (!placeholder || !IsWindow(placeholder)) return nullptr;
    if (!g_controlsInstance) {
        // Not registered yet: register in the module that holds this code
        // (the library, or a program linked with its objects).
        HMODULE self = nullptr;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCWSTR>(&KsRegisterControlClasses), &self) ||
            !KsRegisterControlClasses(self))
            return nullptr;
    }
    HWND parent = GetParent(placeholder);
    if (!parent) return nullptr;
    RECT rc;
    GetWindowRect(placeholder, &rc);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT *>(&rc), 2);
    const LONG oldStyle = GetWindowLongW(placeholder, GWL_STYLE);
    const LONG oldExStyle = GetWindowLongW(placeholder, GWL_EXSTYLE);
    const int id = GetDlgCtrlID(placeholder);
    if (keepEdge) {
        const bool sunken = (oldExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0 ||
                            (oldStyle & SS_SUNKEN) != 0 || (oldStyle & WS_BORDER) != 0;
        if (sunken) exStyle |= WS_EX_CLIENTEDGE;
    }
    DWORD newStyle = style | WS_CHILD | WS_VISIBLE;
    if (oldStyle & WS_DISABLED) newStyle |= WS_DISABLED;
    if (oldStyle & WS_GROUP) newStyle |= WS_GROUP;
    // The placeholder gives up its id first, so that the dialog never has
    // two items with the same id.
    SetWindowLongPtrW(placeholder, GWLP_ID, 0);
    HWND created = CreateWindowExW(exStyle, className, L"", newStyle, rc.left, rc.top,
                                   rc.right - rc.left, rc.bottom - rc.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   g_controlsInstance, createParam);
    if (!created) {
        SetWindowLongPtrW(placeholder, GWLP_ID, id);
        return nullptr;
    }
    // The dialog font, as the dialog manager gives it to template items.
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)))
        SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Tab order: right where the placeholder was.
    SetWindowPos(created, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(placeholder);
    return created;
}
