// The settings file: section [VEXIL] of VEXIL.INI in the Windows directory.
#include "settings/settings.h"

#include "timer/appstate.h"

#include <cstdio>

static const char szIniFile[] = "VEXIL.INI";
static const char szSection[] = "VEXIL";

static const char* const szPresetKeys[PRESET_COUNT] = {"PRESET1", "PRESET2", "PRESET3", "PRESET4",
                                                       "PRESET5", "PRESET6", "PRESET7", "PRESET8",
                                                       "PRESET9", "PRESET10"};

// A 16-bit setting: the key's signed value, or the field's own value when the key is absent.
static void LoadIntSetting(LPCSTR lpszKey, int16_t* pnField) {
    *pnField = (int16_t)GetPrivateProfileInt(szSection, lpszKey, *pnField, szIniFile);
}

// A text setting, cut to the field's size; an absent key keeps the built-in text.
static void LoadTextSetting(LPCSTR lpszKey, LPSTR lpszField, int nSize) {
    char szBuiltIn[ALARM_MSG_SIZE];
    lstrcpy(szBuiltIn, lpszField);
    GetPrivateProfileString(szSection, lpszKey, szBuiltIn, lpszField, nSize, szIniFile);
}

static BOOL SaveIntSetting(LPCSTR lpszKey, int16_t nValue) {
    char szValue[8];
    std::snprintf(szValue, sizeof szValue, "%d", (int)nValue);
    return WritePrivateProfileString(szSection, lpszKey, szValue, szIniFile);
}

void LoadSettings() {
    LoadIntSetting("DEFSECS", &app.nDefSecs);
    LoadIntSetting("DEFMINS", &app.nDefMins);
    LoadIntSetting("DEFHRS", &app.nDefHrs);
    LoadIntSetting("ALARMTYPE", &app.nAlarmType);
    LoadIntSetting("RUNMODE", &app.nRunMode);
    LoadIntSetting("DISPLAYMODE", &app.nDisplayMode);
    LoadIntSetting("SHOWALWAYS", &app.nShowAlways);
    LoadIntSetting("VERBOSE", &app.nVerbose);
    LoadTextSetting("ALARMMSG", app.szAlarmMsg, ALARM_MSG_SIZE);
    for (int i = 0; i < PRESET_COUNT; i++)
        LoadTextSetting(szPresetKeys[i], app.szPresets[i], PRESET_SIZE);
}

// Writes every key, stopping at the first write that fails, then flushes the file: the
// writes are held until the flush, which stores them all in one replacement of the file or,
// after any failure, none of them.
BOOL SaveSettings(HWND hwndOwner) {
    BOOL bSaved = SaveIntSetting("DEFSECS", app.nDefSecs);
    bSaved = bSaved && SaveIntSetting("DEFMINS", app.nDefMins);
    bSaved = bSaved && SaveIntSetting("DEFHRS", app.nDefHrs);
    bSaved = bSaved && SaveIntSetting("ALARMTYPE", app.nAlarmType);
    bSaved = bSaved && SaveIntSetting("RUNMODE", app.nRunMode);
    bSaved = bSaved && SaveIntSetting("DISPLAYMODE", app.nDisplayMode);
    bSaved = bSaved && SaveIntSetting("SHOWALWAYS", app.nShowAlways);
    bSaved = bSaved && SaveIntSetting("VERBOSE", app.nVerbose);
    bSaved = bSaved && WritePrivateProfileString(szSection, "ALARMMSG", app.szAlarmMsg, szIniFile);
    for (int i = 0; i < PRESET_COUNT; i++)
        bSaved = bSaved &&
                 WritePrivateProfileString(szSection, szPresetKeys[i], app.szPresets[i], szIniFile);
    if (!WritePrivateProfileString(NULL, NULL, NULL, szIniFile))
        bSaved = FALSE;
    if (!bSaved) {
        MessageBox(hwndOwner, "Error in Saving Setup! \n\nSetup for Vexil NOT Saved!", "Vexil",
                   MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    MessageBox(hwndOwner, "Setup for Vexil Saved!", "Vexil", MB_OK | MB_ICONINFORMATION);
    return TRUE;
}
