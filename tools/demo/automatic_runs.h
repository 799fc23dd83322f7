// automatic_runs.h - the demo's runs without a person present.
#pragma once

#include <string>

#include "host_window.h"

// Calls every dialog once on the host's page, cancelling each one that
// opens, and prints what each returned.
int RunReport(HostWindow &host);

// Opens each of the seven dialogs on a real page of `dataDir` (the
// modification display on where the dialog has it) and saves pictures of
// them into `outDir`; then shows the help callback, OK with processing,
// saving in every format (read back and compared), and a 600-dpi batch
// run stopped through its progress window. A dialog that does not open
// is reported in the host's status line and printed. Returns 0, or 1 when
// a page could not be read or saved.
int RunShots(HostWindow &host, const std::wstring &outDir, const std::wstring &dataDir);
