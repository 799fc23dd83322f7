// framework_test.cpp - the before/after framework driven by messages, as a
// user drives it: the strings, the toolbar, zoom keys, PreEndDialog,
// ShiftOkCancelBtns, AutoFitControls with hidden views, the preview
// refresh and help. Each modal dialog runs from a thread timer that plays
// the test's steps one per tick, with a watchdog that cancels a dialog
// which does not end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>

#include "controls/ks_edit_ctrl.h"
#include "controls_test_support.h"
#include "framework/ks_before_after_dlg.h"
#include "framework/ks_general.h"
#include "framework_test_ids.h"
#include "imaging_test_support.h"
#include "mfc/caught_exceptions.h"
#include "mfc/msgmap.h"
#include "resources/ids/framework_ids.h"

namespace {

// ---- Driving a modal dialog --------------------------------------------------

struct ModalScript {
    // Set before DoModal, so its m_hWnd stays null until the window exists; ScriptTick uses that
    // to skip ticks that come too early.
    CDialog *dialog = nullptr;
    std::vector<std::function<void()>> steps;
    // Index of the step to run next. It equals steps.size() once the last step has started, which
    // RunModal checks at the end.
    size_t next = 0;
    DWORD started = 0;
    bool timedOut = false;
};
// A TimerProc gets no user pointer, so the running script reaches ScriptTick through this global.
// It holds one script at a time: a RunModal started inside a step would replace the outer one and
// leave null behind.
ModalScript *g_script = nullptr;

// Plays one step per tick, then cancels the dialog on the tick after the last step: with two
// steps, the third tick ends it. The null check covers a WM_TIMER that was already queued when
// KillTimer ran.
void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    ModalScript *s = g_script;
    if (s == nullptr || s->dialog->m_hWnd == nullptr) return;
    // The unsigned subtraction stays right when the tick count wraps: started at 0xFFFFFF00 and
    // read at 0x100, it gives 0x200, or 512 ms.
    if (GetTickCount() - s->started > 20000) {  // watchdog
        s->timedOut = true;
        s->dialog->EndDialog(IDCANCEL);
        return;
    }
    if (s->next < s->steps.size()) {
        // next moves on before the step's body runs, so a step that pumps messages and lets
        // another tick in does not start itself again.
        s->steps[s->next++]();
        return;
    }
    if (s->dialog->m_hWnd != nullptr) s->dialog->EndDialog(IDCANCEL);
}

// Runs `dialog` modally; each step runs on its own timer tick, inside the
// dialog's modal loop, so messages posted by one step are handled before
// the next. Ends the dialog with Cancel after the last step.
INT_PTR RunModal(CDialog &dialog, std::vector<std::function<void()>> steps) {
    // Lives on this stack frame while g_script points at it, so the timer is killed and the
    // pointer cleared before returning.
    ModalScript script;
    script.dialog = &dialog;
    script.steps = std::move(steps);
    script.started = GetTickCount();
    g_script = &script;
    // With no window, SetTimer ignores the id passed and returns a new one, which KillTimer needs.
    // WM_TIMER is retrieved after other posted messages, which is what lets a step's posted input
    // be handled before the next step.
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &ScriptTick);
    const INT_PTR result = dialog.DoModal();
    KillTimer(nullptr, timer);
    g_script = nullptr;
    EXPECT_FALSE(script.timedOut) << "the dialog did not end";
    // With an empty list this is 0 == 0, so a dialog that fails before its loop starts also
    // passes.
    EXPECT_EQ(script.next, script.steps.size()) << "not every step ran";
    return result;
}

// ---- The test dialog -----------------------------------------------------------

struct HelpCall {
    unsigned long dialog;
    int control;
    void *user;
};
// Global because the help callback is a plain function; the fixture's SetUp empties it so calls
// from an earlier test are not counted.
std::vector<HelpCall> g_helpCalls;
void CALLBACK RecordHelp(unsigned long dialog, int control, void *user) { g_helpCalls.push_back({dialog, control, user}); }

// A real framework dialog whose public members steer its overrides. showViews and initThrows are
// read in OnInitDialog and must be set before RunModal; the apply members are read at every
// ApplyEffect and may change between steps.
class CTestDlg : public CKsBeforeAfterDlg {
public:
    // The 48 is what the help callback later receives as its dialog argument.
    explicit CTestDlg(struct_VORX_Bitmap *bitmap, UINT templateId = IDD_FW_TEST)
        : CKsBeforeAfterDlg(templateId, nullptr, bitmap, 48, 0, 1) {}

    CKsEditCtrl m_edit;
    bool showViews = true;
    // Zero makes ApplyEffect fail. Any other value lets the real smoothing run, whose own result
    // is returned instead of this one.
    int applyResult = 1;
    int applyThrows = 0;  // 1: a logic error, 2: out of memory
    int initThrows = 0;   // the same, from OnInitDialog
    int verifies = 0;

    void DoDataExchange(CDataExchange *dx) override {
        CKsBeforeAfterDlg::DoDataExchange(dx);
        // Ties m_edit to the template's edit; OnInitDialog, the notification handler and the test
        // steps all use its window.
        DDX_Control(dx, IDC_FW_EDIT, m_edit);
    }
    void SetDialogStrings() override {
        CKsBeforeAfterDlg::SetDialogStrings();
        // Text 3765 is "Smooth", the caption that the help test reads back.
        SetWindowText(GetDlgString(3765));
        SetDlgItemText(IDOK, GetDlgString(0));
    }
    // The base runs first because the lines below need the views, toolbar and edit it sets up. The
    // test exceptions come after it, so they hit a dialog that is already partly built.
    BOOL OnInitDialog() override {
        CKsBeforeAfterDlg::OnInitDialog();
        if (initThrows == 1) throw std::logic_error("test set-up");
        if (initThrows == 2) throw std::bad_alloc();
        m_edit.SetNumericsOnly(1);
        m_edit.SetValue(5);
        const int show = showViews ? SW_SHOW : SW_HIDE;
        m_wndBefore.ShowWindow(show);
        m_wndAfter.ShowWindow(show);
        GetDlgItem(IDC_FW_BEFORE_LABEL)->ShowWindow(show);
        GetDlgItem(IDC_FW_AFTER_LABEL)->ShowWindow(show);
        if (!showViews) {
            // With processing off, DoUpdateValues leaves the apply count at 0, which the
            // AutoFitControls test checks.
            EnableProcessing(FALSE);
            m_wndToolbar.ShowWindow(SW_HIDE);
        }
        return TRUE;
    }
    // The exceptions are tried before the plain failure, so applyThrows wins over applyResult. On
    // the normal path a smoothing of length 5 removes the bump that the preview tests look for.
    int ApplyEffect(CKsBitmap &bitmap) override {
        if (applyThrows == 1) throw std::logic_error("test effect");
        if (applyThrows == 2) throw std::bad_alloc();
        if (!applyResult) return 0;
        tagSMOOTH s{};
        s.uStructSize = sizeof s;
        s.nLength = 5;
        return bitmap.SmoothBitmap(&s, nullptr);
    }
    // The edit's notification 1: values above 100 are corrected to 100.
    void OnEditVerify(NMHDR *, LRESULT *result) {
        // Counted before the range check, so a notification that needs no correction counts too. A
        // value of 500 becomes 100, while 100 stays.
        ++verifies;
        if (m_edit.GetValue() > 100) m_edit.SetValue(100);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDlg, CKsBeforeAfterDlg)
    ON_NOTIFY(1, IDC_FW_EDIT, &CTestDlg::OnEditVerify)
END_MESSAGE_MAP()

RECT ClientRectOf(HWND dlg, int id) {
    RECT r{};
    HWND item = GetDlgItem(dlg, id);
    // GetWindowRect gives screen coordinates; mapping both corners into the dialog's client area
    // makes rectangles comparable even if the dialog itself moves.
    GetWindowRect(item, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// Each test gets a new fixture and so a fresh page, and no test sees pixels changed by another.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctltest::EnsureControlsReady();
        g_helpCalls.clear();
    }
    imgtest::BitPage page{imgtest::BumpRows()};
};

// ---- Tests ------------------------------------------------------------------------

TEST(FrameworkStrings, KnownAndUnknownIds) {
    EXPECT_EQ(CKsBaseDialog::GetDlgString(0), L"OK");
    EXPECT_EQ(CKsBaseDialog::GetDlgString(4), L"After");
    EXPECT_EQ(CKsBaseDialog::GetDlgString(3765), L"Smooth");
    EXPECT_EQ(CKsBaseDialog::GetDlgString(3860), L"Maximum");
    EXPECT_TRUE(CKsBaseDialog::GetDlgString(12345).IsEmpty());
    // The low 16 bits of 0x10000 are 0, so an id cut to 16 bits would wrongly find "OK" here.
    EXPECT_TRUE(CKsBaseDialog::GetDlgString(0x10000).IsEmpty());
}

TEST_F(FrameworkTest, MissingTemplateGivesMinusOne) {
    // DoModal is called directly: without a template no modal loop starts, so there is nothing for
    // a script to drive.
    CTestDlg dlg(&page.rec, 28999);
    EXPECT_EQ(dlg.DoModal(), -1);
}

// A set-up that fails ends the dialog before it shows, with -1 and the
// kind of failure kept for the export (out of memory, or any other).
TEST_F(FrameworkTest, FailedSetUpEndsTheDialogUnseen) {
    for (int kind : {1, 2}) {
        CTestDlg dlg(&page.rec);
        dlg.initThrows = kind;
        // The count runs on across tests, so the difference is compared, not the total.
        const long caughtBefore = KsCaughtExceptionCount();
        EXPECT_EQ(RunModal(dlg, {}), -1) << kind;  // a dialog that showed would be cancelled (2)
        EXPECT_EQ(dlg.GetApplyCount(), 0) << "no preview for a dialog that failed to set up";
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        EXPECT_EQ(dlg.InitRanOutOfMemory(), kind == 2);
        EXPECT_EQ(KsCaughtExceptionCount(), caughtBefore + 1) << "the failure is reported";
    }
}

TEST_F(FrameworkTest, ToolbarButtonsByIndexAndTheirCommands) {
    CTestDlg dlg(&page.rec);
    std::vector<int> idsBefore, idsAfter;
    // Reads the command ids in index order. It must run inside a step, while the toolbar window
    // exists.
    auto ids = [&dlg]() {
        std::vector<int> out;
        const int n = dlg.m_wndToolbar.GetButtonCount();
        for (int i = 0; i < n; ++i) {
            TBBUTTON b{};
            dlg.m_wndToolbar.GetButton(i, &b);
            out.push_back(b.idCommand);
        }
        return out;
    };
    // Both start as the opposite of what is expected, so a step that did not run fails the test.
    bool fitAfterActual = true, fitAfterFit = false;
    RunModal(dlg, {
        [&] {
            // A failed ASSERT returns from this lambda alone; the test goes on with the values
            // gathered so far.
            ASSERT_EQ(dlg.m_wndToolbar.GetDlgCtrlID(), IDC_KS_TOOLBAR);
            idsBefore = ids();
            // As the dialogs do for zoom tools and zoom in only: 5, then 4.
            dlg.m_wndToolbar.SendMessage(TB_DELETEBUTTON, 5, 0);
            // The higher index goes first because deleting moves later buttons down: with 4
            // removed first, the old button 5 would sit at 4 and index 5 would be empty.
            dlg.m_wndToolbar.SendMessage(TB_DELETEBUTTON, 4, 0);
            dlg.m_wndToolbar.SendMessage(TB_DELETEBUTTON, 9, 0);  // no button there: nothing
            idsAfter = ids();
            dlg.SendMessage(WM_COMMAND, ID_KS_ZOOM_ACTUAL, reinterpret_cast<LPARAM>(dlg.m_wndToolbar.m_hWnd));
            fitAfterActual = dlg.GetZoomToFit() != FALSE;
            dlg.SendMessage(WM_COMMAND, ID_KS_ZOOM_FIT, reinterpret_cast<LPARAM>(dlg.m_wndToolbar.m_hWnd));
            fitAfterFit = dlg.GetZoomToFit() != FALSE;
        },
    });
    const std::vector<int> full{21210, 21211, 21212, 21213, 21214, 21215};
    const std::vector<int> left{21210, 21211, 21212, 21213};
    EXPECT_EQ(idsBefore, full);
    EXPECT_EQ(idsAfter, left);
    EXPECT_FALSE(fitAfterActual);
    EXPECT_TRUE(fitAfterFit);
}

TEST_F(FrameworkTest, ZoomKeysWhenEnabledAndNotInAnEdit) {
    CTestDlg dlg(&page.rec);
    double factor0 = 0, factorIn = 0, factorOff = 0, factorTyped = 0;
    CKsImageViewer::ZoomMode modeFit{}, modeActual{};
    HWND ok = nullptr;
    // Posted, not sent, so the key passes through the modal loop as typed input does. Its effect
    // is therefore read in the following step.
    auto key = [&](wchar_t c, HWND to) { PostMessageW(to, WM_CHAR, c, 1); };
    RunModal(dlg, {
        [&] {
            ok = dlg.GetDlgItemHwnd(IDOK);
            SetFocus(ok);
            // Leaves fit mode first, so the factor compared later is not one that follows the
            // window size.
            dlg.SetZoomToFit(FALSE);
            factor0 = dlg.m_wndAfter.GetZoomFactor();
            key(L'+', ok);  // keys off: nothing
        },
        [&] {
            factorOff = dlg.m_wndAfter.GetZoomFactor();
            dlg.SetZoomKeyEnabled(TRUE);
            key(L'+', ok);
        },
        [&] {
            factorIn = dlg.m_wndAfter.GetZoomFactor();  // the partner follows
            key(L'*', ok);
        },
        [&] {
            modeFit = dlg.m_wndBefore.GetZoomMode();
            key(L'/', ok);
        },
        [&] {
            modeActual = dlg.m_wndBefore.GetZoomMode();
            dlg.m_edit.SetFocus();
            key(L'-', dlg.m_edit.m_hWnd);  // text for the edit, not a zoom
        },
        [&] { factorTyped = dlg.m_wndAfter.GetZoomFactor(); },
    });
    EXPECT_DOUBLE_EQ(factorOff, factor0);
    EXPECT_GT(factorIn, factor0);
    EXPECT_EQ(modeFit, CKsImageViewer::ZoomMode::kFit);
    EXPECT_EQ(modeActual, CKsImageViewer::ZoomMode::kActual);
    // The '/' key had set actual size, so a factor still at 1.0 shows that the '-' typed in the
    // edit did not zoom.
    EXPECT_DOUBLE_EQ(factorTyped, 1.0);
}

TEST_F(FrameworkTest, PreEndDialogVerifiesTheFocusedNumericEdit) {
    CTestDlg dlg(&page.rec);
    int corrected = -1, again = -1, onButton = -1;
    CString shown;
    RunModal(dlg, {
        [&] {
            dlg.m_edit.SetWindowText(L"500");
            dlg.m_edit.SetFocus();
            // A result of 0 means a value was corrected and the dialog should stay open; 1 lets it
            // end.
            corrected = dlg.PreEndDialog(1);  // the edit shows 100 now
            shown = dlg.m_edit.GetWindowText();
            again = dlg.PreEndDialog(1);  // nothing to correct
            SetFocus(dlg.GetDlgItemHwnd(IDCANCEL));
            onButton = dlg.PreEndDialog(1);
        },
    });
    EXPECT_EQ(corrected, 0);
    EXPECT_EQ(shown, L"100");
    EXPECT_EQ(again, 1);
    EXPECT_EQ(onButton, 1);
    // A lower bound, since moving the focus away from the edit may notify as well.
    EXPECT_GE(dlg.verifies, 2);
}

TEST_F(FrameworkTest, ShiftOkCancelBtnsMovesThemDownAndHidesHelp) {
    CTestDlg dlg(&page.rec);
    RECT ok0{}, cancel0{}, help0{}, ok1{}, cancel1{};
    bool helpVisible = true;
    RunModal(dlg, {
        [&] {
            HWND h = dlg.m_hWnd;
            ok0 = ClientRectOf(h, IDOK);
            cancel0 = ClientRectOf(h, IDCANCEL);
            help0 = ClientRectOf(h, 9);
            dlg.ShiftOkCancelBtns(0);
            // A second shift that took effect would move OK on into Help's place and break the
            // comparisons below.
            dlg.ShiftOkCancelBtns(0);  // once only
            ok1 = ClientRectOf(h, IDOK);
            cancel1 = ClientRectOf(h, IDCANCEL);
            helpVisible = IsWindowVisible(dlg.GetDlgItemHwnd(9)) != FALSE;
        },
    });
    EXPECT_TRUE(EqualRect(&ok1, &cancel0));
    EXPECT_TRUE(EqualRect(&cancel1, &help0));
    EXPECT_FALSE(helpVisible);
    EXPECT_LT(ok0.top, ok1.top);
}

TEST_F(FrameworkTest, AutoFitControlsClosesTheBandOfHiddenViews) {
    CTestDlg dlg(&page.rec);
    // Set before RunModal, as OnInitDialog reads it to hide the views, their labels and the
    // toolbar.
    dlg.showViews = false;
    RECT label0{}, label1{}, edit0{}, edit1{}, client0{}, client1{}, ok1{};
    int result = -1, widened = -1;
    POINT shift{0, 0};
    int applies = 0;
    RunModal(dlg, {
        [&] {
            HWND h = dlg.m_hWnd;
            label0 = ClientRectOf(h, IDC_FW_LABEL);
            edit0 = ClientRectOf(h, IDC_FW_EDIT);
            GetClientRect(h, &client0);
            result = CKsGeneral::AutoFitControls(h, &shift, &widened, 0, 1, nullptr, 0, 0);
            label1 = ClientRectOf(h, IDC_FW_LABEL);
            edit1 = ClientRectOf(h, IDC_FW_EDIT);
            ok1 = ClientRectOf(h, IDOK);
            GetClientRect(h, &client1);
            dlg.DoUpdateValues();  // processing is off
            applies = dlg.GetApplyCount();
        },
    });
    EXPECT_EQ(result, 1);
    RECT units{0, 0, CKsGeneral::kMaxGap, 0};
    // The controls below the views moved up, keeping their distances.
    EXPECT_LT(label1.top, label0.top - 100);
    EXPECT_EQ(edit1.top - label1.top, edit0.top - label0.top);
    EXPECT_LE(label1.top, 2 * CKsGeneral::kMaxGap);  // no empty band above them
    // The shift is negative when the dialog shrinks: a client area going from 400 to 250 high goes
    // with a shift.y of -150.
    EXPECT_EQ(client1.bottom - client0.bottom, shift.y);
    EXPECT_LT(shift.y, -100);
    // Subtracting 1 allows OK to end exactly at the client area's bottom edge.
    EXPECT_GT(client1.bottom, ok1.bottom - 1);  // nothing cut off
    EXPECT_EQ(widened, 1);  // the long label
    EXPECT_GT(label1.right - label1.left, label0.right - label0.left);
    EXPECT_EQ(applies, 0);
    (void)units;
}

TEST_F(FrameworkTest, PreviewShowsTheEffectOrTheUnchangedImage) {
    CTestDlg dlg(&page.rec);
    bool firstApplied = false, bumpGone = false, unchangedAfterFailure = false;
    RunModal(dlg, {
        [&] {
            firstApplied = dlg.GetApplyCount() == 1;  // the first preview, after init
            const CKsBitmap &p = dlg.GetPreviewBitmap();
            const auto *bits = static_cast<const uint8_t *>(p.Record()->pBits);
            // Pixel 11 is 8 * 1 + 3, so it lies in byte 1 of its row; the leftmost pixel is the
            // top bit, which puts it at shift 7 - 3 = 4. A set bit means the bump is still there.
            bumpGone = ((bits[2 * p.Record()->nBytesPerLine + 1] >> (7 - 3)) & 1u) == 0;  // x 11, y 2
            dlg.applyResult = 0;
            dlg.DoUpdateValues();
            // Fetched again after the update, so the check does not rest on the earlier pixel
            // pointer still being valid.
            const CKsBitmap &q = dlg.GetPreviewBitmap();
            const auto *qb = static_cast<const uint8_t *>(q.Record()->pBits);
            unchangedAfterFailure = ((qb[2 * q.Record()->nBytesPerLine + 1] >> (7 - 3)) & 1u) == 1;
        },
    });
    EXPECT_TRUE(firstApplied);
    EXPECT_TRUE(bumpGone);
    EXPECT_TRUE(unchangedAfterFailure);
    EXPECT_EQ(page.bits, imgtest::BitPage(imgtest::BumpRows()).bits);  // the caller's bitmap is untouched
}

TEST_F(FrameworkTest, AnExceptionOutOfApplyEffectIsReportedAndLeavesTheUnchangedImage) {
    CTestDlg dlg(&page.rec);
    long reported = 0;
    bool unchanged = false;
    RunModal(dlg, {
        [&] {
            // Taken inside the step, after the first preview has run, so only the two updates
            // below are counted.
            const long before = KsCaughtExceptionCount();
            dlg.applyThrows = 1;
            dlg.DoUpdateValues();
            dlg.applyThrows = 2;
            dlg.DoUpdateValues();
            reported = KsCaughtExceptionCount() - before;
            const CKsBitmap &q = dlg.GetPreviewBitmap();
            const auto *qb = static_cast<const uint8_t *>(q.Record()->pBits);
            unchanged = ((qb[2 * q.Record()->nBytesPerLine + 1] >> (7 - 3)) & 1u) == 1;  // the bump at x 11, y 2
        },
    });
    EXPECT_EQ(reported, 2);
    EXPECT_TRUE(unchanged);
}

TEST_F(FrameworkTest, HelpButtonAndHelpOverAControl) {
    CTestDlg dlg(&page.rec);
    // Only its address matters: the callback must hand back the same pointer.
    int user = 0;
    dlg.SetHelpCallback(&RecordHelp);
    dlg.SetHelpCallBackUserData(&user);
    CString caption;
    RunModal(dlg, {
        [&] {
            caption = dlg.GetWindowText();
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItemHwnd(9)));
            HELPINFO hi{};
            hi.cbSize = sizeof hi;
            hi.iContextType = HELPINFO_WINDOW;
            hi.iCtrlId = IDC_FW_EDIT;
            hi.hItemHandle = dlg.m_edit.m_hWnd;
            dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
            dlg.m_edit.SetFocus();
            // Posted so that F1 goes through the modal loop like a real key press. The empty step
            // after this one keeps the dialog open for another tick.
            PostMessageW(dlg.m_edit.m_hWnd, WM_KEYDOWN, VK_F1, 0);
        },
        [] {},
    });
    EXPECT_EQ(caption, L"Smooth");
    // An ASSERT, because the lines below index three entries.
    ASSERT_EQ(g_helpCalls.size(), 3u);
    EXPECT_EQ(g_helpCalls[0].dialog, 48u);
    EXPECT_EQ(g_helpCalls[0].control, 0);
    EXPECT_EQ(g_helpCalls[0].user, &user);
    EXPECT_EQ(g_helpCalls[1].control, IDC_FW_EDIT);
    EXPECT_EQ(g_helpCalls[2].control, IDC_FW_EDIT);
}

TEST_F(FrameworkTest, OkEndsWithIdok) {
    CTestDlg dlg(&page.rec);
    // If the OK command were ignored, the next tick would cancel the dialog and the result would
    // be IDCANCEL instead.
    const INT_PTR r = RunModal(dlg, {[&] { dlg.PostMessage(WM_COMMAND, IDOK, 0); }});
    EXPECT_EQ(r, IDOK);
}

}  // namespace

namespace {

}  // namespace
