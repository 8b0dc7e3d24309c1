// Dialog boxes: templates made into windows, the dialog manager's keyboard interface
// (Tab, arrows in groups, Enter, Esc, mnemonics), modal loops and the dialog functions.
#include "user/dialog_internal.h"
#include "user/dialog_units.h"
#include "user/user_state.h"
#include "user/window.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vx {
namespace {

// Turns dialog templates into windows and gives them their keyboard behaviour, either inside a
// modal loop or for a loop the caller runs. Creation attaches a DialogData to the window; the
// other functions look it up again from the window handle, and DefDlgProc frees it when the window
// is destroyed. A message goes from the loop to IsDialogMessage, which tries navigation keys and
// mnemonics, then dispatches what is left to DialogWndProc, where the program's procedure comes
// before DefDlgProc. EndDialog only marks the data as ended; the modal loop sees the mark, enables
// the windows it disabled and destroys the dialog.
constexpr const char* kDialogClass = "#32770";

struct DialogData {
    DLGPROC proc = nullptr;
    // Null means that the template asked for no font or that none was made; the system font's
    // units then apply.
    HFONT font;
    bool ownsFont = false;
    DialogUnits units;
    bool ended = false;
    int result = 0;
    // Enter falls back to IDOK unless the template holds a default push button or DM_SETDEFID
    // names another.
    WORD defId = IDOK;
    // The focus that SyncDefaultButton saw last, so that it works only after a change.
    HWND lastFocus;
    HWND focusSave; // the control that had the focus when a modal box over it took it
};

// The class test guards the cast, because the data of a window of another class need not be a
// DialogData. The result is also null for a dialog whose data is not attached yet or is already
// freed, so callers have to test it.
DialogData* DataOf(HWND dlg) {
    Window* w = FindWindowObject(dlg);
    if (!w || !w->cls || LowerCase(w->cls->name) != kDialogClass) {
        return nullptr;
    }
    return reinterpret_cast<DialogData*>(w->data);
}

// Asks a control which keys it wants. With `msg` the control can answer for that one key; without
// it the answer is the general one, and HandleDialogKey compares the two for Escape. No control
// gives 0, which claims no key.
UINT DlgCode(HWND control, const MSG* msg = nullptr) {
    LPARAM lParam = reinterpret_cast<LPARAM>(msg);
    return control ? static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, lParam)) : 0;
}

// The dialog's own child that holds `control` (a combo box for its edit field); null when
// `control` is not inside the dialog.
HWND DialogChildOf(HWND dlg, HWND control) {
    while (control && GetParent(control) != dlg) {
        control = GetParent(control);
    }
    return control;
}

bool Focusable(HWND control) {
    return IsWindowVisible(control) && IsWindowEnabled(control);
}

LONG StyleOf(HWND hwnd) {
    return GetWindowLong(hwnd, GWL_STYLE);
}

// Goes by the control's own answer instead of its class name, so check boxes and radio buttons,
// which are of the button class too, do not count.
bool IsPushButton(HWND control) {
    UINT code = DlgCode(control);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

HWND DefaultButton(HWND dlg) {
    DialogData* data = DataOf(dlg);
    return data ? GetDlgItem(dlg, data->defId) : HWND();
}

// The default frame follows a focused push button and returns to the dialog's default
// button when the focus is on anything else.
void SyncDefaultButton(HWND dlg) {
    DialogData* data = DataOf(dlg);
    if (!data) {
        return;
    }
    HWND focus = GetFocus();
    if (focus == data->lastFocus) {
        return;
    }
    // Noted even when the focus has left the dialog, so that its return to the same control counts
    // as a change and the frames are worked out again.
    data->lastFocus = focus;
    if (!IsChild(dlg, focus)) {
        return;
    }
    // When the dialog has no control with the default id, this is null and the loop just takes the
    // frame away from whichever button has it.
    HWND wanted = IsPushButton(focus) ? focus : DefaultButton(dlg);
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        UINT code = DlgCode(child);
        if (code & DLGC_DEFPUSHBUTTON && child != wanted) {
            SendMessage(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        } else if (code & DLGC_UNDEFPUSHBUTTON && child == wanted) {
            SendMessage(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
    }
}

void FocusControl(HWND control) {
    SetFocus(control);
    if (DlgCode(control) & DLGC_HASSETSEL) {
        // The packed form of EM_SETSEL: start 0 in the low word, end 32767 in the high word, which
        // selects the text of an edit field on arrival.
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 32767));
    }
}

// The first control that takes the focus; its own visibility counts, not the dialog's, so
// that it is found while WM_INITDIALOG runs on the still hidden dialog.
HWND FirstTabStop(HWND dlg) {
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((StyleOf(child) & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE) &&
            IsWindowEnabled(child)) {
            return child;
        }
    }
    return nullptr;
}

// Presses a button as the keyboard does: Space down and up.
void PressButton(HWND button) {
    // Sent, not posted: the button has reacted by the time this returns, and the keys do not pass
    // through IsDialogMessage, which would take them for the user's own.
    SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(button, WM_KEYUP, VK_SPACE, 0);
}

char ControlMnemonic(HWND control) {
    char text[256];
    GetWindowText(control, text, sizeof text);
    return MnemonicOf(text);
}

// Walks the children in window order, and the first one that can answer wins. A disabled control
// is passed over, so a later one with the same letter may still answer, but a matching label ends
// the search even when no control after it can take the focus.
bool HandleMnemonic(HWND dlg, WPARAM ch) {
    // Masking to one byte keeps the argument within 0 to 255, the range that tolower accepts.
    char wanted = static_cast<char>(std::tolower(static_cast<int>(ch & 0xFF)));
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || ControlMnemonic(child) != wanted) {
            continue;
        }
        UINT code = DlgCode(child);
        if (code & DLGC_STATIC) {
            // A label's mnemonic moves to the control that follows it.
            for (HWND next = GetWindow(child, GW_HWNDNEXT); next;
                 next = GetWindow(next, GW_HWNDNEXT)) {
                if ((StyleOf(next) & WS_TABSTOP) && Focusable(next)) {
                    FocusControl(next);
                    return true;
                }
            }
            return true;
        }
        if (!IsWindowEnabled(child)) {
            continue;
        }
        if (code & DLGC_BUTTON) {
            SetFocus(child);
            PressButton(child);
        } else {
            FocusControl(child);
        }
        return true;
    }
    return false;
}

// Uses the 16-bit layout of WM_COMMAND: the id fills wParam, while lParam holds the control's
// handle in its low word and the notification in its high word. The id needs no control behind it,
// so Escape sends IDCANCEL even in a dialog without a Cancel button.
void SendCommand(HWND dlg, int id) {
    HWND control = GetDlgItem(dlg, id);
    SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id),
                MAKELPARAM(static_cast<WORD>(control), BN_CLICKED));
}

// Keyboard handling of the dialog manager; true when the key was used.
bool HandleDialogKey(HWND dlg, const MSG* msg) {
    HWND focus = GetFocus();
    UINT code = DlgCode(focus, msg);
    // Two questions are asked for Escape. A control that claims all keys in general still loses it
    // to IDCANCEL; one that claims it only when shown this message keeps it.
    if (code & DLGC_WANTALLKEYS) {
        // A control that wants this one key (a dropped combo box its Escape) keeps it.
        if (msg->wParam == VK_ESCAPE && (DlgCode(focus) & DLGC_WANTALLKEYS)) {
            SendCommand(dlg, IDCANCEL);
            return true;
        }
        return false;
    }
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg->wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) {
            return false;
        }
        if (HWND next = GetNextDlgTabItem(dlg, focus, shift)) {
            FocusControl(next);
        }
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) {
            return false;
        }
        bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dlg, focus, back);
        // The search returns the starting control when the group offers no other, and a radio
        // button must not be pressed again for that.
        if (next && next != focus) {
            SetFocus(next);
            if (DlgCode(next) & DLGC_RADIOBUTTON) {
                PressButton(next);
            }
        }
        return true;
    }
    case VK_RETURN: {
        // A focused push button answers Enter itself; otherwise the dialog is asked by message, so
        // its procedure can supply the id. The low word of the reply is the id and the high word
        // only says that there is one.
        int id = IsPushButton(focus) && IsChild(dlg, focus)
                     ? GetDlgCtrlID(focus)
                     : LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0));
        // The key counts as used even though nothing is pressed, so the control with the focus
        // does not get an Enter that was meant for a disabled button.
        if (HWND button = GetDlgItem(dlg, id); button && !IsWindowEnabled(button)) {
            MessageBeep(0);
            return true;
        }
        SendCommand(dlg, id ? id : IDOK);
        return true;
    }
    case VK_ESCAPE:
        SendCommand(dlg, IDCANCEL);
        return true;
    default:
        return false;
    }
}

// The program's procedure sees a message first, and a nonzero answer becomes the result of the
// message; zero passes it on to DefDlgProc. WM_INITDIALOG is the exception: its answer is returned
// even when FALSE, because CreateDialogFromTemplate reads it to decide about the focus. Until the
// data is attached, messages go straight to DefDlgProc, so the procedure does not see those sent
// while the window is being made.
LRESULT CALLBACK DialogWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogData* data = DataOf(hwnd);
    if (data && data->proc && message != WM_NCCREATE) {
        BOOL handled = data->proc(hwnd, message, wParam, lParam);
        if (message == WM_INITDIALOG) {
            return handled;
        }
        if (handled) {
            return handled;
        }
    }
    return DefDlgProc(hwnd, message, wParam, lParam);
}

void RegisterDialogClass() {
    WNDCLASS wc;
    // Each dialog creation comes through here, so a class that is already registered is left
    // alone.
    if (GetClassInfo(HINSTANCE(), kDialogClass, &wc)) {
        return;
    }
    wc = WNDCLASS{};
    wc.lpfnWndProc = DialogWndProc;
    wc.lpszClassName = kDialogClass;
    // Windows takes a system colour's index plus one as a background brush; the one keeps index 0
    // apart from no brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
}

// Base units of a dialog font: the average width of the alphabet and the cell height.
DialogUnits FontUnits(HFONT font) {
    gdi::Surface scratch(1, 1);
    // Measuring text needs a device context but no drawing, so a surface of one pixel is enough.
    HDC hdc = gdi::CreateDisplayDC(&scratch, 0, 0, gdi::Region(), HWND());
    SelectObject(hdc, font);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint(hdc, letters, 52, &size);
    gdi::ReleaseDisplayDC(hdc);
    // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
    // rounds it: 390 pixels give 15, then 16 / 2 = 8. A zero base would collapse every rectangle
    // and make widthInUnits divide by zero, hence the fallback to the system font.
    DialogUnits units{(size.cx / 26 + 1) / 2, tm.tmHeight};
    return units.baseX > 0 && units.baseY > 0 ? units : SystemFontUnits();
}

} // namespace

// The order of the steps matters. The window must exist before its frame can be measured, the data
// must be attached before controls are placed, because MapDialogRect reads the units from it, and
// the controls must exist before WM_INITDIALOG, in which the procedure fills them.
HWND CreateDialogFromTemplate(HINSTANCE inst, const res::Dialog* tmpl, HWND owner, DLGPROC proc,
                              LPARAM param, const DialogOptions& options) {
    if (!tmpl) {
        return nullptr;
    }
    RegisterDialogClass();
    auto data = std::make_unique<DialogData>();
    data->proc = proc;
    if ((tmpl->style & DS_SETFONT) && tmpl->fontFace) {
        // Points to pixels, where 36 is half of 72 and rounds to the nearest: 8 points at 96 dpi
        // give 804 / 72 = 11. The minus sign asks for a character height instead of a cell height.
        int height = -(tmpl->pointSize * gdi::DisplayDpi() + 36) / 72;
        data->font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                VARIABLE_PITCH | FF_SWISS, tmpl->fontFace);
        data->ownsFont = static_cast<bool>(data->font);
    }
    data->units = data->font ? FontUnits(data->font) : SystemFontUnits();
    // The template gives the client size; the window adds its frame and caption.
    DWORD style = (tmpl->style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP;
    if (style & DS_MODALFRAME) {
        style |= WS_DLGFRAME;
    }
    // These are not edges: right and bottom carry the width and height, which works because each
    // field is scaled by itself. With base units of 8 by 16, a size of 100 by 50 becomes 200 by
    // 100 pixels.
    RECT frame = data->units.toPixels(RECT{tmpl->x, tmpl->y, tmpl->cx, tmpl->cy});
    int clientW = frame.right, clientH = frame.bottom;
    POINT pos{frame.left, frame.top};
    // A template position counts from the owner's client area unless DS_ABSALIGN makes it a screen
    // position.
    if (owner && !(tmpl->style & DS_ABSALIGN)) {
        ClientToScreen(owner, &pos);
    }
    TopLevelOptions top;
    top.modal = !options.modeless;
    top.topmost = options.topmost;
    HWND dlg = CreateWindowWith(top, kDialogClass, tmpl->caption ? tmpl->caption : "", style, pos.x,
                                pos.y, clientW, clientH, owner, nullptr, inst, nullptr);
    if (!dlg) {
        // The smart pointer frees the data but knows nothing of the font, which has to be deleted
        // by hand on this path.
        if (data->ownsFont) {
            DeleteObject(data->font);
        }
        return nullptr;
    }
    Window* w = FindWindowObject(dlg);
    Insets in = InsetsOf(w);
    int wholeW = clientW + in.left + in.right, wholeH = clientH + in.top + in.bottom;
    // Centres the whole window, frame and caption included, and so overrides the template's
    // position: 240 pixels on a 640 pixel screen start at 200.
    if (options.centreOnScreen) {
        pos.x = (GetSystemMetrics(SM_CXSCREEN) - wholeW) / 2;
        pos.y = (GetSystemMetrics(SM_CYSCREEN) - wholeH) / 2;
    }
    MoveWindow(dlg, pos.x, pos.y, wholeW, wholeH, FALSE);
    // From here the window owns the data, and WM_NCDESTROY deletes it together with the font.
    DialogData* raw = data.release();
    SetWindowData(dlg, reinterpret_cast<intptr_t>(raw));
    for (int i = 0; i < tmpl->count; ++i) {
        const res::DialogItem& item = tmpl->items[i];
        DWORD itemStyle = item.style | WS_CHILD;
        // The button type is a number in the low four bits, not a flag. BS_AUTOCHECKBOX is 3 and
        // contains the bit of BS_DEFPUSHBUTTON, which is 1, so only the comparison of all four
        // bits tells them apart. If several buttons qualify, the last one gives the default id.
        if ((item.style & BS_DEFPUSHBUTTON) && LowerCase(item.className) == "button" &&
            (item.style & 0x0F) == BS_DEFPUSHBUTTON) {
            raw->defId = item.id;
        }
        RECT place{item.x, item.y, item.cx, item.cy};
        MapDialogRect(dlg, &place);
        HWND control =
            CreateWindow(item.className, item.text ? item.text : "", itemStyle, place.left,
                         place.top, place.right, place.bottom, dlg, HMENU(item.id), inst, nullptr);
        if (control && raw->font) {
            SendMessage(control, WM_SETFONT, static_cast<WPARAM>(raw->font), 0);
        }
    }
    HWND first = FirstTabStop(dlg);
    BOOL setFocus =
        static_cast<BOOL>(SendMessage(dlg, WM_INITDIALOG, static_cast<WPARAM>(first), param));
    // The procedure may destroy the dialog while it initialises; `raw` is then freed and must not
    // be used.
    if (!IsWindow(dlg)) {
        return nullptr;
    }
    if (tmpl->style & WS_VISIBLE) {
        ShowWindow(dlg, SW_SHOWNORMAL);
    }
    // TRUE from WM_INITDIALOG asks for the usual first focus; FALSE means that the procedure has
    // placed the focus itself.
    if (setFocus && first) {
        FocusControl(first);
    }
    SyncDefaultButton(dlg);
    return dlg;
}

// Disables the owner or all top-level windows, creates the dialog, and then runs a message loop of
// its own until the dialog is ended or destroyed or WM_QUIT arrives. Every way out enables the
// disabled windows again. The result is 0 when the dialog vanishes without EndDialog or the
// program quits.
int RunModalDialog(HINSTANCE inst, const res::Dialog* tmpl, HWND owner, DLGPROC proc, LPARAM param,
                   const DialogOptions& options, bool disableAll) {
    std::vector<HWND> disabled;
    // Only windows that were enabled are recorded. One that an outer modal dialog has already
    // disabled is therefore not enabled when this inner dialog closes.
    auto disable = [&](HWND hwnd) {
        if (hwnd && IsWindowEnabled(hwnd)) {
            EnableWindow(hwnd, FALSE);
            disabled.push_back(hwnd);
        }
    };
    // The owner may be given as a control, but it is the top-level window around it that has to be
    // disabled and activated again.
    if (Window* ownerTop = TopLevelOf(owner)) {
        owner = ownerTop->self;
    }
    // A modal dialog takes the mouse from whatever held it.
    if (GetCapture()) {
        ReleaseCapture();
    }
    // A dialog under the new one gets its focus back when it is active again: disabling
    // it takes the focus before its deactivation could note where it was.
    if (DialogData* ownerData = DataOf(owner)) {
        HWND focus = GetFocus();
        if (focus && IsChild(owner, focus)) {
            ownerData->focusSave = focus;
        }
    }
    // This runs before the dialog is created, so the new dialog is not among the windows disabled.
    if (disableAll) {
        for (HWND top : TopLevelWindows()) {
            disable(top);
        }
    } else {
        disable(owner);
    }
    HWND dlg = CreateDialogFromTemplate(inst, tmpl, owner, proc, param, options);
    if (!dlg) {
        for (HWND hwnd : disabled) {
            EnableWindow(hwnd, TRUE);
        }
        return -1;
    }
    if (!IsWindowVisible(dlg)) {
        ShowWindow(dlg, SW_SHOWNORMAL);
    }
    int result = 0;
    MSG msg;
    bool quit = false;
    for (;;) {
        // Looked up afresh on each turn, because any message handled below may destroy the dialog
        // and free its data.
        DialogData* data = DataOf(dlg);
        if (!data || data->ended) {
            result = data ? data->result : 0;
            break;
        }
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The owner has to be enabled before the dialog goes, so that it can take the activation and
    // the focus back.
    for (HWND hwnd : disabled) {
        EnableWindow(hwnd, TRUE);
    }
    if (IsWindow(dlg)) {
        DestroyWindow(dlg);
    }
    if (owner && IsWindow(owner) && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
    }
    if (quit) {
        // This loop has consumed WM_QUIT, so it is posted again with the same exit code for the
        // loop outside to end as well.
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return result;
}

} // namespace vx

using namespace vx;

LRESULT DefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogData* data = DataOf(dlg);
    switch (message) {
    case WM_NCDESTROY:
        if (data) {
            if (data->ownsFont) {
                DeleteObject(data->font);
            }
            // The pointer is cleared before the data is deleted, so a later DataOf for this window
            // finds null and not freed memory.
            SetWindowData(dlg, 0);
            delete data;
        }
        return 0;
    case DM_GETDEFID:
        return data ? MAKELONG(data->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (data) {
            data->defId = wParam;
            // Forgetting the last focus gets past the early return in SyncDefaultButton, so the
            // frame moves to the new default button although the focus has not changed.
            data->lastFocus = nullptr;
            SyncDefaultButton(dlg);
        }
        return TRUE;
    case WM_GETFONT:
        return data ? static_cast<LRESULT>(static_cast<WORD>(data->font)) : 0;
    // The dialog does not keep the focus for itself but hands it to its first tab stop, if it has
    // one.
    case WM_SETFOCUS:
        if (HWND first = FirstTabStop(dlg)) {
            FocusControl(first);
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != 0) {
            HWND focus = GetFocus();
            // A focus already inside the dialog is left where it is. Otherwise it goes back to the
            // control that had it, with `focusSave` preferred to the focus noted at deactivation
            // and used only once.
            if (!IsChild(dlg, focus)) {
                Window* w = FindWindowObject(dlg);
                HWND saved = w && w->top ? w->top->savedFocus : HWND();
                if (data && data->focusSave) {
                    saved = data->focusSave;
                    data->focusSave = nullptr;
                }
                // The saved control may have been destroyed, hidden or disabled in the meantime.
                // SetFocus is used here instead of FocusControl, so coming back to an edit field
                // does not reselect its text.
                if (saved && IsChild(dlg, saved) && Focusable(saved)) {
                    SetFocus(saved);
                } else if (HWND first = FirstTabStop(dlg)) {
                    SetFocus(first);
                }
            }
        }
        return 0;
    // Closing counts as Cancel and leaves the decision to the procedure; DefWindowProc would
    // destroy the window outright.
    case WM_CLOSE:
        SendCommand(dlg, IDCANCEL);
        return 0;
    default:
        return DefWindowProc(dlg, message, wParam, lParam);
    }
}

// The procedure's address is returned unchanged, with nothing allocated, which is why
// FreeProcInstance has nothing to do.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    return proc;
}

void FreeProcInstance(FARPROC) {}

int DialogBox(HINSTANCE inst, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return DialogBoxParam(inst, templateName, owner, dialogProc, 0);
}

// A null template makes no dialog, and the caller gets -1.
int DialogBoxParam(HINSTANCE inst, LPCSTR templateName, HWND owner, FARPROC dialogProc,
                   LPARAM param) {
    const res::Dialog* tmpl = res::FindDialog(templateName);
    return RunModalDialog(inst, tmpl, owner, reinterpret_cast<DLGPROC>(dialogProc), param, {},
                          false);
}

HWND CreateDialog(HINSTANCE inst, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return CreateDialogParam(inst, templateName, owner, dialogProc, 0);
}

// Returns without running a loop. The keyboard interface works only if the caller's own loop
// passes its messages to IsDialogMessage, and the dialog stays hidden unless the template has
// WS_VISIBLE or the program shows it.
HWND CreateDialogParam(HINSTANCE inst, LPCSTR templateName, HWND owner, FARPROC dialogProc,
                       LPARAM param) {
    return CreateDialogFromTemplate(inst, res::FindDialog(templateName), owner,
                                    reinterpret_cast<DLGPROC>(dialogProc), param);
}

// Does not destroy anything, so a procedure can go on using its controls after the call. Calling
// it again before the loop looks replaces the result.
void EndDialog(HWND dialog, int result) {
    if (DialogData* data = DataOf(dialog)) {
        data->ended = true;
        data->result = result;
        // A dialog ends when its loop next looks; hide it at once, as Windows does.
        ShowWindow(dialog, SW_HIDE);
    }
}

// TRUE means that the message belonged to the dialog or a control in it and has been fully dealt
// with, by dispatching if need be; the caller must not dispatch it again. FALSE leaves the message
// to the caller.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !DataOf(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) {
        return FALSE;
    }
    bool used = false;
    switch (msg->message) {
    case WM_KEYDOWN:
        used = HandleDialogKey(dialog, msg);
        break;
    case WM_CHAR: {
        if (msg->lParam & kUsLetterChar) {
            MessageBeep(0);
            used = true;
            break;
        }
        UINT code = DlgCode(GetFocus());
        // A plain letter works as a mnemonic only when the focused control takes no characters, so
        // typing in an edit field does not press buttons. Space and control characters are left
        // out.
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam > ' ') {
            used = HandleMnemonic(dialog, msg->wParam);
        }
        // Tab, Enter and Esc characters belong to the keys handled above.
        if (!used && (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 27) &&
            !(code & DLGC_WANTALLKEYS)) {
            used = true;
        }
        break;
    }
    case WM_SYSCHAR:
        // With Alt held the mnemonic is tried whatever the focused control wants, so it also works
        // from within an edit field.
        used = HandleMnemonic(dialog, msg->wParam);
        break;
    default:
        break;
    }
    if (!used) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    // The message may have moved the focus or destroyed the dialog; in the latter case no data is
    // found and nothing happens.
    SyncDefaultButton(dialog);
    return TRUE;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    SetWindowText(GetDlgItem(dialog, id), text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    return GetWindowText(GetDlgItem(dialog, id), buffer, size);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// The range includes both ends and ids without a control are skipped. A `check` outside the range
// clears all the buttons in it.
void CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id) {
        if (HWND button = GetDlgItem(dialog, id)) {
            SendMessage(button, BM_SETCHECK, id == check ? 1 : 0, 0);
        }
    }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        kids.push_back(c);
    }
    if (kids.empty()) {
        return nullptr;
    }
    int n = static_cast<int>(kids.size());
    int start = -1;
    HWND own = DialogChildOf(dialog, control);
    for (int i = 0; i < n; ++i) {
        if (kids[static_cast<size_t>(i)] == own) {
            start = i;
        }
    }
    int step = previous ? -1 : 1;
    // Without a starting child the index is set so that the first step lands on an end: with 5
    // children, forward starts at 4 and steps to 0, backward starts at 0 and steps to 4.
    int i = start < 0 ? (previous ? 0 : n - 1) : start;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the index from going negative: with 4 children, a step back from 0 gives
        // -1, then 3. The last of the n steps returns to the start, so a lone tab stop finds
        // itself.
        i = ((i + step) % n + n) % n;
        HWND c = kids[static_cast<size_t>(i)];
        if ((StyleOf(c) & WS_TABSTOP) && Focusable(c)) {
            return c;
        }
    }
    return control;
}

// Moves within one group and wraps at its ends. Unlike the Tab search it does not ask for
// WS_TABSTOP, so the arrows also reach radio buttons that Tab passes by. A control outside the
// dialog is returned unchanged.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        kids.push_back(c);
    }
    int pos = -1;
    HWND own = DialogChildOf(dialog, control);
    for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i] == own) {
            pos = static_cast<int>(i);
        }
    }
    if (pos < 0) {
        return control;
    }
    // The group runs from the last WS_GROUP control at or before this one to the next.
    int first = pos;
    while (first > 0 && !(StyleOf(kids[static_cast<size_t>(first)]) & WS_GROUP)) {
        --first;
    }
    int last = pos;
    while (last + 1 < static_cast<int>(kids.size()) &&
           !(StyleOf(kids[static_cast<size_t>(last + 1)]) & WS_GROUP)) {
        ++last;
    }
    int n = last - first + 1;
    // Counts from the start of the group. With WS_GROUP on children 1 and 4, child 2 gives first
    // 1, last 3 and i = 1; one step back reaches child 1 and the next wraps to child 3.
    int i = pos - first;
    for (int k = 0; k < n; ++k) {
        i = ((i + (previous ? -1 : 1)) % n + n) % n;
        HWND c = kids[static_cast<size_t>(first + i)];
        if (Focusable(c)) {
            return c;
        }
    }
    return control;
}

// Scales the four fields independently, so it suits edges as well as a position with a size, which
// is how the template code uses it. Without dialog data or a rectangle it changes nothing and
// returns FALSE.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogData* data = DataOf(dialog);
    if (!data || !rect) {
        return FALSE;
    }
    *rect = data->units.toPixels(*rect);
    return TRUE;
}
