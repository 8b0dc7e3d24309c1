/* Control ids of the Save Split Times dialog, dialog 600. */
#ifndef SAVESPLT_H
#define SAVESPLT_H

#define IDD_SAVESPLT 600

#define IDC_SAVE_SAVE 601
#define IDC_SAVE_DIRLABEL 602
#define IDC_SAVE_DIRTEXT 603
#define IDC_SAVE_NAME 604
#define IDC_SAVE_NAMELABEL 605
#define IDC_SAVE_DRIVES 606
#define IDC_SAVE_DRIVELABEL 607
#define IDC_SAVE_DIRS 608
#define IDC_SAVE_ICON 610
#define IDC_SAVE_TITLE 612
#define IDC_SAVE_LINE 613
#define IDC_SAVE_FILES 616

#endif
