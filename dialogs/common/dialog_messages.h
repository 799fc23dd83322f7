// dialog_messages.h - messages the effect dialogs answer for tests and
// automation.
#pragma once

#include <windows.h>

// (0, 0): returns how many times the dialog has asked for the "After" view
// to be rebuilt since it opened (one per change a handler took).
#define KSM_GETREFRESHCOUNT (WM_USER + 0x260)

// (0, 0): returns how many times the effect has been run on the preview
// since the dialog opened, the first preview included.
#define KSM_GETAPPLYCOUNT (WM_USER + 0x262)
