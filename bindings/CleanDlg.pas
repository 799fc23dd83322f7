{ CleanDlg.pas - declarations of cleandlg.dll for Delphi and Free Pascal hosts.

  The same records, flags and functions as frame/dialog_records.h, for a
  Win32 or a Win64 program: cleandlg.dll comes in both. Records are aligned
  as C aligns them (pointers and handles are 4 bytes in Win32, 8 in Win64),
  so one declaration has both layouts; the comments give the offsets,
  x86 / x64. A test of the project computes both layouts from these
  declarations and compares them with the C header compiled for each, so
  they cannot drift. See docs/host-guide.md. }
unit CleanDlg;

{$IFDEF FPC}{$PACKRECORDS C}{$ELSE}{$ALIGN 8}{$ENDIF}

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
  {$IFDEF WIN64} VORX_BITMAP_SIZE = 184; {$ELSE} VORX_BITMAP_SIZE = 164; {$ENDIF}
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

  struct_VORX_Bitmap = record
    uStructSize: Cardinal; { 0 / 0 }
    pBits: Pointer; { 4 / 8 }
    nBytesPerLine: Integer; { 8 / 16 }
    nWidth: Integer; { 12 / 20 }
    nHeight: Integer; { 16 / 24 }
    nBitsPerPixel: Integer; { 20 / 28 }
    nColors: Integer; { 24 / 32 }
    pPalette: PRGBQuad; { 28 / 40 }
    uColorOrder: Cardinal; { 32 / 48 }
    uFlags: Cardinal; { 36 / 52 }
    hRgn: HRGN; { 40 / 56 }
    uReserved44: array[0..1] of Cardinal; { 44 / 64 }
    nPixelKind: Integer; { 52 / 72 }
    uReserved56: array[0..3] of Cardinal; { 56 / 76 }
    nXResolution: Integer; { 72 / 92 }
    nYResolution: Integer; { 76 / 96 }
    uReserved80: array[0..20] of Cardinal; { 80 / 100 }
  end;
  Pstruct_VORX_Bitmap = ^struct_VORX_Bitmap;

  tagSMOOTH = record
    uStructSize: Cardinal; { 0 / 0 }
    uFlags: Cardinal; { 4 / 4 }
    nLength: Integer; { 8 / 8 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 12 / 16 }
    uAuxBitmapStructSize: Cardinal; { 16 / 24 }
    dwAuxData: Cardinal; { 20 / 28 }
  end;
  PtagSMOOTH = ^tagSMOOTH;

  tagLINEREMOVE = record
    uStructSize: Cardinal; { 0 / 0 }
    uFlags: Cardinal; { 4 / 4 }
    nMinLineLength: Integer; { 8 / 8 }
    nMaxLineWidth: Integer; { 12 / 12 }
    nWallHeight: Integer; { 16 / 16 }
    nMaxWallPercent: Integer; { 20 / 20 }
    nGapLength: Integer; { 24 / 24 }
    nVariance: Integer; { 28 / 28 }
    uRemoveType: Cardinal; { 32 / 32 }
    dwAuxData: Cardinal; { 36 / 36 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 40 / 40 }
    uAuxBitmapStructSize: Cardinal; { 44 / 48 }
  end;
  PtagLINEREMOVE = ^tagLINEREMOVE;

  tagBORDERREMOVE = record
    uStructSize: Cardinal; { 0 / 0 }
    uFlags: Cardinal; { 4 / 4 }
    uBorderToRemove: Cardinal; { 8 / 8 }
    nBorderPercent: Integer; { 12 / 12 }
    nWhiteNoiseLength: Integer; { 16 / 16 }
    nVariance: Integer; { 20 / 20 }
    dwAuxData: Cardinal; { 24 / 24 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 28 / 32 }
    uAuxBitmapStructSize: Cardinal; { 32 / 40 }
  end;
  PtagBORDERREMOVE = ^tagBORDERREMOVE;

  tagINVERTEDTEXT = record
    uStructSize: Cardinal; { 0 / 0 }
    uFlags: Cardinal; { 4 / 4 }
    nMinWidth: Integer; { 8 / 8 }
    nMinHeight: Integer; { 12 / 12 }
    nMinBlackPercent: Integer; { 16 / 16 }
    nMaxBlackPercent: Integer; { 20 / 20 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 24 / 24 }
    uAuxBitmapStructSize: Cardinal; { 28 / 32 }
    dwAuxData: Cardinal; { 32 / 36 }
  end;
  PtagINVERTEDTEXT = ^tagINVERTEDTEXT;

  tagDOTREMOVE = record
    uStructSize: Cardinal; { 0 / 0 }
    uFlags: Cardinal; { 4 / 4 }
    nMinWidth: Integer; { 8 / 8 }
    nMinHeight: Integer; { 12 / 12 }
    nMaxWidth: Integer; { 16 / 16 }
    nMaxHeight: Integer; { 20 / 20 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 24 / 24 }
    uAuxBitmapStructSize: Cardinal; { 28 / 32 }
    dwAuxData: Cardinal; { 32 / 36 }
  end;
  PtagDOTREMOVE = ^tagDOTREMOVE;

  tagHOLEPUNCH = record
    uStructSize: Cardinal; { 0 / 0 }
    uFlags: Cardinal; { 4 / 4 }
    nMinHoleCount: Integer; { 8 / 8 }
    nMaxHoleCount: Integer; { 12 / 12 }
    nMinHoleWidth: Integer; { 16 / 16 }
    nMinHoleHeight: Integer; { 20 / 20 }
    nMaxHoleWidth: Integer; { 24 / 24 }
    nMaxHoleHeight: Integer; { 28 / 28 }
    uLocation: Cardinal; { 32 / 32 }
    pAuxBitmap: Pstruct_VORX_Bitmap; { 36 / 40 }
    uAuxBitmapStructSize: Cardinal; { 40 / 48 }
    dwAuxData: Cardinal; { 44 / 52 }
  end;
  PtagHOLEPUNCH = ^tagHOLEPUNCH;

  REMOVEREDEYEDLGINFO = record
    uStructSize: Cardinal; { 0 / 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 / 8 }
    bZoomToFit: Integer; { 8 / 16 }
    crNewColor: COLORREF; { 12 / 20 }
    uThreshold: Cardinal; { 16 / 24 }
    nLightness: Integer; { 20 / 28 }
    uDlgFlags: Cardinal; { 24 / 32 }
    pfnHelpCallback: TKsHelpCallback; { 28 / 40 }
    pHelpCallBackUserData: Pointer; { 32 / 48 }
  end;
  PREMOVEREDEYEDLGINFO = ^REMOVEREDEYEDLGINFO;

  SMOOTHDLGINFO = record
    uStructSize: Cardinal; { 0 / 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 / 8 }
    bZoomToFit: Integer; { 8 / 16 }
    Smooth: tagSMOOTH; { 12 / 24 }
    crWhiteArea: COLORREF; { 36 / 56 }
    crBlackArea: COLORREF; { 40 / 60 }
    uDlgFlags: Cardinal; { 44 / 64 }
    pfnHelpCallback: TKsHelpCallback; { 48 / 72 }
    pHelpCallBackUserData: Pointer; { 52 / 80 }
  end;
  PSMOOTHDLGINFO = ^SMOOTHDLGINFO;

  LINEREMOVEDLGINFO = record
    uStructSize: Cardinal; { 0 / 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 / 8 }
    bZoomToFit: Integer; { 8 / 16 }
    LineRemove: tagLINEREMOVE; { 12 / 24 }
    crBlackArea: COLORREF; { 60 / 80 }
    uDlgFlags: Cardinal; { 64 / 84 }
    pfnHelpCallback: TKsHelpCallback; { 68 / 88 }
    pHelpCallBackUserData: Pointer; { 72 / 96 }
  end;
  PLINEREMOVEDLGINFO = ^LINEREMOVEDLGINFO;

  BORDERREMOVEDLGINFO = record
    uStructSize: Cardinal; { 0 / 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 / 8 }
    bZoomToFit: Integer; { 8 / 16 }
    BorderRemove: tagBORDERREMOVE; { 12 / 24 }
    crBlackArea: COLORREF; { 48 / 72 }
    uDlgFlags: Cardinal; { 52 / 76 }
    pfnHelpCallback: TKsHelpCallback; { 56 / 80 }
    pHelpCallBackUserData: Pointer; { 60 / 88 }
  end;
  PBORDERREMOVEDLGINFO = ^BORDERREMOVEDLGINFO;

  INVERTEDTEXTDLGINFO = record
    uStructSize: Cardinal; { 0 / 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 / 8 }
    bZoomToFit: Integer; { 8 / 16 }
    InvertedText: tagINVERTEDTEXT; { 12 / 24 }
    crWhiteArea: COLORREF; { 48 / 64 }
    crBlackArea: COLORREF; { 52 / 68 }
    uDlgFlags: Cardinal; { 56 / 72 }
    pfnHelpCallback: TKsHelpCallback; { 60 / 80 }
    pHelpCallBackUserData: Pointer; { 64 / 88 }
  end;
  PINVERTEDTEXTDLGINFO = ^INVERTEDTEXTDLGINFO;

  DOTREMOVEDLGINFO = record
    uStructSize: Cardinal; { 0 / 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 / 8 }
    bZoomToFit: Integer; { 8 / 16 }
    DotRemove: tagDOTREMOVE; { 12 / 24 }
    crWhiteArea: COLORREF; { 48 / 64 }
    crBlackArea: COLORREF; { 52 / 68 }
    uDlgFlags: Cardinal; { 56 / 72 }
    pfnHelpCallback: TKsHelpCallback; { 60 / 80 }
    pHelpCallBackUserData: Pointer; { 64 / 88 }
  end;
  PDOTREMOVEDLGINFO = ^DOTREMOVEDLGINFO;

  HOLEPUNCHREMOVEDLGINFO = record
    uStructSize: Cardinal; { 0 / 0 }
    pBitmap: Pstruct_VORX_Bitmap; { 4 / 8 }
    bZoomToFit: Integer; { 8 / 16 }
    HolePunch: tagHOLEPUNCH; { 12 / 24 }
    crWhiteArea: COLORREF; { 60 / 80 }
    crBlackArea: COLORREF; { 64 / 84 }
    uDlgFlags: Cardinal; { 68 / 88 }
    pfnHelpCallback: TKsHelpCallback; { 72 / 96 }
    pHelpCallBackUserData: Pointer; { 76 / 104 }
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
