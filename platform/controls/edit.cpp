// The "Edit" control class. (Placeholder until the control is written.)
#include "controls/controls.h"

namespace vx::controls {

void RegisterEditClass() {}

} // namespace vx::controls
