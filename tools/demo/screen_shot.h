// screen_shot.h - a picture of the whole screen, for the demo's automatic
// mode (under Xvfb there is nobody to look at the dialog).
#pragma once

#include <string>

// Saves the screen as a 24-bit BMP file. False on failure.
bool SaveScreenBmp(const std::wstring &path);
