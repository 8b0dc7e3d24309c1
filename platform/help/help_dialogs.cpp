// The help window's Search and History dialogs, made from templates of their own.
#include "user/dialog_internal.h"
#include "help/help_engine.h"
#include "user/window.h"

#include <string>
#include <vector>

namespace vx::help {
namespace {

enum : WORD {
    kWordLabel = 100,
    kWord,
    kKeywords,
    kShowTopics,
    kTopics,
    kGoTo,
    kTopicsLabel,
    kRule,
    kHistoryList = 200,
};

constexpr DWORD kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;

struct SearchState {
    const Document* doc = nullptr;
    std::vector<int> shown; // the topics listed for the chosen keyword
    int chosen = -1;
    bool syncing = false; // the edit is being set from the list
};

struct HistoryState {
    const Document* doc = nullptr;
    const std::vector<int>* topics = nullptr;
    int chosen = -1;
};

// The dialog that is up: one of each at a time.
struct HelpDialogs : Service {
    SearchState* search = nullptr;
    HistoryState* history = nullptr;
};

std::string TextOf(HWND hwnd) {
    char buffer[256];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

void ShowTopics(HWND dlg, SearchState& st) {
    HWND keywords = GetDlgItem(dlg, kKeywords);
    int k = static_cast<int>(SendMessage(keywords, LB_GETCURSEL, 0, 0));
    if (k < 0) {
        k = st.doc->findKeyword(TextOf(GetDlgItem(dlg, kWord)));
    }
    if (k < 0 || k >= static_cast<int>(st.doc->keywords.size())) {
        MessageBeep(0);
        return;
    }
    HWND topics = GetDlgItem(dlg, kTopics);
    SendMessage(topics, LB_RESETCONTENT, 0, 0);
    st.shown = st.doc->keywords[static_cast<size_t>(k)].topics;
    for (int topic : st.shown) {
        const std::string& title = st.doc->topics[static_cast<size_t>(topic)].title;
        SendMessage(topics, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    }
    SendMessage(topics, LB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dlg, kGoTo), TRUE);
    SendMessage(dlg, DM_SETDEFID, kGoTo, 0);
    SetFocus(topics);
}

void GoTo(HWND dlg, SearchState& st) {
    int i = static_cast<int>(SendDlgItemMessage(dlg, kTopics, LB_GETCURSEL, 0, 0));
    if (i < 0 || i >= static_cast<int>(st.shown.size())) {
        MessageBeep(0);
        return;
    }
    st.chosen = st.shown[static_cast<size_t>(i)];
    EndDialog(dlg, IDOK);
}

// Typing selects the first keyword that starts with the text typed so far.
void WordChanged(HWND dlg, SearchState& st) {
    if (st.syncing) {
        return;
    }
    int k = st.doc->findKeyword(TextOf(GetDlgItem(dlg, kWord)));
    HWND keywords = GetDlgItem(dlg, kKeywords);
    SendMessage(keywords, LB_SETCURSEL, static_cast<WPARAM>(k), 0);
    if (k >= 0) {
        SendMessage(keywords, LB_SETTOPINDEX, static_cast<WPARAM>(k), 0);
    }
    SendMessage(dlg, DM_SETDEFID, kShowTopics, 0);
}

void KeywordChosen(HWND dlg, SearchState& st) {
    int k = static_cast<int>(SendDlgItemMessage(dlg, kKeywords, LB_GETCURSEL, 0, 0));
    if (k >= 0 && k < static_cast<int>(st.doc->keywords.size())) {
        st.syncing = true;
        SetDlgItemText(dlg, kWord, st.doc->keywords[static_cast<size_t>(k)].text.c_str());
        st.syncing = false;
        SendMessage(dlg, DM_SETDEFID, kShowTopics, 0);
    }
}

BOOL CALLBACK SearchProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& dialogs = service<HelpDialogs>();
    if (message == WM_INITDIALOG) {
        dialogs.search = reinterpret_cast<SearchState*>(lParam);
        HWND keywords = GetDlgItem(dlg, kKeywords);
        for (const Keyword& k : dialogs.search->doc->keywords) {
            SendMessage(keywords, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k.text.c_str()));
        }
        EnableWindow(GetDlgItem(dlg, kGoTo), FALSE);
        SetFocus(GetDlgItem(dlg, kWord));
        return FALSE;
    }
    SearchState* st = dialogs.search;
    if (message != WM_COMMAND || !st) {
        return FALSE;
    }
    WORD code = HIWORD(lParam);
    switch (wParam) {
    case kWord:
        if (code == EN_CHANGE) {
            WordChanged(dlg, *st);
        }
        return TRUE;
    case kKeywords:
        if (code == LBN_SELCHANGE) {
            KeywordChosen(dlg, *st);
        } else if (code == LBN_DBLCLK) {
            ShowTopics(dlg, *st);
        }
        return TRUE;
    case kTopics:
        if (code == LBN_DBLCLK) {
            GoTo(dlg, *st);
        }
        return TRUE;
    case IDOK:
    case kShowTopics:
        ShowTopics(dlg, *st);
        return TRUE;
    case kGoTo:
        GoTo(dlg, *st);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CALLBACK HistoryProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& dialogs = service<HelpDialogs>();
    if (message == WM_INITDIALOG) {
        dialogs.history = reinterpret_cast<HistoryState*>(lParam);
        HWND list = GetDlgItem(dlg, kHistoryList);
        for (int topic : *dialogs.history->topics) {
            const std::string& title =
                dialogs.history->doc->topics[static_cast<size_t>(topic)].title;
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        }
        SendMessage(list, LB_SETCURSEL, dialogs.history->topics->size() > 1 ? 1 : 0, 0);
        SetFocus(list);
        return FALSE;
    }
    HistoryState* st = dialogs.history;
    if (message != WM_COMMAND || !st) {
        return FALSE;
    }
    bool go = wParam == IDOK || (wParam == kHistoryList && HIWORD(lParam) == LBN_DBLCLK);
    if (go) {
        int i = static_cast<int>(SendDlgItemMessage(dlg, kHistoryList, LB_GETCURSEL, 0, 0));
        if (i >= 0 && i < static_cast<int>(st->topics->size())) {
            st->chosen = (*st->topics)[static_cast<size_t>(i)];
            EndDialog(dlg, IDOK);
        }
        return TRUE;
    }
    if (wParam == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

int RunDialog(HWND owner, const char* caption, int16_t cx, int16_t cy,
              const std::vector<res::DialogItem>& items, DLGPROC proc, LPARAM param) {
    res::Dialog tmpl;
    tmpl.style = kDialogStyle;
    tmpl.cx = cx;
    tmpl.cy = cy;
    tmpl.caption = caption;
    tmpl.fontFace = "Helv";
    tmpl.pointSize = 8;
    tmpl.items = items.data();
    tmpl.count = static_cast<int>(items.size());
    return RunModalDialog(ProgramInstanceHandle(), &tmpl, owner, proc, param, {}, false);
}

} // namespace

int RunSearchDialog(HWND owner, const Document& doc) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    const std::vector<res::DialogItem> items = {
        {"Static", "Type a &word, or select one from the list. Then choose Show Topics.",
         kWordLabel, child | SS_LEFT, 6, 5, 186, 18},
        {"Edit", "", kWord, child | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 6, 25, 186,
         12},
        {"Listbox", "", kKeywords, child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 40,
         186, 68},
        {"Button", "Cancel", IDCANCEL, child | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 200, 5, 54,
         14},
        {"Button", "&Show Topics", kShowTopics, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 200, 24, 54,
         14},
        {"Static", "", kRule, child | SS_GRAYRECT, 6, 114, 248, 1},
        {"Static", "Select a &topic, then choose Go To.", kTopicsLabel, child | SS_LEFT, 6, 120,
         186, 9},
        {"Listbox", "", kTopics,
         child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP | LBS_NOTIFY, 6, 131, 186, 44},
        {"Button", "&Go To", kGoTo, child | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 200, 131, 54,
         14},
    };
    SearchState st;
    st.doc = &doc;
    int result =
        RunDialog(owner, "Search", 260, 182, items, SearchProc, reinterpret_cast<LPARAM>(&st));
    service<HelpDialogs>().search = nullptr;
    return result == IDOK ? st.chosen : -1;
}

int RunHistoryDialog(HWND owner, const Document& doc, const std::vector<int>& topics) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    const std::vector<res::DialogItem> items = {
        {"Listbox", "", kHistoryList,
         child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP | LBS_NOTIFY, 6, 6, 170, 92},
        {"Button", "&Go To", IDOK, child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 184, 6, 48,
         14},
        {"Button", "Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 184, 24, 48, 14},
    };
    HistoryState st;
    st.doc = &doc;
    st.topics = &topics;
    int result =
        RunDialog(owner, "History", 238, 104, items, HistoryProc, reinterpret_cast<LPARAM>(&st));
    service<HelpDialogs>().history = nullptr;
    return result == IDOK ? st.chosen : -1;
}

} // namespace vx::help
