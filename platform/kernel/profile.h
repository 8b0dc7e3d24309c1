// Profile files inside the layer: where they live and how they are kept.
#pragma once

#include <optional>
#include <string>

namespace vx::kernel {

// The Windows directory as a host path: $XDG_CONFIG_HOME/<folder>, else ~/.config/<folder>,
// the folder being the one the program names in its identity.
std::string WindowsHostDirectory();
// The host path of a profile name: a bare name lies in the Windows directory, anything
// with a drive or a separator is a DOS path. None for a name that has no host path.
std::optional<std::string> ProfileHostPath(const char* fileName);
// Writes out the profile writes still held: the program is about to wait for messages.
void FlushProfiles();

// What another part of the layer answers for a key of WIN.INI that the file does not hold
// (the printer: the desktop's default printer for [windows] Device); empty for nothing.
using ProfileSupply = std::string (*)();
// Registers a supply for the life of the process.
void SupplyProfileDefault(const char* section, const char* key, ProfileSupply supply);

} // namespace vx::kernel
