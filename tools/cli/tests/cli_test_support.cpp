// cli_test_support.cpp - the shared helpers of the cleandlg-clean tests.
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "lept_bridge.h"

namespace cli_test {

namespace fs = std::filesystem;

// Leptonica's notes ("Tiff: 3 pages") would fill the tests' output; its
// errors still show.
const int kLeptonicaNotesOff = setMsgSeverity(L_SEVERITY_ERROR);

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the six X's in place, so the pattern must be a modifiable string;
    // afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "cleandlg-clean-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
    path_ = pattern;
}

// The overload with an error code reports a failure there instead of throwing a filesystem error,
// which would end the test program when it left a destructor.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;  // a folder the test could not make has nothing to remove
    fs::remove_all(path_, ignored);
}

int StartProgram(const std::vector<std::string> &args, int &readEnd) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    // The child sends both streams into the pipe. If execv fails, _exit(127) ends the child
    // without running the test program's exit handlers, and the caller sees exit code 127.
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char *> argv;
        std::string program = KS_CLI_PROGRAM;
        argv.push_back(program.data());
        // execv takes pointers to non-const characters, so the arguments are copied; `copies` must
        // not change once argv points into it.
        std::vector<std::string> copies = args;
        for (std::string &a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    readEnd = fds[0];
    return pid;
}

// Reads to end of file before waiting: a child blocked on a full pipe would never exit. End of
// file comes only because StartProgram closed the parent's write end.
ProgramRun FinishProgram(int pid, int readEnd, std::string alreadyRead) {
    ProgramRun run;
    run.output = std::move(alreadyRead);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(readEnd, buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(readEnd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

ProgramRun RunProgram(const std::vector<std::string> &args) {
    int readEnd = -1;
    const int pid = StartProgram(args, readEnd);
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << KS_CLI_PROGRAM;
        return {};
    }
    return FinishProgram(pid, readEnd, "");
}

cli::PixPtr DataPage(const std::string &relative, int x, int y, int w, int h) {
    const std::string path = std::string(KS_DATA_DIR) + "/" + relative;
    cli::PixPtr page(pixRead(path.c_str()));
    if (!page) {
        ADD_FAILURE() << "cannot read " << path;
        return nullptr;
    }
    // A width of 0 alone selects the whole page; x, y and h are then not looked at.
    if (w == 0) return page;
    BOX *box = boxCreate(x, y, w, h);
    cli::PixPtr crop(pixClipRectangle(page.get(), box, nullptr));
    boxDestroy(&box);
    return crop;
}

ks::BitImage BitsOf(PIX *pix) { return ks::support::FromPix(pix); }

// ASSERT_EQ needs a void function and leaves only this helper, so the calling test carries on
// after a failed write.
void WritePix(const std::string &path, PIX *pix, int format) {
    ASSERT_EQ(pixWrite(path.c_str(), pix, format), 0) << path;
}

bool HoldsTemporaryFile(const std::string &folder) {
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(cli::kTemporaryMark) != std::string::npos) return true;
    return false;
}

}  // namespace cli_test
