// Helpers shared by the predefined controls.
#include "controls/control_util.h"

#include "core/text_buffer.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace vx::controls {

// Gives the predefined controls the steps they share around the window manager: finding the brush
// behind a control, reading its stored text, answering WM_GETTEXT, testing a class name and
// registering a class.
HBRUSH ParentBackground(HWND hwnd) {
    HBRUSH brush = ClassBackgroundBrush(FindWindowObject(GetParent(hwnd)));
    return brush ? brush : GetSysColorBrush(COLOR_WINDOW);
}

std::string StoredText(HWND hwnd) {
    int len = static_cast<int>(DefWindowProc(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<size_t>(len) + 1, '\0');
    // The size passed counts the terminating null, so a text of 5 asks for 6 bytes; the resize
    // below then drops the null and whatever was not copied.
    int got = static_cast<int>(DefWindowProc(hwnd, WM_GETTEXT, static_cast<WPARAM>(len + 1),
                                             reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return text;
}

LRESULT GetTextReply(const std::string& text, WPARAM size, LPARAM buffer) {
    return CopyToBuffer(text, reinterpret_cast<char*>(buffer), static_cast<int64_t>(size));
}

bool IsClass(HWND hwnd, const char* name) {
    char buffer[64] = {};
    GetClassName(hwnd, buffer, sizeof buffer);
    return strcasecmp(buffer, name) == 0;
}

void RegisterControlClass(const char* name, WNDPROC_T proc, UINT style, LPCSTR cursor) {
    WNDCLASS wc{};
    // CS_GLOBALCLASS lets modules other than the registering one create windows of the class.
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursor(nullptr, cursor);
    RegisterClass(&wc);
}

} // namespace vx::controls
