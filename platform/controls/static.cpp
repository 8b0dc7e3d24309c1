// The "Static" control class. (Placeholder until the control is written.)
#include "controls/controls.h"

namespace vx::controls {

void RegisterStaticClass() {}

} // namespace vx::controls
