/* preview_band.h - the band at the top of every effect dialog's template:
   the top rule, the places of the "Before" and "After" views (the framework
   puts its viewers there), their labels, whose ids are the dialog's own,
   and the rule under them. The texts are placeholders, replaced at run
   time. For templates 305 dialog units wide:

       BEGIN
           KS_PREVIEW_BAND(IDC_SMOOTH_BEFORE_LABEL, IDC_SMOOTH_AFTER_LABEL)
           ...the dialog's own controls...
*/
#pragma once

#include "../../resources/ids/framework_ids.h"

#define KS_PREVIEW_BAND(beforeLabelId, afterLabelId) \
    CONTROL "", -1, "Static", SS_ETCHEDHORZ, 0, 0, 305, 1 \
    CONTROL "", IDC_KS_BEFORE_VIEW, "Static", SS_SUNKEN | NOT WS_VISIBLE, 0, 6, 150, 120 \
    CONTROL "", IDC_KS_AFTER_VIEW, "Static", SS_SUNKEN | NOT WS_VISIBLE, 154, 6, 150, 120, WS_EX_TRANSPARENT \
    CTEXT "Before", beforeLabelId, 0, 128, 150, 8, NOT WS_VISIBLE \
    CTEXT "After", afterLabelId, 154, 128, 150, 8, NOT WS_VISIBLE \
    CONTROL "", -1, "Static", SS_ETCHEDHORZ, 0, 139, 305, 1
