// screen_shot.h - pictures of the screen, for the demo's automatic mode
// (under Xvfb there is nobody to look at the dialogs).
#pragma once

#include <windows.h>

#include <string>

// Saves the whole screen as a 24-bit BMP file. False on failure.
bool SaveScreenBmp(const std::wstring &path);
// Saves what the screen shows of `window` (frame and caption included).
bool SaveWindowBmp(HWND window, const std::wstring &path);
