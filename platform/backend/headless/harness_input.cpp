// Input as a user gives it: mouse, keys and typed text (with the key map of a US layout),
// and what the desktop does to windows.
#include "harness_impl.h"

#include "kernel/codepage.h"

namespace vx::test {

namespace {

// Gives the key code a US layout uses for an ASCII character and sets *shift to whether Shift must
// be held. Letter keys carry the code of their capital, so 'b' gives 'B' without shift and 'B'
// gives 'B' with it.
int VirtualKeyOf(char c, bool* shift) {
    *shift = false;
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    if (c >= 'A' && c <= 'Z') {
        *shift = true;
        return c;
    }
    if (c >= '0' && c <= '9') {
        return c;
    }
    switch (c) {
    case ' ':
        return VK_SPACE;
    // Either line-end character is a press of Return, so typing "\r\n" presses Return twice.
    case '\r':
    case '\n':
        return VK_RETURN;
    case '\t':
        return VK_TAB;
    case '\b':
        return VK_BACK;
    case ':':
        *shift = true;
        return 0xBA;
    case ';':
        return 0xBA;
    case '-':
        return 0xBD;
    case '+':
        *shift = true;
        return 0xBB;
    case '=':
        return 0xBB;
    case '.':
        return 0xBE;
    case ',':
        return 0xBC;
    case '/':
        return 0xBF;
    case '\\':
        return 0xDC;
    default:
        *shift = (c >= '!' && c <= '+') || c == '?' || c == '_' || c == '"' || c == '<' || c == '>';
        return 0xDF;
    }
}

// The character a key types with the given modifiers (0: none comes from text input).
uint32_t CharOfKey(int vk, bool shift, bool ctrl, bool alt) {
    // With Ctrl or Alt held a key counts as a command and types nothing; a test that needs text
    // all the same uses keyWithText.
    if (ctrl || alt) {
        return 0;
    }
    if (vk >= 'A' && vk <= 'Z') {
        return static_cast<uint32_t>(shift ? vk : vk - 'A' + 'a');
    }
    // A shifted digit would type a symbol, which is not mapped here: key('5', true) sends the key
    // events but no Text event.
    if (vk >= '0' && vk <= '9' && !shift) {
        return static_cast<uint32_t>(vk);
    }
    if (vk == VK_SPACE) {
        return ' ';
    }
    return 0;
}

} // namespace

void Harness::click(HWND hwnd, int x, int y) {
    mouseDown(hwnd, x, y);
    mouseUp(hwnd, x, y);
}

// The lock is released before the click. It is recursive, and the wait inside deliver gives up
// only one level of it, so a lock still held here would keep the program from running until settle
// timed out.
void Harness::clickCenter(HWND hwnd) {
    RECT rc{};
    {
        std::lock_guard guard(impl_->lock);
        GetClientRect(hwnd, &rc);
    }
    click(hwnd, rc.right / 2, rc.bottom / 2);
}

// Sends four events: a full click with count 1, then a press and release with count 2. The virtual
// clock does not move between them, however long the program works on each.
void Harness::doubleClick(HWND hwnd, int x, int y) {
    click(hwnd, x, y);
    impl_->mouseEvent(InputType::MouseDown, hwnd, x, y, 2, 0);
    impl_->mouseEvent(InputType::MouseUp, hwnd, x, y, 2, 0);
}

void Harness::mouseDown(HWND hwnd, int x, int y) {
    impl_->mouseEvent(InputType::MouseDown, hwnd, x, y, 1, 0);
}

void Harness::mouseUp(HWND hwnd, int x, int y) {
    impl_->mouseEvent(InputType::MouseUp, hwnd, x, y, 1, 0);
}

void Harness::wheel(HWND hwnd, int x, int y, int delta) {
    impl_->mouseEvent(InputType::Wheel, hwnd, x, y, 1, delta);
}

// Modifiers go down before the key, and each event already carries the full set of flags. A Text
// event follows only when CharOfKey finds a character, so VK_RETURN sends none.
void Harness::keyDown(int vk, bool shift, bool ctrl, bool alt) {
    if (shift) {
        impl_->keyEvent(InputType::KeyDown, VK_SHIFT, shift, ctrl, alt);
    }
    if (ctrl) {
        impl_->keyEvent(InputType::KeyDown, VK_CONTROL, shift, ctrl, alt);
    }
    if (alt) {
        impl_->keyEvent(InputType::KeyDown, VK_MENU, shift, ctrl, alt);
    }
    impl_->keyEvent(InputType::KeyDown, vk, shift, ctrl, alt);
    if (uint32_t ch = CharOfKey(vk, shift, ctrl, alt)) {
        impl_->keyEvent(InputType::Text, 0, shift, ctrl, alt, ch);
    }
}

// Releases in the reverse order of keyDown, and each modifier's flag is dropped in its own release
// event. For Ctrl+Shift+S: S up with both flags, Control up with shift only, Shift up with none.
void Harness::keyUp(int vk, bool shift, bool ctrl, bool alt) {
    impl_->keyEvent(InputType::KeyUp, vk, shift, ctrl, alt);
    if (alt) {
        impl_->keyEvent(InputType::KeyUp, VK_MENU, shift, ctrl, false);
    }
    if (ctrl) {
        impl_->keyEvent(InputType::KeyUp, VK_CONTROL, shift, false, false);
    }
    if (shift) {
        impl_->keyEvent(InputType::KeyUp, VK_SHIFT, false, false, false);
    }
}

void Harness::key(int vk, bool shift, bool ctrl, bool alt) {
    keyDown(vk, shift, ctrl, alt);
    keyUp(vk, shift, ctrl, alt);
}

void Harness::keyWithText(int vk, uint32_t ch, bool shift, bool ctrl, bool alt) {
    // With Ctrl or Alt held keyDown sends no text of its own, so the Text event below is the only
    // one.
    keyDown(vk, shift, ctrl, alt);
    impl_->keyEvent(InputType::Text, 0, shift, ctrl, alt, ch);
    keyUp(vk, shift, ctrl, alt);
}

// Does not go through keyDown, which would type the US letter. The Text event carries both
// characters: `ch` as the typed one and the US letter beside it, 'f' for vk 'F' without shift. The
// arithmetic needs vk to be within 'A'..'Z'.
void Harness::keyOnLayout(int vk, uint32_t ch, bool shift) {
    uint32_t letter = static_cast<uint32_t>(shift ? vk : vk - 'A' + 'a');
    if (shift) {
        impl_->keyEvent(InputType::KeyDown, VK_SHIFT, true, false, false);
    }
    impl_->keyEvent(InputType::KeyDown, vk, shift, false, false);
    impl_->keyEvent(InputType::Text, 0, shift, false, false, ch, letter);
    impl_->keyEvent(InputType::KeyUp, vk, shift, false, false);
    if (shift) {
        impl_->keyEvent(InputType::KeyUp, VK_SHIFT, false, false, false);
    }
}

void Harness::type(const std::string& text) {
    // The loop has no step of its own; NextUtf8Char moves `i` on. Bytes that decode to no
    // character are skipped.
    for (size_t i = 0; i < text.size();) {
        std::optional<char32_t> ch = kernel::NextUtf8Char(text, i);
        if (!ch) {
            continue;
        }
        bool shift = false;
        // The test against 0x80 comes first, so the cast to char loses nothing. All characters
        // beyond ASCII share the key code 0xDF, unshifted; what was typed is told by the Text
        // event.
        int vk = *ch < 0x80 ? VirtualKeyOf(static_cast<char>(*ch), &shift) : 0xDF;
        // These keys go through key(), where CharOfKey gives 0, so the program gets key down and
        // key up without a Text event.
        if (vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK) {
            key(vk);
            continue;
        }
        if (shift) {
            impl_->keyEvent(InputType::KeyDown, VK_SHIFT, true, false, false);
        }
        impl_->keyEvent(InputType::KeyDown, vk, shift, false, false);
        impl_->keyEvent(InputType::Text, 0, shift, false, false, *ch);
        impl_->keyEvent(InputType::KeyUp, vk, shift, false, false);
        if (shift) {
            impl_->keyEvent(InputType::KeyUp, VK_SHIFT, false, false, false);
        }
    }
}

void Harness::closeWindow(HWND topLevel) {
    windowEvent(topLevel, InputType::Close);
}

// Does nothing for a handle that is not a top-level window, unlike mouse input, which throws when
// the window cannot be found.
void Harness::windowEvent(HWND topLevel, InputType type) {
    InputEvent e;
    {
        std::lock_guard guard(impl_->lock);
        Window* w = FindWindowObject(topLevel);
        if (!w || !w->top) {
            return;
        }
        e.native = w->top->native;
        // The desktop's record changes before the event is delivered, so a program that handles
        // the event already finds the new state.
        if (type == InputType::Minimized || type == InputType::Restored) {
            impl_->backend->desktopMinimized(e.native, type == InputType::Minimized);
        }
    }
    e.type = type;
    impl_->deliver(e);
}

void Harness::desktopFocus(HWND topLevel, const std::vector<int>& down) {
    InputEvent e;
    std::vector<int> released;
    {
        std::lock_guard guard(impl_->lock);
        // When focus leaves, the events go to the window that is active now, since the caller
        // names none.
        Window* w = FindWindowObject(topLevel ? topLevel : GetActiveWindow());
        if (!w || !w->top) {
            return;
        }
        e.native = w->top->native;
        // Runs only when focus leaves. The held keys are collected before any event is sent,
        // because the releases delivered below change the key state being read; a negative
        // GetKeyState means the key is down.
        for (int vk = 1; vk < 256 && !topLevel; ++vk) {
            if (GetKeyState(vk) < 0) {
                released.push_back(vk);
            }
        }
    }
    auto keyElsewhere = [&](InputType type, int vk) {
        InputEvent key;
        key.type = type;
        key.native = e.native;
        key.vk = vk;
        key.elsewhere = true;
        impl_->deliver(key);
    };
    // The order matters: releases arrive while the window still has the focus, and the `down` keys
    // only after FocusIn. `down` is ignored when focus leaves.
    for (int vk : released) {
        keyElsewhere(InputType::KeyUp, vk);
    }
    e.type = topLevel ? InputType::FocusIn : InputType::FocusOut;
    impl_->deliver(e);
    for (int vk : down) {
        if (topLevel) {
            keyElsewhere(InputType::KeyDown, vk);
        }
    }
}

void Harness::desktopMinimize(HWND topLevel) {
    windowEvent(topLevel, InputType::Minimized);
}

void Harness::desktopRestore(HWND topLevel) {
    windowEvent(topLevel, InputType::Restored);
}

void Harness::desktopExpose(HWND topLevel) {
    windowEvent(topLevel, InputType::Expose);
}

void Harness::dragWindow(HWND topLevel, int x, int y) {
    InputEvent e;
    {
        std::lock_guard guard(impl_->lock);
        Window* w = FindWindowObject(topLevel);
        if (!w || !w->top) {
            return;
        }
        // The desktop reports where the whole window, frame included, went.
        RECT client = ClientScreenRect(w);
        e.native = w->top->native;
        // Takes off the frame's offset. With the window at 100 and its client area at 104, asking
        // for x = 300 reports 296.
        e.x = x - (client.left - w->rect.left);
        e.y = y - (client.top - w->rect.top);
        impl_->backend->moveWindow(w->top->native, e.x, e.y);
    }
    e.type = InputType::Moved;
    impl_->deliver(e);
}

void Harness::resizeWindow(HWND topLevel, int clientWidth, int clientHeight) {
    InputEvent e;
    {
        std::lock_guard guard(impl_->lock);
        Window* w = FindWindowObject(topLevel);
        if (!w || !w->top) {
            return;
        }
        // The native content is the menu bar and the client area.
        RECT client;
        GetClientRect(topLevel, &client);
        e.native = w->top->native;
        e.x = clientWidth;
        // The surface height less the client height is what the menu bar takes. With a surface of
        // 320 and a client area of 300, asking for 400 reports 420.
        e.y = clientHeight + (w->top->surface->height() - client.bottom);
        impl_->backend->resizeWindow(w->top->native, e.x, e.y);
    }
    e.type = InputType::Resized;
    impl_->deliver(e);
}

} // namespace vx::test
