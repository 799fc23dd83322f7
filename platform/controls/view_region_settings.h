// view_region_settings.h - the settings record an image viewer takes for
// the part of the image it shows: four 32-bit fields. The document dialogs
// pass 7, 0, 0, 0 to both views; the viewer keeps the record and gives it
// back, and its drawing does not depend on it.
#pragma once

#include <cstdint>

struct VIEWREGIONSETTINGS {
    uint32_t uFlags;      // the dialogs pass 7
    uint32_t uReserved1;
    uint32_t uReserved2;
    uint32_t uReserved3;
};
static_assert(sizeof(VIEWREGIONSETTINGS) == 16, "four 32-bit fields");

// The flags the document dialogs give both views.
constexpr uint32_t kDocumentViewRegionFlags = 7;
