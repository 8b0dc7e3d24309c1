// A parent window that records what its controls tell it, and helpers that talk to the
// controls from the test thread under the program lock.
#pragma once

#include "core/registry.h"
#include "harness.h"
#include "support/recording_parent.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace controls_test {

using support::Heard;
using support::Log;
using support::ParentLog;

// 0x00RRGGBB, as the harness reports pixels.
constexpr uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>((r << 16) | (g << 8) | b);
}
inline uint32_t SysRgb(int index) {
    COLORREF c = GetSysColor(index);
    return Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log() = ParentLog{};
        Log().now = [this] { return h.nowMs(); };
    }
    void TearDown() override { Log() = ParentLog{}; }

    // Starts the program thread with a parent window of the given client background;
    // `build` creates the controls on the program thread.
    void start(std::function<void()> build, int width = 320, int height = 200,
               int background = COLOR_WINDOW) {
        h.startWith([this, build, width, height, background] {
            parent = support::CreateRecordingParent("Controls", width, height, background);
            build();
            return 0;
        });
        Log().heard.clear();
    }

    HWND child(const char* cls, const char* text, DWORD style, int x, int y, int w, int hgt,
               int id) {
        return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, hgt, parent,
                            HMENU(static_cast<WORD>(id)), HINSTANCE(), nullptr);
    }

    LRESULT send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        LRESULT r;
        {
            std::lock_guard guard(vx::registry().programLock());
            r = SendMessage(hwnd, message, wParam, lParam);
        }
        h.idle();
        return r;
    }
    LRESULT sendText(HWND hwnd, UINT message, WPARAM wParam, const char* text) {
        return send(hwnd, message, wParam, reinterpret_cast<LPARAM>(text));
    }
    template <class F> auto locked(F f) {
        std::lock_guard guard(vx::registry().programLock());
        return f();
    }
    std::string text(HWND hwnd) {
        return locked([&] {
            char buffer[512] = {};
            GetWindowText(hwnd, buffer, sizeof buffer);
            return std::string(buffer);
        });
    }
    HWND focus() {
        return locked([] { return GetFocus(); });
    }
    void setFocus(HWND hwnd) {
        locked([&] { return SetFocus(hwnd); });
        h.idle();
    }
    // EM_GETSEL as (start, end).
    std::pair<int, int> selection(HWND edit) {
        LRESULT r = send(edit, EM_GETSEL);
        return {LOWORD(r), HIWORD(r)};
    }

    // The codes that the control with this id sent, in order.
    std::vector<WORD> codesFrom(int id) const {
        std::vector<WORD> codes;
        for (const Heard& n : Log().heard) {
            if (n.message == WM_COMMAND && n.id == id) {
                codes.push_back(n.code);
            }
        }
        return codes;
    }
    std::vector<WORD> scrollCodes() const {
        std::vector<WORD> codes;
        for (const Heard& n : Log().heard) {
            if (n.message == WM_VSCROLL || n.message == WM_HSCROLL) {
                codes.push_back(n.code);
            }
        }
        return codes;
    }
    int count(int id, WORD code) const {
        int n = 0;
        for (const Heard& heard : Log().heard) {
            n += heard.message == WM_COMMAND && heard.id == id && heard.code == code;
        }
        return n;
    }
    // Pixels of a window's client area in a rectangle whose colour is `rgb`.
    int countPixels(HWND hwnd, RECT r, uint32_t rgb) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                n += h.pixel(hwnd, x, y) == rgb;
            }
        }
        return n;
    }
    RECT client(HWND hwnd) {
        return locked([&] {
            RECT r;
            GetClientRect(hwnd, &r);
            return r;
        });
    }

    vx::test::Harness h;
    HWND parent;
};

} // namespace controls_test
