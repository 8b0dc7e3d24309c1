// A parent window that records the notifications of its list and combo boxes, and helpers
// to talk to controls from the test thread.
#pragma once

#include "core/registry.h"
#include "harness.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace lists_test {

// One WM_COMMAND as the parent received it; from is the control's window and id its control id.
struct Note {
    int id;
    WORD code;
    HWND from;
};

// Because the function is inline, every source file that includes this header shares the one
// static vector. It outlives a single test, so SetUp() empties it.
inline std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
}

inline LRESULT CALLBACK RecordingParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // The id fills wParam, while lParam packs the window in its low word and the notification
        // code in its high word.
        Notes().push_back({wParam, HIWORD(lParam), HWND(LOWORD(lParam))});
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A test passes start() a callback that makes its controls through child(), then drives them with
// the locking helpers and reads the recorded codes with codesFrom().
class ListsTest : public ::testing::Test {
  public:
    void SetUp() override { Notes().clear(); }

    // Starts the program thread with a 300 x 240 parent window; `build` creates controls.
    template <class F> void start(F build) {
        // parent is assigned before build() runs, because child() passes it to CreateWindow.
        h.startWith([this, build] {
            WNDCLASS wc{};
            wc.lpfnWndProc = RecordingParentProc;
            wc.lpszClassName = "ListsParent";
            wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
            RegisterClass(&wc);
            parent = CreateWindow("ListsParent", "Lists",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 300,
                                  240, nullptr, nullptr, HINSTANCE(), nullptr);
            build();
            return 0;
        });
        // Drops whatever the controls sent while being created, so a test sees only what its own
        // actions cause.
        Notes().clear();
    }

    // For a child window the menu argument carries the control id, which comes back in WM_COMMAND
    // and is what codesFrom() matches.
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
            // The inner scope releases the lock before h.idle() is called.
            std::lock_guard guard(vx::registry().programLock());
            PostMessage(hwnd, message, wParam, lParam);
        }
        h.idle();
    }
    std::string itemText(HWND hwnd, UINT getText, int index) {
        // The message carries no buffer size, so an item may have at most 255 characters. Zero
        // filling yields an empty string when nothing is written.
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
    std::vector<WORD> codesFrom(int id) const {
        // Covers the notes since the last clear; controls sharing an id are not told apart.
        std::vector<WORD> codes;
        for (const Note& n : Notes()) {
            if (n.id == id) {
                codes.push_back(n.code);
            }
        }
        return codes;
    }

    vx::test::Harness h;
    HWND parent;
};

} // namespace lists_test
