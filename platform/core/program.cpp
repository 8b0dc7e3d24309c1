/*
 * Turns the program's C strings into the ProgramInfo kept in the registry, from which Program()
 * hands out a reference.
 */
#include "core/program.h"

#include "core/registry.h"
#include "vx_program.h"

namespace vx {
namespace {

// An empty text keeps the default.
void Take(std::string& field, const char* text) {
    if (text && *text) {
        field = text;
    }
}

} // namespace

void SetProgramIdentity(const ProgramIdentity& identity) {
    // Built afresh, so a second call inherits nothing from the first; a null optional text becomes
    // empty, as std::string cannot take null.
    ProgramInfo info;
    Take(info.name, identity.name);
    Take(info.appId, identity.appId);
    Take(info.folder, identity.folder);
    info.dpiVariable = identity.dpiVariable ? identity.dpiVariable : "";
    info.version = identity.version ? identity.version : "";
    info.usage = identity.usage ? identity.usage : "";
    registry().program = std::move(info);
}

const ProgramInfo& Program() {
    return registry().program;
}

} // namespace vx
