// The test harness: runs a program's WinMain headless on its own thread, with a virtual
// clock, and lets a test act as a user (click, type, press keys, let time pass) and look at
// what a user would see. Time passes only when the test says; nothing sleeps for real.
//
// The program thread runs whenever it has work and blocks when it waits for input or
// time; every harness call returns only when the program is idle again, so the test reads
// a settled state. Looking at windows (the API functions called from the test thread) is
// safe between harness calls.
#pragma once

#include "headless_backend.h"
#include "user/box_notification.h"
#include "user/boxlog.h"
#include "windows.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {
enum class InputType : uint8_t;
}

namespace vx::test {

using ProgramMain = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

struct HarnessOptions {
    // Local wall-clock start of the virtual clock, in the time zone below.
    int year = 2026, month = 12, day = 22, hour = 10, minute = 0, second = 0, millisecond = 0;
    // Time zone for local time (a TZ value such as "UTC" or "Europe/Berlin").
    std::string timeZone = "UTC";
    int dpi = 96;
    int screenWidth = 1024, screenHeight = 768;
    int panelHeight = 0; // a desktop panel along the top of the screen, outside the work area
};

// A picture of a window as a user sees it: 0x00RRGGBB pixels, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Picture&) const = default;
};
// PNG files of pictures; false or nothing when the file cannot be written or read.
bool WritePng(const Picture& picture, const std::string& path);
std::optional<Picture> ReadPng(const std::string& path);

// A message box as the user saw it: the layer's own record of it.
using BoxRecord = vx::BoxEntry;

class Harness {
  public:
    explicit Harness(HarnessOptions options = {});
    ~Harness(); // ends a program that still runs (as if killed) and resets the layer

    // Starts WinMain(hInstance, null, "", SW_SHOWNORMAL) on the program thread and waits
    // until it is idle (its first message loop waits).
    void start(ProgramMain winMain);
    // Runs any function as the program (for layer tests without a WinMain): `body` runs on
    // the program thread, which then waits in a message loop of its own until the
    // program posts WM_QUIT or the test ends.
    void startWith(std::function<int()> body);

    // Time passes: timers fire and sleeping waits wake in time order.
    void advance(int64_t ms);
    void advanceTo(int hour, int minute, int second); // next time the local clock shows this
    // Sets the wall clock (a jump, as after a suspend or a clock change); steady time is kept.
    void jumpWallClock(int64_t deltaMs);
    int64_t nowMs() const; // steady milliseconds since start

    // Input, as a user gives it. Coordinates are client coordinates of the window.
    void click(HWND hwnd, int x, int y);
    void clickCenter(HWND hwnd);
    void doubleClick(HWND hwnd, int x, int y);
    void mouseDown(HWND hwnd, int x, int y);
    void mouseUp(HWND hwnd, int x, int y);
    void wheel(HWND hwnd, int x, int y, int delta);
    void keyDown(int vk, bool shift = false, bool ctrl = false, bool alt = false);
    void keyUp(int vk, bool shift = false, bool ctrl = false, bool alt = false);
    // A key pressed and released, with the character it types (0: none).
    void key(int vk, bool shift = false, bool ctrl = false, bool alt = false);
    // A key that the desktop also reports as typed text although a modifier is held, as
    // some desktops do for Alt+letter.
    void keyWithText(int vk, uint32_t ch, bool shift, bool ctrl, bool alt);
    // A letter key (by its US place, 'A'..'Z') on a layout where it types `ch`, a Cyrillic
    // letter say.
    void keyOnLayout(int vk, uint32_t ch, bool shift = false);
    // Types UTF-8 text: each character as its key down, character and key up.
    void type(const std::string& text);
    // The desktop's close button of a top-level window.
    void closeWindow(HWND topLevel);
    // The desktop gives the keyboard focus to a top-level window, or to another program's
    // window when `topLevel` is null, and reports the keys that changed elsewhere as a
    // desktop does: as the focus leaves, every key down is reported up; as it comes,
    // the `down` keys (the Alt of an Alt+Tab, say) are reported down.
    void desktopFocus(HWND topLevel, const std::vector<int>& down = {});
    // The desktop minimises or restores a top-level window, or exposes it (another
    // program's window that covered it went away).
    void desktopMinimize(HWND topLevel);
    void desktopRestore(HWND topLevel);
    void desktopExpose(HWND topLevel);
    // The user drags a top-level window so that its client area's top left is at (x, y).
    void dragWindow(HWND topLevel, int x, int y);
    // The user drags a resizable window's frame so that its client area has this size.
    void resizeWindow(HWND topLevel, int clientWidth, int clientHeight);

    // Waits until the program is idle (after posting from the test, say).
    void idle();
    bool finished() const;
    int exitCode() const;

    // Looking.
    std::vector<HWND> topLevelWindows() const; // visible ones, in creation order
    HWND findWindow(const std::string& caption) const;
    HWND findChild(HWND parent, int id) const;
    std::string text(HWND hwnd) const;
    // Message boxes shown so far, oldest first, and the one up now (null if none). The
    // records stay good until the harness ends.
    const std::deque<BoxRecord>& boxes() const;
    const BoxRecord* openBox() const;
    // Answers the open box by pressing its button with that result (IDOK, IDYES, ...).
    void answerBox(int result);
    // Pixel 0x00RRGGBB of a window at client coordinates.
    uint32_t pixel(HWND hwnd, int x, int y) const;
    // Every pixel (0x00RRGGBB, row by row) of a top-level window as the desktop shows it
    // inside its frame: the menu bar and the client area, once pending painting is done.
    std::vector<uint32_t> surfacePixels(HWND topLevel, int* width = nullptr,
                                        int* height = nullptr) const;
    // A top-level window with a drawn Windows frame and caption (caption windows only).
    Picture picture(HWND topLevel) const;
    // Writes picture(topLevel) to VX_SNAPSHOT_DIR/<name>.png.
    void snapshot(HWND topLevel, const std::string& name) const;
    // Whether the desktop is asked now to show the window as wanting attention (the
    // flashed caption of FlashWindow).
    // The desktop keeps the window above all others.
    bool alwaysOnTop(HWND topLevel) const;
    bool attentionRequested(HWND topLevel) const;
    // Clipboard text as another program would paste it.
    std::string clipboardText() const;
    // How often the program has rung the bell (MessageBeep).
    int beeps() const;
    // How often a top-level window's pixels were put on the screen.
    int presents(HWND topLevel) const;
    // What the desktop was told of a top-level window's native window (a copy; nothing
    // when it has none).
    std::optional<NativeRecord> nativeRecord(HWND topLevel) const;
    // Desktop notifications asked for so far, oldest first.
    std::vector<HeadlessBackend::Notification> notifications() const;
    // The user answers notification number `index` (0: the oldest) on the desktop: clicks
    // it, or chooses its OK action.
    void answerNotification(size_t index, NotificationAnswer answer);

  private:
    void run(std::function<int()> body, bool loopAfter);
    void windowEvent(HWND topLevel, InputType type); // one desktop event for the window
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vx::test
