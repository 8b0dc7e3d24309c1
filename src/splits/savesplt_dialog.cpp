// The Save Split Times dialog: a file dialog of a name edit, a file list, a directory list
// and a drive combo box. Moving through the lists makes their directory current; the name
// never holds a drive or directory, so the report is written into the current directory.
#include "splits/splits.h"

#include "savesplt.h"

#include <string.h>

// Characters a file name may not hold: drive and directory parts (both slashes, as the
// host's separator is the forward one), wildcards and the characters DOS refuses.
static const char szRefusedChars[] = "*?<>,\\|+=)({}[]:;&^%$#@!/";
static const char szImproperName[] = "\nFilename Not Selected\n\nor Improper Filename!";
static const char szAllFiles[] = "*.*";

#define FILE_LIST_FILES (DDL_EXCLUSIVE)
#define FILE_LIST_DIRS (DDL_EXCLUSIVE | DDL_DIRECTORY)
#define FILE_LIST_DRIVES (DDL_EXCLUSIVE | DDL_DRIVES)

// Appends szPiece to szBuffer of nSize bytes, as far as it fits.
static void AppendText(LPSTR szBuffer, int nSize, LPCSTR szPiece) {
    int nLength = (int)strlen(szBuffer);
    int nPiece = (int)strlen(szPiece);
    if (nPiece > nSize - 1 - nLength)
        nPiece = nSize - 1 - nLength;
    if (nPiece <= 0)
        return;
    memcpy(szBuffer + nLength, szPiece, nPiece);
    szBuffer[nLength + nPiece] = '\0';
}

static void CopyText(LPSTR szBuffer, int nSize, LPCSTR szText) {
    szBuffer[0] = '\0';
    AppendText(szBuffer, nSize, szText);
}

void FillDirLists(HWND hDlg, LPSTR szDir, LPSTR szSpec, LPSTR szSel, LPSTR szDrive) {
    char szPath[SAVE_PATH_SIZE];
    CopyText(szPath, sizeof szPath, szDir);
    int nDir = (int)strlen(szDir);
    if (nDir > 0 && szDir[nDir - 1] != '\\' && strcmp(szDir, szDrive) != 0)
        AppendText(szPath, sizeof szPath, "\\");
    AppendText(szPath, sizeof szPath, szSel);
    AppendText(szPath, sizeof szPath, szSpec);

    // The first fill moves to the path's drive and directory and leaves its file pattern;
    // a pattern typed with a directory part then applies once, in that directory.
    if (DlgDirList(hDlg, szPath, IDC_SAVE_FILES, IDC_SAVE_DIRTEXT, FILE_LIST_FILES) && szPath[0])
        CopyText(szSpec, SAVE_NAME_SIZE, szPath);
    DlgDirList(hDlg, szPath, IDC_SAVE_DIRS, IDC_SAVE_DIRTEXT, FILE_LIST_DIRS);
    if (!strchr(szDir, ':')) {
        char szTemp[SAVE_NAME_SIZE];
        CopyText(szTemp, sizeof szTemp, szSpec);
        DlgDirList(hDlg, szTemp, IDC_SAVE_DIRS, IDC_SAVE_DIRTEXT, FILE_LIST_DIRS);
        CopyText(szTemp, sizeof szTemp, szSpec);
        DlgDirListComboBox(hDlg, szTemp, IDC_SAVE_DRIVES, IDC_SAVE_DIRTEXT, FILE_LIST_DRIVES);
    }
    DlgDirList(hDlg, szSpec, IDC_SAVE_FILES, IDC_SAVE_DIRTEXT, DDL_READWRITE);
    SetDlgItemText(hDlg, IDC_SAVE_NAME, szSpec);
}

// Selects the current drive, the first letter of the directory static, in the drive list.
static void SelectCurrentDrive(LPCSTR szDir) {
    char szDrive[4] = {'[', '-', szDir[0], '\0'};
    LRESULT nDrive = SendMessage(app.hwndSaveDrives, CB_FINDSTRING, (WPARAM)-1, (LPARAM)szDrive);
    SendMessage(app.hwndSaveDrives, CB_SETCURSEL, (WPARAM)nDrive, 0);
}

static void InitSaveDialog(HWND hDlg) {
    char szDir[SAVE_DIR_SIZE] = "";
    char szSpec[SAVE_NAME_SIZE] = "*.*";
    char szSel[SAVE_NAME_SIZE] = "";
    char szDrive[4] = "";

    SendDlgItemMessage(hDlg, IDC_SAVE_TITLE, WM_SETFONT, (WPARAM)app.hFontTitle, 0);
    // What is typed is read back whole, never cut to another file's name.
    SendDlgItemMessage(hDlg, IDC_SAVE_NAME, EM_LIMITTEXT, SAVE_NAME_SIZE - 1, 0);
    FillDirLists(hDlg, szDir, szSpec, szSel, szDrive);
    SetDlgItemText(hDlg, IDC_SAVE_NAME, szSpec);
    SendDlgItemMessage(hDlg, IDC_SAVE_NAME, EM_SETSEL, 0, MAKELONG(0, 32767));
    GetDlgItemText(hDlg, IDC_SAVE_DIRTEXT, szDir, sizeof szDir);
    szDrive[0] = '[';
    szDrive[1] = '-';
    szDrive[2] = szDir[0];
    szDrive[3] = '\0';
    app.hwndSaveDrives = GetDlgItem(hDlg, IDC_SAVE_DRIVES);
    app.hwndSaveName = GetDlgItem(hDlg, IDC_SAVE_NAME);
    app.hwndSaveFiles = GetDlgItem(hDlg, IDC_SAVE_FILES);
    SelectCurrentDrive(szDir);
    SetFocus(app.hwndSaveName);
    FillDirLists(hDlg, szDir, szSpec, szSel, szDrive);
}

// A path that starts at a drive or at the root: "c:\runs\*.txt", "\etc\*.conf".
static BOOL IsAbsolutePath(LPCSTR szPath) {
    return szPath[0] == '\\' || szPath[0] == '/' || (szPath[0] && szPath[1] == ':');
}

// Save: a proper name is written and the dialog ends; a pattern refills the file list.
// A proper name has a base name before any extension, as DOS requires (".txt" is none).
static void OnSaveButton(HWND hDlg) {
    char szFileName[SAVE_NAME_SIZE];
    *(WORD*)szFileName = sizeof szFileName - 1;
    LRESULT nLength = SendMessage(app.hwndSaveName, EM_GETLINE, 0, (LPARAM)szFileName);
    szFileName[nLength > 0 ? nLength : 0] = '\0';

    if (szFileName[0] && szFileName[0] != '.' && strpbrk(szFileName, szRefusedChars) == NULL) {
        WriteSplitFile(hDlg, szFileName);
        PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    } else if (strpbrk(szFileName, "*?")) {
        char szDir[SAVE_DIR_SIZE];
        char szSel[SAVE_NAME_SIZE] = "";
        char szDrive[4] = "";
        GetDlgItemText(hDlg, IDC_SAVE_DIRTEXT, szDir, sizeof szDir);
        CopyText(szDrive, 3, szDir);
        // A pattern with a path of its own from the root is not within the current one;
        // the lists are then filled as at the opening, the drive list included, so the
        // current drive is selected again.
        BOOL bAbsolute = IsAbsolutePath(szFileName);
        if (bAbsolute)
            szDir[0] = '\0';
        FillDirLists(hDlg, szDir, szFileName, szSel, szDrive);
        if (bAbsolute) {
            GetDlgItemText(hDlg, IDC_SAVE_DIRTEXT, szDir, sizeof szDir);
            SelectCurrentDrive(szDir);
        }
    } else {
        MessageBox(hDlg, szImproperName, NULL, MB_ICONSTOP);
    }
}

static void OnDriveChange(HWND hDlg) {
    char szEntry[SAVE_NAME_SIZE] = "";
    LRESULT nSel = SendMessage(app.hwndSaveDrives, CB_GETCURSEL, 0, 0);
    if (nSel < 0 || SendMessage(app.hwndSaveDrives, CB_GETLBTEXTLEN, (WPARAM)nSel, 0) >=
                        (LRESULT)sizeof szEntry)
        return;
    SendMessage(app.hwndSaveDrives, CB_GETLBTEXT, (WPARAM)nSel, (LPARAM)szEntry);
    char* pLetter = strpbrk(szEntry, "abcdefghijklmnopqrstuvwxyz");
    if (!pLetter)
        return;
    char szDrive[4] = {*pLetter, ':', '\0'};
    char szDir[SAVE_DIR_SIZE];
    char szSpec[SAVE_NAME_SIZE] = "*.*";
    char szSel[SAVE_NAME_SIZE] = "";
    CopyText(szDir, sizeof szDir, szDrive);
    FillDirLists(hDlg, szDir, szSpec, szSel, szDrive);
}

static void OnDirectoryOpen(HWND hDlg) {
    char szDir[SAVE_DIR_SIZE];
    char szSpec[SAVE_NAME_SIZE] = "*.*";
    char szSel[SAVE_NAME_SIZE] = "";
    char szDrive[4] = "";
    GetDlgItemText(hDlg, IDC_SAVE_DIRTEXT, szDir, sizeof szDir);
    CopyText(szDrive, 3, szDir);
    if (!DlgDirSelect(hDlg, szSel, IDC_SAVE_DIRS))
        return;
    FillDirLists(hDlg, szDir, szSpec, szSel, szDrive);
}

// A file chosen in the file list becomes the name; a double click saves under it at once.
static void OnFileList(HWND hDlg, WORD nCode) {
    if (nCode != LBN_SELCHANGE && nCode != LBN_DBLCLK)
        return;
    char szFileName[SAVE_NAME_SIZE];
    LRESULT nSel = SendMessage(app.hwndSaveFiles, LB_GETCURSEL, 0, 0);
    if (nSel < 0 || SendMessage(app.hwndSaveFiles, LB_GETTEXTLEN, (WPARAM)nSel, 0) >=
                        (LRESULT)sizeof szFileName)
        return;
    SendMessage(app.hwndSaveFiles, LB_GETTEXT, (WPARAM)nSel, (LPARAM)szFileName);
    SendMessage(app.hwndSaveName, EM_SETSEL, 0, MAKELONG(0, 32767));
    SendMessage(app.hwndSaveName, EM_REPLACESEL, 0, (LPARAM)szFileName);
    if (nCode == LBN_DBLCLK)
        PostMessage(hDlg, WM_COMMAND, IDC_SAVE_SAVE, 0);
}

BOOL SAVESPLITTIMEMSGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitSaveDialog(hDlg);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDCANCEL:
            EndDialog(hDlg, 0);
            break;
        case IDC_SAVE_SAVE:
            OnSaveButton(hDlg);
            break;
        case IDC_SAVE_DRIVES:
            if (HIWORD(lParam) == CBN_SELCHANGE)
                OnDriveChange(hDlg);
            break;
        case IDC_SAVE_DIRS:
            if (HIWORD(lParam) == LBN_DBLCLK)
                OnDirectoryOpen(hDlg);
            break;
        case IDC_SAVE_FILES:
            OnFileList(hDlg, HIWORD(lParam));
            break;
        }
        return FALSE;
    case WM_CLOSE:
        PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    return FALSE;
}
