// Whole-file reads and replacements on plain descriptors, for the layer's own files
// (profiles, caches).
#pragma once

#include <string>

namespace vx::kernel {

// Appends everything left to read from `fd` to `text`; false on a read error.
bool ReadAll(int fd, std::string& text);

// Writes all of `text` to `fd`; false on a write error.
bool WriteAll(int fd, const std::string& text);

// Writes `text` as the new content of `path` so that the file is at every moment either
// the old one or the new one, whole (a temporary file beside it, fsync, rename). A
// symbolic link is followed: its target is replaced. `counter` makes the temporary names
// of one process distinct; the pid separates processes.
bool ReplaceFileAtomically(const std::string& path, const std::string& text, unsigned& counter);

} // namespace vx::kernel
