// A parent window that records what its controls tell it: WM_COMMAND notifications and
// WM_VSCROLL / WM_HSCROLL scroll codes, each with the virtual time it came.
#pragma once

#include "windows.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace support {

struct Heard {
    UINT message;
    int id;    // the control id (WM_COMMAND)
    WORD code; // notification or scroll code
    WORD pos;  // scroll position
    HWND from;
    int64_t atMs;
};

struct ParentLog {
    std::vector<Heard> heard;
    // Paints the parent's client area after the class brush erased it (for transparency).
    std::function<void(HDC)> paint;
    std::function<int64_t()> now;

    // Records a WM_COMMAND (of a parent or of a dialog procedure).
    void command(WPARAM wParam, LPARAM lParam) {
        heard.push_back({WM_COMMAND, static_cast<int>(wParam), HIWORD(lParam), 0,
                         HWND(LOWORD(lParam)), now ? now() : 0});
    }
    // The codes that the control with this id sent, in order.
    std::vector<WORD> codesFrom(int id) const {
        std::vector<WORD> codes;
        for (const Heard& h : heard) {
            if (h.message == WM_COMMAND && h.id == id) {
                codes.push_back(h.code);
            }
        }
        return codes;
    }
};

inline ParentLog& Log() {
    static ParentLog log;
    return log;
}

inline LRESULT CALLBACK RecordingParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& log = Log();
    switch (message) {
    case WM_COMMAND:
        log.command(wParam, lParam);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        log.heard.push_back({message, 0, static_cast<WORD>(wParam), LOWORD(lParam),
                             HWND(HIWORD(lParam)), log.now ? log.now() : 0});
        return 0;
    case WM_PAINT:
        if (log.paint) {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            log.paint(hdc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers the recording class once and makes a visible top-level parent of it (on the
// program thread).
inline HWND CreateRecordingParent(const char* caption, int width, int height,
                                  int background = COLOR_WINDOW) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingParentProc;
    wc.lpszClassName = "RecordingParent";
    wc.hbrBackground = HBRUSH(background + 1);
    RegisterClass(&wc);
    return CreateWindow("RecordingParent", caption,
                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, width, height,
                        nullptr, nullptr, HINSTANCE(), nullptr);
}

} // namespace support
