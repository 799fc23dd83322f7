/*
 * dialog_records.h - the public interface of cleandlg.dll.
 *
 * A host includes this header (C or C++), links libcleandlg.dll.a and calls
 * one of the seven K_Dlg* functions with its owner window and a filled
 * parameter record.  Every record starts with its own size, the caller's
 * bitmap and the zoom-to-fit state, carries the dialog's own fields in the
 * middle, and ends with the option flags and the help callback.  The six
 * document records embed an effect structure at offset 12 (24 on x64).
 *
 * The same header serves the 32-bit (x86) and the 64-bit (x64) DLL.  In the
 * 32-bit build every field is 32 bits wide, little-endian, without gaps.  In
 * the 64-bit build the declarations take their natural x64 layout: pointers,
 * handles and the help callback are 8 bytes and 8-aligned, everything else
 * stays 32 bits, so a record grows and gains padding before its pointers;
 * its uStructSize is then its x64 size (sizeof).  The offsets in the
 * comments are the 32-bit ones; both layouts are checked at the end of this
 * file, and docs/host-guide.md lists them side by side.  Outside Windows
 * (the portable processing core and its native tests) the handle types are
 * stand-ins; the layout checks then do not apply.
 *
 * Results of the K_Dlg* functions:
 *     100   OK (and, when asked, the bitmap was processed)
 *     101   Cancel
 *     -152  the dialog kernel is not ready
 *     -13   null or unusable record, wrong bit depth, or a refused field
 *     -789  uStructSize is not the record's size
 *     -2    the bitmap is needed and is null or not allocated
 *     -1360 the bitmap is needed and is compressed
 *     -150  no owner window, or the dialog could not be run
 *     other the processing on OK failed with this code
 */
#pragma once
#ifndef CLEANDLG_DIALOG_RECORDS_H
#define CLEANDLG_DIALOG_RECORDS_H

#ifdef _WIN32
#include <windows.h>
#else
#include <stdint.h>
typedef void *HWND;
typedef void *HRGN;
typedef uint32_t COLORREF;
typedef struct tagRGBQUAD {
    unsigned char rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Results ------------------------------------------------------------ */

#define KSDLG_RESULT_OK          100
#define KSDLG_RESULT_CANCEL      101
#define KSDLG_ERR_NOT_READY      (-152)
#define KSDLG_ERR_INVALID        (-13)
#define KSDLG_ERR_STRUCT_SIZE    (-789)
#define KSDLG_ERR_NO_BITMAP      (-2)
#define KSDLG_ERR_COMPRESSED     (-1360)
#define KSDLG_ERR_NO_DIALOG      (-150)

/* ---- Option flags of uDlgFlags ------------------------------------------- */

#define DLG_PROCESS_BITMAP  0x0001u /* apply the effect to the bitmap on OK */
#define DLG_CONTEXT_HELP    0x0002u /* caption help button, pickers offer help */
#define DLG_SHOW_PREVIEW    0x0004u /* views, labels and toolbar, live preview */
#define DLG_ZOOM_TOOLS      0x0008u /* toolbar buttons 0 and 1, zoom keys */
#define DLG_TOOL_3          0x0010u /* toolbar button 3 (zoom in) */
#define DLG_TOOL_4          0x0020u /* toolbar button 4 (zoom out) */
#define DLG_TOOL_5          0x0040u /* toolbar button 5, with DLG_TOOL_3 or _4 */

/* ---- Bits of an effect structure's uFlags shared by several effects ------ */

#define UNIT_THOUSANDTHS    0x0001u /* dimensions in 1/1000 inch, else pixels */
#define EFFECT_MARK_REGION  0x0002u /* modification display (with 0x04) */
#define EFFECT_MARK_COLORS  0x0004u /* modification display (needs 0x02) */
#define EFFECT_RESERVED_08  0x0008u /* refused by every dialog but smooth */
#define EFFECT_PASS_10      0x0010u /* accepted and passed through */

#define SMOOTH_FAVOR        0x0100u /* favour filling nicks over removing bumps */

#define LINE_REMOVE_ENTIRE  0x0200u
#define LINE_USE_GAP        0x0400u
#define LINE_USE_VARIANCE   0x0800u
#define LINE_REMOVE_HORIZONTAL 1u   /* values of tagLINEREMOVE.uRemoveType */
#define LINE_REMOVE_VERTICAL   2u

#define BORDER_USE_VARIANCE 0x0800u
#define BORDER_EDGE_LEFT    0x1u    /* bits of tagBORDERREMOVE.uBorderToRemove */
#define BORDER_EDGE_RIGHT   0x2u
#define BORDER_EDGE_TOP     0x4u
#define BORDER_EDGE_BOTTOM  0x8u

#define INVERTED_PASS_1000  0x1000u

#define DOT_USE_SIZE        0x0020u
#define DOT_USE_DIAGONALS   0x1000u

#define HOLE_CUSTOM_SIZE     0x0020u
#define HOLE_CUSTOM_COUNT    0x0040u
#define HOLE_CUSTOM_LOCATION 0x0080u
#define HOLE_LOCATION_LEFT   1u     /* values of tagHOLEPUNCH.uLocation */
#define HOLE_LOCATION_RIGHT  2u
#define HOLE_LOCATION_TOP    3u
#define HOLE_LOCATION_BOTTOM 4u

/* ---- The bitmap record --------------------------------------------------- */

#ifdef _WIN64
#define VORX_BITMAP_SIZE        184u    /* sizeof(struct_VORX_Bitmap), x64 */
#else
#define VORX_BITMAP_SIZE        164u    /* sizeof(struct_VORX_Bitmap), x86 */
#endif
#define BITMAP_ALLOCATED        0x0001u /* the pixels are there */
#define BITMAP_COMPRESSED       0x0200u /* the pixels cannot be addressed */
#define VORX_COLOR_ORDER_BGR    0u
#define VORX_COLOR_ORDER_RGB    1u
#define VORX_PIXEL_KIND_COLOR   0
#define VORX_PIXEL_KIND_GRAY    2

typedef struct struct_VORX_Bitmap {
    unsigned       uStructSize;   /*   0: VORX_BITMAP_SIZE */
    void          *pBits;         /*   4: first byte of the top row */
    int            nBytesPerLine; /*   8: distance between row starts */
    int            nWidth;        /*  12 */
    int            nHeight;       /*  16 */
    int            nBitsPerPixel; /*  20: 1, 4, 8, 12, 16, 24 or 32 */
    int            nColors;       /*  24: entries in pPalette */
    RGBQUAD       *pPalette;      /*  28 */
    unsigned       uColorOrder;   /*  32: VORX_COLOR_ORDER_* */
    unsigned       uFlags;        /*  36: BITMAP_ALLOCATED, BITMAP_COMPRESSED */
    HRGN           hRgn;          /*  40: the caller's region, or null */
    unsigned       uReserved44[2];/*  44 */
    int            nPixelKind;    /*  52: VORX_PIXEL_KIND_* */
    unsigned       uReserved56[4];/*  56 */
    int            nXResolution;  /*  72: dots per inch */
    int            nYResolution;  /*  76 */
    unsigned       uReserved80[21];/* 80 */
} struct_VORX_Bitmap;

/* ---- Help callback -------------------------------------------------------- */

typedef void (CALLBACK *KSHELPCALLBACK)(unsigned long nDialog, int nControlId,
                                        void *pUserData);

/* ---- Effect structures ---------------------------------------------------- */

typedef struct tagSMOOTH {
    unsigned            uStructSize;          /*  0: 24 */
    unsigned            uFlags;               /*  4 */
    int                 nLength;              /*  8: 1 to 32767 pixels */
    struct_VORX_Bitmap *pAuxBitmap;           /* 12 */
    unsigned            uAuxBitmapStructSize; /* 16: VORX_BITMAP_SIZE */
    unsigned long       dwAuxData;            /* 20 */
} tagSMOOTH;

typedef struct tagLINEREMOVE {
    unsigned            uStructSize;          /*  0: 48 */
    unsigned            uFlags;               /*  4 */
    int                 nMinLineLength;       /*  8 */
    int                 nMaxLineWidth;        /* 12: 1 to 100 pixels */
    int                 nWallHeight;          /* 16 */
    int                 nMaxWallPercent;      /* 20: 0 to 100 */
    int                 nGapLength;           /* 24 */
    int                 nVariance;            /* 28 */
    unsigned            uRemoveType;          /* 32: LINE_REMOVE_* */
    unsigned long       dwAuxData;            /* 36 */
    struct_VORX_Bitmap *pAuxBitmap;           /* 40 */
    unsigned            uAuxBitmapStructSize; /* 44: VORX_BITMAP_SIZE */
} tagLINEREMOVE;

typedef struct tagBORDERREMOVE {
    unsigned            uStructSize;          /*  0: 36 */
    unsigned            uFlags;               /*  4 */
    unsigned            uBorderToRemove;      /*  8: BORDER_EDGE_* */
    int                 nBorderPercent;       /* 12: 1 to 100 */
    int                 nWhiteNoiseLength;    /* 16: 0 to 10 */
    int                 nVariance;            /* 20: 0 to 10 */
    unsigned long       dwAuxData;            /* 24 */
    struct_VORX_Bitmap *pAuxBitmap;           /* 28 */
    unsigned            uAuxBitmapStructSize; /* 32: VORX_BITMAP_SIZE */
} tagBORDERREMOVE;

typedef struct tagINVERTEDTEXT {
    unsigned            uStructSize;          /*  0: 36 */
    unsigned            uFlags;               /*  4 */
    int                 nMinWidth;            /*  8 */
    int                 nMinHeight;           /* 12 */
    int                 nMinBlackPercent;     /* 16: 0 to 100 */
    int                 nMaxBlackPercent;     /* 20: 0 to 100 */
    struct_VORX_Bitmap *pAuxBitmap;           /* 24 */
    unsigned            uAuxBitmapStructSize; /* 28: VORX_BITMAP_SIZE */
    unsigned long       dwAuxData;            /* 32 */
} tagINVERTEDTEXT;

typedef struct tagDOTREMOVE {
    unsigned            uStructSize;          /*  0: 36 */
    unsigned            uFlags;               /*  4 */
    int                 nMinWidth;            /*  8 */
    int                 nMinHeight;           /* 12 */
    int                 nMaxWidth;            /* 16 */
    int                 nMaxHeight;           /* 20 */
    struct_VORX_Bitmap *pAuxBitmap;           /* 24 */
    unsigned            uAuxBitmapStructSize; /* 28: VORX_BITMAP_SIZE */
    unsigned long       dwAuxData;            /* 32 */
} tagDOTREMOVE;

typedef struct tagHOLEPUNCH {
    unsigned            uStructSize;          /*  0: 48 */
    unsigned            uFlags;               /*  4 */
    int                 nMinHoleCount;        /*  8: 2 to 10 */
    int                 nMaxHoleCount;        /* 12: 2 to 10 */
    int                 nMinHoleWidth;        /* 16 */
    int                 nMinHoleHeight;       /* 20 */
    int                 nMaxHoleWidth;        /* 24 */
    int                 nMaxHoleHeight;       /* 28 */
    unsigned            uLocation;            /* 32: HOLE_LOCATION_* */
    struct_VORX_Bitmap *pAuxBitmap;           /* 36 */
    unsigned            uAuxBitmapStructSize; /* 40: VORX_BITMAP_SIZE */
    unsigned long       dwAuxData;            /* 44 */
} tagHOLEPUNCH;

/* ---- Parameter records ---------------------------------------------------- */

typedef struct REMOVEREDEYEDLGINFO {
    unsigned            uStructSize;          /*  0: 36 */
    struct_VORX_Bitmap *pBitmap;              /*  4 */
    int                 bZoomToFit;           /*  8 */
    COLORREF            crNewColor;           /* 12 */
    unsigned            uThreshold;           /* 16: 0 to 255 */
    int                 nLightness;           /* 20: 0 to 500 */
    unsigned            uDlgFlags;            /* 24 */
    KSHELPCALLBACK      pfnHelpCallback;      /* 28 */
    void               *pHelpCallBackUserData;/* 32 */
} REMOVEREDEYEDLGINFO;

typedef struct SMOOTHDLGINFO {
    unsigned            uStructSize;          /*  0: 56 */
    struct_VORX_Bitmap *pBitmap;              /*  4 */
    int                 bZoomToFit;           /*  8 */
    tagSMOOTH           Smooth;               /* 12 */
    COLORREF            crWhiteArea;          /* 36 */
    COLORREF            crBlackArea;          /* 40 */
    unsigned            uDlgFlags;            /* 44 */
    KSHELPCALLBACK      pfnHelpCallback;      /* 48 */
    void               *pHelpCallBackUserData;/* 52 */
} SMOOTHDLGINFO;

typedef struct LINEREMOVEDLGINFO {
    unsigned            uStructSize;          /*  0: 76 */
    struct_VORX_Bitmap *pBitmap;              /*  4 */
    int                 bZoomToFit;           /*  8 */
    tagLINEREMOVE       LineRemove;           /* 12 */
    COLORREF            crBlackArea;          /* 60 */
    unsigned            uDlgFlags;            /* 64 */
    KSHELPCALLBACK      pfnHelpCallback;      /* 68 */
    void               *pHelpCallBackUserData;/* 72 */
} LINEREMOVEDLGINFO;

typedef struct BORDERREMOVEDLGINFO {
    unsigned            uStructSize;          /*  0: 64 */
    struct_VORX_Bitmap *pBitmap;              /*  4 */
    int                 bZoomToFit;           /*  8 */
    tagBORDERREMOVE     BorderRemove;         /* 12 */
    COLORREF            crBlackArea;          /* 48 */
    unsigned            uDlgFlags;            /* 52 */
    KSHELPCALLBACK      pfnHelpCallback;      /* 56 */
    void               *pHelpCallBackUserData;/* 60 */
} BORDERREMOVEDLGINFO;

typedef struct INVERTEDTEXTDLGINFO {
    unsigned            uStructSize;          /*  0: 68 */
    struct_VORX_Bitmap *pBitmap;              /*  4 */
    int                 bZoomToFit;           /*  8 */
    tagINVERTEDTEXT     InvertedText;         /* 12 */
    COLORREF            crWhiteArea;          /* 48 */
    COLORREF            crBlackArea;          /* 52 */
    unsigned            uDlgFlags;            /* 56 */
    KSHELPCALLBACK      pfnHelpCallback;      /* 60 */
    void               *pHelpCallBackUserData;/* 64 */
} INVERTEDTEXTDLGINFO;

typedef struct DOTREMOVEDLGINFO {
    unsigned            uStructSize;          /*  0: 68 */
    struct_VORX_Bitmap *pBitmap;              /*  4 */
    int                 bZoomToFit;           /*  8 */
    tagDOTREMOVE        DotRemove;            /* 12 */
    COLORREF            crWhiteArea;          /* 48 */
    COLORREF            crBlackArea;          /* 52 */
    unsigned            uDlgFlags;            /* 56 */
    KSHELPCALLBACK      pfnHelpCallback;      /* 60 */
    void               *pHelpCallBackUserData;/* 64 */
} DOTREMOVEDLGINFO;

typedef struct HOLEPUNCHREMOVEDLGINFO {
    unsigned            uStructSize;          /*  0: 80 */
    struct_VORX_Bitmap *pBitmap;              /*  4 */
    int                 bZoomToFit;           /*  8 */
    tagHOLEPUNCH        HolePunch;            /* 12 */
    COLORREF            crWhiteArea;          /* 60 */
    COLORREF            crBlackArea;          /* 64 */
    unsigned            uDlgFlags;            /* 68 */
    KSHELPCALLBACK      pfnHelpCallback;      /* 72 */
    void               *pHelpCallBackUserData;/* 76 */
} HOLEPUNCHREMOVEDLGINFO;

/* ---- The exports ---------------------------------------------------------- */

int WINAPI K_DlgRemoveRedeye(HWND hWndOwner, REMOVEREDEYEDLGINFO *pInfo);
int WINAPI K_DlgSmooth(HWND hWndOwner, SMOOTHDLGINFO *pInfo);
int WINAPI K_DlgLineRemove(HWND hWndOwner, LINEREMOVEDLGINFO *pInfo);
int WINAPI K_DlgBorderRemove(HWND hWndOwner, BORDERREMOVEDLGINFO *pInfo);
int WINAPI K_DlgInvertedText(HWND hWndOwner, INVERTEDTEXTDLGINFO *pInfo);
int WINAPI K_DlgDotRemove(HWND hWndOwner, DOTREMOVEDLGINFO *pInfo);
int WINAPI K_DlgHolePunchRemove(HWND hWndOwner, HOLEPUNCHREMOVEDLGINFO *pInfo);

/* ---- Layout checks (both Windows builds) ---------------------------------- */

/* Each size and offset as the 32-bit build has it, then as the 64-bit one. */
#if defined(_WIN32)
#ifdef __cplusplus
#define KSDLG_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define KSDLG_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#include <stddef.h>
#ifdef _WIN64
#define KSDLG_BUILD(x86, x64) (x64)
#else
#define KSDLG_BUILD(x86, x64) (x86)
#endif
#define KSDLG_AT(type, field, x86, x64) \
    KSDLG_ASSERT(offsetof(type, field) == KSDLG_BUILD(x86, x64), #type "." #field " at " #x86 " (x86), " #x64 " (x64)")
#define KSDLG_SIZE(type, x86, x64) \
    KSDLG_ASSERT(sizeof(type) == KSDLG_BUILD(x86, x64), #type " is " #x86 " bytes (x86), " #x64 " (x64)")

KSDLG_ASSERT(sizeof(struct_VORX_Bitmap) == VORX_BITMAP_SIZE, "VORX_BITMAP_SIZE is the record's size");

KSDLG_SIZE(struct_VORX_Bitmap, 164, 184);
KSDLG_AT(struct_VORX_Bitmap, pBits, 4, 8);
KSDLG_AT(struct_VORX_Bitmap, nBytesPerLine, 8, 16);
KSDLG_AT(struct_VORX_Bitmap, nWidth, 12, 20);
KSDLG_AT(struct_VORX_Bitmap, nHeight, 16, 24);
KSDLG_AT(struct_VORX_Bitmap, nBitsPerPixel, 20, 28);
KSDLG_AT(struct_VORX_Bitmap, nColors, 24, 32);
KSDLG_AT(struct_VORX_Bitmap, pPalette, 28, 40);
KSDLG_AT(struct_VORX_Bitmap, uColorOrder, 32, 48);
KSDLG_AT(struct_VORX_Bitmap, uFlags, 36, 52);
KSDLG_AT(struct_VORX_Bitmap, hRgn, 40, 56);
KSDLG_AT(struct_VORX_Bitmap, nPixelKind, 52, 72);
KSDLG_AT(struct_VORX_Bitmap, nXResolution, 72, 92);
KSDLG_AT(struct_VORX_Bitmap, nYResolution, 76, 96);

KSDLG_SIZE(tagSMOOTH, 24, 32);
KSDLG_AT(tagSMOOTH, uFlags, 4, 4);
KSDLG_AT(tagSMOOTH, nLength, 8, 8);
KSDLG_AT(tagSMOOTH, pAuxBitmap, 12, 16);
KSDLG_AT(tagSMOOTH, uAuxBitmapStructSize, 16, 24);
KSDLG_AT(tagSMOOTH, dwAuxData, 20, 28);

KSDLG_SIZE(tagLINEREMOVE, 48, 56);
KSDLG_AT(tagLINEREMOVE, nMinLineLength, 8, 8);
KSDLG_AT(tagLINEREMOVE, nMaxLineWidth, 12, 12);
KSDLG_AT(tagLINEREMOVE, nWallHeight, 16, 16);
KSDLG_AT(tagLINEREMOVE, nMaxWallPercent, 20, 20);
KSDLG_AT(tagLINEREMOVE, nGapLength, 24, 24);
KSDLG_AT(tagLINEREMOVE, nVariance, 28, 28);
KSDLG_AT(tagLINEREMOVE, uRemoveType, 32, 32);
KSDLG_AT(tagLINEREMOVE, dwAuxData, 36, 36);
KSDLG_AT(tagLINEREMOVE, pAuxBitmap, 40, 40);
KSDLG_AT(tagLINEREMOVE, uAuxBitmapStructSize, 44, 48);

KSDLG_SIZE(tagBORDERREMOVE, 36, 48);
KSDLG_AT(tagBORDERREMOVE, uBorderToRemove, 8, 8);
KSDLG_AT(tagBORDERREMOVE, nBorderPercent, 12, 12);
KSDLG_AT(tagBORDERREMOVE, nWhiteNoiseLength, 16, 16);
KSDLG_AT(tagBORDERREMOVE, nVariance, 20, 20);
KSDLG_AT(tagBORDERREMOVE, dwAuxData, 24, 24);
KSDLG_AT(tagBORDERREMOVE, pAuxBitmap, 28, 32);
KSDLG_AT(tagBORDERREMOVE, uAuxBitmapStructSize, 32, 40);

KSDLG_SIZE(tagINVERTEDTEXT, 36, 40);
KSDLG_AT(tagINVERTEDTEXT, nMinWidth, 8, 8);
KSDLG_AT(tagINVERTEDTEXT, nMinHeight, 12, 12);
KSDLG_AT(tagINVERTEDTEXT, nMinBlackPercent, 16, 16);
KSDLG_AT(tagINVERTEDTEXT, nMaxBlackPercent, 20, 20);
KSDLG_AT(tagINVERTEDTEXT, pAuxBitmap, 24, 24);
KSDLG_AT(tagINVERTEDTEXT, uAuxBitmapStructSize, 28, 32);
KSDLG_AT(tagINVERTEDTEXT, dwAuxData, 32, 36);

KSDLG_SIZE(tagDOTREMOVE, 36, 40);
KSDLG_AT(tagDOTREMOVE, nMinWidth, 8, 8);
KSDLG_AT(tagDOTREMOVE, nMinHeight, 12, 12);
KSDLG_AT(tagDOTREMOVE, nMaxWidth, 16, 16);
KSDLG_AT(tagDOTREMOVE, nMaxHeight, 20, 20);
KSDLG_AT(tagDOTREMOVE, pAuxBitmap, 24, 24);
KSDLG_AT(tagDOTREMOVE, uAuxBitmapStructSize, 28, 32);
KSDLG_AT(tagDOTREMOVE, dwAuxData, 32, 36);

KSDLG_SIZE(tagHOLEPUNCH, 48, 56);
KSDLG_AT(tagHOLEPUNCH, nMinHoleCount, 8, 8);
KSDLG_AT(tagHOLEPUNCH, nMaxHoleCount, 12, 12);
KSDLG_AT(tagHOLEPUNCH, nMinHoleWidth, 16, 16);
KSDLG_AT(tagHOLEPUNCH, nMinHoleHeight, 20, 20);
KSDLG_AT(tagHOLEPUNCH, nMaxHoleWidth, 24, 24);
KSDLG_AT(tagHOLEPUNCH, nMaxHoleHeight, 28, 28);
KSDLG_AT(tagHOLEPUNCH, uLocation, 32, 32);
KSDLG_AT(tagHOLEPUNCH, pAuxBitmap, 36, 40);
KSDLG_AT(tagHOLEPUNCH, uAuxBitmapStructSize, 40, 48);
KSDLG_AT(tagHOLEPUNCH, dwAuxData, 44, 52);

KSDLG_SIZE(REMOVEREDEYEDLGINFO, 36, 56);
KSDLG_AT(REMOVEREDEYEDLGINFO, crNewColor, 12, 20);
KSDLG_AT(REMOVEREDEYEDLGINFO, uThreshold, 16, 24);
KSDLG_AT(REMOVEREDEYEDLGINFO, nLightness, 20, 28);
KSDLG_AT(REMOVEREDEYEDLGINFO, uDlgFlags, 24, 32);
KSDLG_AT(REMOVEREDEYEDLGINFO, pfnHelpCallback, 28, 40);
KSDLG_AT(REMOVEREDEYEDLGINFO, pHelpCallBackUserData, 32, 48);

KSDLG_SIZE(SMOOTHDLGINFO, 56, 88);
KSDLG_AT(SMOOTHDLGINFO, pBitmap, 4, 8);
KSDLG_AT(SMOOTHDLGINFO, bZoomToFit, 8, 16);
KSDLG_AT(SMOOTHDLGINFO, Smooth, 12, 24);
KSDLG_AT(SMOOTHDLGINFO, crWhiteArea, 36, 56);
KSDLG_AT(SMOOTHDLGINFO, crBlackArea, 40, 60);
KSDLG_AT(SMOOTHDLGINFO, uDlgFlags, 44, 64);
KSDLG_AT(SMOOTHDLGINFO, pfnHelpCallback, 48, 72);
KSDLG_AT(SMOOTHDLGINFO, pHelpCallBackUserData, 52, 80);

KSDLG_SIZE(LINEREMOVEDLGINFO, 76, 104);
KSDLG_AT(LINEREMOVEDLGINFO, LineRemove, 12, 24);
KSDLG_AT(LINEREMOVEDLGINFO, crBlackArea, 60, 80);
KSDLG_AT(LINEREMOVEDLGINFO, uDlgFlags, 64, 84);
KSDLG_AT(LINEREMOVEDLGINFO, pfnHelpCallback, 68, 88);
KSDLG_AT(LINEREMOVEDLGINFO, pHelpCallBackUserData, 72, 96);

KSDLG_SIZE(BORDERREMOVEDLGINFO, 64, 96);
KSDLG_AT(BORDERREMOVEDLGINFO, BorderRemove, 12, 24);
KSDLG_AT(BORDERREMOVEDLGINFO, crBlackArea, 48, 72);
KSDLG_AT(BORDERREMOVEDLGINFO, uDlgFlags, 52, 76);
KSDLG_AT(BORDERREMOVEDLGINFO, pfnHelpCallback, 56, 80);
KSDLG_AT(BORDERREMOVEDLGINFO, pHelpCallBackUserData, 60, 88);

KSDLG_SIZE(INVERTEDTEXTDLGINFO, 68, 96);
KSDLG_AT(INVERTEDTEXTDLGINFO, InvertedText, 12, 24);
KSDLG_AT(INVERTEDTEXTDLGINFO, crWhiteArea, 48, 64);
KSDLG_AT(INVERTEDTEXTDLGINFO, crBlackArea, 52, 68);
KSDLG_AT(INVERTEDTEXTDLGINFO, uDlgFlags, 56, 72);
KSDLG_AT(INVERTEDTEXTDLGINFO, pfnHelpCallback, 60, 80);
KSDLG_AT(INVERTEDTEXTDLGINFO, pHelpCallBackUserData, 64, 88);

KSDLG_SIZE(DOTREMOVEDLGINFO, 68, 96);
KSDLG_AT(DOTREMOVEDLGINFO, DotRemove, 12, 24);
KSDLG_AT(DOTREMOVEDLGINFO, crWhiteArea, 48, 64);
KSDLG_AT(DOTREMOVEDLGINFO, crBlackArea, 52, 68);
KSDLG_AT(DOTREMOVEDLGINFO, uDlgFlags, 56, 72);
KSDLG_AT(DOTREMOVEDLGINFO, pfnHelpCallback, 60, 80);
KSDLG_AT(DOTREMOVEDLGINFO, pHelpCallBackUserData, 64, 88);

KSDLG_SIZE(HOLEPUNCHREMOVEDLGINFO, 80, 112);
KSDLG_AT(HOLEPUNCHREMOVEDLGINFO, HolePunch, 12, 24);
KSDLG_AT(HOLEPUNCHREMOVEDLGINFO, crWhiteArea, 60, 80);
KSDLG_AT(HOLEPUNCHREMOVEDLGINFO, crBlackArea, 64, 84);
KSDLG_AT(HOLEPUNCHREMOVEDLGINFO, uDlgFlags, 68, 88);
KSDLG_AT(HOLEPUNCHREMOVEDLGINFO, pfnHelpCallback, 72, 96);
KSDLG_AT(HOLEPUNCHREMOVEDLGINFO, pHelpCallBackUserData, 76, 104);

#undef KSDLG_AT
#undef KSDLG_SIZE
#undef KSDLG_BUILD
#undef KSDLG_ASSERT
#endif /* Windows */

#ifdef __cplusplus
}
#endif

#endif /* CLEANDLG_DIALOG_RECORDS_H */
