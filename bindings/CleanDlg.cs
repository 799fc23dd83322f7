// CleanDlg.cs - declarations of cleandlg.dll for .NET hosts (P/Invoke).
//
// The same records, flags and functions as frame/dialog_records.h, for a
// 32-bit (x86) or a 64-bit (x64) process: cleandlg.dll comes in both, and
// the host loads the one of its own kind (AnyCPU works when the right DLL is
// beside the program). Records are sequential with the platform's natural
// alignment, pointers and handles IntPtr, so one declaration has the x86
// layout in a 32-bit process and the x64 layout in a 64-bit one (the
// comments give the offsets, x86 / x64). A test of the project computes
// both layouts from these declarations and compares them with the C header
// compiled for each, so they cannot drift.
//
// Pointers in the records (the bitmap record, its pixels and palette, the
// help callback) are IntPtr: the host keeps what they point at pinned or in
// unmanaged memory for the whole call (Marshal.AllocHGlobal, GCHandle.Alloc
// with GCHandleType.Pinned, Marshal.GetFunctionPointerForDelegate with the
// delegate kept alive). See docs/host-guide.md.
using System;
using System.Runtime.InteropServices;

namespace CleanDlg
{
    public static class Consts
    {
        public const int KSDLG_RESULT_OK = 100;
        public const int KSDLG_RESULT_CANCEL = 101;
        public const int KSDLG_ERR_NOT_READY = -152;
        public const int KSDLG_ERR_INVALID = -13;
        public const int KSDLG_ERR_STRUCT_SIZE = -789;
        public const int KSDLG_ERR_NO_BITMAP = -2;
        public const int KSDLG_ERR_COMPRESSED = -1360;
        public const int KSDLG_ERR_NO_DIALOG = -150;
        public const uint DLG_PROCESS_BITMAP = 0x0001;
        public const uint DLG_CONTEXT_HELP = 0x0002;
        public const uint DLG_SHOW_PREVIEW = 0x0004;
        public const uint DLG_ZOOM_TOOLS = 0x0008;
        public const uint DLG_TOOL_3 = 0x0010;
        public const uint DLG_TOOL_4 = 0x0020;
        public const uint DLG_TOOL_5 = 0x0040;
        public const uint UNIT_THOUSANDTHS = 0x0001;
        public const uint EFFECT_MARK_REGION = 0x0002;
        public const uint EFFECT_MARK_COLORS = 0x0004;
        public const uint EFFECT_RESERVED_08 = 0x0008;
        public const uint EFFECT_PASS_10 = 0x0010;
        public const uint SMOOTH_FAVOR = 0x0100;
        public const uint LINE_REMOVE_ENTIRE = 0x0200;
        public const uint LINE_USE_GAP = 0x0400;
        public const uint LINE_USE_VARIANCE = 0x0800;
        public const uint LINE_REMOVE_HORIZONTAL = 1;
        public const uint LINE_REMOVE_VERTICAL = 2;
        public const uint BORDER_USE_VARIANCE = 0x0800;
        public const uint BORDER_EDGE_LEFT = 0x1;
        public const uint BORDER_EDGE_RIGHT = 0x2;
        public const uint BORDER_EDGE_TOP = 0x4;
        public const uint BORDER_EDGE_BOTTOM = 0x8;
        public const uint INVERTED_PASS_1000 = 0x1000;
        public const uint DOT_USE_SIZE = 0x0020;
        public const uint DOT_USE_DIAGONALS = 0x1000;
        public const uint HOLE_CUSTOM_SIZE = 0x0020;
        public const uint HOLE_CUSTOM_COUNT = 0x0040;
        public const uint HOLE_CUSTOM_LOCATION = 0x0080;
        public const uint HOLE_LOCATION_LEFT = 1;
        public const uint HOLE_LOCATION_RIGHT = 2;
        public const uint HOLE_LOCATION_TOP = 3;
        public const uint HOLE_LOCATION_BOTTOM = 4;
        // The bitmap record's size in this process: 164 (x86) or 184 (x64).
        public static readonly uint VORX_BITMAP_SIZE = (uint)Marshal.SizeOf(typeof(struct_VORX_Bitmap));
        public const uint BITMAP_ALLOCATED = 0x0001;
        public const uint BITMAP_COMPRESSED = 0x0200;
        public const uint VORX_COLOR_ORDER_BGR = 0;
        public const uint VORX_COLOR_ORDER_RGB = 1;
        public const int VORX_PIXEL_KIND_COLOR = 0;
        public const int VORX_PIXEL_KIND_GRAY = 2;
    }

    // Called by the Help button (control 0), F1 or the caption's help button
    // (the control under it) and the colour dialog's Help (the picker's id).
    [UnmanagedFunctionPointer(CallingConvention.StdCall)]
    public delegate void KsHelpCallback(uint nDialog, int nControlId, IntPtr pUserData);

    [StructLayout(LayoutKind.Sequential)]
    public struct struct_VORX_Bitmap
    {
        public uint uStructSize; // 0 / 0
        public IntPtr pBits; // 4 / 8
        public int nBytesPerLine; // 8 / 16
        public int nWidth; // 12 / 20
        public int nHeight; // 16 / 24
        public int nBitsPerPixel; // 20 / 28
        public int nColors; // 24 / 32
        public IntPtr pPalette; // 28 / 40
        public uint uColorOrder; // 32 / 48
        public uint uFlags; // 36 / 52
        public IntPtr hRgn; // 40 / 56
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 2)] public uint[] uReserved44; // 44 / 64
        public int nPixelKind; // 52 / 72
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 4)] public uint[] uReserved56; // 56 / 76
        public int nXResolution; // 72 / 92
        public int nYResolution; // 76 / 96
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 21)] public uint[] uReserved80; // 80 / 100
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct tagSMOOTH
    {
        public uint uStructSize; // 0 / 0
        public uint uFlags; // 4 / 4
        public int nLength; // 8 / 8
        public IntPtr pAuxBitmap; // 12 / 16
        public uint uAuxBitmapStructSize; // 16 / 24
        public uint dwAuxData; // 20 / 28
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct tagLINEREMOVE
    {
        public uint uStructSize; // 0 / 0
        public uint uFlags; // 4 / 4
        public int nMinLineLength; // 8 / 8
        public int nMaxLineWidth; // 12 / 12
        public int nWallHeight; // 16 / 16
        public int nMaxWallPercent; // 20 / 20
        public int nGapLength; // 24 / 24
        public int nVariance; // 28 / 28
        public uint uRemoveType; // 32 / 32
        public uint dwAuxData; // 36 / 36
        public IntPtr pAuxBitmap; // 40 / 40
        public uint uAuxBitmapStructSize; // 44 / 48
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct tagBORDERREMOVE
    {
        public uint uStructSize; // 0 / 0
        public uint uFlags; // 4 / 4
        public uint uBorderToRemove; // 8 / 8
        public int nBorderPercent; // 12 / 12
        public int nWhiteNoiseLength; // 16 / 16
        public int nVariance; // 20 / 20
        public uint dwAuxData; // 24 / 24
        public IntPtr pAuxBitmap; // 28 / 32
        public uint uAuxBitmapStructSize; // 32 / 40
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct tagINVERTEDTEXT
    {
        public uint uStructSize; // 0 / 0
        public uint uFlags; // 4 / 4
        public int nMinWidth; // 8 / 8
        public int nMinHeight; // 12 / 12
        public int nMinBlackPercent; // 16 / 16
        public int nMaxBlackPercent; // 20 / 20
        public IntPtr pAuxBitmap; // 24 / 24
        public uint uAuxBitmapStructSize; // 28 / 32
        public uint dwAuxData; // 32 / 36
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct tagDOTREMOVE
    {
        public uint uStructSize; // 0 / 0
        public uint uFlags; // 4 / 4
        public int nMinWidth; // 8 / 8
        public int nMinHeight; // 12 / 12
        public int nMaxWidth; // 16 / 16
        public int nMaxHeight; // 20 / 20
        public IntPtr pAuxBitmap; // 24 / 24
        public uint uAuxBitmapStructSize; // 28 / 32
        public uint dwAuxData; // 32 / 36
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct tagHOLEPUNCH
    {
        public uint uStructSize; // 0 / 0
        public uint uFlags; // 4 / 4
        public int nMinHoleCount; // 8 / 8
        public int nMaxHoleCount; // 12 / 12
        public int nMinHoleWidth; // 16 / 16
        public int nMinHoleHeight; // 20 / 20
        public int nMaxHoleWidth; // 24 / 24
        public int nMaxHoleHeight; // 28 / 28
        public uint uLocation; // 32 / 32
        public IntPtr pAuxBitmap; // 36 / 40
        public uint uAuxBitmapStructSize; // 40 / 48
        public uint dwAuxData; // 44 / 52
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct REMOVEREDEYEDLGINFO
    {
        public uint uStructSize; // 0 / 0
        public IntPtr pBitmap; // 4 / 8
        public int bZoomToFit; // 8 / 16
        public uint crNewColor; // 12 / 20
        public uint uThreshold; // 16 / 24
        public int nLightness; // 20 / 28
        public uint uDlgFlags; // 24 / 32
        public IntPtr pfnHelpCallback; // 28 / 40
        public IntPtr pHelpCallBackUserData; // 32 / 48
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct SMOOTHDLGINFO
    {
        public uint uStructSize; // 0 / 0
        public IntPtr pBitmap; // 4 / 8
        public int bZoomToFit; // 8 / 16
        public tagSMOOTH Smooth; // 12 / 24
        public uint crWhiteArea; // 36 / 56
        public uint crBlackArea; // 40 / 60
        public uint uDlgFlags; // 44 / 64
        public IntPtr pfnHelpCallback; // 48 / 72
        public IntPtr pHelpCallBackUserData; // 52 / 80
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct LINEREMOVEDLGINFO
    {
        public uint uStructSize; // 0 / 0
        public IntPtr pBitmap; // 4 / 8
        public int bZoomToFit; // 8 / 16
        public tagLINEREMOVE LineRemove; // 12 / 24
        public uint crBlackArea; // 60 / 80
        public uint uDlgFlags; // 64 / 84
        public IntPtr pfnHelpCallback; // 68 / 88
        public IntPtr pHelpCallBackUserData; // 72 / 96
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct BORDERREMOVEDLGINFO
    {
        public uint uStructSize; // 0 / 0
        public IntPtr pBitmap; // 4 / 8
        public int bZoomToFit; // 8 / 16
        public tagBORDERREMOVE BorderRemove; // 12 / 24
        public uint crBlackArea; // 48 / 72
        public uint uDlgFlags; // 52 / 76
        public IntPtr pfnHelpCallback; // 56 / 80
        public IntPtr pHelpCallBackUserData; // 60 / 88
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct INVERTEDTEXTDLGINFO
    {
        public uint uStructSize; // 0 / 0
        public IntPtr pBitmap; // 4 / 8
        public int bZoomToFit; // 8 / 16
        public tagINVERTEDTEXT InvertedText; // 12 / 24
        public uint crWhiteArea; // 48 / 64
        public uint crBlackArea; // 52 / 68
        public uint uDlgFlags; // 56 / 72
        public IntPtr pfnHelpCallback; // 60 / 80
        public IntPtr pHelpCallBackUserData; // 64 / 88
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct DOTREMOVEDLGINFO
    {
        public uint uStructSize; // 0 / 0
        public IntPtr pBitmap; // 4 / 8
        public int bZoomToFit; // 8 / 16
        public tagDOTREMOVE DotRemove; // 12 / 24
        public uint crWhiteArea; // 48 / 64
        public uint crBlackArea; // 52 / 68
        public uint uDlgFlags; // 56 / 72
        public IntPtr pfnHelpCallback; // 60 / 80
        public IntPtr pHelpCallBackUserData; // 64 / 88
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct HOLEPUNCHREMOVEDLGINFO
    {
        public uint uStructSize; // 0 / 0
        public IntPtr pBitmap; // 4 / 8
        public int bZoomToFit; // 8 / 16
        public tagHOLEPUNCH HolePunch; // 12 / 24
        public uint crWhiteArea; // 60 / 80
        public uint crBlackArea; // 64 / 84
        public uint uDlgFlags; // 68 / 88
        public IntPtr pfnHelpCallback; // 72 / 96
        public IntPtr pHelpCallBackUserData; // 76 / 104
    }
    public static class NativeMethods
    {
        [DllImport("cleandlg.dll", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int K_DlgRemoveRedeye(IntPtr hWndOwner, ref REMOVEREDEYEDLGINFO pInfo);

        [DllImport("cleandlg.dll", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int K_DlgSmooth(IntPtr hWndOwner, ref SMOOTHDLGINFO pInfo);

        [DllImport("cleandlg.dll", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int K_DlgLineRemove(IntPtr hWndOwner, ref LINEREMOVEDLGINFO pInfo);

        [DllImport("cleandlg.dll", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int K_DlgBorderRemove(IntPtr hWndOwner, ref BORDERREMOVEDLGINFO pInfo);

        [DllImport("cleandlg.dll", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int K_DlgInvertedText(IntPtr hWndOwner, ref INVERTEDTEXTDLGINFO pInfo);

        [DllImport("cleandlg.dll", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int K_DlgDotRemove(IntPtr hWndOwner, ref DOTREMOVEDLGINFO pInfo);

        [DllImport("cleandlg.dll", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int K_DlgHolePunchRemove(IntPtr hWndOwner, ref HOLEPUNCHREMOVEDLGINFO pInfo);
    }
}
