// Keyboard accelerators: tables loaded from the compiled resources, and the translation of
// key messages into WM_COMMAND.
#include "core/registry.h"
#include "user/window.h"
#include "vx_resources.h"
#include "windows.h"

#include <memory>
#include <vector>

namespace vx {

namespace {

struct AccelObject : Object {
    std::vector<res::Accel> entries;
};

bool Down(int vk) {
    return GetKeyState(vk) < 0;
}

// Whether an entry is the key or character of a message, with exactly its modifiers.
bool Matches(const res::Accel& a, const MSG& msg) {
    bool sys = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR;
    bool wantsAlt = (a.flags & FALT) != 0;
    if (a.flags & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
            return false;
        }
        return msg.wParam == a.key && Down(VK_SHIFT) == ((a.flags & FSHIFT) != 0) &&
               Down(VK_CONTROL) == ((a.flags & FCONTROL) != 0) && sys == wantsAlt;
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) {
        return false;
    }
    return msg.wParam == a.key && sys == wantsAlt;
}

} // namespace

} // namespace vx

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    const vx::res::AccelTable* table = vx::res::FindAccelTable(name);
    if (!table) {
        return HACCEL();
    }
    auto object = std::make_unique<vx::AccelObject>();
    object->entries.assign(table->entries, table->entries + table->count);
    return HACCEL(vx::handles().add(vx::Kind::Accel, std::move(object)));
}

int TranslateAccelerator(HWND hwnd, HACCEL accel, const MSG* msg) {
    // Most messages are not keys: they need no look at the table.
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN &&
                 msg->message != WM_CHAR && msg->message != WM_SYSCHAR)) {
        return 0;
    }
    auto* table = vx::handles().get<vx::AccelObject>(accel.value, vx::Kind::Accel);
    if (!table || !msg || !hwnd || !IsWindow(hwnd)) {
        return 0;
    }
    // A window of another task (the help engine's) keeps its keys.
    if (vx::Window* top = vx::TopLevelOf(msg->hwnd); top && top->top && top->top->separateTask) {
        return 0;
    }
    for (const vx::res::Accel& entry : table->entries) {
        if (vx::Matches(entry, *msg)) {
            SendMessage(hwnd, WM_COMMAND, entry.command, MAKELPARAM(0, 1));
            return 1;
        }
    }
    return 0;
}
