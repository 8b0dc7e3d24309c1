// Who the program is. The program describes itself once, before the layer starts, and the
// layer names it by this wherever it shows itself to the desktop or writes to disk: the
// window class, the configuration, cache and data folders, messages, printed documents.
#pragma once

namespace vx {

struct ProgramIdentity {
    const char* name = "";        // shown to people: message prefixes, documents, notifications
    const char* appId = "";       // reverse-DNS id: desktop entry, icon name, window class
    const char* folder = "";      // folder name under the configuration, cache and data homes
    const char* dpiVariable = ""; // environment variable that pins the display DPI (none: "")
    const char* version = "";     // printed by --version
    const char* usage = "";       // printed by --help: options, files, environment
};

// Makes `identity` the program's. The program calls it once, at static initialisation
// (its resources register themselves the same way); the texts are copied.
void SetProgramIdentity(const ProgramIdentity& identity);

} // namespace vx
