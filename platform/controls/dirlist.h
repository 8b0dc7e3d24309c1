// The entries that LB_DIR and CB_DIR add: the files of a directory that match a DOS
// wildcard, its subdirectories as "[name]" and the drives as "[-c-]".
#pragma once

#include "windows.h"

#include <optional>
#include <string>
#include <vector>

namespace vx::controls {

// Whether a file name matches a DOS wildcard ("*.*", "*.txt", "a?c"), ignoring case.
bool MatchesDosWildcard(const std::string& name, const std::string& pattern);

// The entries for a file pattern (a wildcard, optionally after a DOS directory) and DDL_
// attributes; none when the directory cannot be read.
std::optional<std::vector<std::string>> DirectoryEntries(UINT attributes, const char* pathSpec);

} // namespace vx::controls
