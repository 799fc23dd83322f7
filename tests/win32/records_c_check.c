/* records_c_check.c - the public header compiled as C. The layout checks
 * inside the header run here as C11 static assertions; the sizes are also
 * handed to the C++ tests so both languages are seen to agree. */
#include "frame/dialog_records.h"

unsigned RecordSizeSeenFromC(int which) {
    switch (which) {
    case 0: return (unsigned)sizeof(REMOVEREDEYEDLGINFO);
    case 1: return (unsigned)sizeof(SMOOTHDLGINFO);
    case 2: return (unsigned)sizeof(LINEREMOVEDLGINFO);
    case 3: return (unsigned)sizeof(BORDERREMOVEDLGINFO);
    case 4: return (unsigned)sizeof(INVERTEDTEXTDLGINFO);
    case 5: return (unsigned)sizeof(DOTREMOVEDLGINFO);
    case 6: return (unsigned)sizeof(HOLEPUNCHREMOVEDLGINFO);
    default: return (unsigned)sizeof(struct_VORX_Bitmap);
    }
}

/* A host written in C can take the address of every export. */
typedef int (WINAPI *SmoothProc)(HWND, SMOOTHDLGINFO *);
SmoothProc SmoothExportSeenFromC(void) { return &K_DlgSmooth; }
