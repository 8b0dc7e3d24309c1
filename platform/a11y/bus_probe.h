// Whether the desktop runs an accessibility bus that wants the program's windows.
#pragma once

#include <string>

namespace vx::a11y {

enum class Probe {
    Off,     // no bus, or the user turned it off (NO_AT_BRIDGE=1)
    BusIdle, // a bus runs but no assistive technology asked for it
    On,      // a bus runs and is enabled, or AT_SPI_BUS_ADDRESS names one
};

// Asks without starting anything: no bus is activated or launched by the question.
Probe ProbeAccessibilityBus();

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in
// XDG_RUNTIME_DIR; empty when there is none.
std::string SessionBusAddress();

} // namespace vx::a11y
