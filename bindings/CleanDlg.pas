{ CleanDlg.pas - declarations of cleandlg.dll for Delphi and Free Pascal hosts.

  The same records, flags and functions as frame/dialog_records.h, for a
  32-bit process. Records are packed and every field is 32 bits, so the
  offsets in the comments hold; a test of the project compares these
  declarations with the C header, so they cannot drift. See
  docs/host-guide.md. }
unit CleanDlg;

interface

uses
  Windows;

const
  KSDLG_RESULT_OK = 100;
  KSDLG_RESULT_CANCEL = 101;
  KSDLG_ERR_NOT_READY = -152;
  KSDLG_ERR_INVALID = -13;
  KSDLG_ERR_STRUCT_SIZE = -789;
  KSDLG_ERR_NO_BITMAP = -2;
  KSDLG_ERR_COMPRESSED = -1360;
  KSDLG_ERR_NO_DIALOG = -150;
  DLG_PROCESS_BITMAP = $0001;
  DLG_CONTEXT_HELP = $0002;
  DLG_SHOW_PREVIEW = $0004;
  DLG_ZOOM_TOOLS = $0008;
  DLG_TOOL_3 = $0010;
  DLG_TOOL_4 = $0020;
  DLG_TOOL_5 = $0040;
  UNIT_THOUSANDTHS = $0001;
  EFFECT_MARK_REGION = $0002;
  EFFECT_MARK_COLORS = $0004;
  EFFECT_RESERVED_08 = $0008;
  EFFECT_PASS_10 = $0010;
  SMOOTH_FAVOR = $0100;
  LINE_REMOVE_ENTIRE = $0200;
  LINE_USE_GAP = $0400;
  LINE_USE_VARIANCE = $0800;
  LINE_REMOVE_HORIZONTAL = 1;
  LINE_REMOVE_VERTICAL = 2;
  BORDER_USE_VARIANCE = $0800;
  BORDER_EDGE_LEFT = $1;
  BORDER_EDGE_RIGHT = $2;
  BORDER_EDGE_TOP = $4;
  BORDER_EDGE_BOTTOM = $8;
  INVERTED_PASS_1000 = $1000;
  DOT_USE_SIZE = $0020;
  DOT_USE_DIAGONALS = $1000;
  HOLE_CUSTOM_SIZE = $0020;
  HOLE_CUSTOM_COUNT = $0040;
  HOLE_CUSTOM_LOCATION = $0080;
  HOLE_LOCATION_LEFT = 1;
  HOLE_LOCATION_RIGHT = 2;
  HOLE_LOCATION_TOP = 3;
  HOLE_LOCATION_BOTTOM = 4;
  VORX_BITMAP_SIZE = 164;
  BITMAP_ALLOCATED = $0001;
  BITMAP_COMPRESSED = $0200;
  VORX_COLOR_ORDER_BGR = 0;
  VORX_COLOR_ORDER_RGB = 1;
  VORX_PIXEL_KIND_COLOR = 0;
  VORX_PIXEL_KIND_GRAY = 2;

type
  { Called by the Help button (control 0), F1 or the caption's help button
    (the control under it) and the colour dialog's Help (the picker's id). }
  TKsHelpCallback = procedure(nDialog: Cardinal; nControlId: Integer;
    pUserData: Pointer); stdcall;

  struct_VORX_Bitmap = packed record
    uStructSize: Cardinal; { 0 }
    pBits: Pointer; { 4 }
    nBytesPerLine: Integer; { 8 }
    nWidth: Integer; { 12 }
    nHeight: Integer; { 16 }
    nBitsPerPixel: Integer; { 20 }
    nColors: Integer; { 24 }
    pPalette: PRGBQuad; { 28 }
    uColorOrder: Cardinal; { 32 }
    uFlags: Cardinal; { 36 }
    hRgn: HRGN; { 40 }
    uReserved44: array[0..1] of Cardinal; { 44 }
    nPixelKind: Integer; { 52 }
    uReserved56: array[0..3] of Cardinal; { 56 }
    nXResolution: Integer; { 72 }
    nYResolution: Integer; { 76 }
    uReserved80: array[0..20] of Cardinal; { 80 }
  end;
  Pstruct_VORX_Bitmap = ^struct_VORX_Bitmap;

  tagSMOOTH = packed record
    uStructSize: Cardinal; { 0 }
    uFlags: Cardinal; { 4 }
    nLength: Integer; { 8 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 12 }
    uAuxBitmapStructSize: Cardinal; { 16 }
    dwAuxData: Cardinal; { 20 }
  end;
  PtagSMOOTH = ^tagSMOOTH;

  tagLINEREMOVE = packed record
    uStructSize: Cardinal; { 0 }
    uFlags: Cardinal; { 4 }
    nMinLineLength: Integer; { 8 }
    nMaxLineWidth: Integer; { 12 }
    nWallHeight: Integer; { 16 }
    nMaxWallPercent: Integer; { 20 }
    nGapLength: Integer; { 24 }
    nVariance: Integer; { 28 }
    uRemoveType: Cardinal; { 32 }
    dwAuxData: Cardinal; { 36 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 40 }
    uAuxBitmapStructSize: Cardinal; { 44 }
  end;
  PtagLINEREMOVE = ^tagLINEREMOVE;

  tagBORDERREMOVE = packed record
    uStructSize: Cardinal; { 0 }
    uFlags: Cardinal; { 4 }
    uBorderToRemove: Cardinal; { 8 }
    nBorderPercent: Integer; { 12 }
    nWhiteNoiseLength: Integer; { 16 }
    nVariance: Integer; { 20 }
    dwAuxData: Cardinal; { 24 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 28 }
    uAuxBitmapStructSize: Cardinal; { 32 }
  end;
  PtagBORDERREMOVE = ^tagBORDERREMOVE;

  tagINVERTEDTEXT = packed record
    uStructSize: Cardinal; { 0 }
    uFlags: Cardinal; { 4 }
    nMinWidth: Integer; { 8 }
    nMinHeight: Integer; { 12 }
    nMinBlackPercent: Integer; { 16 }
    nMaxBlackPercent: Integer; { 20 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 24 }
    uAuxBitmapStructSize: Cardinal; { 28 }
    dwAuxData: Cardinal; { 32 }
  end;
  PtagINVERTEDTEXT = ^tagINVERTEDTEXT;

  tagDOTREMOVE = packed record
    uStructSize: Cardinal; { 0 }
    uFlags: Cardinal; { 4 }
    nMinWidth: Integer; { 8 }
    nMinHeight: Integer; { 12 }
    nMaxWidth: Integer; { 16 }
    nMaxHeight: Integer; { 20 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 24 }
    uAuxBitmapStructSize: Cardinal; { 28 }
    dwAuxData: Cardinal; { 32 }
  end;
  PtagDOTREMOVE = ^tagDOTREMOVE;

  tagHOLEPUNCH = packed record
    uStructSize: Cardinal; { 0 }
    uFlags: Cardinal; { 4 }
    nMinHoleCount: Integer; { 8 }
    nMaxHoleCount: Integer; { 12 }
    nMinHoleWidth: Integer; { 16 }
    nMinHoleHeight: Integer; { 20 }
    nMaxHoleWidth: Integer; { 24 }
    nMaxHoleHeight: Integer; { 28 }
    uLocation: Cardinal; { 32 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 36 }
    uAuxBitmapStructSize: Cardinal; { 40 }
    dwAuxData: Cardinal; { 44 }
  end;
  PtagHOLEPUNCH = ^tagHOLEPUNCH;

  REMOVEREDEYEDLGINFO = packed record
    uStructSize: Cardinal; { 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 }
    bZoomToFit: Integer; { 8 }
    crNewColor: COLORREF; { 12 }
    uThreshold: Cardinal; { 16 }
    nLightness: Integer; { 20 }
    uDlgFlags: Cardinal; { 24 }
    pfnHelpCallback: TKsHelpCallback; { 28 }
    pHelpCallBackUserData: Pointer; { 32 }
  end;
  PREMOVEREDEYEDLGINFO = ^REMOVEREDEYEDLGINFO;

  SMOOTHDLGINFO = packed record
    uStructSize: Cardinal; { 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 }
    bZoomToFit: Integer; { 8 }
    Smooth: tagSMOOTH; { 12 }
    crWhiteArea: COLORREF; { 36 }
    crBlackArea: COLORREF; { 40 }
    uDlgFlags: Cardinal; { 44 }
    pfnHelpCallback: TKsHelpCallback; { 48 }
    pHelpCallBackUserData: Pointer; { 52 }
  end;
  PSMOOTHDLGINFO = ^SMOOTHDLGINFO;

  LINEREMOVEDLGINFO = packed record
    uStructSize: Cardinal; { 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 }
    bZoomToFit: Integer; { 8 }
    LineRemove: tagLINEREMOVE; { 12 }
    crBlackArea: COLORREF; { 60 }
    uDlgFlags: Cardinal; { 64 }
    pfnHelpCallback: TKsHelpCallback; { 68 }
    pHelpCallBackUserData: Pointer; { 72 }
  end;
  PLINEREMOVEDLGINFO = ^LINEREMOVEDLGINFO;

  BORDERREMOVEDLGINFO = packed record
    uStructSize: Cardinal; { 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 }
    bZoomToFit: Integer; { 8 }
    BorderRemove: tagBORDERREMOVE; { 12 }
    crBlackArea: COLORREF; { 48 }
    uDlgFlags: Cardinal; { 52 }
    pfnHelpCallback: TKsHelpCallback; { 56 }
    pHelpCallBackUserData: Pointer; { 60 }
  end;
  PBORDERREMOVEDLGINFO = ^BORDERREMOVEDLGINFO;

  INVERTEDTEXTDLGINFO = packed record
    uStructSize: Cardinal; { 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 }
    bZoomToFit: Integer; { 8 }
    InvertedText: tagINVERTEDTEXT; { 12 }
    crWhiteArea: COLORREF; { 48 }
    crBlackArea: COLORREF; { 52 }
    uDlgFlags: Cardinal; { 56 }
    pfnHelpCallback: TKsHelpCallback; { 60 }
    pHelpCallBackUserData: Pointer; { 64 }
  end;
  PINVERTEDTEXTDLGINFO = ^INVERTEDTEXTDLGINFO;

  DOTREMOVEDLGINFO = packed record
    uStructSize: Cardinal; { 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 }
    bZoomToFit: Integer; { 8 }
    DotRemove: tagDOTREMOVE; { 12 }
    crWhiteArea: COLORREF; { 48 }
    crBlackArea: COLORREF; { 52 }
    uDlgFlags: Cardinal; { 56 }
    pfnHelpCallback: TKsHelpCallback; { 60 }
    pHelpCallBackUserData: Pointer; { 64 }
  end;
  PDOTREMOVEDLGINFO = ^DOTREMOVEDLGINFO;

  HOLEPUNCHREMOVEDLGINFO = packed record
    uStructSize: Cardinal; { 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 }
    bZoomToFit: Integer; { 8 }
    HolePunch: tagHOLEPUNCH; { 12 }
    crWhiteArea: COLORREF; { 60 }
    crBlackArea: COLORREF; { 64 }
    uDlgFlags: Cardinal; { 68 }
    pfnHelpCallback: TKsHelpCallback; { 72 }
    pHelpCallBackUserData: Pointer; { 76 }
  end;
  PHOLEPUNCHREMOVEDLGINFO = ^HOLEPUNCHREMOVEDLGINFO;

function K_DlgRemoveRedeye(hWndOwner: HWND; var Info: REMOVEREDEYEDLGINFO): Integer; stdcall;
function K_DlgSmooth(hWndOwner: HWND; var Info: SMOOTHDLGINFO): Integer; stdcall;
function K_DlgLineRemove(hWndOwner: HWND; var Info: LINEREMOVEDLGINFO): Integer; stdcall;
function K_DlgBorderRemove(hWndOwner: HWND; var Info: BORDERREMOVEDLGINFO): Integer; stdcall;
function K_DlgInvertedText(hWndOwner: HWND; var Info: INVERTEDTEXTDLGINFO): Integer; stdcall;
function K_DlgDotRemove(hWndOwner: HWND; var Info: DOTREMOVEDLGINFO): Integer; stdcall;
function K_DlgHolePunchRemove(hWndOwner: HWND; var Info: HOLEPUNCHREMOVEDLGINFO): Integer; stdcall;

implementation

const
  CleanDlgLib = 'cleandlg.dll';

function K_DlgRemoveRedeye; external CleanDlgLib name 'K_DlgRemoveRedeye';
function K_DlgSmooth; external CleanDlgLib name 'K_DlgSmooth';
function K_DlgLineRemove; external CleanDlgLib name 'K_DlgLineRemove';
function K_DlgBorderRemove; external CleanDlgLib name 'K_DlgBorderRemove';
function K_DlgInvertedText; external CleanDlgLib name 'K_DlgInvertedText';
function K_DlgDotRemove; external CleanDlgLib name 'K_DlgDotRemove';
function K_DlgHolePunchRemove; external CleanDlgLib name 'K_DlgHolePunchRemove';

end.
