// The "ScrollBar" control class. (Placeholder until the control is written.)
#include "controls/controls.h"

namespace vx::controls {

void RegisterScrollBarClass() {}

} // namespace vx::controls
