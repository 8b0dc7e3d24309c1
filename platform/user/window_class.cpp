// Window classes: registering, looking up and their background brush.
#include "core/text_buffer.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <cctype>

namespace vx {

// Keeps window classes in a table in the shared user() state, keyed by the class name in lower
// case, so registering, unregistering and querying find a class whatever the case of its letters.
// Windows reach their class through a shared pointer, and a class whose window count is above zero
// stays in the table. The background is stored as given and turned into a brush only when
// ClassBackgroundBrush is asked.
std::string LowerCase(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

HBRUSH ClassBackgroundBrush(const Window* w) {
    if (!w || !w->cls) {
        return nullptr;
    }
    HBRUSH b = w->cls->background;
    // A small value can be a colour index plus one or a real handle, so the handle table decides:
    // a live brush wins. Otherwise COLOR_WINDOW + 1, which is 6, gives the system brush for index
    // 5.
    if (b.value > 0 && b.value <= COLOR_BTNHIGHLIGHT + 1 &&
        handles().kindOf(b.value) != Kind::Brush) {
        return GetSysColorBrush(b.value - 1);
    }
    return b;
}

} // namespace vx

using namespace vx;

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName)) {
        return 0;
    }
    auto& u = user();
    std::string key = LowerCase(wc->lpszClassName);
    // A name already in the table fails with 0 and leaves the first registration as it was.
    if (u.classes.count(key)) {
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->clsExtra = wc->cbClsExtra;
    cls->wndExtra = std::max(0, wc->cbWndExtra);
    cls->inst = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    if (wc->lpszMenuName) {
        cls->hasMenuName = true;
        // An integer resource id is kept as text, so id 5 becomes "#5".
        cls->menuName = IS_INTRESOURCE(wc->lpszMenuName)
                            ? "#" + std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName))
                            : std::string(wc->lpszMenuName);
    }
    u.classes[key] = cls;
    return static_cast<ATOM>(0xC000 + u.classes.size());
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) {
        return FALSE;
    }
    auto& u = user();
    auto it = u.classes.find(LowerCase(className));
    if (it == u.classes.end() || it->second->windowCount > 0) {
        return FALSE;
    }
    u.classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    if (!className || !wc || IS_INTRESOURCE(className)) {
        return FALSE;
    }
    auto it = user().classes.find(LowerCase(className));
    if (it == user().classes.end()) {
        return FALSE;
    }
    const WindowClass& c = *it->second;
    wc->style = c.style;
    wc->lpfnWndProc = c.proc;
    wc->cbClsExtra = c.clsExtra;
    wc->cbWndExtra = c.wndExtra;
    wc->hInstance = c.inst;
    wc->hIcon = c.icon;
    wc->hCursor = c.cursor;
    wc->hbrBackground = c.background;
    // The two name pointers lead into the class's own strings, so they hold only while the class
    // object lives.
    wc->lpszMenuName = c.hasMenuName ? c.menuName.c_str() : nullptr;
    wc->lpszClassName = c.name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    Window* w = FindWindowObject(hwnd);
    return w ? vx::CopyToBuffer(w->cls->name, buffer, size) : 0;
}
