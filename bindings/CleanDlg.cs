// CleanDlg.cs - declarations of cleandlg.dll for .NET hosts (P/Invoke).
//
// The same records, flags and functions as frame/dialog_records.h, for a
// 32-bit (x86) process: the DLL is 32-bit, so build the host for x86, not
// AnyCPU. Every record is declared with explicit offsets and size; a test of
// the project compares them with the C header, so they cannot drift.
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
        public const uint VORX_BITMAP_SIZE = 164;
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

    [StructLayout(LayoutKind.Explicit, Size = 164)]
    public struct struct_VORX_Bitmap
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public IntPtr pBits;
        [FieldOffset(8)] public int nBytesPerLine;
        [FieldOffset(12)] public int nWidth;
        [FieldOffset(16)] public int nHeight;
        [FieldOffset(20)] public int nBitsPerPixel;
        [FieldOffset(24)] public int nColors;
        [FieldOffset(28)] public IntPtr pPalette;
        [FieldOffset(32)] public uint uColorOrder;
        [FieldOffset(36)] public uint uFlags;
        [FieldOffset(40)] public IntPtr hRgn;
        [FieldOffset(52)] public int nPixelKind;
        [FieldOffset(72)] public int nXResolution;
        [FieldOffset(76)] public int nYResolution;
    }

    [StructLayout(LayoutKind.Explicit, Size = 24)]
    public struct tagSMOOTH
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public uint uFlags;
        [FieldOffset(8)] public int nLength;
        [FieldOffset(12)] public IntPtr pAuxBitmap;
        [FieldOffset(16)] public uint uAuxBitmapStructSize;
        [FieldOffset(20)] public uint dwAuxData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 48)]
    public struct tagLINEREMOVE
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public uint uFlags;
        [FieldOffset(8)] public int nMinLineLength;
        [FieldOffset(12)] public int nMaxLineWidth;
        [FieldOffset(16)] public int nWallHeight;
        [FieldOffset(20)] public int nMaxWallPercent;
        [FieldOffset(24)] public int nGapLength;
        [FieldOffset(28)] public int nVariance;
        [FieldOffset(32)] public uint uRemoveType;
        [FieldOffset(36)] public uint dwAuxData;
        [FieldOffset(40)] public IntPtr pAuxBitmap;
        [FieldOffset(44)] public uint uAuxBitmapStructSize;
    }

    [StructLayout(LayoutKind.Explicit, Size = 36)]
    public struct tagBORDERREMOVE
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public uint uFlags;
        [FieldOffset(8)] public uint uBorderToRemove;
        [FieldOffset(12)] public int nBorderPercent;
        [FieldOffset(16)] public int nWhiteNoiseLength;
        [FieldOffset(20)] public int nVariance;
        [FieldOffset(24)] public uint dwAuxData;
        [FieldOffset(28)] public IntPtr pAuxBitmap;
        [FieldOffset(32)] public uint uAuxBitmapStructSize;
    }

    [StructLayout(LayoutKind.Explicit, Size = 36)]
    public struct tagINVERTEDTEXT
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public uint uFlags;
        [FieldOffset(8)] public int nMinWidth;
        [FieldOffset(12)] public int nMinHeight;
        [FieldOffset(16)] public int nMinBlackPercent;
        [FieldOffset(20)] public int nMaxBlackPercent;
        [FieldOffset(24)] public IntPtr pAuxBitmap;
        [FieldOffset(28)] public uint uAuxBitmapStructSize;
        [FieldOffset(32)] public uint dwAuxData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 36)]
    public struct tagDOTREMOVE
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public uint uFlags;
        [FieldOffset(8)] public int nMinWidth;
        [FieldOffset(12)] public int nMinHeight;
        [FieldOffset(16)] public int nMaxWidth;
        [FieldOffset(20)] public int nMaxHeight;
        [FieldOffset(24)] public IntPtr pAuxBitmap;
        [FieldOffset(28)] public uint uAuxBitmapStructSize;
        [FieldOffset(32)] public uint dwAuxData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 48)]
    public struct tagHOLEPUNCH
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public uint uFlags;
        [FieldOffset(8)] public int nMinHoleCount;
        [FieldOffset(12)] public int nMaxHoleCount;
        [FieldOffset(16)] public int nMinHoleWidth;
        [FieldOffset(20)] public int nMinHoleHeight;
        [FieldOffset(24)] public int nMaxHoleWidth;
        [FieldOffset(28)] public int nMaxHoleHeight;
        [FieldOffset(32)] public uint uLocation;
        [FieldOffset(36)] public IntPtr pAuxBitmap;
        [FieldOffset(40)] public uint uAuxBitmapStructSize;
        [FieldOffset(44)] public uint dwAuxData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 36)]
    public struct REMOVEREDEYEDLGINFO
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public IntPtr pBitmap;
        [FieldOffset(8)] public int bZoomToFit;
        [FieldOffset(12)] public uint crNewColor;
        [FieldOffset(16)] public uint uThreshold;
        [FieldOffset(20)] public int nLightness;
        [FieldOffset(24)] public uint uDlgFlags;
        [FieldOffset(28)] public IntPtr pfnHelpCallback;
        [FieldOffset(32)] public IntPtr pHelpCallBackUserData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 56)]
    public struct SMOOTHDLGINFO
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public IntPtr pBitmap;
        [FieldOffset(8)] public int bZoomToFit;
        [FieldOffset(12)] public tagSMOOTH Smooth;
        [FieldOffset(36)] public uint crWhiteArea;
        [FieldOffset(40)] public uint crBlackArea;
        [FieldOffset(44)] public uint uDlgFlags;
        [FieldOffset(48)] public IntPtr pfnHelpCallback;
        [FieldOffset(52)] public IntPtr pHelpCallBackUserData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 76)]
    public struct LINEREMOVEDLGINFO
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public IntPtr pBitmap;
        [FieldOffset(8)] public int bZoomToFit;
        [FieldOffset(12)] public tagLINEREMOVE LineRemove;
        [FieldOffset(60)] public uint crBlackArea;
        [FieldOffset(64)] public uint uDlgFlags;
        [FieldOffset(68)] public IntPtr pfnHelpCallback;
        [FieldOffset(72)] public IntPtr pHelpCallBackUserData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 64)]
    public struct BORDERREMOVEDLGINFO
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public IntPtr pBitmap;
        [FieldOffset(8)] public int bZoomToFit;
        [FieldOffset(12)] public tagBORDERREMOVE BorderRemove;
        [FieldOffset(48)] public uint crBlackArea;
        [FieldOffset(52)] public uint uDlgFlags;
        [FieldOffset(56)] public IntPtr pfnHelpCallback;
        [FieldOffset(60)] public IntPtr pHelpCallBackUserData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 68)]
    public struct INVERTEDTEXTDLGINFO
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public IntPtr pBitmap;
        [FieldOffset(8)] public int bZoomToFit;
        [FieldOffset(12)] public tagINVERTEDTEXT InvertedText;
        [FieldOffset(48)] public uint crWhiteArea;
        [FieldOffset(52)] public uint crBlackArea;
        [FieldOffset(56)] public uint uDlgFlags;
        [FieldOffset(60)] public IntPtr pfnHelpCallback;
        [FieldOffset(64)] public IntPtr pHelpCallBackUserData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 68)]
    public struct DOTREMOVEDLGINFO
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public IntPtr pBitmap;
        [FieldOffset(8)] public int bZoomToFit;
        [FieldOffset(12)] public tagDOTREMOVE DotRemove;
        [FieldOffset(48)] public uint crWhiteArea;
        [FieldOffset(52)] public uint crBlackArea;
        [FieldOffset(56)] public uint uDlgFlags;
        [FieldOffset(60)] public IntPtr pfnHelpCallback;
        [FieldOffset(64)] public IntPtr pHelpCallBackUserData;
    }

    [StructLayout(LayoutKind.Explicit, Size = 80)]
    public struct HOLEPUNCHREMOVEDLGINFO
    {
        [FieldOffset(0)] public uint uStructSize;
        [FieldOffset(4)] public IntPtr pBitmap;
        [FieldOffset(8)] public int bZoomToFit;
        [FieldOffset(12)] public tagHOLEPUNCH HolePunch;
        [FieldOffset(60)] public uint crWhiteArea;
        [FieldOffset(64)] public uint crBlackArea;
        [FieldOffset(68)] public uint uDlgFlags;
        [FieldOffset(72)] public IntPtr pfnHelpCallback;
        [FieldOffset(76)] public IntPtr pHelpCallBackUserData;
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
