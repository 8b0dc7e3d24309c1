// MessageBox: a dialog laid out from its text, icon and buttons, run modally.
#include "core/program.h"
#include "core/registry.h"
#include "user/box_notification.h"
#include "user/boxlog.h"
#include "user/dialog_internal.h"
#include "user/dialog_units.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vx {
namespace {

// Builds a message box as a dialog template in memory, runs it modally and returns the id of the
// button that ended it. MessageBox measures the text, places icon, text and buttons in dialog
// units, logs the box and blocks in RunModalDialog. Meanwhile MessageBoxProc handles its messages
// and finds the box's state through a map keyed by window. That state lives on MessageBox's stack,
// so its map entry has to go before MessageBox returns. A system-modal box may also have a desktop
// notification, whose answer comes in through AnswerBoxNotification.
constexpr WORD kTextId = 0xFFFF;
constexpr WORD kIconId = 0xFFFE;

struct ButtonSpec {
    const char* text;
    int id;
};

// The order is both the order on screen and what the default-button index counts. An unlisted type
// gets a lone OK.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO:
        return {{"&Yes", IDYES}, {"&No", IDNO}};
    case MB_RETRYCANCEL:
        return {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default:
        return {{"OK", IDOK}};
    }
}

// A name of "#" and digits refers to a resource by its number. Null means no icon, and the layout
// then gives the text the whole width.
const char* IconNameOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return "#32513";
    case MB_ICONQUESTION:
        return "#32514";
    case MB_ICONEXCLAMATION:
        return "#32515";
    case MB_ICONINFORMATION:
        return "#32516";
    default:
        return nullptr;
    }
}

struct BoxState {
    // An index, not a pointer, and checked against the size at each use, since other boxes may add
    // log entries while this one is up.
    size_t logIndex = 0;
    UINT type = 0;
    std::vector<ButtonSpec> buttons;
    int defaultIndex = 0;
    uint32_t notification = 0; // the token of the box's desktop notification, or 0
};

// The state of each box that is up, by its window.
struct OpenBoxes : Service {
    std::map<WORD, BoxState*> byWindow;
};

// Null before WM_INITDIALOG has registered the box and after MessageBox has removed it.
BoxState* StateOf(HWND dlg) {
    auto& open = service<OpenBoxes>().byWindow;
    auto it = open.find(dlg.value);
    return it == open.end() ? nullptr : it->second;
}

bool HasButton(const BoxState& box, int id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(),
                       [&](const ButtonSpec& b) { return b.id == id; });
}

// The timer of a system-modal box: when it fires, the box has been up this long.
constexpr UINT kUnseenTimer = 0x7F01;
// Half a second leaves the desktop time to hand over the focus before the timer looks for it.
constexpr UINT kUnseenMs = 500;

BOOL CALLBACK MessageBoxProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // The pointer MessageBox passed to RunModalDialog; registering it here is what lets later
        // messages find the state.
        auto* box = reinterpret_cast<BoxState*>(lParam);
        service<OpenBoxes>().byWindow[dlg.value] = box;
        auto& entries = service<BoxLog>().entries;
        if (box->logIndex < entries.size()) {
            entries[box->logIndex].hwnd = dlg;
        }
        SetFocus(GetDlgItem(dlg, box->buttons[static_cast<size_t>(box->defaultIndex)].id));
        if (box->type & MB_SYSTEMMODAL) {
            SetTimer(dlg, kUnseenTimer, kUnseenMs, nullptr);
        }
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose a
        // control itself.
        return FALSE;
    }
    case WM_TIMER:
        if (wParam != kUnseenTimer) {
            return FALSE;
        }
        // Window timers repeat, and one look at the focus is enough.
        KillTimer(dlg, kUnseenTimer);
        // A system-modal box that the desktop did not give the focus (a window manager
        // that keeps the focus where it was) asks for the user, and so does its owner,
        // until the user comes to the program.
        if (Window* w = FindWindowObject(dlg); w && w->top && !w->top->desktopFocus) {
            DemandUser(dlg);
            if (HWND owner = GetWindow(dlg, GW_OWNER)) {
                DemandUser(owner);
            }
        }
        return TRUE;
    case WM_COMMAND: {
        BoxState* box = StateOf(dlg);
        // A command may arrive before the box is registered; there is nothing to end yet.
        if (!box) {
            return TRUE;
        }
        int id = wParam;
        if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
            // Esc and Close end a box with one button; a Yes/No question must be answered.
            if (box->buttons.size() == 1) {
                // Esc on a box with only OK comes in as IDCANCEL and leaves as IDOK, so the caller
                // gets an id that it offered.
                id = box->buttons[0].id;
            } else {
                return TRUE;
            }
        }
        // Only the ids of the box's own buttons may end it, which keeps the icon and text controls
        // from becoming a result.
        if (HasButton(*box, id)) {
            EndDialog(dlg, id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

// Returns true if a box with this token is up, whether it was answered or just brought forward.
bool AnswerBoxNotification(uint32_t token, NotificationAnswer answer) {
    auto& open = service<OpenBoxes>().byWindow;
    auto it = std::find_if(open.begin(), open.end(), [&](const auto& kv) {
        // Boxes without a notification hold 0, so a zero token must not match or it would pick one
        // of them.
        return token && kv.second->notification == token;
    });
    if (it == open.end()) {
        return false;
    }
    HWND dlg(it->first);
    if (answer == NotificationAnswer::Ok && HasButton(*it->second, IDOK)) {
        // Posted as a click on OK, so the box ends through the same WM_COMMAND path as with the
        // mouse. A box without OK, such as Yes/No, is shown instead, as the notification cannot
        // answer it.
        PostMessage(dlg, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(dlg, IDOK).value, BN_CLICKED));
        return true;
    }
    // The box comes to the front with the focus, over its owner brought back first.
    HWND owner = GetParent(dlg);
    if (owner && IsIconic(owner)) {
        ShowWindow(owner, SW_RESTORE);
    }
    ShowWindow(dlg, SW_RESTORE);
    return true;
}

} // namespace vx

using namespace vx;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    BoxState box;
    box.type = type;
    box.buttons = ButtonsOf(type);
    // The default-button bits sit in the second byte, so the shift gives 0, 1, 2 and so on. The
    // limit guards against an index past the row: the third button asked of a Yes/No box gives
    // min(2, 1) = 1, which is No.
    box.defaultIndex = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8),
                                     static_cast<int>(box.buttons.size()) - 1);
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Error";
    const char* icon = IconNameOf(type);

    // Measure the text in the system font to lay the box out in dialog units.
    DialogUnits units = SystemFontUnits();
    gdi::Surface scratch(1, 1);
    HDC hdc = gdi::CreateDisplayDC(&scratch, 0, 0, gdi::Region(), HWND());
    // Text wraps at five eighths of the screen, less the icon's room, but never below 160 pixels:
    // on a screen 640 wide that is 400, or 352 with an icon.
    int maxTextPx = std::max(GetSystemMetrics(SM_CXSCREEN) * 5 / 8 - (icon ? 48 : 0), 160);
    RECT textRect{0, 0, maxTextPx, 0};
    // DT_CALCRECT draws nothing and only sets the rectangle to the wrapped size. The blank stands
    // in for an empty text so that it still has the height of a line.
    DrawText(hdc, body.empty() ? " " : body.c_str(), -1, &textRect,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SIZE captionSize{};
    GetTextExtentPoint(hdc, title.c_str(), static_cast<int>(title.size()), &captionSize);
    gdi::ReleaseDisplayDC(hdc);
    auto toDuX = [&](int px) { return static_cast<int16_t>(units.widthInUnits(px)); };
    auto toDuY = [&](int px) { return static_cast<int16_t>(units.heightInUnits(px)); };

    const int16_t margin = 8, iconSize = 16, buttonW = 40, buttonH = 14, gap = 8;
    int16_t textW = toDuX(textRect.right - textRect.left);
    int16_t textH = toDuY(textRect.bottom - textRect.top);
    int16_t textX = icon ? margin + iconSize + margin : margin;
    int16_t textY = margin;
    if (icon && textH < iconSize) {
        // A text lower than the icon is centred beside it: a height of 8 starts at 8 + (16 - 8) /
        // 2 = 12.
        textY = static_cast<int16_t>(margin + (iconSize - textH) / 2);
    }
    // The lower of text and icon decides where the buttons go; in that example the text ends at 20
    // but the icon at 24.
    int16_t contentBottom = std::max<int16_t>(textY + textH, icon ? margin + iconSize : 0);
    int n = static_cast<int>(box.buttons.size());
    int16_t rowW = static_cast<int16_t>(n * buttonW + (n - 1) * gap);
    // The widest of text, button row and caption sets the width. Three buttons need 3 * 40 + 2 * 8
    // = 136, or 152 with the margins.
    int16_t width = std::max<int16_t>({static_cast<int16_t>(textX + textW + margin),
                                       static_cast<int16_t>(rowW + 2 * margin),
                                       static_cast<int16_t>(toDuX(captionSize.cx) + 24)});
    int16_t buttonY = static_cast<int16_t>(contentBottom + margin);
    int16_t height = static_cast<int16_t>(buttonY + buttonH + margin);

    std::vector<res::DialogItem> items;
    if (icon) {
        items.push_back({"Static", icon, kIconId, WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin,
                         iconSize, iconSize});
    }
    // SS_NOPREFIX matches the DT_NOPREFIX used in measuring, so ampersands in the text show as
    // they are.
    items.push_back({"Static", body.c_str(), kTextId, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                     textX, textY, static_cast<int16_t>(textW + 2), textH});
    // Centres the row: at a width of 152, three buttons start at 8, 56 and 104.
    int16_t x = static_cast<int16_t>((width - rowW) / 2);
    for (int i = 0; i < n; ++i) {
        // WS_GROUP on the first button alone makes the row one group for the arrow keys.
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                      (i == box.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                      (i == 0 ? WS_GROUP : 0);
        items.push_back({"Button", box.buttons[static_cast<size_t>(i)].text,
                         static_cast<uint16_t>(box.buttons[static_cast<size_t>(i)].id), style, x,
                         buttonY, buttonW, buttonH});
        x = static_cast<int16_t>(x + buttonW + gap);
    }
    res::Dialog tmpl;
    tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    tmpl.cx = width;
    tmpl.cy = height;
    tmpl.caption = title.c_str();
    // Taken after the last push_back, since a growing vector moves its elements; items must stay
    // unchanged until the dialog has ended.
    tmpl.items = items.data();
    tmpl.count = static_cast<int>(items.size());

    auto& log = service<BoxLog>().entries;
    BoxEntry entry;
    entry.owner = owner;
    entry.text = body;
    entry.caption = title;
    entry.flags = type;
    entry.shownAtMs = NowMs();
    // Logged before the box runs, so the entry exists while it is up; the window is filled in at
    // WM_INITDIALOG and the result after the end.
    log.push_back(entry);
    box.logIndex = log.size() - 1;

    DialogOptions options;
    options.topmost = (type & MB_SYSTEMMODAL) != 0;
    options.centreOnScreen = true;
    bool disableAll = (type & (MB_TASKMODAL | MB_SYSTEMMODAL)) != 0;
    // A system-modal box asks for the user's attention wherever they are: the desktop also
    // shows it as a notification, for as long as the box is open.
    uint32_t notification = 0;
    if ((type & MB_SYSTEMMODAL) && registry().hasBackend()) {
        notification = registry().backend().showNotification(Program().name, body);
    }
    // Set before the dialog runs, as an answer can arrive while RunModalDialog is still blocking.
    box.notification = notification;
    int result = RunModalDialog(ProgramInstanceHandle(), &tmpl, owner, MessageBoxProc,
                                reinterpret_cast<LPARAM>(&box), options, disableAll);
    if (notification) {
        registry().backend().withdrawNotification(notification);
    }
    // Found by the state's address, which works even if the dialog was never created and no entry
    // was made.
    std::erase_if(service<OpenBoxes>().byWindow, [&](const auto& kv) { return kv.second == &box; });
    auto& after = service<BoxLog>().entries;
    if (box.logIndex < after.size()) {
        after[box.logIndex].result = result;
        after[box.logIndex].hwnd = nullptr;
    }
    // A result of -1 means the dialog failed, which callers of MessageBox expect as 0; the log
    // keeps the -1.
    return result == -1 ? 0 : result;
}
