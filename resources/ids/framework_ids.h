// framework_ids.h - ids of the before/after framework: the controls it puts
// into every effect dialog, its toolbar commands and its own strings.
//
// The toolbar's button at index i (the separator's too) has command id
// IDC_KS_TOOL_FIRST + i; tooltips are the strings of the same ids.
#pragma once

/* Strings every dialog shows, and the Help button every template has. */
#define IDS_KS_OK              0
#define IDS_KS_CANCEL          1
#define IDS_KS_HELP            2
#define IDS_KS_BEFORE          3
#define IDS_KS_AFTER           4
#define IDC_KS_HELP            9

#define IDC_KS_AFTER_VIEW      21204  /* placeholder of the "After" view */
#define IDC_KS_BEFORE_VIEW     21205  /* placeholder of the "Before" view */
#define IDC_KS_TOOLBAR         21206  /* the zoom toolbar */
#define IDS_KS_PREVIEW_FAILED  21207  /* "After" view: the effect failed */
#define IDS_KS_PREVIEW_NOBITMAP 21208 /* "After" view: the bitmap cannot be read */
#define IDS_KS_PREVIEW_MEMORY  21209  /* "After" view: not enough memory */

#define IDC_KS_TOOL_FIRST      21210
#define ID_KS_ZOOM_ACTUAL      21210  /* index 0: actual size */
#define ID_KS_ZOOM_FIT         21211  /* index 1: zoom to fit */
#define ID_KS_TOOL_SEPARATOR   21212  /* index 2: separator */
#define ID_KS_ZOOM_IN          21213  /* index 3: zoom in */
#define ID_KS_ZOOM_OUT         21214  /* index 4: zoom out */
#define ID_KS_PAN_TOOL         21215  /* index 5: pan (drag to scroll) */
#define IDC_KS_TOOL_COUNT      6

#define IDS_KS_PREVIEW_STOPPED 21216  /* "After" view: the effect was stopped */
