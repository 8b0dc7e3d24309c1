// DOS paths on a Unix file system: drive C: is the root, both slashes separate, and a
// relative path is relative to the process's current directory. DOS paths are in the
// program's code page and host paths in the host's bytes (UTF-8); names that the code page
// cannot hold have the escaped form of codepage.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::kernel {

// The absolute, lexically normalised host path of a DOS path; none for an empty path or
// a drive other than C:.
std::optional<std::string> DosPathToHostPath(std::string_view dosPath);
// "C:\..." for an absolute host path.
std::string HostPathToDosPath(std::string_view hostPath);
// The process's current directory as a host path (empty when it cannot be read).
std::string CurrentHostDirectory();
// DOS-style error codes for an errno value, as OpenFile reports them in nErrCode.
unsigned DosErrorOf(int error);

} // namespace vx::kernel
