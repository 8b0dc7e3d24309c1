// The window system: classes, windows, the message queue, timers, focus and painting,
// exercised through the headless harness on the virtual clock.
#include "harness.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a Windows-style window API through a headless harness and checks both the messages a
// window procedure received and the pixels it left. A test creates its windows inside the callable
// given to startWith, then advances the clock, drags or idles, and asserts on what happened.
// RecordingProc logs chosen messages to g_seen and also paints black, so black on a white window
// shows where a WM_PAINT had effect. Its globals outlive a single test, so SetUp resets them, and
// tests clear g_seen again once creation is over.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
};
// In order of entry: a message is logged before it is handled, so an outer WM_TIMER stands ahead
// of the ticks dispatched from inside it.
std::vector<Seen> g_seen;
HWND g_created; // the window that WM_CREATE ran for
// Ticks fetched by the nested loop; reaching 10 is what ends that loop.
int g_nestedTimerCalls = 0;
// Set by a test to make the next WM_TIMER start a nested loop; the procedure clears it before
// looping, so the ticks that re-enter do not start further loops.
bool g_runNestedLoop = false;

// Tests assert exact sizes of g_seen, so a message added here can break them. WM_PAINT and WM_USER
// + 2 are handled by the procedure but stay out of the log.
bool Recorded(UINT message) {
    return message == WM_CREATE || message == WM_DESTROY || message == WM_TIMER ||
           message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_USER ||
           message == WM_USER + 1 || message == WM_NCDESTROY;
}

// Logging comes before the switch and does not consume the message: WM_DESTROY or WM_SETFOCUS is
// logged and still reaches DefWindowProc.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Recorded(message)) {
        g_seen.push_back({hwnd, message, wParam});
    }
    switch (message) {
    case WM_CREATE:
        g_created = hwnd;
        return 0;
    case WM_TIMER:
        if (g_runNestedLoop) {
            // A nested loop inside the window procedure, as a modal box runs: the timer
            // keeps arriving and re-enters this procedure.
            g_runNestedLoop = false;
            MSG msg;
            // The count is tested first, so after the tenth tick the loop leaves without waiting
            // for another message. A quit message ends it too, as GetMessage then returns 0.
            while (g_nestedTimerCalls < 10 && GetMessage(&msg, nullptr, 0, 0)) {
                if (msg.message == WM_TIMER) {
                    ++g_nestedTimerCalls;
                }
                // This comes back into RecordingProc, which logs the tick and returns at once
                // because the flag is already cleared.
                DispatchMessage(&msg);
            }
        }
        return 0;
    case WM_USER + 2:
        // A non-zero answer tells a send that reached the procedure from one that was refused,
        // which gives 0.
        return 42;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The device context is clipped to the update region, and the call marks that region as
        // valid. Without it the window would stay dirty and WM_PAINT would keep coming.
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(hdc, &rc, black); // paints everything it is allowed to
        DeleteObject(black);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Must return void for ASSERT_NE to compile. A failed assertion leaves this helper alone; the
// calling test carries on.
void RegisterTestClass(const char* name = "TestWindow") {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = name;
    // A system colour index stands in for a brush when 1 is added, so that index 0 is not mistaken
    // for no brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    ASSERT_NE(RegisterClass(&wc), 0);
}

// Needs RegisterTestClass to have run with its default name. The window starts hidden, as
// WS_VISIBLE is absent, so tests about focus or moving show it first. 200 x 150 is the outer size,
// frame included.
HWND MakeTopLevel() {
    return CreateWindow("TestWindow", "Test", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 10, 10, 200,
                        150, nullptr, nullptr, HINSTANCE(), nullptr);
}

// For a child window the menu argument carries the control id, which GetDlgCtrlID and GetDlgItem
// use. At 40 wide, a child at x = 10 ends at 50, so a sibling at 60 does not overlap it.
HWND MakeChild(HWND parent, int id, int x = 10, int y = 10) {
    return CreateWindow("TestWindow", "", WS_CHILD | WS_VISIBLE, x, y, 40, 30, parent,
                        HMENU(static_cast<WORD>(id)), HINSTANCE(), nullptr);
}

class WindowSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        g_seen.clear();
        g_created = nullptr;
        g_nestedTimerCalls = 0;
        g_runNestedLoop = false;
    }
    // A recording top-level window with a 100 ms timer of that id.
    HWND StartWithTimer(UINT id) {
        HWND top;
        h.startWith([&] {
            RegisterTestClass();
            top = MakeTopLevel();
            SetTimer(top, id, 100, nullptr);
            return 0;
        });
        // Drops the WM_CREATE logged during start, so that what follows in the log comes from the
        // ticks.
        g_seen.clear();
        return top;
    }
    // A shown window that erases to white and paints nothing else.
    HWND StartWhiteWindow() {
        HWND top;
        h.startWith([&] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "White";
            wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
            RegisterClass(&wc);
            top = CreateWindow("White", "Paint", WS_OVERLAPPED | WS_CAPTION, 0, 0, 200, 150,
                               nullptr, nullptr, HINSTANCE(), nullptr);
            ShowWindow(top, SW_SHOWNORMAL);
            // Paints now instead of when the queue runs empty, so the white is there before a test
            // swaps the procedure.
            UpdateWindow(top);
            return 0;
        });
        return top;
    }
    // GoogleTest builds a new fixture object for each test, so a harness is not shared between
    // tests.
    vx::test::Harness h;
};

int Count(UINT message) {
    int n = 0;
    for (const Seen& s : g_seen) {
        // The comparison adds 1 for a match and 0 otherwise.
        n += s.message == message;
    }
    return n;
}

TEST_F(WindowSystem, CreateRunsWmCreateBeforeReturningAndSendIsImmediate) {
    HWND top, createdDuringCall;
    LRESULT sent = 0;
    h.startWith([&] {
        RegisterTestClass();
        top = MakeTopLevel();
        // Copied right after CreateWindow returns and before the callable ends, so it can equal
        // top only if WM_CREATE ran inside the call.
        createdDuringCall = g_created;
        sent = SendMessage(top, WM_USER + 2, 0, 0);
        return 0;
    });
    ASSERT_TRUE(top);
    EXPECT_EQ(createdDuringCall, top);
    EXPECT_EQ(sent, 42);
}

TEST_F(WindowSystem, PostedMessagesArriveInOrderAfterTheSenderReturns) {
    HWND top;
    // 99 cannot pass for the expected 0 if the callable never runs.
    size_t seenRightAfterPost = 99;
    h.startWith([&] {
        RegisterTestClass();
        top = MakeTopLevel();
        g_seen.clear();
        PostMessage(top, WM_USER, 1, 0);
        PostMessage(top, WM_USER + 1, 2, 0);
        PostMessage(top, WM_USER, 3, 0);
        // Still inside the callable: a post that called the procedure directly would already show
        // here as a size above 0.
        seenRightAfterPost = g_seen.size();
        return 0;
    });
    EXPECT_EQ(seenRightAfterPost, 0u);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].wParam, 1);
    EXPECT_EQ(g_seen[1].message, WM_USER + 1u);
    EXPECT_EQ(g_seen[2].wParam, 3);
}

TEST_F(WindowSystem, HundredMillisecondTimerGivesTenTicksPerSecond) {
    HWND top = StartWithTimer(7);
    // 1000 ms at a period of 100 ms makes 10 ticks, and the second advance brings the total to 20.
    h.advance(1000);
    EXPECT_EQ(Count(WM_TIMER), 10);
    // WM_TIMER carries the timer's id in wParam.
    EXPECT_EQ(g_seen.back().wParam, 7);
    h.advance(1000);
    EXPECT_EQ(Count(WM_TIMER), 20);
    {
        // A killed timer sends nothing more.
        KillTimer(top, 7);
        h.advance(1000);
        EXPECT_EQ(Count(WM_TIMER), 20);
    }
}

TEST_F(WindowSystem, TimerKeepsArrivingWhileANestedLoopRuns) {
    StartWithTimer(1);
    // Set after the start, so the first tick of the advance below is the one that enters the loop.
    g_runNestedLoop = true;
    h.advance(100); // the first tick enters the nested loop
    // Ten more ticks, exactly the nested loop's limit, so the loop has ended by the time the
    // assertions run.
    h.advance(1000);
    // Ten ticks reached the procedure through the nested loop, re-entering it.
    EXPECT_EQ(g_nestedTimerCalls, 10);
    // One outer tick plus the ten nested ones.
    EXPECT_EQ(Count(WM_TIMER), 11);
}

TEST_F(WindowSystem, FocusMessagesNameTheOtherWindow) {
    HWND top, a, b;
    h.startWith([&] {
        RegisterTestClass();
        top = MakeTopLevel();
        a = MakeChild(top, 1);
        b = MakeChild(top, 2, 60);
        ShowWindow(top, SW_SHOWNORMAL);
        // Gives a the focus first and then clears the log, so the move from a to b is all that
        // remains: two messages.
        SetFocus(a);
        g_seen.clear();
        SetFocus(b);
        return 0;
    });
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].hwnd, a);
    EXPECT_EQ(g_seen[0].message, WM_KILLFOCUS);
    // WM_KILLFOCUS names the window gaining the focus; WM_SETFOCUS, below, names the one losing
    // it.
    EXPECT_EQ(g_seen[0].wParam, static_cast<WPARAM>(b));
    EXPECT_EQ(g_seen[1].hwnd, b);
    EXPECT_EQ(g_seen[1].message, WM_SETFOCUS);
    EXPECT_EQ(g_seen[1].wParam, static_cast<WPARAM>(a));
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(WindowSystem, PaintIsClippedToTheUpdateRegion) {
    HWND top = StartWhiteWindow();
    EXPECT_EQ(h.pixel(top, 50, 50), 0xFFFFFFu);
    // Swap the procedure for one that paints its whole client area black, then
    // invalidate a 10 x 10 square: only that square may turn black.
    SubclassWindowProc(top, RecordingProc);
    RECT small{20, 30, 30, 40};
    InvalidateRect(top, &small, FALSE);
    h.idle();
    // Covers the square and 5 pixels around it on each side: 400 pixels, of which 100 are inside.
    // The rectangle's right and bottom edges are exclusive, so x = 29 is black and x = 30 white.
    for (int y = 25; y < 45; ++y) {
        for (int x = 15; x < 35; ++x) {
            bool inside = x >= 20 && x < 30 && y >= 30 && y < 40;
            ASSERT_EQ(h.pixel(top, x, y), inside ? 0x000000u : 0xFFFFFFu) << x << "," << y;
        }
    }
}

// No backing store: a window that moves away or hides uncovers part of the window below
// it, which repaints that part and no more; the window that moved keeps its pixels.
TEST_F(WindowSystem, UncoveredPartOfTheWindowBelowIsRepainted) {
    HWND below, above;
    h.startWith([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "White";
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        RegisterClass(&wc);
        below = CreateWindow("White", "Below", WS_OVERLAPPED | WS_CAPTION, 0, 0, 200, 150, nullptr,
                             nullptr, HINSTANCE(), nullptr);
        above = CreateWindow("White", "Above", WS_OVERLAPPED | WS_CAPTION, 40, 40, 100, 80, nullptr,
                             nullptr, HINSTANCE(), nullptr);
        ShowWindow(below, SW_SHOWNORMAL);
        ShowWindow(above, SW_SHOWNORMAL);
        return 0;
    });
    // A point of the window below under the window above, and one that never was.
    POINT covered{70, 70}, open{5, 110};
    // The upper window spans 40 to 140 across and 40 to 120 down, so (70, 70) lies under it, while
    // (5, 110) is left of it. Pixels are read in client coordinates, hence the conversion.
    ScreenToClient(below, &covered);
    ScreenToClient(below, &open);
    ASSERT_EQ(h.pixel(below, covered.x, covered.y), 0xFFFFFFu);
    // From here a repaint of either window shows as black. The old procedure is kept so that the
    // window can be made white again later.
    WNDPROC_T white = SubclassWindowProc(below, RecordingProc);
    SubclassWindowProc(above, RecordingProc);
    h.dragWindow(above, 400, 300);
    EXPECT_EQ(h.pixel(below, covered.x, covered.y), 0x000000u);
    EXPECT_EQ(h.pixel(below, open.x, open.y), 0xFFFFFFu);
    // The moved window has the black painter too, so white here means it was not repainted.
    EXPECT_EQ(h.pixel(above, 10, 10), 0xFFFFFFu);

    // Back over it, then hidden: the same part is painted again.
    SubclassWindowProc(below, white);
    InvalidateRect(below, nullptr, TRUE);
    RECT r;
    GetWindowRect(above, &r);
    POINT client{0, 0};
    ClientToScreen(above, &client);
    // dragWindow places the client origin, but the outer corner has to land on (40, 40) again, so
    // the frame's offset is added. With a border of 3 and a caption of 20, say, the target would
    // be (43, 60).
    h.dragWindow(above, client.x - r.left + 40, client.y - r.top + 40);
    // Makes sure the white repaint is done before the black painter returns; otherwise the check
    // after hiding would prove nothing.
    ASSERT_EQ(h.pixel(below, covered.x, covered.y), 0xFFFFFFu);
    SubclassWindowProc(below, RecordingProc);
    ShowWindow(above, SW_HIDE);
    EXPECT_EQ(h.pixel(below, covered.x, covered.y), 0x000000u);
    EXPECT_EQ(h.pixel(below, open.x, open.y), 0xFFFFFFu);
}

// No pixels are kept for a minimised window: restored, it paints all of itself anew.
TEST_F(WindowSystem, UpdateWaitsWhileMinimisedAndRestorePaintsAll) {
    HWND top = StartWhiteWindow();
    SubclassWindowProc(top, RecordingProc);
    ShowWindow(top, SW_MINIMIZE);
    h.idle(); // the queue looks for paint work and finds none
    RECT small{20, 30, 30, 40};
    InvalidateRect(top, &small, FALSE);
    h.idle();
    // Still white: the invalidated square was not painted while the window was minimised.
    EXPECT_EQ(h.pixel(top, 25, 35), 0xFFFFFFu);
    ShowWindow(top, SW_SHOWNORMAL);
    h.idle();
    EXPECT_EQ(h.pixel(top, 25, 35), 0x000000u);
    // Outside the invalidated square, so black here shows that the restore repainted more than the
    // pending update.
    EXPECT_EQ(h.pixel(top, 50, 50), 0x000000u);
}

TEST_F(WindowSystem, DestroyedHandleIsRefusedEverywhere) {
    HWND top, child;
    std::vector<UINT> order;
    h.startWith([&] {
        RegisterTestClass();
        top = MakeTopLevel();
        child = MakeChild(top, 5);
        g_seen.clear();
        DestroyWindow(top);
        return 0;
    });
    // The parent's WM_DESTROY comes first, then the child's; both windows are gone.
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].hwnd, top);
    EXPECT_EQ(g_seen[0].message, WM_DESTROY);
    EXPECT_EQ(g_seen[1].hwnd, child);
    for (HWND dead : {top, child}) {
        char buf[8] = "x";
        // Marker values: right must still be 3 after GetClientRect is refused.
        RECT rc{1, 2, 3, 4};
        EXPECT_FALSE(IsWindow(dead));
        EXPECT_FALSE(DestroyWindow(dead));
        EXPECT_FALSE(ShowWindow(dead, SW_SHOW));
        EXPECT_FALSE(PostMessage(dead, WM_USER, 0, 0));
        // A live window answers this message with 42.
        EXPECT_EQ(SendMessage(dead, WM_USER + 2, 0, 0), 0);
        EXPECT_EQ(GetWindowText(dead, buf, sizeof buf), 0);
        EXPECT_FALSE(InvalidateRect(dead, nullptr, TRUE));
        EXPECT_FALSE(EnableWindow(dead, FALSE));
        EXPECT_EQ(SetTimer(dead, 1, 100, nullptr), 0);
        EXPECT_EQ(SetFocus(dead), HWND());
        EXPECT_EQ(GetDlgCtrlID(dead), 0);
        EXPECT_EQ(BeginPaint(dead, nullptr), HDC());
        GetClientRect(dead, &rc);
        EXPECT_EQ(rc.right, 3);
    }
    // A handle of another kind is no window either.
    EXPECT_FALSE(IsWindow(HWND(static_cast<WORD>(GetStockObject(BLACK_PEN).value))));
}

TEST_F(WindowSystem, ClassCannotBeUnregisteredWhileWindowsExist) {
    HWND top;
    // Each starts as the opposite of what is expected, so a callable that never ran would fail the
    // test.
    BOOL whileAlive = TRUE, afterDestroy = FALSE;
    h.startWith([&] {
        RegisterTestClass("Once");
        WNDCLASS again{};
        again.lpfnWndProc = RecordingProc;
        again.lpszClassName = "ONCE"; // names are case-insensitive
        EXPECT_EQ(RegisterClass(&again), 0);
        top = CreateWindow("once", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, HINSTANCE(),
                           nullptr);
        whileAlive = UnregisterClass("Once", HINSTANCE());
        // Destroying the last window frees the class at once: the next line succeeds without a
        // message loop in between.
        DestroyWindow(top);
        afterDestroy = UnregisterClass("Once", HINSTANCE());
        return 0;
    });
    EXPECT_FALSE(whileAlive);
    EXPECT_TRUE(afterDestroy);
}

TEST_F(WindowSystem, QuitEndsTheLoopWithItsCode) {
    h.startWith([&] {
        RegisterTestClass();
        MakeTopLevel();
        // The callable itself returns 0, so an exit code of 3 can come only from the quit message.
        PostQuitMessage(3);
        return 0;
    });
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.exitCode(), 3);
}

TEST_F(WindowSystem, GeometryAndTextFollowTheWindowsRules) {
    HWND top, child;
    h.startWith([&] {
        RegisterTestClass();
        top = MakeTopLevel();
        child = MakeChild(top, 77, 5, 6);
        return 0;
    });
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    EXPECT_EQ(GetDlgItem(top, 77), child);
    RECT client, whole, childWhole;
    GetClientRect(top, &client);
    GetWindowRect(top, &whole);
    GetWindowRect(child, &childWhole);
    EXPECT_EQ(whole.right - whole.left, 200);
    EXPECT_LT(client.right, 200);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    // A child's position counts from the parent's client origin, not from the outer corner of its
    // frame.
    EXPECT_EQ(childWhole.left, origin.x + 5);
    EXPECT_EQ(childWhole.top, origin.y + 6);
    SetWindowText(top, "A caption of some length");
    char small[6];
    // Six bytes hold five characters and the terminator; the result counts the characters alone.
    EXPECT_EQ(GetWindowText(top, small, sizeof small), 5);
    EXPECT_STREQ(small, "A cap");
    // The low word is the horizontal base unit and the high word the vertical one.
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
    EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 16);
}

TEST_F(WindowSystem, WindowMovedByTheUserKeepsItsGeometryTrue) {
    HWND top;
    h.startWith([&] {
        RegisterTestClass();
        top = MakeTopLevel();
        ShowWindow(top, SW_SHOWNORMAL);
        return 0;
    });
    RECT before;
    GetWindowRect(top, &before);
    // The target is the position of the client origin, as the checks below show, not that of the
    // outer frame.
    h.dragWindow(top, 300, 200);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    EXPECT_EQ(origin.x, 300);
    EXPECT_EQ(origin.y, 200);
    RECT after;
    GetWindowRect(top, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// Uses no fixture, because the start time has to be handed to the harness when it is constructed.
TEST(Clock, VirtualLocalTimeAndTicks) {
    vx::test::HarnessOptions options;
    options.hour = 23;
    options.minute = 59;
    options.second = 59;
    options.millisecond = 500;
    vx::test::Harness h(options);
    h.startWith([] { return 0; });
    TIMEOFDAY tod;
    GetLocalTimeOfDay(&tod);
    EXPECT_EQ(tod.hour, 23);
    EXPECT_EQ(tod.millisecond, 500);
    LONG before = GetCalendarTime();
    DWORD tick = GetTickCount();
    h.advance(600);
    // 23:59:59.500 plus 600 ms passes midnight and gives 00:00:00.100.
    GetLocalTimeOfDay(&tod);
    EXPECT_EQ(tod.hour, 0);
    EXPECT_EQ(tod.second, 0);
    EXPECT_EQ(tod.millisecond, 100);
    // Calendar time counts whole seconds: 600 ms crossed one second boundary, so it moved by 1.
    EXPECT_EQ(GetCalendarTime() - before, 1);
    EXPECT_EQ(GetTickCount() - tick, 600u);
    // A wall-clock jump moves the calendar time but not the tick count.
    h.jumpWallClock(600000);
    // The jump of 600000 ms adds 600 seconds to the 1 already counted.
    EXPECT_EQ(GetCalendarTime() - before, 601);
    EXPECT_EQ(GetTickCount() - tick, 600u);
}

} // namespace
