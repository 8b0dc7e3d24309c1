// libcups, loaded when a CUPS printer is first needed, so that the program does not carry
// it (and the TLS stack it brings) from start-up on.
#pragma once

namespace vx::gdi {

struct CupsApi {
    int (*printFile2)(void* http, const char* name, const char* filename, const char* title,
                      int optionCount, void* options) = nullptr;
    const char* (*lastErrorString)() = nullptr;
    const char* (*getDefault2)(void* http) = nullptr;
};

// The library's functions; null when libcups is not installed.
const CupsApi* Cups();

} // namespace vx::gdi
