#include "harness.h"

#include "core/layer.h"
#include "headless_backend.h"
#include "kernel/codepage.h"
#include "user/boxlog.h"
#include "user/window.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace vx::test {

namespace {

// How long the test waits, in real time, for the program to settle before it gives up.
constexpr auto kSettleLimit = std::chrono::seconds(30);

int VirtualKeyOf(char c, bool* shift) {
    *shift = false;
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    if (c >= 'A' && c <= 'Z') {
        *shift = true;
        return c;
    }
    if (c >= '0' && c <= '9') {
        return c;
    }
    switch (c) {
    case ' ':
        return VK_SPACE;
    case '\r':
    case '\n':
        return VK_RETURN;
    case '\t':
        return VK_TAB;
    case '\b':
        return VK_BACK;
    case ':':
        *shift = true;
        return 0xBA;
    case ';':
        return 0xBA;
    case '-':
        return 0xBD;
    case '+':
        *shift = true;
        return 0xBB;
    case '=':
        return 0xBB;
    case '.':
        return 0xBE;
    case ',':
        return 0xBC;
    case '/':
        return 0xBF;
    case '\\':
        return 0xDC;
    default:
        *shift = (c >= '!' && c <= '+') || c == '?' || c == '_' || c == '"' || c == '<' || c == '>';
        return 0xDF;
    }
}

// The character a key types with the given modifiers (0: none comes from text input).
uint32_t CharOfKey(int vk, bool shift, bool ctrl, bool alt) {
    if (ctrl || alt) {
        return 0;
    }
    if (vk >= 'A' && vk <= 'Z') {
        return static_cast<uint32_t>(shift ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9' && !shift) {
        return static_cast<uint32_t>(vk);
    }
    if (vk == VK_SPACE) {
        return ' ';
    }
    return 0;
}

} // namespace

struct Harness::Impl {
    HarnessOptions options;
    std::recursive_mutex& lock = registry().programLock();
    std::unique_ptr<HeadlessBackend> backend;
    std::thread program;
    bool started = false;
    int exitCode = 0;
    bool finished = false;

    void settle() {
        std::unique_lock guard(lock);
        int64_t next;
        if (!backend->changed().wait_for(guard, kSettleLimit,
                                         [&] { return backend->idle(&next); })) {
            throw std::runtime_error("the program did not become idle within 30 s of real time");
        }
    }

    // Lets the program run on what the test just gave it, then waits until it settles.
    void kick() {
        {
            std::lock_guard guard(lock);
            backend->wake();
        }
        settle();
    }

    void deliver(const InputEvent& e) {
        {
            std::lock_guard guard(lock);
            backend->push(e);
            backend->wake();
        }
        settle();
    }

    void advanceUs(int64_t us) {
        settle();
        std::unique_lock guard(lock);
        int64_t target = backend->virtualClock().steadyUs_ + us;
        for (;;) {
            int64_t next = -1;
            backend->idle(&next);
            if (backend->state() != HeadlessBackend::State::Finished && next >= 0 &&
                next * 1000 <= target) {
                backend->virtualClock().steadyUs_ =
                    std::max(backend->virtualClock().steadyUs_, next * 1000);
                backend->wake();
                guard.unlock();
                settle();
                guard.lock();
                continue;
            }
            backend->virtualClock().steadyUs_ = target;
            break;
        }
    }

    bool mouseEvent(InputType type, HWND hwnd, int x, int y, int clicks, int wheel) {
        InputEvent e;
        {
            std::lock_guard guard(lock);
            POINT content;
            if (!ContentPointOf(hwnd, POINT{x, y}, &e.native, &content)) {
                throw std::runtime_error("mouse input to a window that does not exist");
            }
            e.type = type;
            e.x = content.x;
            e.y = content.y;
            e.clicks = clicks;
            e.wheel = wheel;
        }
        deliver(e);
        return true;
    }

    void keyEvent(InputType type, int vk, bool shift, bool ctrl, bool alt, uint32_t ch = 0,
                  uint32_t usLetter = 0) {
        InputEvent e;
        e.type = type;
        e.vk = vk;
        e.shift = shift;
        e.ctrl = ctrl;
        e.alt = alt;
        e.ch = ch;
        e.usLetter = usLetter;
        deliver(e);
    }
};

Harness::Harness(HarnessOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    setenv("TZ", options.timeZone.c_str(), 1);
    tzset();
    tm local{};
    local.tm_year = options.year - 1900;
    local.tm_mon = options.month - 1;
    local.tm_mday = options.day;
    local.tm_hour = options.hour;
    local.tm_min = options.minute;
    local.tm_sec = options.second;
    local.tm_isdst = -1;
    time_t start = mktime(&local);
    std::lock_guard guard(impl_->lock);
    impl_->backend = std::make_unique<HeadlessBackend>(impl_->lock, options.dpi,
                                                       options.screenWidth, options.screenHeight);
    impl_->backend->setPanelHeight(options.panelHeight);
    impl_->backend->virtualClock().epochBaseMs =
        static_cast<int64_t>(start) * 1000 + options.millisecond;
    StartLayer(*impl_->backend);
}

Harness::~Harness() {
    {
        std::lock_guard guard(impl_->lock);
        if (impl_->started && !impl_->finished) {
            impl_->backend->kill();
        }
    }
    if (impl_->program.joinable()) {
        impl_->program.join();
    }
    std::lock_guard guard(impl_->lock);
    StopLayer();
}

void Harness::start(ProgramMain winMain) {
    run(
        [winMain] {
            static char empty[] = "";
            return winMain(HINSTANCE(ProgramInstance()), HINSTANCE(), empty, SW_SHOWNORMAL);
        },
        false);
}

void Harness::startWith(std::function<int()> body) {
    run(std::move(body), true);
}

void Harness::run(std::function<int()> body, bool loopAfter) {
    impl_->started = true;
    Impl* impl = impl_.get();
    impl_->program = std::thread([impl, body, loopAfter] {
        std::unique_lock guard(impl->lock);
        try {
            impl->exitCode = body();
            if (loopAfter) {
                // The windows the body made live on in a message loop of their own.
                MSG msg;
                while (GetMessage(&msg, nullptr, 0, 0)) {
                    TranslateMessage(&msg);
                    DispatchMessage(&msg);
                }
                impl->exitCode = static_cast<int>(msg.wParam);
            }
        } catch (const ProgramKilled&) {
            impl->exitCode = -1;
        }
        impl->finished = true;
        impl->backend->markFinished();
    });
    impl_->settle();
}

void Harness::advance(int64_t ms) {
    impl_->advanceUs(ms * 1000);
}

void Harness::advanceTo(int hour, int minute, int second) {
    int64_t target;
    int64_t nowEpoch;
    {
        std::lock_guard guard(impl_->lock);
        nowEpoch = impl_->backend->virtualClock().epochMs();
        time_t now = static_cast<time_t>(nowEpoch / 1000);
        tm local{};
        localtime_r(&now, &local);
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        time_t t = mktime(&local);
        if (static_cast<int64_t>(t) * 1000 <= nowEpoch) {
            localtime_r(&now, &local);
            local.tm_mday += 1;
            local.tm_hour = hour;
            local.tm_min = minute;
            local.tm_sec = second;
            local.tm_isdst = -1;
            t = mktime(&local);
        }
        target = static_cast<int64_t>(t) * 1000;
    }
    advance(target - nowEpoch);
}

void Harness::jumpWallClock(int64_t deltaMs) {
    std::lock_guard guard(impl_->lock);
    impl_->backend->virtualClock().wallOffsetMs += deltaMs;
}

int64_t Harness::nowMs() const {
    std::lock_guard guard(impl_->lock);
    return impl_->backend->virtualClock().steadyMs();
}

void Harness::click(HWND hwnd, int x, int y) {
    mouseDown(hwnd, x, y);
    mouseUp(hwnd, x, y);
}

void Harness::clickCenter(HWND hwnd) {
    RECT rc{};
    {
        std::lock_guard guard(impl_->lock);
        GetClientRect(hwnd, &rc);
    }
    click(hwnd, rc.right / 2, rc.bottom / 2);
}

void Harness::doubleClick(HWND hwnd, int x, int y) {
    click(hwnd, x, y);
    impl_->mouseEvent(InputType::MouseDown, hwnd, x, y, 2, 0);
    impl_->mouseEvent(InputType::MouseUp, hwnd, x, y, 2, 0);
}

void Harness::mouseDown(HWND hwnd, int x, int y) {
    impl_->mouseEvent(InputType::MouseDown, hwnd, x, y, 1, 0);
}

void Harness::mouseUp(HWND hwnd, int x, int y) {
    impl_->mouseEvent(InputType::MouseUp, hwnd, x, y, 1, 0);
}

void Harness::wheel(HWND hwnd, int x, int y, int delta) {
    impl_->mouseEvent(InputType::Wheel, hwnd, x, y, 1, delta);
}

void Harness::keyDown(int vk, bool shift, bool ctrl, bool alt) {
    if (shift) {
        impl_->keyEvent(InputType::KeyDown, VK_SHIFT, shift, ctrl, alt);
    }
    if (ctrl) {
        impl_->keyEvent(InputType::KeyDown, VK_CONTROL, shift, ctrl, alt);
    }
    if (alt) {
        impl_->keyEvent(InputType::KeyDown, VK_MENU, shift, ctrl, alt);
    }
    impl_->keyEvent(InputType::KeyDown, vk, shift, ctrl, alt);
    if (uint32_t ch = CharOfKey(vk, shift, ctrl, alt)) {
        impl_->keyEvent(InputType::Text, 0, shift, ctrl, alt, ch);
    }
}

void Harness::keyUp(int vk, bool shift, bool ctrl, bool alt) {
    impl_->keyEvent(InputType::KeyUp, vk, shift, ctrl, alt);
    if (alt) {
        impl_->keyEvent(InputType::KeyUp, VK_MENU, shift, ctrl, false);
    }
    if (ctrl) {
        impl_->keyEvent(InputType::KeyUp, VK_CONTROL, shift, false, false);
    }
    if (shift) {
        impl_->keyEvent(InputType::KeyUp, VK_SHIFT, false, false, false);
    }
}

void Harness::key(int vk, bool shift, bool ctrl, bool alt) {
    keyDown(vk, shift, ctrl, alt);
    keyUp(vk, shift, ctrl, alt);
}

void Harness::keyWithText(int vk, uint32_t ch, bool shift, bool ctrl, bool alt) {
    keyDown(vk, shift, ctrl, alt);
    impl_->keyEvent(InputType::Text, 0, shift, ctrl, alt, ch);
    keyUp(vk, shift, ctrl, alt);
}

void Harness::keyOnLayout(int vk, uint32_t ch, bool shift) {
    uint32_t letter = static_cast<uint32_t>(shift ? vk : vk - 'A' + 'a');
    if (shift) {
        impl_->keyEvent(InputType::KeyDown, VK_SHIFT, true, false, false);
    }
    impl_->keyEvent(InputType::KeyDown, vk, shift, false, false);
    impl_->keyEvent(InputType::Text, 0, shift, false, false, ch, letter);
    impl_->keyEvent(InputType::KeyUp, vk, shift, false, false);
    if (shift) {
        impl_->keyEvent(InputType::KeyUp, VK_SHIFT, false, false, false);
    }
}

void Harness::type(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        std::optional<char32_t> ch = kernel::NextUtf8Char(text, i);
        if (!ch) {
            continue;
        }
        bool shift = false;
        int vk = *ch < 0x80 ? VirtualKeyOf(static_cast<char>(*ch), &shift) : 0xDF;
        if (vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK) {
            key(vk);
            continue;
        }
        if (shift) {
            impl_->keyEvent(InputType::KeyDown, VK_SHIFT, true, false, false);
        }
        impl_->keyEvent(InputType::KeyDown, vk, shift, false, false);
        impl_->keyEvent(InputType::Text, 0, shift, false, false, *ch);
        impl_->keyEvent(InputType::KeyUp, vk, shift, false, false);
        if (shift) {
            impl_->keyEvent(InputType::KeyUp, VK_SHIFT, false, false, false);
        }
    }
}

void Harness::closeWindow(HWND topLevel) {
    windowEvent(topLevel, InputType::Close);
}

void Harness::windowEvent(HWND topLevel, InputType type) {
    InputEvent e;
    {
        std::lock_guard guard(impl_->lock);
        Window* w = FindWindowObject(topLevel);
        if (!w || !w->top) {
            return;
        }
        e.native = w->top->native;
    }
    e.type = type;
    impl_->deliver(e);
}

void Harness::desktopFocus(HWND topLevel, const std::vector<int>& down) {
    InputEvent e;
    std::vector<int> released;
    {
        std::lock_guard guard(impl_->lock);
        Window* w = FindWindowObject(topLevel ? topLevel : GetActiveWindow());
        if (!w || !w->top) {
            return;
        }
        e.native = w->top->native;
        for (int vk = 1; vk < 256 && !topLevel; ++vk) {
            if (GetKeyState(vk) < 0) {
                released.push_back(vk);
            }
        }
    }
    auto keyElsewhere = [&](InputType type, int vk) {
        InputEvent key;
        key.type = type;
        key.native = e.native;
        key.vk = vk;
        key.elsewhere = true;
        impl_->deliver(key);
    };
    for (int vk : released) {
        keyElsewhere(InputType::KeyUp, vk);
    }
    e.type = topLevel ? InputType::FocusIn : InputType::FocusOut;
    impl_->deliver(e);
    for (int vk : down) {
        if (topLevel) {
            keyElsewhere(InputType::KeyDown, vk);
        }
    }
}

void Harness::desktopMinimize(HWND topLevel) {
    windowEvent(topLevel, InputType::Minimized);
}

void Harness::desktopRestore(HWND topLevel) {
    windowEvent(topLevel, InputType::Restored);
}

void Harness::desktopExpose(HWND topLevel) {
    windowEvent(topLevel, InputType::Expose);
}

void Harness::dragWindow(HWND topLevel, int x, int y) {
    InputEvent e;
    {
        std::lock_guard guard(impl_->lock);
        Window* w = FindWindowObject(topLevel);
        if (!w || !w->top) {
            return;
        }
        // The desktop reports where the whole window, frame included, went.
        RECT client = ClientScreenRect(w);
        e.native = w->top->native;
        e.x = x - (client.left - w->rect.left);
        e.y = y - (client.top - w->rect.top);
        impl_->backend->moveWindow(w->top->native, e.x, e.y);
    }
    e.type = InputType::Moved;
    impl_->deliver(e);
}

void Harness::resizeWindow(HWND topLevel, int clientWidth, int clientHeight) {
    InputEvent e;
    {
        std::lock_guard guard(impl_->lock);
        Window* w = FindWindowObject(topLevel);
        if (!w || !w->top) {
            return;
        }
        // The native content is the menu bar and the client area.
        RECT client;
        GetClientRect(topLevel, &client);
        e.native = w->top->native;
        e.x = clientWidth;
        e.y = clientHeight + (w->top->surface->height() - client.bottom);
        impl_->backend->resizeWindow(w->top->native, e.x, e.y);
    }
    e.type = InputType::Resized;
    impl_->deliver(e);
}

void Harness::idle() {
    impl_->kick();
}

bool Harness::finished() const {
    std::lock_guard guard(impl_->lock);
    return impl_->finished;
}

int Harness::exitCode() const {
    std::lock_guard guard(impl_->lock);
    return impl_->exitCode;
}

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
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return s;
}

const std::deque<BoxRecord>& Harness::boxes() const {
    std::lock_guard guard(impl_->lock);
    return service<BoxLog>().entries;
}

const BoxRecord* Harness::openBox() const {
    const auto& all = boxes();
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
    HWND button = findChild(boxWindow, result);
    if (button) {
        clickCenter(button);
        return;
    }
    {
        std::lock_guard guard(impl_->lock);
        PostMessage(boxWindow, WM_COMMAND, static_cast<WPARAM>(result), 0);
    }
    idle();
}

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

namespace {

void FillRectRgb(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

uint32_t ToRgb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Draws a Windows 3.1 frame and caption around a window's content, as the desktop would.
void DrawFrame(cairo_t* cr, Window* w, int width, int height, bool active) {
    Insets in = InsetsOf(w);
    int captionTop = in.top - in.menu - in.caption;
    FillRectRgb(cr, 0, 0, width, height, 0x000000);
    if (in.left > 1) {
        uint32_t frame = ToRgb(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
        FillRectRgb(cr, 1, 1, width - 2, height - 2, frame);
    }
    if (in.caption <= 0) {
        return;
    }
    int cx = in.left, cy = captionTop, cw = width - in.left - in.right, ch = in.caption - 1;
    FillRectRgb(cr, cx, cy, cw, ch,
                ToRgb(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
    FillRectRgb(cr, cx, cy + ch, cw, 1, 0x000000);
    // System menu box at the left, minimise arrow at the right.
    int box = ch;
    FillRectRgb(cr, cx, cy, box, ch, 0xC0C0C0);
    FillRectRgb(cr, cx + box, cy, 1, ch, 0x000000);
    FillRectRgb(cr, cx + 3, cy + ch / 2 - 1, box - 6, 3, 0xFFFFFF);
    FillRectRgb(cr, cx + 3, cy + ch / 2 - 1, box - 6, 1, 0x000000);
    if ((w->style & WS_MINIMIZEBOX) && !(w->style & WS_POPUP)) {
        int bx = cx + cw - box;
        FillRectRgb(cr, bx - 1, cy, 1, ch, 0x000000);
        FillRectRgb(cr, bx, cy, box, ch, 0xC0C0C0);
        FillRectRgb(cr, bx, cy, box - 1, 1, 0xFFFFFF);
        FillRectRgb(cr, bx, cy, 1, ch - 1, 0xFFFFFF);
        FillRectRgb(cr, bx + box - 1, cy, 1, ch, 0x808080);
        FillRectRgb(cr, bx, cy + ch - 1, box, 1, 0x808080);
        for (int i = 0; i < 4; ++i) {
            FillRectRgb(cr, bx + box / 2 - 4 + i, cy + ch / 2 - 2 + i, 8 - 2 * i, 1, 0x000000);
        }
    }
    // The title, centred, in the system font.
    gdi::Surface title(cw, ch);
    HDC hdc = gdi::CreateDisplayDC(&title, 0, 0, gdi::Region(RECT{0, 0, cw, ch}), HWND());
    HBRUSH bg = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT r{0, 0, cw, ch};
    FillRect(hdc, &r, bg);
    DeleteObject(bg);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    r.left = box + 1;
    r.right = cw - ((w->style & WS_MINIMIZEBOX) ? box + 1 : 0);
    DrawText(hdc, w->text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    gdi::ReleaseDisplayDC(hdc);
    cairo_surface_flush(title.cairo());
    cairo_save(cr);
    cairo_rectangle(cr, cx + box + 1, cy,
                    cw - 2 * box - 2 + ((w->style & WS_MINIMIZEBOX) ? 0 : box + 1), ch);
    cairo_clip(cr);
    cairo_set_source_surface(cr, title.cairo(), cx, cy);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

Picture Harness::picture(HWND topLevel) const {
    std::lock_guard guard(impl_->lock);
    PaintAll();
    Window* w = FindWindowObject(topLevel);
    if (!w || !w->top) {
        throw std::runtime_error("picture of a window that is not a top-level window");
    }
    bool framed = (w->style & WS_CAPTION) == WS_CAPTION;
    int width = framed ? w->rect.right - w->rect.left : w->top->surface->width();
    int height = framed ? w->rect.bottom - w->rect.top : w->top->surface->height();
    gdi::Surface out(width, height);
    cairo_t* cr = cairo_create(out.cairo());
    int dx = 0, dy = 0;
    if (framed) {
        DrawFrame(cr, w, width, height, GetActiveWindow() == topLevel);
        Insets in = InsetsOf(w);
        dx = in.left;
        dy = in.top - in.menu;
    }
    cairo_surface_flush(w->top->surface->cairo());
    cairo_set_source_surface(cr, w->top->surface->cairo(), dx, dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    Picture picture{out.width(), out.height(), {}};
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(out.pixel(x, y));
        }
    }
    return picture;
}

void Harness::snapshot(HWND topLevel, const std::string& name) const {
    std::string path = std::string(VX_SNAPSHOT_DIR) + "/" + name + ".png";
    if (!WritePng(picture(topLevel), path)) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool WritePng(const Picture& picture, const std::string& path) {
    gdi::Surface out(picture.width, picture.height);
    cairo_surface_flush(out.cairo());
    uint8_t* data = cairo_image_surface_get_data(out.cairo());
    int stride = cairo_image_surface_get_stride(out.cairo());
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            row[x] = 0xFF000000u | picture.pixels[static_cast<size_t>(y) * picture.width + x];
        }
    }
    cairo_surface_mark_dirty(out.cairo());
    return out.writePng(path);
}

std::optional<Picture> ReadPng(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return std::nullopt;
    }
    // Whatever format the file has, draw it onto an opaque RGB image.
    Picture picture{
        cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), {}};
    gdi::Surface rgb(picture.width, picture.height);
    cairo_t* cr = cairo_create(rgb.cairo());
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(rgb.pixel(x, y));
        }
    }
    return picture;
}

int Harness::beeps() const {
    std::lock_guard guard(impl_->lock);
    return impl_->backend->beeps();
}

int Harness::presents(HWND topLevel) const {
    std::lock_guard guard(impl_->lock);
    Window* w = FindWindowObject(topLevel);
    const NativeRecord* native = w && w->top ? impl_->backend->native(w->top->native) : nullptr;
    return native ? native->presents : 0;
}

bool Harness::attentionRequested(HWND topLevel) const {
    std::lock_guard guard(impl_->lock);
    Window* w = FindWindowObject(topLevel);
    const NativeRecord* native = w && w->top ? impl_->backend->native(w->top->native) : nullptr;
    return native && native->flashing;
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
