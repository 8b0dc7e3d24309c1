// Starting and stopping the layer: the one place that knows every part, so that the parts
// need not know each other to be started.
#include "core/layer.h"
#include "controls/controls.h"
#include "user/user_state.h"
#include "user/window.h"

namespace vx {

namespace {
struct InstanceObject : Object {};
} // namespace

void StartLayer(Backend& backend) {
    registry().setBackend(&backend);
    gdi::SetDisplayDpi(backend.dpi());
    auto& u = user();
    u.instance = HINSTANCE(handles().add(Kind::Instance, std::make_unique<InstanceObject>()));
    controls::RegisterAll();
}

void StopLayer() {
    auto& u = user();
    for (HWND top : std::vector<HWND>(u.topLevels)) {
        DestroyWindow(top);
    }
    CollectGarbage();
    registry().reset();
    registry().setBackend(nullptr);
}

unsigned short ProgramInstance() {
    return ProgramInstanceHandle().value;
}

} // namespace vx
