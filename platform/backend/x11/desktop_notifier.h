// Desktop notifications over the session bus (org.freedesktop.Notifications). libdbus is
// loaded when the first notification is shown, and all bus traffic runs on a thread of its
// own with time limits, so the program never waits for the bus. Without a session bus or a
// notification server nothing is shown. Where the server has actions, a click on the
// notification brings its message box to the front and its OK button presses the box's
// OK: the thread hears the server's answer, and the program's own wait (the notifier is
// one of its sources) acts on it on the program thread.
#pragma once

#include "core/wait_sources.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vx::x11 {

class DesktopNotifier : public WaitSource {
  public:
    // `appName`, `appIcon` (an icon name of the theme or a path) and `desktopEntry` go with
    // every notification; all texts are UTF-8.
    DesktopNotifier(std::string appName, std::string appIcon, std::string desktopEntry);
    // Lets the requests already made go out for a moment, then leaves the thread to finish.
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Shows a critical notification; returns a token for withdraw() (never 0).
    uint32_t show(const std::string& summary, const std::string& body);
    // Withdraws the notification of a token, if it is shown.
    void withdraw(uint32_t token);

    void prepare(std::vector<pollfd>& fds, int64_t& timeoutMs) override;
    bool dispatch(const pollfd* fds, size_t count) override;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    ScopedWaitSource source_{this};
};

} // namespace vx::x11
