// line_removal_ids.h - control and string ids of the line removal dialog
// (template 8300).
#pragma once

#define IDD_LINE_REMOVE 8300
#define KS_DIALOG_NUMBER_LINE_REMOVE 49

#define IDC_LINE_BEFORE_LABEL 8301
#define IDC_LINE_AFTER_LABEL 8302
#define IDC_LINE_UNIT 8303
#define IDC_LINE_REMOVE_LABEL 8306
#define IDC_LINE_REMOVE_TYPE 8307
#define IDC_LINE_MIN_LENGTH_LABEL 8308
#define IDC_LINE_MIN_LENGTH 8309
#define IDC_LINE_MAX_WIDTH_LABEL 8310
#define IDC_LINE_MAX_WIDTH 8311
#define IDC_LINE_WALL_HEIGHT_LABEL 8312
#define IDC_LINE_WALL_HEIGHT 8313
#define IDC_LINE_WALL_PERCENT_LABEL 8314
#define IDC_LINE_WALL_PERCENT 8315
#define IDC_LINE_DIMENSIONS_GROUP 8316
#define IDC_LINE_OPTIONAL_GROUP 8317
#define IDC_LINE_USE_VARIANCE 8318
#define IDC_LINE_VARIANCE 8319
#define IDC_LINE_GAP 8320
#define IDC_LINE_USE_GAP 8321
#define IDC_LINE_ENTIRE 8322
#define IDC_LINE_MOD_GROUP 8323
#define IDC_LINE_RESOLUTION 8324
#define IDC_LINE_UNIT_GROUP 8325
#define IDC_LINE_RESOLUTION_LABEL 8326
#define IDC_LINE_RESOLUTION_TEXT 8327
#define IDC_LINE_SHOW_MOD 8328
#define IDC_LINE_PICKER 8329

#define IDS_LINE_CAPTION 3774
#define IDS_LINE_UNIT_GROUP 3775      // then 3776 to 3786, one per labelled control
#define IDS_LINE_INCHES 3787          // unit combo item with data 1
#define IDS_LINE_PIXELS 3788          // unit combo item with data 0
#define IDS_LINE_HORIZONTAL 3789      // remove combo item with data 1
#define IDS_LINE_VERTICAL 3790        // remove combo item with data 2
#define IDS_LINE_MOD_GROUP 3791
#define IDS_LINE_SHOW_MOD 3792
