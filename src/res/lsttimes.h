/* Control ids of the Split Times dialog, dialog 300. */
#ifndef LSTTIMES_H
#define LSTTIMES_H

#define IDD_LSTTIMES 300

#define IDC_LST_SPLITHEAD 101
#define IDC_LST_RECORD 103
#define IDC_LST_ICON 104
#define IDC_LST_CLOCKHEAD 105
#define IDC_LST_LINE 108
#define IDC_LST_LIST 301
#define IDC_LST_TITLE 302
#define IDC_LST_CLOSE 303
#define IDI_LSTTIMES 305
#define IDC_LST_SAVE 306
#define IDC_LST_COPY 307
#define IDC_LST_PRINT 308

#endif
