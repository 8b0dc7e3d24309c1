// Whole-file reads and replacements on plain descriptors, for the layer's own files
// (profiles, caches).
#pragma once

#include <string>

namespace vx::kernel {

// Appends everything left to read from `fd` to `text`; false on a read error.
bool ReadAll(int fd, std::string& text);

// Writes all of `text` to `fd`; false on a write error.
bool WriteAll(int fd, const std::string& text);

// Reads the whole of `path` into `text` when it is (or links to) a regular file of at most
// `maxSize` bytes; false otherwise (a FIFO, a device, a directory), without blocking on it.
bool ReadRegularFile(const std::string& path, size_t maxSize, std::string& text);

enum class LinkRule { replaceTarget, replaceLink };

// Writes `text` as the new content of `path` so that the file is at every moment either
// the old one or the new one, whole (a temporary file beside it, fsync, rename). A
// symbolic link is followed by default: its target is replaced; a cache replaces the
// link itself. `counter` makes the temporary names of one process distinct; the pid
// separates processes.
bool ReplaceFileAtomically(const std::string& path, const std::string& text, unsigned& counter,
                           LinkRule links = LinkRule::replaceTarget);

} // namespace vx::kernel
