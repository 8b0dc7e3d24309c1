// Desktop notifications over the session bus (org.freedesktop.Notifications). libdbus is
// loaded when the first notification is shown, and all bus traffic runs on a thread of its
// own with time limits, so the program never waits for the bus. Without a session bus or a
// notification server nothing is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vx::sdl {

class DesktopNotifier {
  public:
    // `appName`, `appIcon` (an icon name of the theme or a path) and `desktopEntry` go with
    // every notification; all texts are UTF-8.
    DesktopNotifier(std::string appName, std::string appIcon, std::string desktopEntry);
    // Lets the requests already made go out for a moment, then leaves the thread to finish.
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Shows a critical notification; returns a token for withdraw() (never 0).
    uint32_t show(const std::string& summary, const std::string& body);
    // Withdraws the notification of a token, if it is shown.
    void withdraw(uint32_t token);

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

} // namespace vx::sdl
