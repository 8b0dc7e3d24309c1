// The "ComboBox" control class. (Placeholder until the control is written.)
#include "controls/controls.h"

namespace vx::controls {

void RegisterComboBoxClass() {}

} // namespace vx::controls
