// The help window's Search and History dialogs, made from templates of their own.
#include "help/help_engine.h"
#include "user/dialog_internal.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx::help {
namespace {

// Builds the help window's dialogs from templates made in memory and hands their outcome back as
// plain values: a topic number, a text or a list index. The modal ones keep their state on the
// caller's stack; its address reaches WM_INITDIALOG in lParam, the procedure stores it in the
// HelpDialogs service, and the Run function clears it afterwards. TextProc serves several dialogs,
// and the TextState decides how it behaves. History is modeless: the service owns its state from
// CreateHistoryWindow until WM_DESTROY, and FillHistory has an effect only between those two.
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
    kDelete = 210,
};

constexpr DWORD kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;

// Lives on RunSearchDialog's stack while the dialog runs. doc is borrowed, and chosen is a topic
// number, or -1 until GoTo sets it.
struct SearchState {
    const Document* doc = nullptr;
    std::vector<int> shown; // the topics listed for the chosen keyword
    int chosen = -1;
    bool syncing = false; // the edit is being set from the list
};

// The dialog that is up: one of each at a time.

// The History window's state, kept in its window data.
struct HistoryState {
    std::function<void(int)> go;
    std::vector<int> topics; // as listed, latest first
};

// The text of a small modal dialog: what it starts with and what it ends with.
struct TextState {
    std::string text;
    // Kept in the order of the list box, whose item numbers serve as indexes into it.
    std::vector<std::string> list;
    // A switch as well as a callback: when it is set, picking an item leaves the edit alone, and
    // Delete removes the item instead of clearing the text. It gets the item's index and returns
    // false to refuse.
    std::function<bool(size_t)> remove;
    int chosen = -1; // the list's item selected at the end
};

// The dialogs that are up: one of each at a time.
struct HelpDialogs : Service {
    // Borrowed from the stack of the function that runs the dialog, as text is; of the three,
    // history alone is owned.
    SearchState* search = nullptr;
    TextState* text = nullptr; // of the modal dialog with an edit that is up
    std::unique_ptr<HistoryState> history;
};

std::string TextOf(HWND hwnd) {
    char buffer[256];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

void ShowTopics(HWND dlg, SearchState& st) {
    HWND keywords = GetDlgItem(dlg, kKeywords);
    // A selected keyword wins over the typed text, which is looked up when LB_GETCURSEL gives -1
    // for no selection. If both fail, the dialog beeps and the old topics stay.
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
    // Copied so that GoTo can turn a list position into a topic number, which a title could not do
    // if two topics shared it.
    st.shown = st.doc->keywords[static_cast<size_t>(k)].topics;
    for (int topic : st.shown) {
        const std::string& title = st.doc->topics[static_cast<size_t>(topic)].title;
        SendMessage(topics, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    }
    // With the first topic selected and Go To made the default button, one Enter shows the topics
    // and a second one opens the first of them.
    SendMessage(topics, LB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dlg, kGoTo), TRUE);
    SendMessage(dlg, DM_SETDEFID, kGoTo, 0);
    SetFocus(topics);
}

void GoTo(HWND dlg, SearchState& st) {
    int i = static_cast<int>(SendDlgItemMessage(dlg, kTopics, LB_GETCURSEL, 0, 0));
    // Also catches the -1 of a list without a selection; the dialog then stays up.
    if (i < 0 || i >= static_cast<int>(st.shown.size())) {
        MessageBeep(0);
        return;
    }
    st.chosen = st.shown[static_cast<size_t>(i)];
    EndDialog(dlg, IDOK);
}

// Typing selects the first keyword that starts with the text typed so far.
void WordChanged(HWND dlg, SearchState& st) {
    // KeywordChosen sets the edit itself, and the EN_CHANGE this causes arrives here before
    // SetDlgItemText returns. Looking the text up again could move the selection off the keyword
    // just picked.
    if (st.syncing) {
        return;
    }
    int k = st.doc->findKeyword(TextOf(GetDlgItem(dlg, kWord)));
    HWND keywords = GetDlgItem(dlg, kKeywords);
    // A k of -1 takes the selection away, so that ShowTopics falls back on the typed text.
    SendMessage(keywords, LB_SETCURSEL, static_cast<WPARAM>(k), 0);
    if (k >= 0) {
        SendMessage(keywords, LB_SETTOPINDEX, static_cast<WPARAM>(k), 0);
    }
    // ShowTopics may have made Go To the default; after new typing, Enter has to show topics
    // again. Until it does, the topics of the earlier keyword stay listed.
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
        // Later messages do not carry the state, so the service keeps the pointer for them.
        dialogs.search = reinterpret_cast<SearchState*>(lParam);
        HWND keywords = GetDlgItem(dlg, kKeywords);
        for (const Keyword& k : dialogs.search->doc->keywords) {
            SendMessage(keywords, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k.text.c_str()));
        }
        EnableWindow(GetDlgItem(dlg, kGoTo), FALSE);
        SetFocus(GetDlgItem(dlg, kWord));
        // FALSE keeps the focus just set; TRUE would let the dialog manager choose the control.
        return FALSE;
    }
    // Still null for messages that come before WM_INITDIALOG.
    SearchState* st = dialogs.search;
    if (message != WM_COMMAND || !st) {
        return FALSE;
    }
    // As in 16-bit Windows, wParam is the control id alone and the notification code sits in the
    // high word of lParam.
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
    // No control in the template has the id IDOK; if it arrives all the same, it counts as Show
    // Topics.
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
    HistoryState* st = service<HelpDialogs>().history.get();
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND: {
        // The window has no buttons: IDOK and IDCANCEL are what the dialog keys Enter and Esc
        // send.
        bool go = wParam == IDOK || (wParam == kHistoryList && HIWORD(lParam) == LBN_DBLCLK);
        if (go && st) {
            int i = static_cast<int>(SendDlgItemMessage(dlg, kHistoryList, LB_GETCURSEL, 0, 0));
            if (i >= 0 && i < static_cast<int>(st->topics.size())) {
                // A copy, because the call may lead to this window being destroyed, and WM_DESTROY
                // deletes the HistoryState that holds go. The function must not vanish while it
                // runs.
                std::function<void(int)> show = st->go;
                show(st->topics[static_cast<size_t>(i)]);
            }
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            // A modeless dialog ends with DestroyWindow; EndDialog is for modal ones.
            DestroyWindow(dlg);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        // Frees the slot, so that CreateHistoryWindow can open a new window and FillHistory leaves
        // the old one alone.
        service<HelpDialogs>().history.reset();
        return FALSE;
    default:
        return FALSE;
    }
}

// Sized by the control's own length, so a long annotation is not cut at 255 characters as it would
// be by TextOf. The extra byte takes the terminating null that GetWindowText writes, and the last
// resize removes it.
std::string ItemText(HWND dlg, int id) {
    HWND item = GetDlgItem(dlg, id);
    int length = GetWindowTextLength(item);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(item, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(0, length)));
    return text;
}

// Annotate, Print Setup, Open and Define: an edit (kWord) that the dialog starts with and
// ends with, and for some a list (kKeywords) that fills the edit.
BOOL CALLBACK TextProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    // A reference to the service's pointer, so the assignment in WM_INITDIALOG holds for the
    // messages that follow.
    TextState*& st = service<HelpDialogs>().text;
    switch (message) {
    case WM_INITDIALOG: {
        st = reinterpret_cast<TextState*>(lParam);
        SetDlgItemText(dlg, kWord, st->text.c_str());
        for (const std::string& item : st->list) {
            SendDlgItemMessage(dlg, kKeywords, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(item.c_str()));
        }
        // Selects the whole text, with the start in the low word and the end in the high word, so
        // that typing replaces what was suggested.
        SendDlgItemMessage(dlg, kWord, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        // The dialog of RunMoreBookmarksDialog has no edit. Its first item is selected instead, so
        // that OK has something to return.
        if (HWND word = GetDlgItem(dlg, kWord)) {
            SetFocus(word);
        } else {
            SendDlgItemMessage(dlg, kKeywords, LB_SETCURSEL, 0, 0);
            SetFocus(GetDlgItem(dlg, kKeywords));
        }
        return FALSE;
    }
    case WM_COMMAND:
        if (!st) {
            return FALSE;
        }
        switch (wParam) {
        case kKeywords: {
            int i = static_cast<int>(SendDlgItemMessage(dlg, kKeywords, LB_GETCURSEL, 0, 0));
            // A single click only fills the edit, where the text can still be changed; a double
            // click ends the dialog with the item itself and passes the edit by.
            if (HIWORD(lParam) == LBN_SELCHANGE && i >= 0 && !st->remove) {
                SetDlgItemText(dlg, kWord, st->list[static_cast<size_t>(i)].c_str());
            } else if (HIWORD(lParam) == LBN_DBLCLK && i >= 0 && !st->remove) {
                st->text = st->list[static_cast<size_t>(i)];
                st->chosen = i;
                EndDialog(dlg, IDOK);
            }
            return TRUE;
        }
        case IDOK:
            st->text = ItemText(dlg, kWord);
            st->chosen = static_cast<int>(SendDlgItemMessage(dlg, kKeywords, LB_GETCURSEL, 0, 0));
            EndDialog(dlg, IDOK);
            return TRUE;
        case kDelete: {
            // Ending with IDOK and an empty text differs from Cancel, for which RunText returns no
            // value.
            if (!st->remove) {
                // Annotate's Delete: the annotation goes.
                st->text.clear();
                EndDialog(dlg, IDOK);
                return TRUE;
            }
            int i = static_cast<int>(SendDlgItemMessage(dlg, kKeywords, LB_GETCURSEL, 0, 0));
            // The callback decides first; list and list box shrink only when it agrees, and at the
            // same position. With A, B and C listed, deleting item 1 leaves C at 1 in both, so the
            // next call for C passes 1. Whatever the callback indexes has to shrink the same way.
            if (i < 0 || !st->remove(static_cast<size_t>(i))) {
                MessageBeep(0);
                return TRUE;
            }
            st->list.erase(st->list.begin() + i);
            SendDlgItemMessage(dlg, kKeywords, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

BOOL CALLBACK CopyProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    // The same slot as TextProc uses, so the two kinds of dialog cannot be up together.
    TextState*& st = service<HelpDialogs>().text;
    switch (message) {
    case WM_INITDIALOG:
        st = reinterpret_cast<TextState*>(lParam);
        SetDlgItemText(dlg, kWord, st->text.c_str());
        SendDlgItemMessage(dlg, kWord, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        SetFocus(GetDlgItem(dlg, kWord));
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK && st) {
            // The part selected, or all of it when nothing is.
            DWORD sel = static_cast<DWORD>(SendDlgItemMessage(dlg, kWord, EM_GETSEL, 0, 0));
            std::string text = ItemText(dlg, kWord);
            // EM_GETSEL packs the start in the low word and the end in the high word: 0x00090005
            // gives the four characters from 5 to 8. A bare caret has from equal to to and copies
            // everything. The limits keep substr within the text.
            size_t from = std::min<size_t>(LOWORD(sel), text.size());
            size_t to = std::min<size_t>(HIWORD(sel), text.size());
            CopyToClipboard(dlg, from < to ? text.substr(from, to - from) : text);
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Returns the value that the procedure gave to EndDialog. The template merely points at the items,
// so the caller's vector has to live through the call.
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
    // The order of the items is the Tab order, and a label's mnemonic leads to the control after
    // it, so a label has to stand right before its edit or list.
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
    // st ends with this function, and a pointer left in the service would dangle.
    service<HelpDialogs>().search = nullptr;
    return result == IDOK ? st.chosen : -1;
}

HWND CreateHistoryWindow(HWND owner, std::function<void(int topic)> go) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    // Static, so that the items outlive this call, as the modeless window does.
    static const res::DialogItem items[] = {
        {"Listbox", "", kHistoryList,
         child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP | LBS_NOTIFY, 4, 4, 160, 96},
    };
    res::Dialog tmpl;
    // Leaves out WS_VISIBLE, so the window stays hidden until its flags are set and ShowWindow is
    // called.
    tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    tmpl.x = 8;
    tmpl.y = 8;
    tmpl.cx = 168;
    tmpl.cy = 104;
    tmpl.caption = "History";
    tmpl.fontFace = "Helv";
    tmpl.pointSize = 8;
    tmpl.items = items;
    tmpl.count = 1;
    auto& dialogs = service<HelpDialogs>();
    if (dialogs.history) {
        return nullptr; // one History window at a time
    }
    // In place before the window is created, since HistoryProc already runs during creation.
    dialogs.history = std::make_unique<HistoryState>(HistoryState{std::move(go), {}});
    DialogOptions options;
    options.modeless = true;
    HWND dlg =
        CreateDialogFromTemplate(ProgramInstanceHandle(), &tmpl, owner, HistoryProc, 0, options);
    if (!dlg) {
        // A state left behind would make later calls return null as if a window were up.
        dialogs.history.reset();
        return nullptr;
    }
    if (Window* w = FindWindowObject(dlg); w && w->top) {
        w->top->separateTask = true;
        w->top->keysByLayer = true;
    }
    ShowWindow(dlg, SW_SHOWNORMAL);
    return dlg;
}

// The numbers in latestFirst must be valid topics of doc, as they are used as indexes without a
// check. Once the window has gone, the call does nothing.
void FillHistory(HWND history, const Document& doc, const std::vector<int>& latestFirst) {
    HistoryState* st = service<HelpDialogs>().history.get();
    if (!st || !IsWindow(history)) {
        return;
    }
    // Replaced together with the list box content, because HistoryProc turns a list position into
    // a topic number through it.
    st->topics = latestFirst;
    HWND list = GetDlgItem(history, kHistoryList);
    // Redrawing is off while the items are replaced, which avoids a repaint for each one.
    // Switching it on again does not paint by itself, hence the InvalidateRect at the end.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int topic : latestFirst) {
        const std::string& title = doc.topics[static_cast<size_t>(topic)].title;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Labels share one id, which works because the code here does not look them up. The default height
// of 9 units is meant for one line; Print Setup passes 27 for its longer text.
res::DialogItem Label(const char* text, int16_t x, int16_t y, int16_t cx, int16_t cy = 9) {
    return {"Static", text, kWordLabel, kChild | SS_LEFT, x, y, cx, cy};
}
res::DialogItem Button(const char* text, WORD id, int16_t x, int16_t y, bool isDefault = false) {
    DWORD style =
        kChild | WS_TABSTOP | static_cast<DWORD>(isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    return {"Button", text, id, style, x, y, 48, 14};
}

// No value means cancelled, while an empty string was confirmed as such; callers such as
// RunPrintSetupDialog treat the two differently. The service's pointer is cleared here because st
// is on the caller's stack.
std::optional<std::string> RunText(HWND owner, const char* caption, int16_t cx, int16_t cy,
                                   const std::vector<res::DialogItem>& items, TextState& st) {
    int result = RunDialog(owner, caption, cx, cy, items, TextProc, reinterpret_cast<LPARAM>(&st));
    service<HelpDialogs>().text = nullptr;
    if (result != IDOK) {
        return std::nullopt;
    }
    return st.text;
}

} // namespace

std::optional<std::string> RunOpenDialog(HWND owner) {
    TextState st;
    st.list = HelpFilesAround();
    const std::vector<res::DialogItem> items = {
        Label("File &Name:", 6, 6, 120),
        {"Edit", "", kWord, kChild | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 6, 17, 120,
         12},
        {"Listbox", "", kKeywords, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 33,
         120, 60},
        Button("OK", IDOK, 134, 6, true),
        Button("Cancel", IDCANCEL, 134, 24),
    };
    std::optional<std::string> name = RunText(owner, "Open", 188, 100, items, st);
    // A name that is empty or made of spaces alone counts as cancelled.
    if (name && name->find_first_not_of(' ') == std::string::npos) {
        return std::nullopt;
    }
    return name;
}

// Edits the Device entry of the "windows" section. Cancel leaves the entry untouched, whereas
// confirming an empty line, or one of spaces alone, removes it.
void RunPrintSetupDialog(HWND owner) {
    char entry[256] = "";
    GetProfileString("windows", "Device", "", entry, sizeof entry);
    TextState st;
    st.text = entry;
    const std::vector<res::DialogItem> items = {
        Label("&Printer (device,driver,port):", 6, 6, 180),
        {"Edit", "", kWord, kChild | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 6, 17, 180,
         12},
        Label("For example PDF,PDF,/home/ann/help.pdf or laser,CUPS,laser. Left empty, the "
              "desktop's default printer is used.",
              6, 34, 180, 27),
        Button("OK", IDOK, 194, 6, true),
        Button("Cancel", IDCANCEL, 194, 24),
    };
    std::optional<std::string> device = RunText(owner, "Print Setup", 248, 66, items, st);
    if (!device) {
        return;
    }
    bool empty = device->find_first_not_of(' ') == std::string::npos;
    // An empty line would mean no printer at all: the line goes, and the default answers.
    WriteProfileString("windows", "Device", empty ? nullptr : device->c_str());
}

// CopyProc does the copying and nothing comes back to the caller, so this goes straight to
// RunDialog and has to clear the shared slot itself.
void RunCopyDialog(HWND owner, const std::string& text) {
    TextState st;
    st.text = text;
    const std::vector<res::DialogItem> items = {
        Label("Select the text to copy, or copy all of it:", 6, 4, 200),
        {"Edit", "", kWord,
         kChild | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
             ES_AUTOVSCROLL,
         6, 15, 200, 110},
        Button("&Copy", IDOK, 214, 15, true),
        Button("Cancel", IDCANCEL, 214, 33),
    };
    RunDialog(owner, "Copy", 268, 131, items, CopyProc, reinterpret_cast<LPARAM>(&st));
    service<HelpDialogs>().text = nullptr;
}

// Cancel gives no value, Save the edited text, and Delete an empty string. Because remove stays
// unset, TextProc takes Delete as clearing the text.
std::optional<std::string> RunAnnotateDialog(HWND owner, const std::string& text) {
    TextState st;
    st.text = text;
    const std::vector<res::DialogItem> items = {
        Label("&Annotation:", 6, 4, 180),
        {"Edit", "", kWord,
         kChild | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 6,
         15, 180, 80},
        Button("&Save", IDOK, 194, 15, true),
        Button("Cancel", IDCANCEL, 194, 33),
        Button("&Delete", kDelete, 194, 51),
    };
    return RunText(owner, "Annotate", 248, 101, items, st);
}

// remove is called while the dialog is still up, so a deletion stands even if the dialog is then
// cancelled. Its index counts the names still listed at that moment.
std::optional<std::string> RunDefineBookmarkDialog(HWND owner, const std::string& suggested,
                                                   std::vector<std::string> names,
                                                   std::function<bool(size_t)> remove) {
    TextState st;
    st.text = suggested;
    st.list = std::move(names);
    // Must hold a callable: with an empty one, TextProc would clear the text and close on Delete,
    // which would end here as no name.
    st.remove = std::move(remove);
    const std::vector<res::DialogItem> items = {
        Label("Bookmark &Name:", 6, 6, 150),
        {"Edit", "", kWord, kChild | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 6, 17, 150,
         12},
        {"Listbox", "", kKeywords, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 33,
         150, 60},
        Button("OK", IDOK, 164, 6, true),
        Button("Cancel", IDCANCEL, 164, 24),
        Button("&Delete", kDelete, 164, 42),
    };
    std::optional<std::string> name = RunText(owner, "Bookmark Define", 218, 100, items, st);
    if (name && name->find_first_not_of(' ') == std::string::npos) {
        return std::nullopt;
    }
    return name;
}

// Returns an index into names, or -1 for Cancel and for OK without a selection, as with an empty
// list. The text that RunText hands back is used only to tell OK from Cancel.
int RunMoreBookmarksDialog(HWND owner, std::vector<std::string> names) {
    TextState st;
    st.list = std::move(names);
    const std::vector<res::DialogItem> items = {
        Label("&Go To Bookmark:", 6, 6, 150),
        {"Listbox", "", kKeywords,
         kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP | LBS_NOTIFY, 6, 17, 150, 80},
        Button("OK", IDOK, 164, 6, true),
        Button("Cancel", IDCANCEL, 164, 24),
    };
    if (!RunText(owner, "Bookmark", 218, 102, items, st)) {
        return -1;
    }
    return st.chosen;
}

// The old clipboard content is gone after EmptyClipboard, even if a later step fails and the
// result is false.
bool CopyToClipboard(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner)) {
        return false;
    }
    EmptyClipboard();
    bool done = false;
    // The clipboard wants a movable block, and CF_TEXT ends at a null, so "abc" takes 4 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
    if (char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        done = SetClipboardData(CF_TEXT, block) != nullptr;
        // Once SetClipboardData succeeds, the block belongs to the system and must not be freed
        // here; after a failure it is still ours to free.
        if (!done) {
            GlobalFree(block);
        }
    } else if (block) {
        GlobalFree(block);
    }
    // Reached whether or not the copy worked, because a clipboard left open would keep other
    // programs out.
    CloseClipboard();
    return done;
}

} // namespace vx::help
