// Looking at what a user sees and hears: windows, texts, message boxes, pixels, beeps,
// the clipboard and notifications.
#include "harness_impl.h"

#include "user/boxlog.h"

namespace vx::test {

// The handles are copied out under the lock, so callers can walk the list without holding it.
std::vector<HWND> Harness::topLevelWindows() const {
    std::lock_guard guard(impl_->lock);
    std::vector<HWND> out;
    for (HWND h : TopLevelWindows()) {
        if (IsWindowVisible(h)) {
            out.push_back(h);
        }
    }
    return out;
}

// Needs an exact match and returns the first in creation order; hidden windows are not found.
HWND Harness::findWindow(const std::string& caption) const {
    for (HWND h : topLevelWindows()) {
        if (text(h) == caption) {
            return h;
        }
    }
    return nullptr;
}

HWND Harness::findChild(HWND parent, int id) const {
    std::lock_guard guard(impl_->lock);
    return GetDlgItem(parent, id);
}

std::string Harness::text(HWND hwnd) const {
    std::lock_guard guard(impl_->lock);
    int n = GetWindowTextLength(hwnd);
    // One more than the length, for the terminating null that GetWindowText writes; the resize
    // below cuts it off again. "Save" has n = 4, a buffer of 5 and ends at size 4.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return s;
}

// The reference outlives the lock taken here, so read through it only while the program is idle.
const std::deque<BoxRecord>& Harness::boxes() const {
    std::lock_guard guard(impl_->lock);
    return service<BoxLog>().entries;
}

const BoxRecord* Harness::openBox() const {
    const auto& all = boxes();
    // Searches from the newest, so of several open boxes the last one shown is found. A record
    // counts as open while it has a window and its result is still 0.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->result == 0 && it->hwnd) {
            return &*it;
        }
    }
    return nullptr;
}

void Harness::answerBox(int result) {
    const BoxRecord* box = openBox();
    if (!box) {
        throw std::runtime_error("no message box is open");
    }
    HWND boxWindow = box->hwnd;
    // A box button's control id is the result it gives, so the result finds the button.
    HWND button = findChild(boxWindow, result);
    if (button) {
        clickCenter(button);
        return;
    }
    {
        // Without such a button the command is posted as if one had been pressed. The lock must be
        // released before idle(), or the program could not run to handle it.
        std::lock_guard guard(impl_->lock);
        PostMessage(boxWindow, WM_COMMAND, static_cast<WPARAM>(result), 0);
    }
    idle();
}

void Harness::answerNotification(size_t index, NotificationAnswer answer) {
    {
        std::lock_guard guard(impl_->lock);
        // The backend's tokens count the notifications from 1.
        AnswerBoxNotification(static_cast<uint32_t>(index + 1), answer);
    }
    idle();
}

// Draws pending painting first, then reads from the top-level window's surface, where child
// windows are drawn too. A child whose origin is (10, 30) has its point (5, 2) at (15, 32). An
// unknown window gives 0, the same value as black.
uint32_t Harness::pixel(HWND hwnd, int x, int y) const {
    std::lock_guard guard(impl_->lock);
    PaintAll();
    Window* w = FindWindowObject(hwnd);
    Window* top = TopLevelOf(hwnd);
    if (!w || !top || !top->top) {
        return 0;
    }
    POINT origin = SurfaceOriginOf(w);
    return top->top->surface->pixel(origin.x + x, origin.y + y);
}

// Pixel (x, y) ends up at index y * width + x, with the top byte cleared so that pictures compare
// by colour alone. A handle that is not a top-level window throws, where pixel() returns 0.
std::vector<uint32_t> Harness::surfacePixels(HWND topLevel, int* width, int* height) const {
    std::lock_guard guard(impl_->lock);
    PaintAll();
    Window* w = FindWindowObject(topLevel);
    if (!w || !w->top) {
        throw std::runtime_error("the pixels of a window that is not a top-level window");
    }
    const gdi::Surface& surface = *w->top->surface;
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(surface.width()) * static_cast<size_t>(surface.height()));
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            out.push_back(surface.pixel(x, y) & 0xFFFFFF);
        }
    }
    if (width) {
        *width = surface.width();
    }
    if (height) {
        *height = surface.height();
    }
    return out;
}

int Harness::beeps() const {
    std::lock_guard guard(impl_->lock);
    return impl_->backend->beeps();
}

// Gives 0 both for a window never presented and for one without a native record.
int Harness::presents(HWND topLevel) const {
    std::lock_guard guard(impl_->lock);
    Window* w = FindWindowObject(topLevel);
    const NativeRecord* native = w && w->top ? impl_->backend->native(w->top->native) : nullptr;
    return native ? native->presents : 0;
}

// Returns a copy because the pointer from native() leads into the backend's own table, which the
// program may change once the lock is released.
std::optional<NativeRecord> Harness::nativeRecord(HWND topLevel) const {
    std::lock_guard guard(impl_->lock);
    Window* w = FindWindowObject(topLevel);
    const NativeRecord* native = w && w->top ? impl_->backend->native(w->top->native) : nullptr;
    return native ? std::optional<NativeRecord>(*native) : std::nullopt;
}

bool Harness::attentionRequested(HWND topLevel) const {
    std::lock_guard guard(impl_->lock);
    Window* w = FindWindowObject(topLevel);
    const NativeRecord* native = w && w->top ? impl_->backend->native(w->top->native) : nullptr;
    return native && native->flashing;
}

bool Harness::alwaysOnTop(HWND topLevel) const {
    std::lock_guard guard(impl_->lock);
    Window* w = FindWindowObject(topLevel);
    const NativeRecord* native = w && w->top ? impl_->backend->native(w->top->native) : nullptr;
    return native && native->alwaysOnTop;
}

std::string Harness::clipboardText() const {
    std::lock_guard guard(impl_->lock);
    return impl_->backend->clipboardText();
}

std::vector<HeadlessBackend::Notification> Harness::notifications() const {
    std::lock_guard guard(impl_->lock);
    return impl_->backend->notifications();
}

} // namespace vx::test
