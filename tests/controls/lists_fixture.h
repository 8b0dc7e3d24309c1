// A parent window that records the notifications of its list and combo boxes, and helpers
// to talk to controls from the test thread.
#pragma once

#include "core/registry.h"
#include "harness.h"
#include "support/recording_parent.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace lists_test {

// What the parent heard, oldest first.
inline std::vector<support::Heard>& Notes() {
    return support::Log().heard;
}

class ListsTest : public ::testing::Test {
  public:
    void SetUp() override { support::Log() = support::ParentLog{}; }
    void TearDown() override { support::Log() = support::ParentLog{}; }

    // Starts the program thread with a 300 x 240 parent window; `build` creates controls.
    template <class F> void start(F build) {
        h.startWith([this, build] {
            parent = support::CreateRecordingParent("Lists", 300, 240);
            build();
            return 0;
        });
        Notes().clear();
    }

    HWND child(const char* cls, DWORD style, int x, int y, int w, int hgt, int id) {
        return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, hgt, parent, HMENU(id),
                            HINSTANCE(), nullptr);
    }

    // A message sent from the test thread, under the program lock.
    LRESULT send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        std::lock_guard guard(vx::registry().programLock());
        return SendMessage(hwnd, message, wParam, lParam);
    }
    LRESULT sendText(HWND hwnd, UINT message, WPARAM wParam, const char* text) {
        return send(hwnd, message, wParam, reinterpret_cast<LPARAM>(text));
    }
    void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        {
            std::lock_guard guard(vx::registry().programLock());
            PostMessage(hwnd, message, wParam, lParam);
        }
        h.idle();
    }
    std::string itemText(HWND hwnd, UINT getText, int index) {
        char buffer[256] = {};
        send(hwnd, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    std::string windowText(HWND hwnd) {
        std::lock_guard guard(vx::registry().programLock());
        char buffer[256] = {};
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }
    RECT windowRect(HWND hwnd) {
        std::lock_guard guard(vx::registry().programLock());
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
    RECT clientRect(HWND hwnd) {
        std::lock_guard guard(vx::registry().programLock());
        RECT r;
        GetClientRect(hwnd, &r);
        return r;
    }
    HWND focus() {
        std::lock_guard guard(vx::registry().programLock());
        return GetFocus();
    }
    void setFocus(HWND hwnd) {
        {
            std::lock_guard guard(vx::registry().programLock());
            SetFocus(hwnd);
        }
        h.idle();
    }

    // The notification codes that a control sent, in order.
    std::vector<WORD> codesFrom(int id) const { return support::Log().codesFrom(id); }

    vx::test::Harness h;
    HWND parent;
};

} // namespace lists_test
