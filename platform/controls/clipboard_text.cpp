// clipboard_text.cpp - the clipboard's text, trimmed.
#include "controls/clipboard_text.h"

namespace {

constexpr const wchar_t *kWhiteSpace = L" \t\r\n";

}  // namespace

std::wstring KsClipboardText(HWND owner) {
    std::wstring out;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return out;
    // The clipboard keeps ownership of this handle: the text is copied out before CloseClipboard,
    // and the handle is not freed.
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *p = static_cast<const wchar_t *>(GlobalLock(h))) {
            out = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    const size_t first = out.find_first_not_of(kWhiteSpace);
    if (first == std::wstring::npos) return std::wstring();
    // The last search cannot fail once `first` is found: " 12\r\n" gives 1 and 2, so length 2.
    return out.substr(first, out.find_last_not_of(kWhiteSpace) - first + 1);
}
