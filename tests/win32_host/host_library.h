// host_library.h - the library as a host that loads it at run time sees it:
// LoadLibrary, the seven exports found by name, FreeLibrary; and the host's
// own owner window, whose procedure and properties the tests compare before
// and after a call.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_records.h"

namespace host {

// One export and how to make a record of it that the export refuses.
struct ExportInfo {
    const char *name;
    bool document;
    unsigned size;            // of the record
    unsigned dlgFlagsOffset;  // of its uDlgFlags
    // The matching record of a Records set.
    void *(*record)(test::Records &);
    // Spoils that record so that the export refuses it, and returns the
    // code it refuses with when its dialog is part of the build.
    int (*spoil)(test::Records &);
};
constexpr int kExportCount = 7;
extern const ExportInfo kExports[kExportCount];
// Names the tests of a suite run over the exports' indexes.
std::string ExportTestName(const testing::TestParamInfo<int> &p);

// The frame every record ends with: the option flags, then the help
// callback and its user data. On x64 the two pointers are 8-aligned, so in
// some records padding follows the flags; the flags are found by offset.
struct RecordTail {
    KSHELPCALLBACK pfnHelpCallback;
    void *pHelpCallBackUserData;
};
inline RecordTail &TailOf(const ExportInfo &e, void *record) {
    return *reinterpret_cast<RecordTail *>(static_cast<char *>(record) + e.size - sizeof(RecordTail));
}
inline unsigned &DlgFlagsOf(const ExportInfo &e, void *record) {
    return *reinterpret_cast<unsigned *>(static_cast<char *>(record) + e.dlgFlagsOffset);
}

// cleandlg.dll from the test program's folder, loaded for the object's
// lifetime (or until Unload).
class Library {
public:
    Library();
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool Loaded() const { return module_ != nullptr; }
    HMODULE Module() const { return module_; }
    // Calls the export by name; a missing export fails the test and gives 0.
    int Call(const ExportInfo &e, HWND owner, void *record) const;
    void Unload();
    // Forgets the module without unloading it (someone else freed it).
    void Forget() { module_ = nullptr; }

private:
    HMODULE module_;
};

// A top-level window whose class and procedure belong to the test program.
// It answers kPingMessage with kPingAnswer.
constexpr UINT kPingMessage = WM_APP + 0x51;
constexpr LRESULT kPingAnswer = 0x1234;
HWND MakeOwnerWindow();

// What a library could leave on a window: its procedure and its
// properties (a comctl32 subclass shows in both).
struct WindowSnapshot {
    LONG_PTR procedure = 0;
    std::vector<std::wstring> properties;
    bool operator==(const WindowSnapshot &o) const {
        return procedure == o.procedure && properties == o.properties;
    }
};
WindowSnapshot Snapshot(HWND window);
std::ostream &operator<<(std::ostream &out, const WindowSnapshot &s);

// Sends the owner the messages a host's window gets in ordinary use
// (its own, text, move, paint, activation); true when it answered its own
// message as it should.
bool OwnerStillAnswers(HWND owner);

}  // namespace host
