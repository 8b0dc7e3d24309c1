#include "backend/sdl/sdl_backend.h"

#include "backend/sdl/clipboard_manager.h"
#include "backend/sdl/clipboard_text.h"
#include "backend/sdl/keymap.h"
#include "backend/sdl/window_icons.h"
#include "core/program.h"
#include "core/wait_sources.h"
#include "gdi/gdi_internal.h"
#include "kernel/codepage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <utility>

namespace vx::sdl {
namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSec = 1000000000;
// SDL's X11 driver may hold a focus change back for a moment and send it from a later
// pump; after a focus change arrives the backend pumps once more after this delay.
constexpr int64_t kSettleMs = 250;
// How long the end of the program waits, at most, for a clipboard manager to take a copy.
constexpr int kClipboardHandOverMs = 1000;
// Before SDL has a display socket to poll, a wait on other descriptors looks at SDL this often.
constexpr int64_t kNoDisplayLookMs = 10;

int64_t NowNs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kNsPerSec + ts.tv_nsec;
}

timespec ToTimespec(int64_t ns) {
    return timespec{static_cast<time_t>(ns / kNsPerSec), static_cast<long>(ns % kNsPerSec)};
}

int RoundDpi(double dpi) {
    int rounded = static_cast<int>(std::lround(dpi / 24.0)) * 24;
    return std::max(rounded, 96);
}

void SetModifiers(InputEvent& e, Uint16 mod) {
    e.shift = (mod & KMOD_SHIFT) != 0;
    e.ctrl = (mod & KMOD_CTRL) != 0;
    e.alt = (mod & KMOD_ALT) != 0;
}

std::optional<int> MouseButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_RIGHT:
        return 3;
    default:
        return std::nullopt;
    }
}

} // namespace

SystemClock::SystemClock() : startNs_(NowNs(CLOCK_MONOTONIC)) {}

int64_t SystemClock::epochMs() const {
    return NowNs(CLOCK_REALTIME) / kNsPerMs;
}

int64_t SystemClock::steadyUs() const {
    return (NowNs(CLOCK_MONOTONIC) - startNs_) / 1000;
}

timespec SystemClock::monotonicAt(int64_t steadyMs) const {
    return ToTimespec(startNs_ + steadyMs * kNsPerMs);
}

int64_t SystemClock::nsUntil(int64_t steadyMs) const {
    return startNs_ + steadyMs * kNsPerMs - NowNs(CLOCK_MONOTONIC);
}

int ChooseDpi(const char* override, std::optional<double> resourceDpi,
              std::optional<double> displayDpi) {
    if (override && *override) {
        char* end = nullptr;
        long value = std::strtol(override, &end, 10);
        if (*end == '\0' && value >= 48 && value <= 480) {
            return static_cast<int>(value);
        }
    }
    if (resourceDpi && *resourceDpi > 0) {
        return RoundDpi(*resourceDpi);
    }
    if (displayDpi && *displayDpi > 0) {
        return RoundDpi(*displayDpi);
    }
    return 96;
}

std::unique_ptr<SdlBackend> SdlBackend::Open(std::string* error) {
    // The window surface must not go through OpenGL: without a GPU that loads a software
    // rasteriser of a hundred megabytes.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A timer must not keep the screen saver away, nor ask to bypass the compositor.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SIGINT and SIGTERM end the process as for any program; closing windows is the
    // layer's business.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that activates a window reaches it, as on Windows (the layer asks the
    // window with WM_MOUSEACTIVATE): SDL drops a click that comes just after the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Only a real desktop will do: SDL would otherwise fall back to its invisible
    // off-screen driver. SDL_VIDEODRIVER, when set, still chooses.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland" : "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend());
}

SdlBackend::SdlBackend()
    : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), thread_(SDL_ThreadID()) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    std::optional<double> displayDpi;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && hdpi > 0) {
        displayDpi = hdpi;
    }
    const std::string& dpiVariable = Program().dpiVariable;
    const char* dpiOverride = dpiVariable.empty() ? nullptr : std::getenv(dpiVariable.c_str());
    XlibLink::DesktopFacts facts = xlib_.desktopFacts();
    dpi_ = ChooseDpi(dpiOverride, facts.resourceDpi, displayDpi);
    tellsFrames_ = facts.framesTold;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&SdlBackend::OnSdlEvent, this);
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
    SDL_DelEventWatch(&SdlBackend::OnSdlEvent, this);
    windows_.clear();
    if (clipboardOwner_) {
        SaveClipboardWithManager(display_, clipboardOwner_, kClipboardHandOverMs);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Every event SDL queues passes here first: the queue needs a look only after one did.
// Events pushed by other threads (audio, say) also wake the sleeping program thread.
int SdlBackend::OnSdlEvent(void* self, SDL_Event*) {
    auto* backend = static_cast<SdlBackend*>(self);
    backend->sdlQueued_.store(true, std::memory_order_release);
    if (SDL_ThreadID() != backend->thread_ && backend->wakeFd_.valid()) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(backend->wakeFd_.get(), &one, sizeof one);
    }
    return 1;
}

int SdlBackend::screenWidth() const {
    SDL_Rect r{};
    return SDL_GetDisplayBounds(0, &r) == 0 ? r.w : 1024;
}

int SdlBackend::screenHeight() const {
    SDL_Rect r{};
    return SDL_GetDisplayBounds(0, &r) == 0 ? r.h : 768;
}

ScreenArea SdlBackend::workArea() const {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) {
        return {r.x, r.y, r.w, r.h};
    }
    return {0, 0, screenWidth(), screenHeight()};
}

// ---- waiting and events ----

bool SdlBackend::inputReady(bool socketReadable) {
    if (!display_) {
        return true; // no socket to look at: let SDL look
    }
    if (!socketReadable && !displayTouched_) {
        return false;
    }
    displayTouched_ = false;
    lastSocketLookMs_ = clock_.steadyMs();
    if (xlib_.eventsQueuedAfterFlush(display_) <= 0 || xlib_.dropTitleEchoes(display_) <= 0) {
        return false;
    }
    // Only a focus change needs the later pump: arming it for every event (the property
    // changes that follow each new caption, say) would add a wake every second.
    if (xlib_.focusChangeQueued(display_)) {
        settleAtMs_ = clock_.steadyMs() + kSettleMs;
    }
    return true;
}

void SdlBackend::drainSdl(bool pump) {
    if (pump) {
        SDL_PumpEvents();
    }
    // The watch runs just before SDL adds an event, so an event of another thread may land
    // after this look; it is taken at the next one (SDL's other threads only queue audio
    // device changes, which the layer does not use).
    if (!sdlQueued_.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        translate(event);
    }
}

bool SdlBackend::sleepOnDescriptors(int64_t timeoutNs) {
    int64_t timeoutMs =
        timeoutNs < 0 ? -1 : static_cast<int64_t>((timeoutNs + kNsPerMs - 1) / kNsPerMs);
    std::vector<pollfd> own;
    if (displayFd_ >= 0) {
        own.push_back({displayFd_, POLLIN, 0});
        // Only SDL's audio threads queue events from elsewhere.
        if (wakeFd_.valid() && SDL_WasInit(SDL_INIT_AUDIO)) {
            own.push_back({wakeFd_.get(), POLLIN, 0});
        }
    }
    int64_t sourcesMs = timeoutMs;
    SourceWait wait(own, sourcesMs);
    if (displayFd_ < 0 && !wait.hasSources()) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
        return true;
    }
    if (displayFd_ < 0) {
        // No socket of SDL's to poll yet: look at SDL again soon.
        sourcesMs = sourcesMs < 0 ? kNoDisplayLookMs : std::min(sourcesMs, kNoDisplayLookMs);
    }
    // The sources may ask for an earlier turn than the deadline.
    if (sourcesMs >= 0 && (timeoutNs < 0 || sourcesMs * kNsPerMs < timeoutNs)) {
        timeoutNs = sourcesMs * kNsPerMs;
    }
    timespec timeout = ToTimespec(std::max<int64_t>(timeoutNs, 0));
    int ready = ppoll(wait.fds(), wait.count(), timeoutNs < 0 ? nullptr : &timeout, nullptr);
    if (ready > 0 && own.size() == 2 && (wait.own(1).revents & POLLIN)) {
        uint64_t value = 0;
        [[maybe_unused]] ssize_t n = read(wakeFd_.get(), &value, sizeof value);
    }
    sourcesWoke_ = wait.dispatch() || sourcesWoke_;
    if (displayFd_ < 0) {
        return true;
    }
    return ready > 0 && (wait.own(0).revents & (POLLIN | POLLHUP | POLLERR));
}

void SdlBackend::waitEvents(int64_t deadlineMs) {
    bool socketReadable = false;
    for (;;) {
        if (!events_.empty()) {
            return;
        }
        bool settle = settleAtMs_ >= 0 && clock_.nsUntil(settleAtMs_) <= 0;
        if (settle) {
            settleAtMs_ = -1;
        }
        drainSdl(inputReady(socketReadable) || settle);
        if (!events_.empty() || (deadlineMs >= 0 && clock_.nsUntil(deadlineMs) <= 0)) {
            return;
        }
        int64_t wakeMs = deadlineMs;
        if (settleAtMs_ >= 0 && (wakeMs < 0 || settleAtMs_ < wakeMs)) {
            wakeMs = settleAtMs_;
        }
        socketReadable =
            sleepOnDescriptors(wakeMs < 0 ? -1 : std::max<int64_t>(clock_.nsUntil(wakeMs), 0));
        lastSocketLookMs_ = clock_.steadyMs();
        if (std::exchange(sourcesWoke_, false)) {
            // A source posted work: the program looks at its queue before input.
            drainSdl(inputReady(socketReadable));
            return;
        }
    }
}

bool SdlBackend::pollEvent(InputEvent& event) {
    // A program that only peeks (a modal loop busy with sound, say) must still see input;
    // looking at the socket once a millisecond is enough for that.
    if (events_.empty()) {
        drainSdl(inputReady(clock_.steadyMs() - lastSocketLookMs_ >= 1));
    }
    if (events_.empty()) {
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void SdlBackend::sleepUntil(int64_t targetMs) {
    if (WaitSourceList().list.empty()) {
        timespec target = clock_.monotonicAt(targetMs);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
        }
        return;
    }
    // The other sources are served meanwhile (a screen reader's questions during a tune);
    // what they post waits for the program's next look at its queue.
    for (int64_t left = clock_.nsUntil(targetMs); left > 0; left = clock_.nsUntil(targetMs)) {
        int64_t timeoutMs = (left + kNsPerMs - 1) / kNsPerMs;
        SourceWait wait({}, timeoutMs);
        timespec timeout = ToTimespec(std::min(left, timeoutMs * kNsPerMs));
        ppoll(wait.fds(), wait.count(), &timeout, nullptr);
        wait.dispatch();
    }
}

void SdlBackend::translate(const SDL_Event& ev) {
    InputEvent e;
    switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        auto button = MouseButtonOf(ev.button.button);
        if (!button) {
            return;
        }
        e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputType::MouseDown : InputType::MouseUp;
        e.native = ev.button.windowID;
        e.x = ev.button.x;
        e.y = ev.button.y;
        e.button = *button;
        // Every second click of a run is a double click, as on Windows.
        e.clicks = ev.button.clicks >= 2 && ev.button.clicks % 2 == 0 ? 2 : 1;
        SetModifiers(e, SDL_GetModState());
        break;
    }
    case SDL_MOUSEMOTION:
        e.type = InputType::MouseMove;
        e.native = ev.motion.windowID;
        e.x = ev.motion.x;
        e.y = ev.motion.y;
        SetModifiers(e, SDL_GetModState());
        // Only the latest position of a run of moves matters.
        if (!events_.empty() && events_.back().type == InputType::MouseMove &&
            events_.back().native == e.native) {
            events_.back() = e;
            return;
        }
        break;
    case SDL_MOUSEWHEEL: {
        int steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (steps == 0) {
            return;
        }
        e.type = InputType::Wheel;
        e.native = ev.wheel.windowID;
        e.x = ev.wheel.mouseX;
        e.y = ev.wheel.mouseY;
        e.wheel = steps;
        SetModifiers(e, SDL_GetModState());
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& key = ev.key.keysym;
        e.vk = VirtualKeyOf(key.sym, key.scancode, key.mod);
        if (e.vk == 0) {
            return;
        }
        e.type = ev.type == SDL_KEYDOWN ? InputType::KeyDown : InputType::KeyUp;
        if (ev.type == SDL_KEYDOWN) {
            pendingUsLetter_ = UsLetterOf(key.sym, key.scancode, key.mod);
        }
        e.native = ev.key.windowID;
        e.repeat = ev.key.repeat != 0;
        SetModifiers(e, key.mod);
        e.elsewhere =
            sawXEvents_ && lastXKeyEvent_ != (ev.type == SDL_KEYDOWN ? kXKeyPress : kXKeyRelease);
        lastXKeyEvent_ = 0;
        break;
    }
    case SDL_SYSWMEVENT:
        sawXEvents_ = true;
        lastXKeyEvent_ = XKeyEventTypeOf(ev.syswm.msg);
        return;
    case SDL_TEXTINPUT: {
        e.type = InputType::Text;
        e.native = ev.text.windowID;
        SetModifiers(e, SDL_GetModState());
        std::string_view text = ev.text.text;
        for (size_t i = 0; i < text.size();) {
            size_t start = i;
            if (std::optional<char32_t> ch = kernel::NextUtf8Char(text, i)) {
                e.ch = *ch;
                // Only a text of one character is what the key itself typed.
                e.usLetter = start == 0 && i == text.size() ? pendingUsLetter_ : 0;
                events_.push_back(e);
            }
        }
        pendingUsLetter_ = 0;
        return;
    }
    case SDL_WINDOWEVENT:
        translateWindowEvent(ev.window);
        return;
    default:
        return;
    }
    events_.push_back(e);
}

void SdlBackend::translateWindowEvent(const SDL_WindowEvent& ev) {
    NativeWindow* window = find(ev.windowID);
    InputEvent e;
    e.native = ev.windowID;
    switch (ev.event) {
    case SDL_WINDOWEVENT_CLOSE:
        e.type = InputType::Close;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        e.type = InputType::Minimized;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        e.type = InputType::Restored;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        lastXKeyEvent_ = 0;
        if (window && !xlib_.available()) {
            window->flashing = false; // SDL's own request ends with the focus
        }
        e.type = InputType::FocusIn;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        e.type = InputType::FocusOut;
        break;
    case SDL_WINDOWEVENT_MOVED: {
        // A window that never mapped moved only at the layer's word. Otherwise the
        // desktop reports the content's place; the layer hears the frame's.
        if (!window || (SDL_GetWindowFlags(window->get()) & SDL_WINDOW_HIDDEN)) {
            return;
        }
        SDL_Point origin = contentPositionFor(*window, 0, 0);
        e.type = InputType::Moved;
        e.x = ev.data1 - origin.x;
        e.y = ev.data2 - origin.y;
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        // As on Windows, an uncovered window paints itself anew; no old pixels are shown.
        displayTouched_ = true;
        e.type = InputType::Expose;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (window) {
            window->presented = false;
        }
        e.type = InputType::Resized;
        e.x = ev.data1;
        e.y = ev.data2;
        events_.push_back(e);
        e.type = InputType::Expose;
        break;
    default:
        return;
    }
    events_.push_back(e);
}

// ---- windows ----

NativeWindow* SdlBackend::find(uint32_t native) const {
    auto it = windows_.find(native);
    return it == windows_.end() ? nullptr : it->second.get();
}

NativeWindow* SdlBackend::touch(uint32_t native) {
    displayTouched_ = true;
    return find(native);
}

void SdlBackend::attachDisplay(SDL_Window* window) {
    if (display_) {
        return;
    }
    display_ = xlib_.displayOf(window);
    displayFd_ = xlib_.connectionFd(display_);
}

uint32_t SdlBackend::createWindow(const NativeSpec& request) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (request.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (!request.hasFrame) {
        flags |= SDL_WINDOW_BORDERLESS;
        if (request.transientFor) {
            flags |= SDL_WINDOW_SKIP_TASKBAR;
        }
    }
    if (request.alwaysOnTop) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    displayTouched_ = true;
    // A window manager that frames windows puts the frame's top left where the unmapped
    // window stands. Without word from one, the content goes where the layer's own frame
    // would put it.
    int x = request.x + (tellsFrames_ ? 0 : request.frameLeft);
    int y = request.y + (tellsFrames_ ? 0 : request.frameTop);
    SDL_Window* window =
        SDL_CreateWindow(kernel::AnsiToUtf8(request.title).c_str(), x, y,
                         std::max(request.width, 1), std::max(request.height, 1), flags);
    if (!window) {
        return 0;
    }
    uint32_t id = SDL_GetWindowID(window);
    windows_[id] = std::make_unique<NativeWindow>(window);
    NativeWindow& native = *windows_[id];
    native.title = kernel::AnsiToUtf8(request.title);
    native.frameLeft = request.frameLeft;
    native.frameTop = request.frameTop;
    attachDisplay(window);
    if (tellsFrames_) {
        xlib_.requestFrameExtents(window); // told before the window maps
    }
    if (request.hasFrame && !request.resizable) {
        xlib_.setFixedFrame(window, request.minimizable);
    }
    if (NativeWindow* owner = find(request.transientFor)) {
        // On X11 this makes the window transient for its owner, which keeps it above.
        SDL_SetWindowModalFor(window, owner->get());
    }
    return id;
}

SDL_Point SdlBackend::contentPositionFor(NativeWindow& window, int x, int y) const {
    if (!tellsFrames_) {
        return SDL_Point{x + window.frameLeft, y + window.frameTop};
    }
    // SDL moves the X window to its position less the frame extents it has learnt (none
    // before the window first maps): add the same, and the X window goes to x, y, where
    // the window manager puts the frame.
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window.get(), &top, &left, &bottom, &right);
    return SDL_Point{x + left, y + top};
}

void SdlBackend::destroyWindow(uint32_t native) {
    if (NativeWindow* window = find(native)) {
        xlib_.freePainter(window->get(), window->painter);
    }
    windows_.erase(native);
}

void SdlBackend::setTitle(uint32_t native, const std::string& title) {
    NativeWindow* window = touch(native);
    if (!window) {
        return;
    }
    std::string utf8 = kernel::AnsiToUtf8(title);
    if (utf8 == window->title) {
        return;
    }
    // The properties directly: SDL would convert through the locale's multibyte form and
    // wait for the server.
    if (!xlib_.setTitle(window->get(), utf8)) {
        SDL_SetWindowTitle(window->get(), utf8.c_str());
    }
    window->title = utf8;
}

void SdlBackend::setIcon(uint32_t native, int width, int height, const uint32_t* argb) {
    NativeWindow* window = touch(native);
    if (!window || !argb || width <= 0 || height <= 0) {
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(argb), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
        SDL_SetWindowIcon(window->get(), icon);
        SDL_FreeSurface(icon);
    }
    // The desktop also gets the larger sizes of the program's themed icon, where installed.
    if (!themedIcons_) {
        themedIcons_ = LoadThemedIcons(ShareDirOfProgram(), Program().appId);
    }
    if (themedIcons_->empty()) {
        return;
    }
    std::vector<IconImage> images;
    bool ownPlaced = false;
    for (const IconImage& themed : *themedIcons_) {
        if (!ownPlaced && themed.width >= width) {
            images.push_back({width, height, std::vector<uint32_t>(argb, argb + width * height)});
            ownPlaced = true;
        }
        if (themed.width != width || themed.height != height) {
            images.push_back(themed);
        }
    }
    if (!ownPlaced) {
        images.push_back({width, height, std::vector<uint32_t>(argb, argb + width * height)});
    }
    SetWindowIcons(window->get(), images);
}

void SdlBackend::moveWindow(uint32_t native, int x, int y) {
    NativeWindow* window = touch(native);
    if (!window) {
        return;
    }
    SDL_Point content = contentPositionFor(*window, x, y);
    int cx = 0, cy = 0;
    SDL_GetWindowPosition(window->get(), &cx, &cy);
    if (cx != content.x || cy != content.y) {
        SDL_SetWindowPosition(window->get(), content.x, content.y);
    }
}

void SdlBackend::resizeWindow(uint32_t native, int width, int height) {
    NativeWindow* window = touch(native);
    if (!window) {
        return;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window->get(), &cw, &ch);
    if (cw == width && ch == height) {
        return;
    }
    // A fixed-size window changes size only through its size limits.
    if (!(SDL_GetWindowFlags(window->get()) & SDL_WINDOW_RESIZABLE)) {
        SDL_SetWindowMinimumSize(window->get(), width, height);
        SDL_SetWindowMaximumSize(window->get(), width, height);
    }
    SDL_SetWindowSize(window->get(), width, height);
    window->presented = false;
}

void SdlBackend::showWindow(uint32_t native) {
    if (NativeWindow* window = touch(native)) {
        SDL_ShowWindow(window->get());
        SDL_RaiseWindow(window->get());
    }
}

void SdlBackend::hideWindow(uint32_t native) {
    if (NativeWindow* window = touch(native)) {
        SDL_HideWindow(window->get());
    }
}

void SdlBackend::minimizeWindow(uint32_t native) {
    if (NativeWindow* window = touch(native)) {
        SDL_MinimizeWindow(window->get());
    }
}

void SdlBackend::restoreWindow(uint32_t native) {
    NativeWindow* window = touch(native);
    if (!window) {
        return;
    }
    // SDL's flags are as fresh as its last look at the display: the desktop may have
    // minimised the window since (a restore from a notification's click, say).
    SDL_PumpEvents();
    Uint32 flags = SDL_GetWindowFlags(window->get());
    if (flags & SDL_WINDOW_HIDDEN) {
        SDL_ShowWindow(window->get());
    }
    if (flags & SDL_WINDOW_MINIMIZED) {
        SDL_RestoreWindow(window->get());
    }
    SDL_RaiseWindow(window->get());
}

void SdlBackend::setAlwaysOnTop(uint32_t native, bool on) {
    if (NativeWindow* window = touch(native)) {
        SDL_SetWindowAlwaysOnTop(window->get(), on ? SDL_TRUE : SDL_FALSE);
    }
}

void SdlBackend::flashWindow(uint32_t native, bool on) {
    NativeWindow* window = touch(native);
    if (!window || window->flashing == on) {
        return;
    }
    window->flashing = on;
    if (xlib_.available()) {
        // Set by hand: SDL asks for attention only for a window without the focus, and
        // the caption of a running timer flashes whether or not it has it.
        xlib_.setAttention(window->get(), on);
    } else {
        SDL_FlashWindow(window->get(), on ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_CANCEL);
    }
}

void SdlBackend::present(uint32_t native, const gdi::Surface& surface, int x, int y, int w, int h) {
    NativeWindow* window = touch(native);
    if (!window) {
        return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(window->get());
    if (!target) {
        return;
    }
    // A fresh window surface holds nothing yet: fill it whole.
    if (!window->presented) {
        x = 0;
        y = 0;
        w = surface.width();
        h = surface.height();
    }
    int right = std::min({x + w, surface.width(), target->w});
    int bottom = std::min({y + h, surface.height(), target->h});
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x >= right || y >= bottom) {
        return;
    }
    SDL_Rect rect{x, y, right - x, bottom - y};
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        return;
    }
    const uint8_t* src = surface.data() + static_cast<ptrdiff_t>(y) * surface.stride() + x * 4;
    auto* dst = static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch +
                x * target->format->BytesPerPixel;
    Uint32 format = target->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        for (int row = 0; row < rect.h; ++row) {
            std::memcpy(dst + static_cast<ptrdiff_t>(row) * target->pitch,
                        src + static_cast<ptrdiff_t>(row) * surface.stride(),
                        static_cast<size_t>(rect.w) * 4);
        }
    } else {
        SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_ARGB8888, src, surface.stride(), format,
                          dst, target->pitch);
    }
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    // SDL's window surface keeps a copy for exposures either way. A small rectangle (a
    // counted second's texts) goes in the request itself; SDL's shared-memory put would
    // wait for the server to finish with the memory.
    constexpr int kSmallPixels = 32 * 1024;
    bool small = window->presented && rect.w * rect.h <= kSmallPixels;
    if (small && !window->painterTried) {
        window->painterTried = true;
        window->painter = xlib_.painterFor(window->get());
    }
    if (!small ||
        !xlib_.putImage(window->get(), window->painter, surface.data(), surface.stride(),
                        surface.width(), surface.height(), rect.x, rect.y, rect.w, rect.h)) {
        SDL_UpdateWindowSurfaceRects(window->get(), &rect, 1);
    }
    window->presented = true;
}

// ---- clipboard ----

void SdlBackend::setClipboardText(const std::string& text) {
    displayTouched_ = true;
    SDL_SetClipboardText(ClipboardTextToDesktop(text).c_str());
    clipboardOwner_ = text.empty() ? 0 : ClipboardOwner(display_);
}

void SdlBackend::beep() {
    if (display_) {
        xlib_.bell(display_);
    }
}

std::string SdlBackend::clipboardText() {
    displayTouched_ = true;
    char* text = SDL_GetClipboardText();
    if (!text) {
        return {};
    }
    std::string ansi = ClipboardTextFromDesktop(text);
    SDL_free(text);
    return ansi;
}

// ---- notifications ----

uint32_t SdlBackend::showNotification(const std::string& summary, const std::string& body) {
    if (!notifier_) {
        const ProgramInfo& program = Program();
        notifier_ = std::make_unique<DesktopNotifier>(kernel::AnsiToUtf8(program.name),
                                                      program.appId, program.appId);
    }
    return notifier_->show(kernel::AnsiToUtf8(summary), kernel::AnsiToUtf8(body));
}

void SdlBackend::withdrawNotification(uint32_t token) {
    if (notifier_) {
        notifier_->withdraw(token);
    }
}

} // namespace vx::sdl
