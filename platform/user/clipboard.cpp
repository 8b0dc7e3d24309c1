// The clipboard: CF_TEXT goes to the desktop clipboard, where other programs paste it.
#include "kernel/memory.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vx {
namespace {

struct ClipboardState : Service {
    bool open = false;
    HWND openedBy;
    HGLOBAL data;  // the block handed over by SetClipboardData, owned by the clipboard
    HGLOBAL given; // the block GetClipboardData made, freed on the next call or close
};

ClipboardState& clip() {
    return service<ClipboardState>();
}

void FreeBlock(HGLOBAL& block) {
    if (block) {
        GlobalFree(block);
        block = nullptr;
    }
}

} // namespace
} // namespace vx

using namespace vx;

BOOL OpenClipboard(HWND hwnd) {
    auto& c = clip();
    if (c.open) {
        return FALSE;
    }
    if (hwnd && !IsWindow(hwnd)) {
        return FALSE;
    }
    c.open = true;
    c.openedBy = hwnd;
    return TRUE;
}

BOOL CloseClipboard() {
    auto& c = clip();
    if (!c.open) {
        return FALSE;
    }
    c.open = false;
    c.openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& c = clip();
    if (!c.open) {
        return FALSE;
    }
    FreeBlock(c.data);
    if (registry().hasBackend()) {
        registry().backend().setClipboardText("");
    }
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    auto& c = clip();
    if (!c.open || format != CF_TEXT || !data) {
        return nullptr;
    }
    auto bytes = kernel::GlobalBlockBytes(data);
    if (!bytes) {
        return nullptr;
    }
    // The text ends at its terminator, or at the end of the block.
    const uint8_t* begin = bytes->data();
    const uint8_t* end = std::find(begin, begin + bytes->size(), uint8_t{0});
    std::string text(begin, end);
    if (c.data && c.data != data) {
        FreeBlock(c.data);
    }
    c.data = data;
    if (registry().hasBackend()) {
        registry().backend().setClipboardText(text);
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    auto& c = clip();
    if (!c.open || format != CF_TEXT || !registry().hasBackend()) {
        return nullptr;
    }
    std::string text = registry().backend().clipboardText();
    FreeBlock(c.given);
    if (text.empty()) {
        return nullptr; // no text: nothing to paste
    }
    c.given = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
    if (void* p = GlobalLock(c.given)) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(c.given);
    }
    return c.given;
}
