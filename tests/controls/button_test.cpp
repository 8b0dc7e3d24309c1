// The Button control: clicks by mouse and Space, check boxes, radio groups, styles, the
// dialog codes, group boxes that let the parent show through, and the look.
#include "fixture.h"

namespace controls_test {
namespace {

// Drives real Button windows through simulated mouse, keyboard and messages, then checks the
// notifications the parent heard, the state the button reports and the pixels it draws. A test
// creates its controls inside the start callback, acts on them through h or send, and reads the
// results back by control id or window handle. Bit 0x0004 of BM_GETSTATE serves throughout as the
// pressed state. The last test compares the whole look by snapshot.
class ButtonTest : public ControlsTest {};

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnceAndTakesTheFocus) {
    HWND b;
    start([&] { b = child("Button", "OK", BS_PUSHBUTTON, 10, 10, 80, 30, 7); });
    // The point (40, 15) is the middle of the 80 by 30 button. The press alone must change the
    // drawn state without notifying the parent.
    h.mouseDown(b, 40, 15);
    EXPECT_EQ(send(b, BM_GETSTATE) & 0x0004, 0x0004) << "drawn pressed while held";
    EXPECT_TRUE(codesFrom(7).empty()) << "no click before the release";
    h.mouseUp(b, 40, 15);
    EXPECT_EQ(codesFrom(7), std::vector<WORD>{BN_CLICKED});
    // The first recorded notification must also carry the button's own handle, not just its id.
    EXPECT_EQ(Log().heard[0].from, b);
    EXPECT_EQ(focus(), b);
    EXPECT_EQ(send(b, BM_GETSTATE) & 0x0004, 0);
}

TEST_F(ButtonTest, ReleaseOutsideCancelsAndComingBackClicks) {
    HWND b;
    start([&] { b = child("Button", "OK", BS_PUSHBUTTON, 10, 10, 80, 30, 7); });
    h.mouseDown(b, 40, 15);
    // The point is beyond the button's 80 by 30 area, so the release has to clear the pressed
    // state and send nothing.
    h.mouseUp(b, 200, 100); // dragged off the button
    EXPECT_TRUE(codesFrom(7).empty());
    EXPECT_EQ(send(b, BM_GETSTATE) & 0x0004, 0);
    // A complete click afterwards counts once, which shows that the cancelled press left nothing
    // behind.
    h.click(b, 5, 5);
    EXPECT_EQ(codesFrom(7).size(), 1u);
}

TEST_F(ButtonTest, SpacePressesOnKeyDownAndClicksOnKeyUp) {
    HWND b;
    start([&] { b = child("Button", "OK", BS_PUSHBUTTON, 10, 10, 80, 30, 7); });
    // The key calls name no window, so the button needs the focus to receive them.
    setFocus(b);
    h.keyDown(VK_SPACE);
    EXPECT_EQ(send(b, BM_GETSTATE) & 0x0004, 0x0004);
    EXPECT_TRUE(codesFrom(7).empty());
    h.keyUp(VK_SPACE);
    EXPECT_EQ(codesFrom(7), std::vector<WORD>{BN_CLICKED});
}

TEST_F(ButtonTest, DisabledButtonIgnoresClicksAndKeys) {
    HWND b;
    start([&] { b = child("Button", "OK", BS_PUSHBUTTON | WS_DISABLED, 10, 10, 80, 30, 7); });
    h.click(b, 40, 15);
    // A disabled button does not get the focus, so the key messages are sent straight to it; the
    // button itself has to ignore them.
    locked([&] { return SendMessage(b, WM_KEYDOWN, VK_SPACE, 0); });
    locked([&] { return SendMessage(b, WM_KEYUP, VK_SPACE, 0); });
    EXPECT_TRUE(codesFrom(7).empty());
    EXPECT_NE(focus(), b);
}

TEST_F(ButtonTest, CheckBoxesToggleOnlyWhenAutomatic) {
    HWND autoBox, plainBox;
    start([&] {
        autoBox = child("Button", "Auto", BS_AUTOCHECKBOX, 10, 10, 120, 20, 1);
        plainBox = child("Button", "Plain", BS_CHECKBOX, 10, 40, 120, 20, 2);
    });
    h.clickCenter(autoBox);
    h.clickCenter(plainBox);
    EXPECT_EQ(send(autoBox, BM_GETCHECK), 1);
    EXPECT_EQ(send(plainBox, BM_GETCHECK), 0) << "the owner checks a plain box";
    // Both kinds notify the parent; the difference is that the automatic box changes its own check
    // first, while the plain one leaves that to its owner.
    EXPECT_EQ(count(1, BN_CLICKED), 1);
    EXPECT_EQ(count(2, BN_CLICKED), 1);
    h.clickCenter(autoBox);
    EXPECT_EQ(send(autoBox, BM_GETCHECK), 0);
    send(plainBox, BM_SETCHECK, 1);
    EXPECT_EQ(send(plainBox, BM_GETCHECK), 1);
    // The low two bits of BM_GETSTATE repeat the check state.
    EXPECT_EQ(send(plainBox, BM_GETSTATE) & 3, 1);
}

TEST_F(ButtonTest, AutoRadioButtonUnchecksTheOthersOfItsGroupOnly) {
    HWND a1, a2, a3, b1;
    start([&] {
        // WS_GROUP opens a group that runs to the next control with that style: A1, A2 and A3 form
        // one, and B1 starts another.
        a1 = child("Button", "A1", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1);
        a2 = child("Button", "A2", BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2);
        a3 = child("Button", "A3", BS_AUTORADIOBUTTON, 10, 50, 100, 20, 3);
        b1 = child("Button", "B1", BS_AUTORADIOBUTTON | WS_GROUP, 150, 10, 100, 20, 4);
    });
    // One button is checked in each group, so the click on A3 has one check to clear and one to
    // leave alone.
    send(a1, BM_SETCHECK, 1);
    send(b1, BM_SETCHECK, 1);
    h.clickCenter(a3);
    EXPECT_EQ(send(a1, BM_GETCHECK), 0);
    EXPECT_EQ(send(a2, BM_GETCHECK), 0);
    EXPECT_EQ(send(a3, BM_GETCHECK), 1);
    EXPECT_EQ(send(b1, BM_GETCHECK), 1) << "another group keeps its check";
    h.clickCenter(a3);
    EXPECT_EQ(send(a3, BM_GETCHECK), 1) << "clicking a checked radio keeps it checked";
    // The second click changed no check but still notified the parent.
    EXPECT_EQ(count(3, BN_CLICKED), 2);
}

TEST_F(ButtonTest, DialogCodesAndSetStyleSwitchTheDefaultFrame) {
    HWND push, def, radio, check, group;
    start([&] {
        push = child("Button", "P", BS_PUSHBUTTON, 10, 10, 60, 24, 1);
        def = child("Button", "D", BS_DEFPUSHBUTTON, 80, 10, 60, 24, 2);
        radio = child("Button", "R", BS_RADIOBUTTON, 10, 40, 60, 20, 3);
        check = child("Button", "C", BS_AUTOCHECKBOX, 80, 40, 60, 20, 4);
        group = child("Button", "G", BS_GROUPBOX, 10, 70, 200, 60, 5);
    });
    EXPECT_EQ(send(push, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(send(def, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(send(radio, WM_GETDLGCODE), DLGC_BUTTON | DLGC_RADIOBUTTON);
    EXPECT_EQ(send(check, WM_GETDLGCODE), DLGC_BUTTON);
    EXPECT_EQ(send(group, WM_GETDLGCODE), DLGC_STATIC);

    // The thick black frame follows the style: its inner ring is black only on the default.
    RECT rc = client(push);
    // Samples are taken one pixel in from the left edge at half height, clear of the caption and
    // the corners.
    int mid = rc.bottom / 2;
    uint32_t black = Rgb(0, 0, 0);
    EXPECT_NE(h.pixel(push, 1, mid), black);
    EXPECT_EQ(h.pixel(def, 1, mid), black);
    // TRUE asks for a redraw, so the pixels read next must already show the swapped frames.
    send(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    send(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(h.pixel(push, 1, mid), black);
    EXPECT_NE(h.pixel(def, 1, mid), black);
    EXPECT_EQ(send(push, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // BM_SETSTYLE must replace the button type without wiping the window's other style bits.
    EXPECT_EQ(locked([&] { return GetWindowLong(push, GWL_STYLE); }) & WS_VISIBLE, WS_VISIBLE);
}

TEST_F(ButtonTest, GroupBoxShowsTheParentInsideAndLetsClicksThrough) {
    HWND group, inner;
    start([&] {
        // The parent paints a red square from (60, 60) to (80, 80), inside the frame's area and to
        // the left of the inner button at x = 100.
        Log().paint = [](HDC hdc) {
            RECT mark{60, 60, 80, 80};
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(hdc, &mark, red);
            DeleteObject(red);
        };
        group = child("Button", "Frame", BS_GROUPBOX, 10, 10, 200, 120, 1);
        // Created after the frame, so it lies beneath it in the z-order.
        inner = child("Button", "Go", BS_PUSHBUTTON, 100, 60, 60, 24, 2);
    });
    // Repainting the frame with erase is the critical case: a box that filled its own background
    // would cover the red square.
    locked([&] { return InvalidateRect(group, nullptr, TRUE); });
    EXPECT_EQ(h.pixel(parent, 70, 70), Rgb(255, 0, 0)) << "the parent's drawing shows through";
    EXPECT_EQ(h.pixel(group, 0, 60), Rgb(0, 0, 0)) << "the frame's left line";
    // The centre of the inner button lies within the frame's rectangle, so the click arrives only
    // if the frame passes it on.
    h.clickCenter(inner);
    EXPECT_EQ(count(2, BN_CLICKED), 1) << "the click reached the button under the frame";
}

TEST_F(ButtonTest, ShorterGroupCaptionLeavesNoTraceOfTheLongerOne) {
    HWND group;
    start(
        [&] { group = child("Button", "A much longer caption", BS_GROUPBOX, 10, 10, 280, 80, 1); });
    // The top 16 rows across the full width, where the caption is drawn.
    RECT strip{0, 0, 280, 16};
    int inkBefore = countPixels(group, strip, Rgb(0, 0, 0));
    sendText(group, WM_SETTEXT, 0, "Set");
    int inkAfter = countPixels(group, strip, Rgb(0, 0, 0));
    // Less ink shows that the text changed but not that all the old text went, so the column scan
    // below is stricter.
    EXPECT_LT(inkAfter, inkBefore);
    // Right of the short caption there is only the frame's top line.
    for (int x = 120; x < 270; x += 7) {
        // Columns 120, 127 and so on to 267 are read through all 16 rows; a pixel that is not
        // background is accepted in row 8 alone, where the frame's line runs.
        for (int y = 0; y < 16; ++y) {
            uint32_t p = h.pixel(group, x, y);
            if (p != SysRgb(COLOR_WINDOW)) {
                EXPECT_EQ(y, 8) << "stray ink at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(text(group), "Set");
}

TEST_F(ButtonTest, Snapshot) {
    HWND pressed, focused;
    start(
        [&] {
            child("Button", "&Normal", BS_PUSHBUTTON, 10, 10, 90, 28, 1);
            child("Button", "Default", BS_DEFPUSHBUTTON, 110, 10, 90, 28, 2);
            pressed = child("Button", "Pressed", BS_PUSHBUTTON, 210, 10, 90, 28, 3);
            focused = child("Button", "Focused", BS_PUSHBUTTON, 10, 46, 90, 28, 4);
            child("Button", "Disabled", BS_PUSHBUTTON | WS_DISABLED, 110, 46, 90, 28, 5);
            child("Button", "Start", BS_DEFPUSHBUTTON, 210, 46, 90, 90, 6);
            HWND c = child("Button", "&Checked", BS_AUTOCHECKBOX, 10, 86, 100, 20, 7);
            SendMessage(c, BM_SETCHECK, 1, 0);
            child("Button", "Unchecked", BS_AUTOCHECKBOX, 10, 108, 100, 20, 8);
            child("Button", "Grey", BS_CHECKBOX | WS_DISABLED, 10, 130, 100, 20, 9);
            HWND r =
                child("Button", "Radio on", BS_AUTORADIOBUTTON | WS_GROUP, 110, 86, 95, 20, 10);
            SendMessage(r, BM_SETCHECK, 1, 0);
            child("Button", "Radio off", BS_AUTORADIOBUTTON, 110, 108, 95, 20, 11);
            child("Button", "Group", BS_GROUPBOX, 8, 156, 296, 40, 12);
        },
        320, 240);
    // BM_SETSTATE shows the button pressed without a mouse press, so the picture does not depend
    // on a held button or captured mouse.
    send(pressed, BM_SETSTATE, 1);
    setFocus(focused);
    h.snapshot(parent, "controls-button");
    // The pressed state must outlast both the focus going to another button and the drawing.
    EXPECT_EQ(send(pressed, BM_GETSTATE) & 0x0004, 0x0004);
}

} // namespace
} // namespace controls_test
