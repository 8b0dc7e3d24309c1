// The help engine: WinHelp opens a help file in a help window of its own. A help file is
// plain text; its first line is the window's title, the rest its contents.
#include "core/program.h"
#include "user/user_state.h"
#include "user/window.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vx {
namespace {

// WinHelp reads the whole file through ReadHelpFile, splits off the first line and hands both
// parts to OpenHelpWindow, which puts the text in a read-only edit control inside a frame window.
// HelpWndProc keeps that control as large as the frame. One shared HelpState remembers the open
// window and WM_DESTROY clears it, so a later call can tell whether to show the present window or
// make a new one.
constexpr const char* kHelpClass = "VxHelpWindow";
constexpr WORD kTextId = 1;

struct HelpState : Service {
    HWND window;
    std::string file;
    HFONT font; // the help text's font, made once
};

// "/opt/app/prog" gives "/opt/app" and a bare "prog" gives ".". For "/prog" the result is empty,
// which still names the root once the caller adds "/" and a file name.
std::string Directory(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ExecutableDirectory() {
    char buffer[4096];
    // readlink writes no terminating zero, so one byte is held back for the one added below.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return ".";
    }
    buffer[n] = '\0';
    return Directory(buffer);
}

// Looks for the file beside the program, in its share folder, then in the Windows directory.
bool ReadHelpFile(const std::string& name, std::string* contents) {
    char windowsDir[512];
    char windowsHost[1024] = "";
    GetWindowsDirectory(windowsDir, sizeof windowsDir);
    DosPathToHost(windowsDir, windowsHost, sizeof windowsHost);
    std::string exe = ExecutableDirectory();
    std::vector<std::string> candidates = {exe + "/" + name,
                                           exe + "/../share/" + Program().folder + "/" + name,
                                           std::string(windowsHost) + "/" + name};
    for (const std::string& path : candidates) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            *contents = ss.str();
            return true;
        }
    }
    return false;
}

// A multiline edit control breaks lines at CR LF only. Dropping every CR first keeps files that
// already have CR LF from getting two: "a\r\nb\n" becomes "a\r\nb\r\n".
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

LRESULT CALLBACK HelpWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // A size message that comes before the edit control exists finds no child and does
        // nothing.
        if (HWND text = GetDlgItem(hwnd, kTextId)) {
            MoveWindow(text, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        }
        return 0;
    case WM_SETFOCUS:
        SetFocus(GetDlgItem(hwnd, kTextId));
        return 0;
    case WM_DESTROY:
        // Only the recorded window clears the record; WinHelp then opens a new one next time.
        if (service<HelpState>().window == hwnd) {
            service<HelpState>().window = nullptr;
        }
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

HWND OpenHelpWindow(const std::string& title, const std::string& body) {
    WNDCLASS wc;
    if (!GetClassInfo(HINSTANCE(), kHelpClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = HelpWndProc;
        wc.lpszClassName = kHelpClass;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        RegisterClass(&wc);
    }
    // The size follows the system font: base units of 8 by 16 give a window of 528 by 672.
    SIZE base = gdi::SystemFontBaseUnits();
    HWND hwnd = CreateWindow(kHelpClass, title.c_str(), WS_OVERLAPPEDWINDOW, 120, 80, base.cx * 66,
                             base.cy * 42, nullptr, nullptr, HINSTANCE(), nullptr);
    if (!hwnd) {
        return nullptr;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    HWND text = CreateWindow("Edit", WithCrLf(body).c_str(),
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0,
                             rc.right, rc.bottom, hwnd, HMENU(kTextId), HINSTANCE(), nullptr);
    auto& help = service<HelpState>();
    if (!help.font) {
        // Ten points in pixels, where 36 is half of 72 and rounds to the nearest: at 96 dpi, 996 /
        // 72 gives 13. The minus sign asks for character height, not cell height.
        help.font = CreateFont(-(10 * gdi::DisplayDpi() + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0,
                               0, 0, 0, 0, "Helv");
    }
    if (text) {
        SendMessage(text, WM_SETFONT, static_cast<WPARAM>(help.font), 0);
    }
    // Shown only now, with text and font already in place.
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

} // namespace
} // namespace vx

using namespace vx;

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD) {
    auto& help = service<HelpState>();
    if (command == HELP_QUIT) {
        if (help.window) {
            DestroyWindow(help.window);
        }
        return TRUE;
    }
    if (!helpFile) {
        return FALSE;
    }
    std::string contents;
    if (!ReadHelpFile(helpFile, &contents)) {
        MessageBox(nullptr, (std::string("Cannot find the help file ") + helpFile + ".").c_str(),
                   "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // "Title\r\nText" gives the title "Title" and the body "Text". Without a line end the whole
    // file is the title and the body stays empty.
    size_t eol = contents.find('\n');
    std::string title = contents.substr(0, eol);
    if (!title.empty() && title.back() == '\r') {
        title.pop_back();
    }
    std::string body = eol == std::string::npos ? "" : contents.substr(eol + 1);
    if (help.window && IsWindow(help.window)) {
        ShowWindow(help.window, SW_SHOWNORMAL);
        return TRUE;
    }
    help.window = OpenHelpWindow(title, body);
    help.file = helpFile;
    return help.window ? TRUE : FALSE;
}
