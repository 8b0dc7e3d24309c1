// The program's command line on the desktop: the options every desktop program answers
// without a display, and the rest for WinMain.
#pragma once

#include <string>

namespace vx::x11 {

enum class CommandAction { Run, Help, Version, Misuse };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::string rest;      // Run: the arguments for WinMain, joined by spaces
    std::string offending; // Misuse: the option that is not known
};

// --help (-h) and --version answer at once; any other argument that starts with '-' is a
// misuse, unless it follows "--". The first of these decides.
CommandLine ParseCommandLine(int argc, const char* const* argv);

} // namespace vx::x11
