// Whether the desktop runs an accessibility bus that wants the program's windows.
#pragma once

#include <memory>
#include <string>

namespace vx::a11y {

enum class Probe {
    Off,     // no bus, or the user turned it off (NO_AT_BRIDGE=1)
    BusIdle, // a bus runs but no assistive technology asked for it
    On,      // a bus runs and is enabled, or AT_SPI_BUS_ADDRESS names one
};

// Asks without starting anything: no bus is activated or launched by the question.
Probe ProbeAccessibilityBus();

// The user turned the bridge off (NO_AT_BRIDGE=1); the environment names the bus to use
// (AT_SPI_BUS_ADDRESS).
bool TurnedOff();
bool NamedBus();

// A connection to the session bus that is told when the accessibility bus starts, stops or
// is enabled, so that a screen reader started after the program still finds it. Idle
// otherwise: its socket only wakes the program for such a change.
class BusWatch {
  public:
    // Null when there is no session bus.
    static std::unique_ptr<BusWatch> Open();
    ~BusWatch();
    BusWatch(const BusWatch&) = delete;
    BusWatch& operator=(const BusWatch&) = delete;

    // Asks the session bus now (waits at most half a second).
    Probe ask();
    // The socket to poll for the changes.
    int fd() const;
    // Takes what arrived on the socket: true when a change was told (ask again). `gone`:
    // the session bus closed the connection.
    bool changed(bool* gone);

  private:
    BusWatch();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in
// XDG_RUNTIME_DIR; empty when there is none.
std::string SessionBusAddress();

} // namespace vx::a11y
