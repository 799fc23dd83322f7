// std_controls.h - thin wrappers of the standard controls the dialogs bind:
// CButton, CComboBox, CSliderCtrl and CToolBarCtrl.
//
// Each is a CWnd bound by DDX_Control (subclassing the template's control)
// or created with Create; the methods are the control's messages, those the
// library sends.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "wnd.h"

class CButton : public CWnd {
public:
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    void Click() { SendMessage(BM_CLICK); }
    // Owner-drawn buttons: called for the parent's WM_DRAWITEM of this button.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT *result) override {
        if (msg == WM_DRAWITEM && (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
            DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
            *result = TRUE;
            return TRUE;
        }
        return CWnd::OnChildNotify(msg, wp, lp, result);
    }
};

class CComboBox : public CWnd {
public:
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i))); }
    int AddString(const wchar_t *text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    DWORD_PTR GetItemData(int i) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i))); }
    int SetItemData(int i, DWORD_PTR data) {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data)));
    }
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int lo, int hi, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, FALSE, lo); SendMessage(TBM_SETRANGEMAX, redraw, hi); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
};

class CToolBarCtrl : public CWnd {
public:
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    BOOL GetButton(int index, TBBUTTON *button) const {
        return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    BOOL IsButtonChecked(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id))); }
};
