// Profile files inside the layer: where they live and how they are kept.
#pragma once

#include <optional>
#include <string>

namespace vx::kernel {

// The Windows directory as a host path: $XDG_CONFIG_HOME/<folder>, else ~/.config/<folder>,
// the folder being the one the program names in its identity.
std::string windowsHostDirectory();
// The host path of a profile name: a bare name lies in the Windows directory, anything
// with a drive or a separator is a DOS path. None for a name that has no host path.
std::optional<std::string> profileHostPath(const char* fileName);
// Writes out the profile writes still held: the program is about to wait for messages.
void FlushProfiles();

} // namespace vx::kernel
