// cli_test_support.h - what the tests of cleandlg-clean share: a scratch
// folder, running the built program, and pages to and from files.
#pragma once

#include <leptonica/allheaders.h>

#include <string>
#include <vector>

#include "bit_image.h"
#include "page_file.h"

namespace cli_test {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    const std::string &Path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct ProgramRun {
    int exitCode = -1;    // -1 when it ended by a signal
    int signal = 0;       // the signal that ended it, else 0
    std::string output;   // standard output and error together
};

// Runs the built cleandlg-clean with `args` and waits for it.
ProgramRun RunProgram(const std::vector<std::string> &args);

// Starts it with standard output and error into a pipe (`readEnd`), for
// tests that act while it runs; FinishProgram reads the rest and waits.
int StartProgram(const std::vector<std::string> &args, int &readEnd);
ProgramRun FinishProgram(int pid, int readEnd, std::string alreadyRead);

// A page of the test pages' folder, optionally a crop of it (w, h of 0:
// all of it). Fails the test when it cannot be read.
cli::PixPtr DataPage(const std::string &relative, int x = 0, int y = 0, int w = 0, int h = 0);
// Our 1-bit image of a 1-bit PIX, and back.
ks::BitImage BitsOf(PIX *pix);
// Writes a PIX in a format (Leptonica's IFF_ code); fails the test on error.
void WritePix(const std::string &path, PIX *pix, int format);
// Whether any file in `folder` is a temporary file of the program.
bool HoldsTemporaryFile(const std::string &folder);

}  // namespace cli_test
