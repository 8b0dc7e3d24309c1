#include "gdi/cups_loader.h"

#include "core/registry.h"

#include <dlfcn.h>

namespace vx::gdi {
namespace {

struct CupsLibrary : Service {
    void* handle = nullptr;
    bool tried = false;
    CupsApi api;
    ~CupsLibrary() override {
        if (handle) {
            dlclose(handle);
        }
    }
};

template <class F> bool Bind(void* handle, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(dlsym(handle, name));
    return *slot != nullptr;
}

} // namespace

const CupsApi* Cups() {
    auto& lib = service<CupsLibrary>();
    if (!lib.tried) {
        lib.tried = true;
        // Never unloaded: each load of libcups and its TLS stack sets up state that no unload
        // gives back, and a process that makes several layers (the tests) loads it once.
        lib.handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (lib.handle && !(Bind(lib.handle, "cupsPrintFile2", &lib.api.printFile2) &&
                            Bind(lib.handle, "cupsLastErrorString", &lib.api.lastErrorString) &&
                            Bind(lib.handle, "cupsGetDefault2", &lib.api.getDefault2))) {
            dlclose(lib.handle);
            lib.handle = nullptr;
        }
    }
    return lib.handle ? &lib.api : nullptr;
}

} // namespace vx::gdi
