// std_controls.h - thin wrappers of the standard controls the dialogs bind:
// CButton, CComboBox, CEdit, CSliderCtrl, CStatic and CToolBarCtrl.
//
// Each is a CWnd bound by DDX_Control (subclassing the template's control)
// or created with Create; the methods are the control's messages.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "wnd.h"

// Gives the common Windows controls typed methods that send the matching control message and cast
// the answer back. The classes hold no data of their own: the state stays in the control, so an
// object needs its window before these calls mean anything. Buttons also work in the other
// direction, as a parent's WM_DRAWITEM comes back through OnChildNotify to the virtual DrawItem.
class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // Combines the check state with pushed and focus bits, so mask it before comparing: a checked
    // box held down gives 1 + 4 = 5.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Acts like a user's click: the parent's BN_CLICKED handler runs before this returns.
    void Click() { SendMessage(BM_CLICK); }
    // Owner-drawn buttons: called for the parent's WM_DRAWITEM of this button.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT *result) override {
        // The button type is a number in the low bits, not a set of flags, so it is masked and
        // compared whole. Testing against BS_OWNERDRAW (0xB) with & alone would also accept a
        // check box (2).
        if (msg == WM_DRAWITEM && (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
            DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
            *result = TRUE;
            // Handled here, so the base class does not see the message.
            return TRUE;
        }
        return CWnd::OnChildNotify(msg, wp, lp, result);
    }
};

class CStatic : public CWnd {};

class CComboBox : public CWnd {
public:
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    // CB_ERR (-1) when nothing is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // -1 clears the selection; the control answers CB_ERR in that case too, though nothing failed.
    int SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i))); }
    // In a sorted combo box the new item may land anywhere, so use the returned index for
    // SetItemData.
    int AddString(const wchar_t *text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    // Does not sort, even in a sorted combo box; -1 appends at the end.
    int InsertString(int i, const wchar_t *text) {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text)));
    }
    // Later items move down by one, so delete several from the end backwards. Returns the number
    // of items left.
    int DeleteString(int i) { return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(i))); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // An error also comes back as -1, which cannot be told from a stored value of -1.
    DWORD_PTR GetItemData(int i) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i))); }
    int SetItemData(int i, DWORD_PTR data) {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data)));
    }
    void GetLBText(int i, CString &text) const {
        const LRESULT n = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i));
        // A bad index gives an empty string instead of leaving the caller's old text.
        if (n == CB_ERR || n < 0) {
            text.Empty();
            return;
        }
        // The length excludes the terminating null that CB_GETLBTEXT writes: 5 characters need
        // room for 6.
        std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&buf[0]));
        // Drops the terminator again, so it does not become part of the string.
        buf.resize(static_cast<size_t>(n));
        text = CString(buf);
    }
    // The search starts after `start` and wraps round; -1 searches from the top. Case is ignored.
    int FindStringExact(int start, const wchar_t *text) const {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    // Matches the beginning of an item, not the whole text, and selects what it finds.
    int SelectString(int start, const wchar_t *text) {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL LimitText(int n) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(n))); }
};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        // 0 and -1 select everything; a start of -1 removes the selection.
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        if (!noScroll) SendMessage(EM_SCROLLCARET);
    }
    void GetSel(int &start, int &end) const {
        // The message's return value packs both positions into 16 bits each; the two DWORDs also
        // hold positions above 65535.
        DWORD s = 0, e = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        start = static_cast<int>(s);
        end = static_cast<int>(e);
    }
    // With no selection the text is inserted at the caret.
    void ReplaceSel(const wchar_t *text, BOOL canUndo = FALSE) {
        SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
    // Limits what the user can type; text already there or set from code is not cut.
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
};

class CSliderCtrl : public CWnd {
public:
    // Two messages with full-width values, as TBM_SETRANGE would pack both ends into 16 bits each.
    // Only the second may redraw, so the slider is painted once.
    void SetRange(int lo, int hi, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, FALSE, lo); SendMessage(TBM_SETRANGEMAX, redraw, hi); }
    void SetRangeMin(int lo, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, redraw, lo); }
    void SetRangeMax(int hi, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, redraw, hi); }
    void GetRange(int &lo, int &hi) const {
        lo = static_cast<int>(SendMessage(TBM_GETRANGEMIN));
        hi = static_cast<int>(SendMessage(TBM_GETRANGEMAX));
    }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // Moves the thumb without a scroll message to the parent.
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    // Takes effect only on a slider with the TBS_AUTOTICKS style.
    void SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(freq)); }
    BOOL SetTic(int pos) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, pos)); }
    void ClearTics(BOOL redraw = FALSE) { SendMessage(TBM_CLEARTICS, redraw); }
    // Returns the previous page size.
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
    // Both ends share one LPARAM, 16 bits each: 10 and 20 become 0x0014000A.
    void SetSelection(int lo, int hi) { SendMessage(TBM_SETSEL, TRUE, MAKELPARAM(lo, hi)); }
};

class CToolBarCtrl : public CWnd {
public:
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    // Takes a position, while the check and enable calls below take a command id; CommandToIndex
    // converts from id to position.
    BOOL DeleteButton(int index) { return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index))); }
    BOOL GetButton(int index, TBBUTTON *button) const {
        return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    // The state goes in the low word of LPARAM.
    BOOL CheckButton(int id, BOOL check = TRUE) { return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(id), MAKELPARAM(check, 0))); }
    BOOL IsButtonChecked(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id))); }
    BOOL EnableButton(int id, BOOL enable = TRUE) { return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enable, 0))); }
    // Index of the button with command `id`, -1 when there is none.
    int CommandToIndex(int id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, static_cast<WPARAM>(id))); }
};
