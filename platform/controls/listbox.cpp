// The "ListBox" control class. (Placeholder until the control is written.)
#include "controls/controls.h"

namespace vx::controls {

void RegisterListBoxClass() {}

} // namespace vx::controls
