// The layer's windows on the desktop's accessibility bus (AT-SPI through ATK and its
// bridge), so that a screen reader can read and drive them.
//
// Nothing is started where no accessibility bus runs: at the program's first wait the bus
// is asked for (without activating one), and only when it runs and is enabled is the bridge
// loaded; until then the session bus tells when that changes. From then on the bridge's
// GLib main context is polled in the backend's own wait (a WaitSource) and dispatched on
// the program thread, and the tree is brought in step with the windows before every wait.
#pragma once

#include <memory>

namespace vx::a11y {

class Accessibility {
  public:
    // Call after StartLayer; lasts until before StopLayer.
    Accessibility();
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    struct Bridge;

  private:
    std::unique_ptr<Bridge> bridge_;
};

} // namespace vx::a11y
