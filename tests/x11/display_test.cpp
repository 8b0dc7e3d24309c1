// The X11 backend on a real X server of the tests' own (Xvfb, no window manager): what the
// windows carry, presenting, attention without repeated requests, the clipboard's forms,
// the startup notice and the wait's other sources. A second connection looks on.
#include "backend/x11/x11_backend.h"
#include "core/wait_sources.h"
#include "gdi/gdi_internal.h"
#include "x11/x_server.h"

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace vx::x11 {
namespace {

using test::Observer;
using test::XServer;

class X11Display : public test::ServerTest {
  protected:
    // Runs the backend's wait until `done` or a few seconds pass.
    template <class F> bool serveUntil(F done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            backend_->waitEvents(backend_->clock().steadyMs() + 10);
            InputEvent e;
            while (backend_->pollEvent(e)) {
                seen_.push_back(e);
            }
        }
        return done();
    }
    // Every request the backend made has been served: its work area takes a round trip.
    void sync() { backend_->workArea(); }
    bool saw(InputType type) const {
        for (const InputEvent& e : seen_) {
            if (e.type == type) {
                return true;
            }
        }
        return false;
    }

    std::vector<InputEvent> seen_;
};

WindowRequest RequestTitled(const std::string& title) {
    WindowRequest request;
    request.title = title;
    request.x = 40;
    request.y = 30;
    request.frameLeft = 4;
    request.frameTop = 22;
    request.width = 120;
    request.height = 80;
    return request;
}

TEST_F(X11Display, AWindowCarriesItsNamesAndShowsWhatIsPresented) {
    uint32_t native = backend_->createWindow(RequestTitled("Caf\xE9 \x80")); // the code page's euro
    ASSERT_NE(native, 0u);
    sync();
    xcb_atom_t type = 0;
    EXPECT_EQ(look_->property(native, look_->atom("_NET_WM_NAME")), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(look_->property(native, XCB_ATOM_WM_NAME, &type), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(type, look_->atom("UTF8_STRING")); // no Latin-1 form holds the euro
    backend_->setTitle(native, "Caf\xE9");
    sync();
    EXPECT_EQ(look_->property(native, XCB_ATOM_WM_NAME, &type), "Caf\xE9");
    EXPECT_EQ(type, XCB_ATOM_STRING);
    EXPECT_EQ(look_->property(native, XCB_ATOM_WM_CLASS),
              std::string("io.github.vexiltimer.Vexil\0io.github.vexiltimer.Vexil\0", 54));
    uint32_t pid = static_cast<uint32_t>(getpid());
    EXPECT_EQ(look_->property(native, look_->atom("_NET_WM_PID")),
              std::string(reinterpret_cast<char*>(&pid), 4));

    backend_->showWindow(native);
    ASSERT_TRUE(serveUntil([&] { return saw(InputType::Expose); }));
    // Without a window manager the content goes inside the layer's own frame.
    auto* geometry =
        xcb_get_geometry_reply(look_->get(), xcb_get_geometry(look_->get(), native), nullptr);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->x, 44);
    EXPECT_EQ(geometry->y, 52);
    free(geometry);

    gdi::Surface surface(120, 80);
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_set_source_rgb(cr, 0, 0.5, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 100, 70, 20, 10);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.cairo());
    backend_->present(native, surface, 100, 70, 20, 10); // the first one sends it whole
    sync();
    auto pixel = [&](int x, int y) {
        auto* image = xcb_get_image_reply(
            look_->get(),
            xcb_get_image(look_->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, native, x, y, 1, 1, ~0u),
            nullptr);
        uint32_t value = 0;
        if (image && xcb_get_image_data_length(image) >= 4) {
            std::memcpy(&value, xcb_get_image_data(image), 4);
        }
        free(image);
        return value & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(5, 5), 0x0080FFu);
    EXPECT_EQ(pixel(110, 75), 0xFF0000u);
    backend_->destroyWindow(native);
}

// The test stands in for the window manager (it takes the root's redirection once the
// window shows), so it hears every request the backend sends it.
TEST_F(X11Display, AttentionGoesOutOnlyWhenItChangesAndAsksTheWindowManagerOnlyWithoutFocus) {
    uint32_t native = backend_->createWindow(RequestTitled("Vexil"));
    backend_->showWindow(native);
    ASSERT_TRUE(serveUntil([&] { return saw(InputType::Expose); }));
    xcb_connection_t* c = look_->get();
    uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(c, look_->root(), XCB_CW_EVENT_MASK, &redirect);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // in place
    xcb_atom_t state = look_->atom("_NET_WM_STATE");
    xcb_atom_t demands = look_->atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    // The attention requests that reached the "window manager": +1 add, -1 remove.
    auto requests = [&] {
        sync();
        std::vector<int> seen;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && m->type == state &&
                m->window == native && m->data.data32[1] == demands) {
                seen.push_back(m->data.data32[0] == 1 ? 1 : -1);
            }
            free(event);
        }
        return seen;
    };
    auto urgent = [&] {
        std::string value = look_->property(native, XCB_ATOM_WM_HINTS);
        uint32_t flags = 0;
        std::memcpy(&flags, value.data(), value.size() >= 4 ? 4 : 0);
        return (flags & 256) != 0;
    };
    backend_->flashWindow(native, true);
    backend_->flashWindow(native, true); // no change: nothing sent
    EXPECT_EQ(requests(), std::vector<int>{1});
    EXPECT_TRUE(urgent());
    backend_->flashWindow(native, false);
    EXPECT_EQ(requests(), std::vector<int>{-1});
    EXPECT_FALSE(urgent());

    // With the focus, the urgency hint alone: no state for the window manager to write.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, native, XCB_CURRENT_TIME);
    xcb_flush(c);
    ASSERT_TRUE(serveUntil([&] { return saw(InputType::FocusIn); }));
    backend_->flashWindow(native, true);
    EXPECT_EQ(requests(), std::vector<int>{});
    EXPECT_TRUE(urgent());
    backend_->flashWindow(native, false);
    EXPECT_EQ(requests(), std::vector<int>{});
    EXPECT_FALSE(urgent());
}

TEST_F(X11Display, AlwaysOnTopIsTheWindowsStateBeforeItMapsAndARequestAfter) {
    uint32_t native = backend_->createWindow(RequestTitled("Vexil Help"));
    xcb_atom_t above = look_->atom("_NET_WM_STATE_ABOVE");
    backend_->setAlwaysOnTop(native, true);
    sync();
    std::string state = look_->property(native, look_->atom("_NET_WM_STATE"));
    EXPECT_EQ(state, std::string(reinterpret_cast<const char*>(&above), 4));
    backend_->showWindow(native);
    ASSERT_TRUE(serveUntil([&] { return saw(InputType::Expose); }));
    xcb_connection_t* c = look_->get();
    uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(c, look_->root(), XCB_CW_EVENT_MASK, &redirect);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // in place
    backend_->setAlwaysOnTop(native, false);
    backend_->setAlwaysOnTop(native, false); // no change: nothing sent
    sync();
    int removals = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
        removals += (event->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                    m->type == look_->atom("_NET_WM_STATE") && m->data.data32[0] == 0 &&
                    m->data.data32[1] == above;
        free(event);
    }
    EXPECT_EQ(removals, 1);
}

TEST_F(X11Display, TheClipboardIsServedAsUtf8AndAsLatin1) {
    backend_->setClipboardText("5\x80 caf\xE9\r\nend");
    sync();
    xcb_connection_t* c = look_->get();
    xcb_window_t requestor = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, requestor, look_->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_atom_t transfer = look_->atom("VX_TEST");
    auto fetch = [&](xcb_atom_t target, xcb_atom_t* type) {
        xcb_convert_selection(c, requestor, look_->atom("CLIPBOARD"), target, transfer,
                              XCB_CURRENT_TIME);
        xcb_flush(c);
        xcb_generic_event_t* event = nullptr;
        serveUntil([&] {
            event = event ? event : xcb_poll_for_event(c);
            return event && (event->response_type & 0x7F) == XCB_SELECTION_NOTIFY;
        });
        bool refused = !event || reinterpret_cast<xcb_selection_notify_event_t*>(event)->property ==
                                     XCB_ATOM_NONE;
        free(event);
        return refused ? std::string("(refused)") : look_->property(requestor, transfer, type);
    };
    xcb_atom_t type = 0;
    EXPECT_EQ(fetch(look_->atom("UTF8_STRING"), &type), "5\xE2\x82\xAC caf\xC3\xA9\nend");
    EXPECT_EQ(type, look_->atom("UTF8_STRING"));
    EXPECT_EQ(fetch(XCB_ATOM_STRING, &type), "5? caf\xE9\nend");
    EXPECT_EQ(type, XCB_ATOM_STRING);
    EXPECT_EQ(fetch(look_->atom("TARGETS"), &type).size(), 6 * 4u);
    EXPECT_EQ(fetch(look_->atom("PIXMAP"), &type), "(refused)");
    // Several forms at once, as clipboard managers ask: a form there is not is marked None.
    xcb_atom_t first = look_->atom("VX_FIRST"), second = look_->atom("VX_SECOND");
    xcb_atom_t pairs[] = {look_->atom("UTF8_STRING"), first, look_->atom("PIXMAP"), second};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, transfer, look_->atom("ATOM_PAIR"), 32,
                        4, pairs);
    ASSERT_NE(fetch(look_->atom("MULTIPLE"), &type), "(refused)");
    EXPECT_EQ(look_->property(requestor, first), "5\xE2\x82\xAC caf\xC3\xA9\nend");
    std::string answered = look_->property(requestor, transfer);
    ASSERT_EQ(answered.size(), 16u);
    xcb_atom_t marked[4];
    std::memcpy(marked, answered.data(), 16);
    EXPECT_EQ(marked[1], first);
    EXPECT_EQ(marked[3], xcb_atom_t{XCB_ATOM_NONE});
    // The program reads back its own text without asking the server.
    EXPECT_EQ(backend_->clipboardText(), "5\x80 caf\xE9\r\nend");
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
    void prepare(std::vector<pollfd>& fds, int64_t&) override {
        fds.push_back({fds_[0], POLLIN, 0});
    }
    bool dispatch(const pollfd* fds, size_t count) override {
        if (count == 1 && (fds[0].revents & POLLIN)) {
            char c;
            EXPECT_EQ(read(fds_[0], &c, 1), 1);
            ++handled;
            return true;
        }
        return false;
    }
    int handled = 0;

  private:
    int fds_[2] = {-1, -1};
};

TEST_F(X11Display, AReadySourceIsDispatchedOnThisThreadAndEndsTheWait) {
    PipeSource source;
    ScopedWaitSource registered(&source);
    std::thread other([&source] { source.write(); });
    backend_->waitEvents(-1); // no deadline: only the source can end it
    other.join();
    EXPECT_EQ(source.handled, 1);
    InputEvent got;
    EXPECT_FALSE(backend_->pollEvent(got));

    // A hold of the thread serves the sources too, and lasts its whole time.
    source.write();
    int64_t start = backend_->clock().steadyMs();
    backend_->sleepUntil(start + 30);
    EXPECT_EQ(source.handled, 2);
    EXPECT_GE(backend_->clock().steadyMs(), start + 30);
}

// The wait reads the socket only when its poll finds it readable: an event that came
// before the wait, or that XCB already read along with a reply, still ends it at once.
TEST_F(X11Display, AWaitEndsForAnEventAlreadyThereAndOtherwiseLastsToItsDeadline) {
    uint32_t native = backend_->createWindow(RequestTitled("Wait"));
    ASSERT_NE(native, 0u);
    sync();
    auto askToClose = [&] {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = native;
        message.type = look_->atom("WM_PROTOCOLS");
        message.data.data32[0] = look_->atom("WM_DELETE_WINDOW");
        xcb_send_event(look_->get(), 0, native, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        look_->atom("WM_PROTOCOLS"); // a round trip: the server has sent the event on
    };
    // Returns how long a wait with a long deadline took and whether it brought the close.
    auto waitForClose = [&](int64_t* tookMs) {
        int64_t start = backend_->clock().steadyMs();
        backend_->waitEvents(start + 20000);
        *tookMs = backend_->clock().steadyMs() - start;
        InputEvent e;
        bool closed = false;
        while (backend_->pollEvent(e)) {
            closed = closed || e.type == InputType::Close;
        }
        return closed;
    };
    struct Case {
        const char* name;
        bool readByReply; // the backend made a round trip after the event came
    };
    for (const Case& c : {Case{"waiting in the socket", false}, Case{"read with a reply", true}}) {
        SCOPED_TRACE(c.name);
        askToClose();
        if (c.readByReply) {
            sync();
        }
        int64_t took = 0;
        EXPECT_TRUE(waitForClose(&took));
        EXPECT_LT(took, 10000);
    }

    // Nothing to read: the wait lasts until its deadline.
    int64_t start = backend_->clock().steadyMs();
    backend_->waitEvents(start + 30);
    EXPECT_GE(backend_->clock().steadyMs(), start + 30);
    backend_->destroyWindow(native);
}

TEST_F(X11Display, ClockIsSteadyAndCalendarTimeIsReal) {
    Clock& clock = backend_->clock();
    int64_t a = clock.steadyUs();
    int64_t b = clock.steadyUs();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
    EXPECT_NEAR(static_cast<double>(clock.epochMs()),
                static_cast<double>(std::time(nullptr)) * 1000.0, 2000.0);
    // A time that has passed neither sleeps nor waits.
    int64_t before = clock.steadyMs();
    backend_->sleepUntil(0);
    backend_->waitEvents(0);
    EXPECT_LT(clock.steadyMs() - before, 1000);
}

class X11Launch : public X11Display {
  protected:
    void SetUp() override {
        startupId_ = "vexil-1 \"q\"_TIME42";
        X11Display::SetUp();
    }
};

TEST_F(X11Launch, TheFirstWindowEndsTheLaunchsStartupNotice) {
    xcb_connection_t* c = look_->get();
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, look_->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the mask is in place
    uint32_t native = backend_->createWindow(RequestTitled("Vexil"));
    sync();
    EXPECT_EQ(look_->property(native, look_->atom("_NET_STARTUP_ID")), "vexil-1 \"q\"_TIME42");
    backend_->showWindow(native);
    std::string message;
    xcb_atom_t begin = look_->atom("_NET_STARTUP_INFO_BEGIN"),
               more = look_->atom("_NET_STARTUP_INFO");
    serveUntil([&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                (m->type == begin || m->type == more)) {
                message.append(reinterpret_cast<const char*>(m->data.data8), 20);
            }
            free(event);
        }
        return message.find('\0') != std::string::npos;
    });
    EXPECT_EQ(message.substr(0, message.find('\0')), "remove: ID=\"vexil-1 \\\"q\\\"_TIME42\"");
    // A second window is no new launch.
    uint32_t second = backend_->createWindow(RequestTitled("Vexil Setup"));
    sync();
    EXPECT_EQ(look_->property(second, look_->atom("_NET_STARTUP_ID")), "");
}

} // namespace
} // namespace vx::x11
