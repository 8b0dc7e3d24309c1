// The predefined control classes, registered by the layer at start-up.
#pragma once

namespace vx::controls {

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
