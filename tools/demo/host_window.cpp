// host_window.cpp - the demo host's main window.
#include "host_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cwchar>

#include "image_files.h"

namespace {

// Runs the demo's main window, where menu and toolbar commands reach OnCommand and work on one
// page, one set of records and one undo list. A dialog changes the page's memory in place while
// RunDialog waits, whereas a batch run delivers a separate image that OnBatchDone puts in the
// page's place. Both keep the former page for Undo when pixels have changed. Effect commands are a
// base plus the Effect value: 103 opens the border dialog and 123 runs that effect without it.
enum Command : UINT {
    kCmdOpen = 1, kCmdSave, kCmdUndo, kCmdExit, kCmdDouble, kCmdOneBit, kCmdResetRecords,
    kCmdEffectFirst = 100,            // + Effect: open its dialog
    kCmdBatchFirst = 120,             // + Effect: run it without the dialog
    kCmdFlagFirst = 140,              // + bit number of a uDlgFlags option
    kCmdMarkChanges = 160, kCmdZoomToFit,
};

// A menu line for one bit of uDlgFlags. The flag must have a single bit set, because BitIndex
// turns it into a command number.
struct FlagOption {
    unsigned flag;
    const wchar_t *text;
};
// Create builds the menu from this table and UpdateMenus sets its check marks from it, so a new
// option needs just a new row. The part after the tab appears in the menu's right-hand column,
// where it names the constant.
const FlagOption kFlagOptions[] = {
    {DLG_SHOW_PREVIEW, L"&Preview (views, toolbar, live preview)\tDLG_SHOW_PREVIEW"},
    {DLG_ZOOM_TOOLS, L"&Zoom tools (actual size, fit, zoom keys)\tDLG_ZOOM_TOOLS"},
    {DLG_TOOL_3, L"Tool &3 (zoom in)\tDLG_TOOL_3"},
    {DLG_TOOL_4, L"Tool &4 (zoom out)\tDLG_TOOL_4"},
    {DLG_TOOL_5, L"Tool &5 (the view tool)\tDLG_TOOL_5"},
    {DLG_CONTEXT_HELP, L"Context &help (caption ?, F1)\tDLG_CONTEXT_HELP"},
    {DLG_PROCESS_BITMAP, L"Process the page on &OK\tDLG_PROCESS_BITMAP"},
};

// Shifts until exactly 1 is left: for 0x10 that is after four steps, so 4. This needs a flag with
// one bit set; with 0 or two bits the loop would not find its end.
int BitIndex(unsigned flag) {
    int i = 0;
    while ((flag >> i) != 1u) ++i;
    return i;
}

constexpr int kPanelWidth = 340;
constexpr int kMargin = 6;
constexpr int kCaptionHeight = 18;
// Each level is a full copy of the page. A 24-bit page of 2480 x 3508 takes about 26 MB, so eight
// levels come to some 209 MB.
constexpr size_t kUndoLevels = 8;
// Compared with "less than": grey 127 becomes black and 128 stays white.
constexpr int kThresholdLevel = 128;
const wchar_t kClassName[] = L"CleandlgDemoHost";

// Accepts both kinds of slash. A path without one is returned whole, and one that ends in a slash
// gives an empty name.
std::wstring FileNameOf(const std::wstring &path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The numbers in these texts are typed in by hand and not taken from the constants, so the two
// have to be kept in step. An unlisted result is shown with its plain number.
std::wstring ResultText(int result) {
    switch (result) {
    case KSDLG_RESULT_OK: return L"100 (OK)";
    case KSDLG_RESULT_CANCEL: return L"101 (Cancel)";
    case KSDLG_ERR_NOT_READY: return L"-152 (the dialog kernel is not ready)";
    case KSDLG_ERR_INVALID: return L"-13 (a refused record or field, or a page depth this dialog does not take)";
    case KSDLG_ERR_STRUCT_SIZE: return L"-789 (wrong uStructSize)";
    case KSDLG_ERR_NO_BITMAP: return L"-2 (no page)";
    case KSDLG_ERR_COMPRESSED: return L"-1360 (compressed page)";
    case KSDLG_ERR_NO_DIALOG: return L"-150 (this dialog is not available yet)";
    default: return std::to_wstring(result) + L" (the processing failed)";
    }
}

// Separate from ResultText because the batch functions have their own codes: success is 1 here and
// 100 for a dialog.
std::wstring BatchResultText(int result) {
    switch (result) {
    case KSBATCH_DONE: return L"1 (done)";
    case KSBATCH_STOPPED: return L"-15 (stopped; the page is as it was)";
    case KSBATCH_OUT_OF_MEMORY: return L"-1 (out of memory)";
    case KSBATCH_NO_BITMAP: return L"-2 (no usable page)";
    case KSBATCH_BAD_PARAMS: return L"-13 (parameters or page depth not accepted)";
    default: return std::to_wstring(result);
    }
}

// The text of a dialog's control, or of the label before it for a box the
// user types into, without the mnemonic's ampersand.
std::wstring ControlName(HWND dialog, int id) {
    // Without a dialog window there is nothing to look up, and an unknown id ends in the same
    // empty name, which OnHelp leaves out of its text.
    HWND control = dialog ? GetDlgItem(dialog, id) : nullptr;
    if (control == nullptr) return L"";
    wchar_t text[128] = L"";
    wchar_t cls[32] = L"";
    GetClassNameW(control, cls, 32);
    // In a box the user types into, the text is the current entry and not a name, so it is not
    // read.
    const bool typedInto = lstrcmpiW(cls, L"Edit") == 0 || lstrcmpiW(cls, L"ComboBox") == 0;
    if (!typedInto) GetWindowTextW(control, text, 128);
    if (text[0] == 0) {
        // The window before it in the order of siblings is taken for its label. This also serves
        // controls that have no text of their own, so the label must come directly before its
        // control.
        HWND label = GetWindow(control, GW_HWNDPREV);
        if (label != nullptr) GetWindowTextW(label, text, 128);
    }
    std::wstring name(text);
    // Removes the mnemonic mark and then colons and blanks from the end: "&Length: " becomes
    // "Length".
    name.erase(std::remove(name.begin(), name.end(), L'&'), name.end());
    while (!name.empty() && (name.back() == L':' || name.back() == L' ')) name.pop_back();
    return name;
}

}  // namespace

// These options go into every Prepare call. The object's address is kept as the callback's user
// value, so the object must stay where it is while a dialog is open.
HostWindow::HostWindow() {
    options_.dlgFlags = DLG_PROCESS_BITMAP | DLG_SHOW_PREVIEW | DLG_ZOOM_TOOLS | DLG_TOOL_3 | DLG_TOOL_4 |
                        DLG_TOOL_5 | DLG_CONTEXT_HELP;
    options_.markChanges = true;
    options_.help = OnHelp;
    options_.helpUser = this;
}

// DestroyWindow sends WM_DESTROY at once, which runs OnMessage on this object while its members
// still exist. After a normal close window_ is already null and nothing is destroyed twice. The
// font goes last, because the panel uses it as long as it exists.
HostWindow::~HostWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
    if (panelFont_ != nullptr) DeleteObject(panelFont_);
}

// Builds the window from the outside in: class, menus, frame, then the child windows. The first
// Layout comes last because it measures the toolbar and status bar. False means that the main
// window could not be made.
bool HostWindow::Create(HINSTANCE instance, int fallbackDpi) {
    fallbackDpi_ = fallbackDpi;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    // Registers the toolbar and status bar classes, so it has to run before those windows are
    // created.
    InitCommonControlsEx(&icc);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    // A system colour is given as its index plus one, so that index 0 is not mistaken for no
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);

    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kCmdOpen, L"&Open page...\tCtrl+O");
    AppendMenuW(file, MF_STRING, kCmdSave, L"&Save page as...\tCtrl+S");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kCmdExit, L"E&xit");
    HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, kCmdUndo, L"&Undo\tCtrl+Z");
    AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(edit, MF_STRING, kCmdOneBit, L"Make the page &1-bit (threshold)");
    AppendMenuW(edit, MF_STRING, kCmdDouble, L"&Double the resolution (300 dpi becomes 600)");
    HMENU effects = CreatePopupMenu();
    HMENU batch = CreatePopupMenu();
    for (int i = 0; i < kEffectCount; ++i) {
        const std::wstring title = InfoOf(EffectAt(i)).title;
        AppendMenuW(effects, MF_STRING, kCmdEffectFirst + static_cast<UINT>(i), (title + L"...").c_str());
        AppendMenuW(batch, MF_STRING, kCmdBatchFirst + static_cast<UINT>(i), (title + L" without the dialog").c_str());
    }
    AppendMenuW(batch, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(batch, MF_STRING | MF_GRAYED, 0, L"(the values are the record's, as the last dialog left them)");
    // Kept as a member because UpdateMenus changes its check marks later; the other menus are not
    // touched again once they hang in the bar.
    optionsMenu_ = CreatePopupMenu();
    for (const FlagOption &o : kFlagOptions)
        AppendMenuW(optionsMenu_, MF_STRING, kCmdFlagFirst + static_cast<UINT>(BitIndex(o.flag)), o.text);
    AppendMenuW(optionsMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(optionsMenu_, MF_STRING, kCmdMarkChanges, L"Show the &changes in colour\tEFFECT_MARK_REGION|COLORS");
    AppendMenuW(optionsMenu_, MF_STRING, kCmdZoomToFit, L"Open the views &fitted to the page\tbZoomToFit");
    AppendMenuW(optionsMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(optionsMenu_, MF_STRING, kCmdResetRecords, L"&Reset every record to its starting values");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(effects), L"E&ffects");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(optionsMenu_), L"&Options");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(batch), L"&Batch");

    // The last argument passes this object to WindowProc, which needs it before this call returns.
    window_ = CreateWindowW(kClassName, L"cleandlg demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1180, 900,
                            nullptr, bar, instance, this);
    if (window_ == nullptr) return false;

    toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_TOP, 0, 0, 0, 0, window_,
                               nullptr, instance, nullptr);
    // The toolbar must be told the structure's size before any button is added.
    SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELONG(0, 0));
    // In the order of Effect, as the loop below uses the same index for the text and the command.
    static const wchar_t *const kToolbarText[kEffectCount] = {L"Red-eye", L"Smooth", L"Lines", L"Borders",
                                                              L"Inverted", L"Dots", L"Holes"};
    std::vector<TBBUTTON> buttons;
    auto add = [&](UINT id, const wchar_t *text) {
        TBBUTTON b{};
        b.iBitmap = I_IMAGENONE;
        b.idCommand = static_cast<int>(id);
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
        b.iString = reinterpret_cast<INT_PTR>(text);
        buttons.push_back(b);
    };
    auto separator = [&] {
        TBBUTTON b{};
        b.fsStyle = BTNS_SEP;
        // For a separator this member is its width in pixels and not an image index.
        b.iBitmap = 8;
        buttons.push_back(b);
    };
    add(kCmdOpen, L"Open");
    add(kCmdSave, L"Save");
    add(kCmdUndo, L"Undo");
    separator();
    for (int i = 0; i < kEffectCount; ++i) add(kCmdEffectFirst + static_cast<UINT>(i), kToolbarText[i]);
    separator();
    add(kCmdDouble, L"600 dpi");
    add(kCmdBatchFirst + static_cast<UINT>(Effect::kSmooth), L"Batch smooth");
    SendMessageW(toolbar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);

    // Created without a size: the status bar places itself along the lower edge when Layout passes
    // WM_SIZE on to it.
    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                 window_, nullptr, instance, nullptr);
    panel_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr,
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                             0, 0, 0, window_, nullptr, instance, nullptr);
    // A negative height asks for the character height without the extra leading. The fixed pitch
    // makes the padded field names from DescribeFields line up in columns.
    panelFont_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    // The edit control uses the font without owning it, which is why the destructor deletes it.
    SendMessageW(panel_, WM_SETFONT, reinterpret_cast<WPARAM>(panelFont_), FALSE);
    recordText_ = L"Open a page (File > Open), then choose a dialog from the toolbar or the Effects menu.\r\n\r\n"
                  L"The record's fields appear here before and after each call.";
    ShowRecordText();
    UpdateMenus();
    Layout();
    SetStatus(L"Ready.");
    return true;
}

LRESULT CALLBACK HostWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The object arrives with this message and is stored with the window, so later messages can
    // find it. window_ is set here because OnMessage uses it for messages that come before
    // CreateWindowW has returned.
    if (msg == WM_NCCREATE) {
        auto *self = static_cast<HostWindow *>(reinterpret_cast<CREATESTRUCTW *>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = hwnd;
    }
    auto *self = reinterpret_cast<HostWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is stored
    // yet.
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    return self->OnMessage(msg, wp, lp);
}

LRESULT HostWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // The low word is the command. The panel's own notifications arrive here as well, with its
        // id of 0; no command has that number, so they fall through OnCommand without effect.
        OnCommand(LOWORD(wp));
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        Paint(dc);
        EndPaint(window_, &ps);
        return 0;
    }
    case kBatchDoneMessage:
        OnBatchDone(static_cast<int>(wp));
        return 0;
    case WM_CLOSE:
        // Closing during a run asks the batch to stop and keeps the window. OnBatchDone does not
        // close it afterwards, so the user has to close again.
        if (batch_.Running()) {
            batch_.Stop();  // ends at its next progress report
            return 0;
        }
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        // Cleared so that the destructor does not destroy the window a second time and Layout
        // returns early.
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window_, msg, wp, lp);
    }
}

void HostWindow::OnCommand(UINT id) {
    // The Effect value is the distance from the base: 104 - 100 = 4 is kInverted. The range ends
    // at kEffectCount, so EffectAt receives a valid index.
    if (id >= kCmdEffectFirst && id < kCmdEffectFirst + kEffectCount) {
        RunDialog(EffectAt(static_cast<int>(id - kCmdEffectFirst)));
    } else if (id >= kCmdBatchFirst && id < kCmdBatchFirst + kEffectCount) {
        StartBatch(EffectAt(static_cast<int>(id - kCmdBatchFirst)));
    } else if (id >= kCmdFlagFirst && id < kCmdFlagFirst + 32) {
        options_.dlgFlags ^= 1u << (id - kCmdFlagFirst);
        UpdateMenus();
    } else {
        switch (id) {
        case kCmdOpen: ChooseAndOpen(); break;
        case kCmdSave: ChooseAndSave(); break;
        case kCmdUndo:
            if (!Undo()) SetStatus(L"Nothing to undo.");
            break;
        // Goes through WM_CLOSE, so leaving by the menu meets the same check for a running batch
        // as the window's close button.
        case kCmdExit: PostMessageW(window_, WM_CLOSE, 0, 0); break;
        case kCmdDouble: DoublePage(); break;
        case kCmdOneBit:
            if (page_.Empty() || page_.BitsPerPixel() == 1) break;
            PushUndo();
            // Reads the copy PushUndo has just added. The list cannot be empty here, as PushUndo
            // drops entries from the front and only beyond the limit.
            page_ = undo_.back().ToOneBit(kThresholdLevel);
            SetStatus(L"The page is 1-bit now (grey below half is black).");
            break;
        case kCmdMarkChanges:
            options_.markChanges = !options_.markChanges;
            UpdateMenus();
            break;
        case kCmdZoomToFit:
            records_.SetZoomToFit(records_.ZoomToFit() ? 0 : 1);
            UpdateMenus();
            break;
        case kCmdResetRecords:
            // This also puts the zoom back to fitted, so the menu has to be refreshed.
            records_.Reset();
            UpdateMenus();
            SetStatus(L"Every record has its starting values again.");
            break;
        default: break;
        }
    }
}

// Sets the check marks from the options and the records and never the other way round, so it has
// to follow any change to them, including a zoom a dialog left behind.
void HostWindow::UpdateMenus() {
    for (const FlagOption &o : kFlagOptions)
        CheckMenuItem(optionsMenu_, kCmdFlagFirst + static_cast<UINT>(BitIndex(o.flag)),
                      (options_.dlgFlags & o.flag) ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(optionsMenu_, kCmdMarkChanges, options_.markChanges ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(optionsMenu_, kCmdZoomToFit, records_.ZoomToFit() ? MF_CHECKED : MF_UNCHECKED);
}

void HostWindow::Layout() {
    // WM_SIZE can arrive while Create is still at work and there is no toolbar to measure.
    if (window_ == nullptr || toolbar_ == nullptr) return;
    // The toolbar and the status bar set their own position and height, so both are told first and
    // measured afterwards.
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
    RECT client, bar, status;
    GetClientRect(window_, &client);
    GetWindowRect(toolbar_, &bar);
    GetWindowRect(statusBar_, &status);
    // GetWindowRect gives screen coordinates, so just the differences are used as heights. With a
    // client width of 1180 the panel starts at 1180 - 340 = 840.
    const int top = bar.bottom - bar.top, bottom = client.bottom - (status.bottom - status.top);
    MoveWindow(panel_, client.right - kPanelWidth, top, kPanelWidth, std::max(0, bottom - top), TRUE);
    InvalidateRect(window_, nullptr, TRUE);
}

void HostWindow::Paint(HDC dc) {
    RECT client, bar, status;
    GetClientRect(window_, &client);
    GetWindowRect(toolbar_, &bar);
    GetWindowRect(statusBar_, &status);
    RECT area = {kMargin, bar.bottom - bar.top + kMargin, client.right - kPanelWidth - kMargin,
                 client.bottom - (status.bottom - status.top) - kMargin};
    // Also protects the divisions further down, since a page that is not empty has a width and
    // height of at least 1.
    if (page_.Empty() || area.right <= area.left || area.bottom <= area.top) return;
    // The page before the last change on the left, the page now on the right.
    const HostImage *pages[2] = {undo_.empty() ? nullptr : &undo_.back(), &page_};
    const wchar_t *captions[2] = {L"Before (Undo returns to it)", L"Now"};
    const int columns = pages[0] != nullptr ? 2 : 1;
    // For a client width of 1180 the area runs from 6 to 834. Two columns get (828 - 6) / 2 = 411
    // each and the second starts at 423; a single one gets all 828.
    const int columnWidth = (area.right - area.left - (columns - 1) * kMargin) / columns;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (int c = 0; c < columns; ++c) {
        const HostImage *image = pages[columns == 2 ? c : 1];
        const int left = area.left + c * (columnWidth + kMargin);
        wchar_t caption[200];
        swprintf(caption, 200, L"%ls - %ls, %d x %d, %d bit, %d dpi", columns == 2 ? captions[c] : L"Page",
                 pageName_.c_str(), image->Width(), image->Height(), image->BitsPerPixel(), image->Dpi());
        RECT text = {left, area.top, left + columnWidth, area.top + kCaptionHeight};
        DrawTextW(dc, caption, -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS);
        const int availW = columnWidth, availH = area.bottom - area.top - kCaptionHeight;
        int w = availW;
        // Tries the full width first: 2480 x 3508 in 411 gives a height of 581. If just 500 are
        // available, the height decides and the width becomes 353. The product is made in 64 bits,
        // as a large page would overflow an int.
        int h = static_cast<int>(static_cast<long long>(availW) * image->Height() / image->Width());
        if (h > availH) {
            h = availH;
            w = static_cast<int>(static_cast<long long>(availH) * image->Width() / image->Height());
        }
        const RECT dest = {left, area.top + kCaptionHeight, left + w, area.top + kCaptionHeight + h};
        image->Draw(dc, dest);
    }
}

void HostWindow::SetStatus(const std::wstring &text) {
    status_ = text;
    // The text is stored even when there is no status bar yet, so this can be called before
    // Create.
    if (statusBar_ != nullptr) SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(status_.c_str()));
}

void HostWindow::ShowRecordText() { SetWindowTextW(panel_, recordText_.c_str()); }

// Must run before page_ is changed, as it copies the page as it is now. Beyond eight entries the
// oldest is dropped.
void HostWindow::PushUndo() {
    undo_.push_back(page_);
    if (undo_.size() > kUndoLevels) undo_.erase(undo_.begin());
}

bool HostWindow::Undo() {
    if (undo_.empty()) return false;
    // The page is moved out before the entry is removed. The replaced page is not kept, so there
    // is no redo.
    page_ = std::move(undo_.back());
    undo_.pop_back();
    SetStatus(L"Undone: the page is as it was before the last change.");
    InvalidateRect(window_, nullptr, TRUE);
    return true;
}

bool HostWindow::OpenPage(const std::wstring &path) {
    HostImage image;
    std::wstring error;
    // Reads into a local image, so a file that cannot be read leaves the open page and its undo
    // list as they were.
    if (!ReadImageFile(path, fallbackDpi_, image, error)) {
        SetStatus(L"Cannot open " + FileNameOf(path) + L": " + error);
        return false;
    }
    page_ = std::move(image);
    pageName_ = FileNameOf(path);
    // The old entries belong to another page, and Paint would show one of them as this page's
    // earlier state.
    undo_.clear();
    SetStatus(L"Opened " + pageName_ + L". Choose a dialog from the toolbar or the Effects menu.");
    InvalidateRect(window_, nullptr, TRUE);
    return true;
}

// Writes the page as it is now and does not change it; a failure is only reported in the status
// line.
bool HostWindow::Save(const std::wstring &path) {
    std::wstring error;
    if (!WriteImageFile(path, page_, error)) {
        SetStatus(L"Not saved: " + error);
        return false;
    }
    SetStatus(L"Saved " + path);
    return true;
}

void HostWindow::ChooseAndOpen() {
    wchar_t path[MAX_PATH] = L"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window_;
    // Pairs of label and pattern, each ended by a null. The literal's own final null adds the
    // second one that closes the list.
    ofn.lpstrFilter = L"Pages (*.tif;*.tiff;*.pbm;*.pgm;*.ppm;*.bmp;*.png;*.jpg)\0"
                      L"*.tif;*.tiff;*.pbm;*.pgm;*.ppm;*.pnm;*.bmp;*.png;*.jpg;*.jpeg\0All files\0*.*\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // False also means that the user cancelled, so nothing is reported.
    if (GetOpenFileNameW(&ofn)) OpenPage(path);
}

void HostWindow::ChooseAndSave() {
    if (page_.Empty()) {
        SetStatus(L"There is no page to save.");
        return;
    }
    wchar_t path[MAX_PATH] = L"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window_;
    ofn.lpstrFilter = L"TIFF (*.tif)\0*.tif\0PNG (*.png)\0*.png\0BMP (*.bmp)\0*.bmp\0"
                      L"Netpbm (*.pbm, *.pgm, *.ppm)\0*.pbm;*.pgm;*.ppm\0";
    // Added by the dialog when the typed name has no extension.
    ofn.lpstrDefExt = L"tif";
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    if (GetSaveFileNameW(&ofn)) Save(path);
}

void HostWindow::DoublePage() {
    if (page_.Empty()) return;
    // The larger page is made before PushUndo, so a refusal leaves the undo list alone and drops
    // no old entry.
    HostImage doubled = page_.Doubled();
    if (doubled.Empty()) {
        SetStatus(L"The page is too large to double.");
        return;
    }
    PushUndo();
    page_ = std::move(doubled);
    wchar_t text[160];
    swprintf(text, 160, L"The page is %d x %d at %d dpi now: long work for the effects (Batch menu).", page_.Width(),
             page_.Height(), page_.Dpi());
    SetStatus(text);
    InvalidateRect(window_, nullptr, TRUE);
}

// Runs a dialog from start to end: copy the page, prepare the record, call, then compare the page
// with the copy. The record lends out page_'s memory during the call, so page_ must not be
// replaced until Call has returned.
int HostWindow::RunDialog(Effect effect) {
    if (batch_.Running()) return KSDLG_ERR_NO_DIALOG;
    const EffectInfo &info = InfoOf(effect);
    // The dialog sees the page as the record describes it; a copy stays
    // for the undo list and the before/after figures.
    HostImage before = page_;
    // Without a page the record carries a null pointer, and the outcome is reported through the
    // result like any other.
    records_.Prepare(effect, page_.Empty() ? nullptr : page_.Record(), options_);
    recordText_ = std::wstring(info.title) + L"\r\n\r\nBefore the call:\r\n" + records_.Describe(effect);
    ShowRecordText();
    // OnHelp fills this while the dialog is open; clearing it first makes sure that the text shown
    // below comes from this call.
    lastHelp_.clear();
    SetStatus(std::wstring(info.title) + L": the dialog is open.");
    const int result = records_.Call(effect, window_);
    recordText_ += L"\r\nAfter the call (result " + ResultText(result) + L"):\r\n" + records_.Describe(effect);
    if (!lastHelp_.empty()) recordText_ += L"\r\nHelp asked: " + lastHelp_ + L"\r\n";
    ShowRecordText();
    std::wstring status = std::wstring(info.title) + L" returned " + ResultText(result);
    const long long changed = page_.CountDifferences(before);
    // An undo entry is made for OK with a real change, so a cancelled or idle call does not push
    // older pages out of the list.
    if (result == KSDLG_RESULT_OK && changed > 0) {
        // Not PushUndo: page_ already holds the new pixels here, so the copy made before the call
        // is moved in.
        undo_.push_back(std::move(before));
        if (undo_.size() > kUndoLevels) undo_.erase(undo_.begin());
        status += L"; " + std::to_wstring(changed) + L" pixels changed (Undo returns to the page before).";
    } else if (result == KSDLG_RESULT_OK) {
        status += (options_.dlgFlags & DLG_PROCESS_BITMAP) ? L"; nothing on the page changed."
                                                            : L"; the page is untouched (processing on OK is off).";
    }
    SetStatus(status);
    // The call may have taken over another zoom setting from the record.
    UpdateMenus();
    InvalidateRect(window_, nullptr, TRUE);
    return result;
}

bool HostWindow::StartBatch(Effect effect) {
    if (page_.Empty()) {
        SetStatus(L"Open a page first.");
        return false;
    }
    recordText_ = std::wstring(InfoOf(effect).title) + L" without the dialog, with these values:\r\n" +
                  records_.Describe(effect);
    ShowRecordText();
    if (!batch_.Start(window_, effect, page_, records_)) {
        SetStatus(L"The batch run could not start.");
        return false;
    }
    // Done only once the run has started, so a failed start does not leave the window locked.
    // While it is disabled, the user cannot change the page or the records from here; OnBatchDone
    // enables it again.
    EnableWindow(window_, FALSE);  // the progress window is the one to use now
    SetStatus(std::wstring(InfoOf(effect).title) + L": processing (Stop in the progress window).");
    return true;
}

// Reads which effect ran before Finish closes the run. The window is enabled before it is brought
// to the front, as a disabled window cannot take input.
void HostWindow::OnBatchDone(int result) {
    const Effect effect = batch_.RunningEffect();
    HostImage processed = batch_.Finish();
    EnableWindow(window_, TRUE);
    SetForegroundWindow(window_);
    std::wstring status = std::wstring(InfoOf(effect).title) + L" (batch) returned " + BatchResultText(result);
    if (result == KSBATCH_DONE) {
        // page_ still holds the state before the run, so it serves for the comparison first and
        // then as the undo entry. Images of different size or depth give -1, which leaves the page
        // alone and is shown as 0.
        const long long changed = processed.CountDifferences(page_);
        if (changed > 0) {
            PushUndo();
            page_ = std::move(processed);
        }
        status += L"; " + std::to_wstring(std::max(0LL, changed)) + L" pixels changed.";
    }
    SetStatus(status);
    InvalidateRect(window_, nullptr, TRUE);
}

// Called while RunDialog is still inside Call. The user value is the window object set in the
// constructor, since a static function has no object of its own. The text is kept for the panel
// and also shown in the status line at once.
void CALLBACK HostWindow::OnHelp(unsigned long dialog, int control, void *user) {
    auto *self = static_cast<HostWindow *>(user);
    Effect effect{};
    const std::wstring dialogName = EffectOfDialogNumber(dialog, effect) ? InfoOf(effect).title : L"an unknown dialog";
    wchar_t text[256];
    if (control == 0) {
        swprintf(text, 256, L"%ls dialog (%lu), its Help button", dialogName.c_str(), dialog);
    } else {
        // The help request comes from the dialog in use, so the active window is the one in which
        // the control's number is looked up.
        const std::wstring name = ControlName(GetActiveWindow(), control);
        // The quotation marks are separate arguments, so a control without a name leaves no empty
        // pair behind.
        swprintf(text, 256, L"%ls dialog (%lu), control %d%ls%ls%ls", dialogName.c_str(), dialog, control,
                 name.empty() ? L"" : L" \"", name.c_str(), name.empty() ? L"" : L"\"");
    }
    self->lastHelp_ = text;
    self->SetStatus(std::wstring(L"Help asked: ") + text);
}
