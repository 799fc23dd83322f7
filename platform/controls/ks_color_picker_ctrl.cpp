// ks_color_picker_ctrl.cpp - CKsColorPickerCtrl, a thin wrapper over the
// colour-picker subclass of color_picker_window.cpp.
#include "controls/ks_color_picker_ctrl.h"

#include "controls/control_windows.h"
#include "mfc/gdi.h"

// Keeps colour, help and palette settings in members and pushes them to the button window as
// messages, so they can be set before or after binding. Binding attaches the picker behaviour
// first, then sends the colour, the help data and the palettes. The setters store their values and
// then go through the same attach-and-send step, which does nothing while there is no window. Once
// bound, the colour is read back from the window rather than from the member.
BOOL CKsColorPickerCtrl::BindToDlgItem(CWnd *parent, int id) {
    if (!CWnd::BindToDlgItem(parent, id)) return FALSE;
    if (!KsAttachColorPicker(m_hWnd)) return FALSE;
    SendMessage(KSM_CP_SETCOLOR, static_cast<WPARAM>(m_crColor), 0);
    ApplyHelp();
    ApplyPalettes();
    return TRUE;
}

void CKsColorPickerCtrl::SetRGB(COLORREF color) {
    m_crColor = color;
    if (m_hWnd && KsAttachColorPicker(m_hWnd)) SendMessage(KSM_CP_SETCOLOR, static_cast<WPARAM>(color), 0);
}

COLORREF CKsColorPickerCtrl::GetRGBColorRef() const {
    return m_hWnd ? static_cast<COLORREF>(SendMessage(KSM_GETCOLOR, 0, 0)) : m_crColor;
}

void CKsColorPickerCtrl::SetHelp(int enable, KSHELPCALLBACK callback, void *userData) {
    m_bHelp = enable;
    m_pfnHelp = callback;
    m_pHelpUserData = userData;
    ApplyHelp();
}

void CKsColorPickerCtrl::SetHelpContext(unsigned long dialogNumber) {
    m_nDialogNumber = dialogNumber;
    ApplyHelp();
}

void CKsColorPickerCtrl::ApplyHelp() {
    if (!m_hWnd || !KsAttachColorPicker(m_hWnd)) return;
    // The struct is a local passed by address; this works because SendMessage returns only after
    // the window has handled it.
    const KsPickerHelp help = {m_bHelp ? TRUE : FALSE, m_pfnHelp, m_pHelpUserData, m_nDialogNumber};
    SendMessage(KSM_CP_SETHELP, 0, reinterpret_cast<LPARAM>(&help));
}

void CKsColorPickerCtrl::SetPalette(CPalette *palette, CPalette *alternate) {
    CPalette *given[2] = {palette, alternate};
    for (int i = 0; i < 2; ++i) {
        std::vector<PALETTEENTRY> &copy = m_palettes[i];
        copy.clear();
        const int count = given[i] ? given[i]->GetEntryCount() : 0;
        if (count <= 0) continue;
        copy.resize(static_cast<size_t>(count));
        // The second resize trims to the number of entries really copied: if 256 were reserved and
        // the call returns 0, the palette ends up empty.
        copy.resize(given[i]->GetPaletteEntries(0, static_cast<UINT>(count), copy.data()));
    }
    // Set even when both palettes are null, so that "given but empty" is still sent and stays
    // distinct from "never given".
    m_bPalettesGiven = true;
    ApplyPalettes();
}

void CKsColorPickerCtrl::ApplyPalettes() {
    if (!m_bPalettesGiven || !m_hWnd || !KsAttachColorPicker(m_hWnd)) return;
    const KsPickerPalettes palettes = {{m_palettes[0].data(), m_palettes[1].data()},
                                       {static_cast<int>(m_palettes[0].size()), static_cast<int>(m_palettes[1].size())}};
    SendMessage(KSM_CP_SETPALETTES, 0, reinterpret_cast<LPARAM>(&palettes));
}
