/* Control ids of the About box, dialog 500. */
#ifndef BABOUT_H
#define BABOUT_H

#define IDD_ABOUT 500
#define IDC_ABOUT_ICON 401
#define IDC_ABOUT_LINE 101
#define IDC_ABOUT_TITLE 502
#define IDC_ABOUT_VERSION 403

#endif
