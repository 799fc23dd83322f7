// ks_color_picker_ctrl.h - CKsColorPickerCtrl: a button showing a colour
// that opens the system colour dialog (color_picker_window.cpp has the
// behaviour).
#pragma once

#include <vector>

#include "controls/ox_bitmap_button.h"
#include "frame/dialog_records.h"

class CPalette;

class CKsColorPickerCtrl : public COXBitmapButton {
public:
    CKsColorPickerCtrl() = default;

    // Subclasses the dialog's owner-drawn BUTTON `id` and installs the
    // picker with the settings made so far.
    BOOL BindToDlgItem(CWnd *parent, int id) override;

    // The colour shown; never notifies.
    void SetRGB(COLORREF color);
    COLORREF GetRGBColorRef() const;
    // enable != 0: the colour dialog gets a Help button that calls
    // `callback` (when not null) with (the help context's dialog number,
    // this picker's id, userData).
    void SetHelp(int enable, KSHELPCALLBACK callback, void *userData);
    void SetHelpContext(unsigned long dialogNumber);
    // The palettes to offer colours from (the red-eye dialog's: the photo's
    // own, or the screen's); either may be null or empty. The picker copies
    // their entries at once, so the caller may delete them right after;
    // the colour dialog's custom colours become the first non-empty one's
    // colours from dark to light.
    void SetPalette(CPalette *palette, CPalette *alternate);
    const std::vector<PALETTEENTRY> &GetPaletteEntries(int alternate) const { return m_palettes[alternate ? 1 : 0]; }

private:
    void ApplyHelp();

    COLORREF m_crColor = RGB(0, 0, 0);
    int m_bHelp = 0;
    KSHELPCALLBACK m_pfnHelp = nullptr;
    void *m_pHelpUserData = nullptr;
    unsigned long m_nDialogNumber = 0;
    std::vector<PALETTEENTRY> m_palettes[2];
    bool m_bPalettesGiven = false;

    void ApplyPalettes();
};
