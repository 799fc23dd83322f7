// clipboard_text.h - the clipboard's text as the library's edits paste it.
#pragma once

#include <windows.h>

#include <string>

// The clipboard's Unicode text without the white space around it; empty
// when there is none or the clipboard cannot be opened for `owner`.
std::wstring KsClipboardText(HWND owner);
