// The "Button" control class: push buttons, the default push button, check boxes, radio
// buttons and group boxes.
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/painter.h"
#include "user/window.h"

#include <algorithm>
#include <string>

namespace vx::controls {
namespace {

// The button type is a number in the low four bits of the style, not a set of flags. Other style
// bits, such as BS_LEFTTEXT, are tested on their own.
constexpr UINT kTypeMask = 0x0F;
// Joined by BM_GETSTATE to the check value, which is 0 to 2 and so leaves these bits free.
constexpr LRESULT kStatePushed = 0x0004;
constexpr LRESULT kStateFocus = 0x0008;

// One class for all button types: the type in the window style decides how a message is taken and
// what is painted. A press begins in handle() with the mouse or the space bar, ends in release(),
// and a completed one goes on to clicked(), which changes the check and then tells the parent.
class Button : public Control {
  public:
    Button(HWND hwnd, const CREATESTRUCT&) : Control(hwnd) {}
    void create(const CREATESTRUCT&) { styleChanged(); }
    // Disabling the button in the middle of a press ends the press and gives the capture back,
    // without a click.
    void enableChanged(bool on) {
        if (!on) {
            release(false);
        }
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc, const RECT& rc);

  private:
    void styleChanged();
    // Read from the window on each call, so a type changed by BM_SETSTYLE counts at once.
    UINT type() const { return GetWindowLong(hwnd_, GWL_STYLE) & kTypeMask; }
    bool isPush() const { return type() == BS_PUSHBUTTON || type() == BS_DEFPUSHBUTTON; }
    bool isRadio() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
    bool isCheck() const {
        UINT t = type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    bool isGroup() const { return type() == BS_GROUPBOX; }
    bool inside(LPARAM lParam) const {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        POINT pt = MousePoint(lParam);
        return PtInRect(&rc, pt) != 0;
    }

    void setPressed(bool pressed);
    void setCheck(int check);
    void press();
    void release(bool click);
    void clicked();
    void uncheckGroupSiblings();
    void setText(LPARAM lParam);
    LRESULT dialogCode() const;

    void paintPush(HDC hdc, const RECT& rc, const std::string& text);
    void paintCheck(HDC hdc, const RECT& rc, const std::string& text);
    UINT textFormat() const;

    // 0 is unchecked, 1 checked and 2 the third state.
    int check_ = 0;
    // Whether the button looks pushed. It turns false while a held mouse is outside the button;
    // mouseDown_ stays true then, so the press can resume.
    bool pressed_ = false;
    bool focused_ = false;
    // True while a mouse press is followed, which is also while this button holds the capture.
    bool mouseDown_ = false;
    bool spaceDown_ = false;
};

LRESULT Button::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kNcHitTest:
        // A group box lets the mouse through to the controls it frames.
        return isGroup() ? kHitTransparent : DefWindowProc(hwnd_, message, wParam, lParam);
    case WM_GETDLGCODE:
        return dialogCode();
    case WM_SETTEXT:
        setText(lParam);
        return TRUE;
    case WM_SETFOCUS:
        focused_ = true;
        redraw();
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        release(false);
        redraw();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!isGroup() && enabled()) {
            if (GetFocus() != hwnd_) {
                SetFocus(hwnd_);
                // The focus may be refused: a box opened by the control that had it.
                // The press then never happened.
                if (GetFocus() != hwnd_) {
                    return 0;
                }
            }
            // With the capture, moves and the button's release arrive here even when the mouse is
            // outside the window.
            SetCapture(hwnd_);
            mouseDown_ = true;
            setPressed(true);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (mouseDown_) {
            // Dragging out of the button lifts it, dragging back pushes it again.
            setPressed(inside(lParam));
        }
        return 0;
    case WM_LBUTTONUP:
        if (mouseDown_) {
            // Worked out before release(), which clears pressed_.
            bool click = pressed_ && inside(lParam);
            // Cleared before ReleaseCapture(), so that the WM_CAPTURECHANGED it brings is not
            // taken for a lost press, and release() does not give the capture back again.
            mouseDown_ = false;
            ReleaseCapture();
            release(click);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window that gets the capture. When that is another window, the press is
        // dropped without a click.
        if (mouseDown_ && HWND(static_cast<WORD>(lParam)) != hwnd_) {
            mouseDown_ = false;
            setPressed(false);
        }
        return 0;
    case WM_KEYDOWN:
        // A held key repeats WM_KEYDOWN: spaceDown_ lets only the first through. mouseDown_ keeps
        // a second press from starting during one by mouse.
        if (wParam == VK_SPACE && !mouseDown_ && !spaceDown_ && !isGroup() && enabled()) {
            spaceDown_ = true;
            setPressed(true);
        }
        return 0;
    case WM_KEYUP:
        // The click comes when the key goes up. Losing the focus in between clears spaceDown_, and
        // the key's release then does nothing.
        if (wParam == VK_SPACE && spaceDown_) {
            spaceDown_ = false;
            release(true);
        }
        return 0;
    case WM_CHAR:
        return 0;
    case kButtonClick:
        // As a click of the mouse: the button takes the focus first, and a focus refused
        // (a box opened by the control that had it) is no click.
        if (!isGroup() && enabled()) {
            if (GetFocus() != hwnd_) {
                SetFocus(hwnd_);
                if (GetFocus() != hwnd_) {
                    return 0;
                }
            }
            clicked();
        }
        return 0;
    case BM_GETCHECK:
        return isCheck() || isRadio() ? check_ : 0;
    case BM_SETCHECK:
        if (isCheck() || isRadio()) {
            // A value above 2 counts as checked: 5 becomes 1.
            setCheck(wParam > 2 ? 1 : wParam);
        }
        return 0;
    case BM_GETSTATE:
        // A checked button that is pushed and has the focus gives 1 + 4 + 8 = 13.
        return check_ | (pressed_ ? kStatePushed : 0) | (focused_ ? kStateFocus : 0);
    case BM_SETSTATE:
        // Changes the look only: no press is begun and no click follows.
        setPressed(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        LONG style = GetWindowLong(hwnd_, GWL_STYLE);
        // Only the type bits are exchanged; WS_GROUP, BS_LEFTTEXT and the rest of the style stay.
        SetWindowLong(hwnd_, GWL_STYLE,
                      (style & ~static_cast<LONG>(kTypeMask)) | (wParam & kTypeMask));
        styleChanged();
        if (LOWORD(lParam)) {
            redraw();
        }
        return 0;
    }
    default:
        return DefWindowProc(hwnd_, message, wParam, lParam);
    }
}

// Tells the dialog code what kind of button this is. A group box answers as static text, since it
// takes no input.
LRESULT Button::dialogCode() const {
    switch (type()) {
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

void Button::setPressed(bool pressed) {
    if (pressed_ != pressed) {
        pressed_ = pressed;
        redraw();
    }
}

void Button::setCheck(int check) {
    if (check_ != check) {
        check_ = check;
        redraw();
    }
}

// The end of a press by mouse or keyboard; a completed press is a click.
void Button::release(bool click) {
    // Still true when a loss of focus or disabling cuts a mouse press short; WM_LBUTTONUP has
    // cleared it before it calls.
    if (mouseDown_) {
        mouseDown_ = false;
        ReleaseCapture();
    }
    spaceDown_ = false;
    setPressed(false);
    // The click must stay the last step, as the button may be gone when clicked() returns.
    if (click) {
        clicked();
    }
}

// The check is changed before the parent is told, so the parent reads the new value while it
// handles BN_CLICKED. Types without a case here leave the check to the parent.
void Button::clicked() {
    switch (type()) {
    case BS_AUTOCHECKBOX:
        setCheck(check_ ? 0 : 1);
        break;
    case BS_AUTO3STATE:
        // Goes round 0, 1, 2 and back to 0.
        setCheck((check_ + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        setCheck(1);
        uncheckGroupSiblings();
        break;
    default:
        break;
    }
    // The parent may destroy this button while it handles the notification: nothing of
    // the button is touched after it.
    notify(BN_CLICKED);
}

// The other automatic radio buttons of the group: the siblings from the nearest WS_GROUP
// window at or before this one up to the next WS_GROUP window.
void Button::uncheckGroupSiblings() {
    HWND first = hwnd_;
    // With siblings 1 (WS_GROUP), 2, 3 and 4 (WS_GROUP), a click on 3 walks back to 1. Without any
    // WS_GROUP the walk ends at the first sibling.
    while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) {
            break;
        }
        first = prev;
    }
    for (HWND w = first; w;) {
        // The class is tested first, because the low style bits mean something else in other
        // window classes.
        if (w != hwnd_ && IsClass(w, "Button") &&
            (GetWindowLong(w, GWL_STYLE) & kTypeMask) == BS_AUTORADIOBUTTON) {
            SendMessage(w, BM_SETCHECK, 0, 0);
        }
        w = GetWindow(w, GW_HWNDNEXT);
        // Tested only after stepping on, so the WS_GROUP of the first window does not end the loop
        // at once. In the example above it stops before 4.
        if (w && (GetWindowLong(w, GWL_STYLE) & WS_GROUP)) {
            break;
        }
    }
}

void Button::setText(LPARAM lParam) {
    if (isGroup()) {
        // The old caption may be longer than the new one: the parent repaints the strip
        // under the caption, then the frame is drawn again over it.
        RECT strip;
        GetClientRect(hwnd_, &strip);
        paint::WindowDC dc(hwnd_);
        // Without a device context the strip stays the whole client area, and the parent repaints
        // more than it needs to.
        if (dc.get()) {
            paint::FontScope f(dc.get(), font());
            TEXTMETRIC tm;
            GetTextMetrics(dc.get(), &tm);
            strip.bottom = std::min<int>(strip.bottom, tm.tmHeight);
        }
        POINT tl{strip.left, strip.top}, br{strip.right, strip.bottom};
        ClientToScreen(hwnd_, &tl);
        ClientToScreen(hwnd_, &br);
        HWND parent = GetParent(hwnd_);
        ScreenToClient(parent, &tl);
        ScreenToClient(parent, &br);
        RECT inParent{tl.x, tl.y, br.x, br.y};
        InvalidateRect(parent, &inParent, TRUE);
    }
    DefWindowProc(hwnd_, WM_SETTEXT, 0, lParam);
    redraw();
}

UINT Button::textFormat() const {
    return DT_SINGLELINE | DT_VCENTER;
}

// A group box shows the controls beneath it: they paint through it.
void Button::styleChanged() {
    // Called at creation and after BM_SETSTYLE, so the flag follows a change to or from a group
    // box.
    if (Window* w = FindWindowObject(hwnd_)) {
        w->seeThrough = isGroup();
    }
}

void Button::paint(HDC hdc, const RECT& rc) {
    std::string text = storedText();
    paint::FontScope selected(hdc, font());
    if (isGroup()) {
        paint::GroupFrame(hdc, rc, text.c_str(), enabled(), ParentBackground(hwnd_));
    } else if (isPush() || type() == BS_USERBUTTON || type() == BS_OWNERDRAW) {
        paintPush(hdc, rc, text);
    } else {
        paintCheck(hdc, rc, text);
    }
}

void Button::paintPush(HDC hdc, const RECT& rc, const std::string& text) {
    FillRect(hdc, &rc, ParentBackground(hwnd_));
    RECT content = paint::PushButton(hdc, rc, pressed_, type() == BS_DEFPUSHBUTTON);
    paint::Caption(hdc, text.c_str(), content, DT_CENTER | textFormat(), enabled(),
                   GetSysColor(COLOR_BTNTEXT));
    if (focused_ && !text.empty()) {
        int u = paint::Unit();
        SIZE ext = paint::CaptionExtent(hdc, text.c_str(), DT_CENTER);
        int cx = (content.left + content.right) / 2, cy = (content.top + content.bottom) / 2;
        // The right and bottom halves round up, so an odd size keeps its full width: 15 gives 7 to
        // the left of the centre and 8 to the right, plus two units on each side.
        RECT focus{cx - ext.cx / 2 - 2 * u, cy - ext.cy / 2, cx + (ext.cx + 1) / 2 + 2 * u,
                   cy + (ext.cy + 1) / 2};
        // A caption longer than the face would push the focus rectangle over the button's edge.
        IntersectRect(&focus, &focus, &content);
        paint::FocusRect(hdc, focus);
    }
}

void Button::paintCheck(HDC hdc, const RECT& rc, const std::string& text) {
    FillRect(hdc, &rc, ParentBackground(hwnd_));
    int u = paint::Unit();
    int side = paint::CheckMarkSize();
    bool leftText = (GetWindowLong(hwnd_, GWL_STYLE) & BS_LEFTTEXT) != 0;
    // Centres the mark in the height: 20 high with a mark of 13 gives a top of 3.
    int top = rc.top + (rc.bottom - rc.top - side) / 2;
    RECT box{rc.left, top, rc.left + side, top + side};
    if (leftText) {
        // Moves the mark to the right edge: in a width of 100 a mark of 13 ends up at 87 to 100.
        OffsetRect(&box, rc.right - side - rc.left, 0);
    }
    if (isRadio()) {
        paint::RadioButton(hdc, box, check_ != 0, pressed_, enabled());
    } else {
        paint::CheckBox(hdc, box, check_, pressed_, enabled());
    }
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int gap = tm.tmAveCharWidth / 2 + u;
    RECT textRect = rc;
    if (leftText) {
        // With BS_LEFTTEXT the text still starts at the left edge; it only has to end before the
        // mark.
        textRect.right = box.left - gap;
    } else {
        textRect.left = box.right + gap;
    }
    paint::Caption(hdc, text.c_str(), textRect, DT_LEFT | textFormat(), enabled());
    if (focused_ && !text.empty()) {
        SIZE ext = paint::CaptionExtent(hdc, text.c_str(), DT_LEFT);
        int cy = (textRect.top + textRect.bottom) / 2;
        RECT focus{textRect.left - u, cy - ext.cy / 2, textRect.left + ext.cx + u,
                   cy + (ext.cy + 1) / 2};
        IntersectRect(&focus, &focus, &rc);
        paint::FocusRect(hdc, focus);
    }
}

} // namespace

void RegisterButtonClass() {
    RegisterControlClass("Button", ControlWindowProc<Button>, 0, IDC_ARROW);
}

} // namespace vx::controls
