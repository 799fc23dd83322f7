// toolbar_glyphs.h - the zoom toolbar's button images, drawn at run time.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Owns an image list; destroyed with the object.
class CKsImageList {
public:
    CKsImageList() = default;
    ~CKsImageList() { Reset(nullptr); }
    CKsImageList(const CKsImageList &) = delete;
    CKsImageList &operator=(const CKsImageList &) = delete;
    HIMAGELIST Get() const { return list_; }
    void Reset(HIMAGELIST list) {
        if (list_ != nullptr) ImageList_Destroy(list_);
        list_ = list;
    }

private:
    HIMAGELIST list_ = nullptr;
};

// Image indexes in the list KsCreateZoomGlyphs makes.
enum KsZoomGlyph { kGlyphActualSize = 0, kGlyphZoomToFit, kGlyphZoomIn, kGlyphZoomOut, kGlyphPan, kGlyphCount };

// Five `size` x `size` images (actual size "1:1", zoom to fit, zoom in,
// zoom out, pan), drawn with GDI in the button text colour on a masked
// background. Null when GDI fails.
HIMAGELIST KsCreateZoomGlyphs(int size);
