// The predefined control classes, registered by the layer at start-up.
#pragma once

#include "windows.h"

namespace vx::controls {

// To a button: a click, as by the mouse (an accessibility action): the button takes the
// focus, then is clicked. A disabled button and a group box ignore it.
constexpr UINT kButtonClick = 0x00F5;

void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterScrollBarClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();

inline void RegisterAll() {
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterScrollBarClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
}

} // namespace vx::controls
