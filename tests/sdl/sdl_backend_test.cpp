// The SDL backend's translations (keys, text, DPI) and, on SDL's off-screen video driver,
// its presenting and event handling.
#include "backend/sdl/keymap.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/xlib_link.h"
#include "core/wait_sources.h"
#include "gdi/gdi_internal.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace vx::sdl {
namespace {

// One key press as SDL reports it, and the Windows virtual-key code it has to give; 0 means the
// key has none.
struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 mod;
    int vk;
};

TEST(SdlKeys, MapToVirtualKeys) {
    // The keycode decides for Latin letters and digits; a key that types something else, such as
    // a-umlaut, falls back to its place on the keyboard. The right Shift, left Ctrl and right Alt
    // keys give the general codes 0x10, 0x11 and 0x12. Keypad keys depend on Num Lock: 5 gives
    // 0x65 with it, while 8 gives the Up arrow and the period gives Delete without it.
    const KeyCase cases[] = {
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A'},
        {SDLK_s, SDL_SCANCODE_S, KMOD_LSHIFT, 'S'},
        {SDLK_z, SDL_SCANCODE_Y, KMOD_NONE, 'Z'}, // a German layout: the keycode decides
        {SDLK_7, SDL_SCANCODE_7, KMOD_NONE, '7'},
        {0xE4 /* a-umlaut */, SDL_SCANCODE_Q, KMOD_NONE, 'Q'},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 0x70},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 0x7B},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 0x0D},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x0D},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 0x09},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x1B},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x08},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 0x2E},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 0x20},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 0x24},
        {SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 0x23},
        {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 0x26},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 0x25},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, 0x10},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, 0x11},
        {SDLK_RALT, SDL_SCANCODE_RALT, KMOD_NONE, 0x12},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, 0x65},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 0x26}, // Num Lock off: the arrow
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0x2E},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, 0xBD},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KMOD_NONE, 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(VirtualKeyOf(c.key, c.scancode, c.mod), c.vk) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(SdlKeys, ShortcutLettersOfNonLatinLayoutsGoByTheKeysPlace) {
    // A letter of 0 means that no substitute is needed or possible. Otherwise it is the US letter
    // at that place, in upper case when Shift or Caps Lock is on.
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 mod;
        uint32_t letter;
    } const cases[] = {
        {0x44B, SDL_SCANCODE_S, KMOD_NONE, 's'}, // Russian: the S key types a Cyrillic letter
        {0x44B, SDL_SCANCODE_S, KMOD_LSHIFT, 'S'},
        {0x3C3, SDL_SCANCODE_S, KMOD_CAPS, 'S'}, // Greek sigma, Caps Lock
        {SDLK_s, SDL_SCANCODE_S, KMOD_NONE, 0},  // a Latin layout types its own letters
        {SDLK_z, SDL_SCANCODE_Y, KMOD_NONE, 0},  // German: Z where US has Y
        {0xE9, SDL_SCANCODE_2, KMOD_NONE, 0},    // not a letter key
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UsLetterOf(c.key, c.scancode, c.mod), c.letter) << c.key;
    }
}

TEST(SdlDpi, OverrideResourcesDisplayThenDefault) {
    // The first usable source wins: the override, then the resource, then the display, and 96 when
    // there is none. "abc" and "5000" are passed over as overrides. The result is stepped: 163
    // becomes 168, 130 becomes 120 and 100 becomes 96, the nearest multiple of 24 each time, while
    // 72 is raised to 96.
    struct Case {
        const char* override;
        std::optional<double> resource, display;
        int dpi;
    } cases[] = {
        {"120", 144.0, 96.0, 120},           {"abc", 144.0, 96.0, 144},
        {"5000", std::nullopt, 192.0, 192},  {nullptr, 100.0, 300.0, 96},
        {nullptr, std::nullopt, 163.0, 168}, {nullptr, std::nullopt, 72.0, 96},
        {nullptr, 130.0, std::nullopt, 120}, {nullptr, std::nullopt, std::nullopt, 96},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDpi(c.override, c.resource, c.display), c.dpi)
            << (c.override ? c.override : "-") << " " << c.resource.value_or(0) << " "
            << c.display.value_or(0);
    }
}

TEST(SdlDpi, ReadsXftDpiFromTheResources) {
    EXPECT_EQ(DpiFromResources("Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n"), 144.0);
    // The last line counts even without a line end.
    EXPECT_EQ(DpiFromResources("Xft.dpi:\t120"), 120.0);
    // An unreadable value gives the same empty result as a missing entry or a null text, which
    // ChooseDpi takes as a sign to try its next source.
    EXPECT_EQ(DpiFromResources("Xft.dpi:\tbig\n"), std::nullopt);
    EXPECT_EQ(DpiFromResources("Xft.antialias:\t1\n"), std::nullopt);
    EXPECT_EQ(DpiFromResources(nullptr), std::nullopt);
}

// The backend on SDL's off-screen driver: real SDL windows and surfaces, no display.
class SdlOffscreen : public ::testing::Test {
  protected:
    // Both variables must be set before Open, because SDL chooses its video driver when its video
    // part starts. The DPI of 120 differs from the default of 96, so the test can tell that the
    // override was used.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("VEXIL_DPI", "120", 1);
        std::string error;
        backend_ = SdlBackend::Open(&error);
        ASSERT_TRUE(backend_) << error;
    }
    // The backend goes before SDL_Quit, while the SDL library it uses is still running. VEXIL_DPI
    // is removed so that it does not reach later tests in the same process.
    void TearDown() override {
        backend_.reset();
        SDL_Quit();
        unsetenv("VEXIL_DPI");
    }

    // Returns the backend's number for the window. It is also SDL's window ID, so the tests can
    // pass it to SDL_GetWindowFromID to look at the real window.
    uint32_t makeWindow(int w, int h) {
        NativeSpec request;
        request.title = "Caf\xE9"; // Latin-1
        request.width = w;
        request.height = h;
        return backend_->createWindow(request);
    }
    // Colour parts run from 0 to 1. The flush makes sure that cairo's drawing has reached the
    // pixel memory before anything reads it directly.
    static void fill(gdi::Surface& s, int x, int y, int w, int h, double r, double g, double b) {
        cairo_t* cr = cairo_create(s.cairo());
        cairo_set_source_rgb(cr, r, g, b);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s.cairo());
    }
    // Reads one pixel back from the window's own surface as 0xRRGGBB. The pixel size and colour
    // layout come from the surface's format, so the checks do not depend on the driver's choice,
    // and memcpy avoids any demand on alignment.
    static uint32_t shown(uint32_t native, int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(SDL_GetWindowFromID(native));
        auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        Uint32 px = 0;
        std::memcpy(&px, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(px, s->format, &r, &g, &b);
        return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
    // The wait with a timeout of 0 collects what SDL has queued without blocking; after that
    // pollEvent hands out the translated events until none is left.
    std::vector<InputEvent> drain() {
        backend_->waitEvents(0);
        std::vector<InputEvent> out;
        InputEvent e;
        while (backend_->pollEvent(e)) {
            out.push_back(e);
        }
        return out;
    }

    std::unique_ptr<SdlBackend> backend_;
};

TEST_F(SdlOffscreen, WindowTakesTheSpecAndTheDpiOverride) {
    uint32_t native = makeWindow(266, 259);
    ASSERT_NE(native, 0u);
    SDL_Window* window = SDL_GetWindowFromID(native);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 266);
    EXPECT_EQ(h, 259);
    // SDL takes titles as UTF-8, so the single Latin-1 byte E9 has to arrive as the two bytes C3
    // A9.
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Caf\xC3\xA9");
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
    // A new window stays hidden until showWindow is called for it.
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
    backend_->setTitle(native, "Running....");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Running....");
    EXPECT_EQ(backend_->dpi(), 120);

    // Unknown windows are ignored.
    backend_->setTitle(native + 100, "x");
    backend_->showWindow(native + 100);
    backend_->destroyWindow(native);
    EXPECT_EQ(SDL_GetWindowFromID(native), nullptr);
    // The number is stale by now, and presenting to it must simply do nothing.
    backend_->present(native, gdi::Surface(4, 4), 0, 0, 4, 4);
}

TEST_F(SdlOffscreen, PresentCopiesTheWholeSurfaceFirstThenOnlyTheChangedRectangle) {
    uint32_t native = makeWindow(40, 30);
    gdi::Surface surface(40, 30);
    fill(surface, 0, 0, 40, 30, 1, 1, 1);
    fill(surface, 30, 20, 5, 5, 0, 0, 1);
    // The rectangle names a single pixel, yet the blue patch at 32, 22 must show up, because a
    // window that has never been presented has no earlier content to build on.
    backend_->present(native, surface, 0, 0, 1, 1); // first: all of it
    EXPECT_EQ(shown(native, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(shown(native, 32, 22), 0x0000FFu);

    fill(surface, 0, 0, 10, 10, 1, 0, 0);  // presented below
    fill(surface, 20, 0, 10, 10, 0, 1, 0); // changed but not presented
    backend_->present(native, surface, 0, 0, 10, 10);
    EXPECT_EQ(shown(native, 5, 5), 0xFF0000u);
    // Still white: the green area was drawn on the surface but lies outside the presented 10 by 10
    // rectangle.
    EXPECT_EQ(shown(native, 25, 5), 0xFFFFFFu);

    // A rectangle reaching outside is clipped, not copied out of bounds.
    backend_->present(native, surface, 15, -5, 100, 100);
    // Clipped to the 40 by 30 surface, the rectangle covers columns 15 to 39 and all rows, so the
    // green drawn earlier now appears.
    EXPECT_EQ(shown(native, 25, 5), 0x00FF00u);
    EXPECT_EQ(shown(native, 39, 29), 0xFFFFFFu);
}

TEST_F(SdlOffscreen, TranslatesSdlEvents) {
    uint32_t native = makeWindow(100, 100);
    // Takes the event by value, so e can be changed and pushed again without touching what was
    // queued before.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button = {SDL_MOUSEBUTTONDOWN, 0, native, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 2, 0, 10, 20};
    push(e);
    e.button.clicks = 3; // the third click of a run is a single click again
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);
    e = {};
    e.motion = {SDL_MOUSEMOTION, 0, native, 0, 0, 1, 1, 0, 0};
    push(e);
    e.motion.x = 7;
    e.motion.y = 8;
    push(e); // a run of moves arrives as its last one
    e = {};
    // A flipped wheel reports its direction reversed, so -1 here has to come out as +1. The last
    // two values are the pointer position, which the translated event carries as x and y.
    e.wheel = {SDL_MOUSEWHEEL, 0, native, 0, 0, -1, SDL_MOUSEWHEEL_FLIPPED, 0, 0, 3, 4};
    push(e);
    e = {};
    e.key = {SDL_KEYDOWN, 0, native, SDL_PRESSED, 1, 0, 0, {SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL, 0}};
    push(e);
    e = {};
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = native;
    // Two characters in one SDL event, of two and three bytes in UTF-8; they have to arrive as two
    // separate text events.
    std::strcpy(e.text.text, "\xC3\xA9\xE2\x82\xAC");
    push(e);
    e = {};
    // This key press has to come before its text, because an SDL text event does not say which key
    // produced it. The backend gets the US letter for the text from the press.
    e.key = {SDL_KEYDOWN, 0, native, SDL_PRESSED, 0, 0, 0, {SDL_SCANCODE_S, 0x44B, KMOD_NONE, 0}};
    push(e);
    e = {};
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = native;
    std::strcpy(e.text.text, "\xD1\x8B"); // what the S key types on a Russian layout
    push(e);
    e = {};
    e.window = {SDL_WINDOWEVENT, 0, native, SDL_WINDOWEVENT_CLOSE, 0, 0, 0, 0, 0};
    push(e);

    std::vector<InputEvent> got = drain();
    // Ten events went in and ten come out, but not one for one: the two moves became one and the
    // two-character text became two.
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0].type, InputType::MouseDown);
    EXPECT_EQ(got[0].native, native);
    EXPECT_EQ(got[0].button, 1);
    EXPECT_EQ(got[0].clicks, 2);
    EXPECT_EQ(got[0].x, 10);
    EXPECT_EQ(got[0].y, 20);
    // Buttons keep SDL's numbers, 1 for left and 3 for right.
    EXPECT_EQ(got[1].button, 3);
    EXPECT_EQ(got[1].clicks, 1);
    EXPECT_EQ(got[2].type, InputType::MouseMove);
    EXPECT_EQ(got[2].x, 7);
    EXPECT_EQ(got[2].y, 8);
    EXPECT_EQ(got[3].type, InputType::Wheel);
    EXPECT_EQ(got[3].wheel, 1);
    EXPECT_EQ(got[3].x, 3);
    EXPECT_EQ(got[4].type, InputType::KeyDown);
    EXPECT_EQ(got[4].vk, 'S');
    EXPECT_TRUE(got[4].ctrl);
    EXPECT_TRUE(got[4].repeat);
    EXPECT_FALSE(got[4].shift);
    EXPECT_EQ(got[5].type, InputType::Text);
    EXPECT_EQ(got[5].ch, 0xE9u);
    EXPECT_EQ(got[6].ch, 0x20ACu); // each character is passed on; the layer maps it
    // The press before this text was a Latin S, so no substitute letter is attached even though
    // the character itself is not a plain letter.
    EXPECT_EQ(got[5].usLetter, 0u);
    EXPECT_EQ(got[7].type, InputType::KeyDown);
    EXPECT_EQ(got[7].vk, 'S');
    EXPECT_EQ(got[8].ch, 0x44Bu);
    EXPECT_EQ(got[8].usLetter, static_cast<uint32_t>('s'));
    EXPECT_EQ(got[9].type, InputType::Close);
    EXPECT_TRUE(drain().empty());
}

TEST_F(SdlOffscreen, AnEventFromAnotherThreadEndsTheWait) {
    uint32_t native = makeWindow(10, 10);
    // The push may happen before the wait starts or during it; the wait has to end in both cases.
    // A failure would show as a test that hangs.
    std::thread other([native] {
        SDL_Event e{};
        e.window = {SDL_WINDOWEVENT, 0, native, SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 0, 0, 0};
        SDL_PushEvent(&e);
    });
    backend_->waitEvents(-1); // no deadline: only the event can end it
    // A thread must be joined before its object is destroyed, or the program is terminated.
    other.join();
    InputEvent got;
    ASSERT_TRUE(backend_->pollEvent(got));
    EXPECT_EQ(got.type, InputType::FocusIn);
}

// A source of the tests' own: a pipe that is ready once written to.
class PipeSource : public WaitSource {
  public:
    PipeSource() { EXPECT_EQ(pipe(fds_), 0); }
    ~PipeSource() override {
        close(fds_[0]);
        close(fds_[1]);
    }
    void write() { EXPECT_EQ(::write(fds_[1], "x", 1), 1); }
    // Adds the read end only and leaves timeoutMs alone, so this source never shortens a wait by
    // itself.
    void prepare(std::vector<pollfd>& fds, int64_t& timeoutMs) override {
        fds.push_back({fds_[0], POLLIN, 0});
    }
    // Receives just the entries that prepare added, hence the count of 1. It takes one byte for
    // each call, so the pipe is no longer ready after a single write has been handled; true
    // reports that something was done.
    bool dispatch(const pollfd* fds, size_t count) override {
        EXPECT_EQ(count, 1u);
        if (count == 1 && (fds[0].revents & POLLIN)) {
            char c;
            EXPECT_EQ(read(fds_[0], &c, 1), 1);
            ++handled;
            return true;
        }
        return false;
    }
    // A plain int is enough, because the other thread only writes to the pipe while dispatch runs
    // in the waiting thread.
    int handled = 0;

  private:
    int fds_[2] = {-1, -1};
};

TEST_F(SdlOffscreen, AReadySourceIsDispatchedOnThisThreadAndEndsTheWait) {
    PipeSource source;
    // Declared after source, so it is destroyed first and the source outlives its registration.
    ScopedWaitSource registered(&source);
    std::thread other([&source] { source.write(); });
    backend_->waitEvents(-1); // no deadline: only the source can end it
    other.join();
    EXPECT_EQ(source.handled, 1);
    InputEvent got;
    // The wait ended because of the source alone; no input event is made up for it.
    EXPECT_FALSE(backend_->pollEvent(got));

    // A hold of the thread serves the sources too, and lasts its whole time.
    source.write();
    // The byte is already in the pipe when the hold begins. Serving it must not cut the hold
    // short, so both the count and the 30 ms are checked.
    int64_t start = backend_->clock().steadyMs();
    backend_->sleepUntil(start + 30);
    EXPECT_EQ(source.handled, 2);
    EXPECT_GE(backend_->clock().steadyMs(), start + 30);
}

TEST_F(SdlOffscreen, ClockIsSteadyAndCalendarTimeIsReal) {
    Clock& clock = backend_->clock();
    int64_t a = clock.steadyUs();
    int64_t b = clock.steadyUs();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
    // std::time counts whole seconds and may lag by almost 1000 ms, so the two clocks are allowed
    // to differ by 2000 ms.
    EXPECT_NEAR(static_cast<double>(clock.epochMs()),
                static_cast<double>(std::time(nullptr)) * 1000.0, 2000.0);
    // A time that has passed neither sleeps nor waits.
    backend_->sleepUntil(0);
    backend_->waitEvents(0);
}

} // namespace
} // namespace vx::sdl
