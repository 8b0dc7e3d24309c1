// The "Button" control class. (Placeholder until the control is written.)
#include "controls/controls.h"

namespace vx::controls {

void RegisterButtonClass() {}

} // namespace vx::controls
