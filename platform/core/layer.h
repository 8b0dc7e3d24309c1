// Starting and stopping the layer on a backend.
#pragma once

#include "core/backend.h"

namespace vx {

// Makes `backend` the layer's backend, sets the display DPI and registers the
// predefined window classes. Call once before WinMain.
void StartLayer(Backend& backend);
// Destroys every window and object that is left, and detaches the backend.
void StopLayer();
// The instance handle passed to WinMain.
unsigned short ProgramInstance();
} // namespace vx
