// The program's identity as the layer keeps it (see vx_program.h).
#pragma once

#include <string>

namespace vx {

struct ProgramInfo {
    std::string name = "Program";
    std::string appId = "program";
    std::string folder = "program";
    std::string dpiVariable;
    std::string version;
    std::string usage;
};

// What the program said of itself; neutral defaults until it has.
const ProgramInfo& Program();

} // namespace vx
