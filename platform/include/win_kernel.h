// KERNEL: profile (INI) files, local and global memory, files, drives and directories;
// and the clock through which every time read of the program goes.
#pragma once

#include "win_types.h"

// Profiles. Bare file names resolve to the Windows directory.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                            int size, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// Memory blocks.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);
DWORD GlobalSize(HGLOBAL mem);
HLOCAL LocalAlloc(UINT flags, UINT bytes);
void* LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
HLOCAL LocalFree(HLOCAL mem);
UINT LocalSize(HLOCAL mem);

// Strings.
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
int lstrlen(LPCSTR s);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
// The next character of a text (it stays at the terminating NUL).
LPSTR AnsiNext(LPCSTR s);

// Files. Paths are DOS paths: drive C: is the root of the file system.
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000
#define OFS_MAXPATHNAME 128
struct OFSTRUCT {
    BYTE cBytes = 0;
    BYTE fFixedDisk = 0;
    UINT nErrCode = 0;
    BYTE reserved[4] = {};
    char szPathName[OFS_MAXPATHNAME] = {};
};
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style);
HFILE _lcreat(LPCSTR path, int attribute);
HFILE _lopen(LPCSTR path, int mode);
UINT _lread(HFILE file, void* buffer, UINT count);
UINT _lwrite(HFILE file, const void* buffer, UINT count);
HFILE _lclose(HFILE file);
LONG _llseek(HFILE file, LONG offset, int origin);
// Drives and directories (drive 1 is A:, 3 is C:).
int GetCurrentDrive();
BOOL SetCurrentDrive(int drive);
BOOL GetCurrentDir(LPSTR buffer, int size);
BOOL ChangeDir(LPCSTR path);
// The host path of a DOS path ("c:\home\ann" -> "/home/ann"); false when it has none.
BOOL DosPathToHost(LPCSTR dosPath, LPSTR hostPath, int size);

// The clock. Real in the program, virtual under the test harness.
struct TIMEOFDAY {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
struct CALENDARDATE {
    int year = 0;
    int month = 0;
    int day = 0;
    int dayOfWeek = 0;
};
// Calendar time in whole seconds (32 bits); the program uses only differences of two.
LONG GetCalendarTime();
// The local time of day of a calendar time.
void GetLocalTimeOf(LONG calendarTime, TIMEOFDAY* tod);
void GetLocalDateOf(LONG calendarTime, CALENDARDATE* date);
// The present local time of day, with milliseconds, and date.
void GetLocalTimeOfDay(TIMEOFDAY* tod);
void GetLocalDate(CALENDARDATE* date);
// Calendar time of a local date and time of day, through the time zone's rules
// (-1 when the date does not exist).
LONG MakeCalendarTime(const CALENDARDATE* date, const TIMEOFDAY* tod);
// Milliseconds since the program started.
DWORD GetTickCount();
// Holds the thread, handling no messages, until GetTickCount() reaches the target.
void SleepUntilTick(DWORD targetTick);
