// An X server of a test's own (Xvfb) and a plain client that looks at it, for the tests
// of the X11 backend against a real server.
#pragma once

#include "backend/x11/x11_backend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace vx::x11::test {

// Xvfb on a display number it chooses itself; DISPLAY names it while it runs.
class XServer {
  public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // Its notes on the display numbers that other servers hold are no test output.
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            // No display came: the server ended (127 when it is not installed) or hangs.
            int status = 0;
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            missing_ = WIFEXITED(status) && WEXITSTATUS(status) == 127;
            pid_ = -1;
        }
        if (!number.empty()) {
            display_ = ":" + number;
            setenv("DISPLAY", display_.c_str(), 1);
        }
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return !display_.empty(); }
    // Xvfb is not installed (a package build without a display server, say).
    bool missing() const { return missing_; }

  private:
    pid_t pid_ = -1;
    bool missing_ = false;
    std::string display_;
};

// A plain client of the same server, to look at what the backend did.
class Observer {
  public:
    Observer() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Observer() { xcb_disconnect(c_); }
    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(const char* name) const {
        auto* reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
        xcb_atom_t atom = reply ? reply->atom : 0;
        free(reply);
        return atom;
    }
    // A property's bytes and type.
    std::string property(xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t* type = nullptr) const {
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, property, XCB_ATOM_ANY, 0, 1 << 16), nullptr);
        std::string value;
        if (reply) {
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
            if (type) {
                *type = reply->type;
            }
        }
        free(reply);
        return value;
    }
    // The sequence number the next request gets: how many requests a client sent.
    static unsigned Sequence(xcb_connection_t* c) {
        xcb_void_cookie_t cookie = xcb_no_operation(c);
        return cookie.sequence;
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_;
};

// A suite's own Xvfb, and for each test an observer's connection and the program's backend,
// opened with the launch's startup id `startupId_` (empty unless a test sets it first).
class ServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new XServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (server_->missing()) {
            GTEST_SKIP() << "no Xvfb to run an X server";
        }
        ASSERT_TRUE(server_->running()) << "Xvfb did not start";
        look_ = std::make_unique<Observer>();
        ASSERT_EQ(xcb_connection_has_error(look_->get()), 0) << "the observer has no connection";
        std::string error;
        backend_ = X11Backend::Open(&error, startupId_);
        ASSERT_TRUE(backend_) << error;
    }

    inline static XServer* server_ = nullptr;
    std::string startupId_;
    std::unique_ptr<X11Backend> backend_;
    std::unique_ptr<Observer> look_;
};

} // namespace vx::x11::test
