// The help engine: WinHelp opens a compiled help file in the help window, at its contents.
// The window remembers its place in WIN.INI's [Windows Help] section, as M_WindowPosition.
#include "core/program.h"
#include "help/help_engine.h"
#include "help/help_viewer.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vx {
namespace {

// Finds a help file, parses it and shows it in a single window whose viewer the HelpState service
// holds. WinHelp frees retired viewers, then deals with a quit, then with a busy viewer, and only
// after that loads a document, which goes into the open viewer or a new one. Loading runs through
// FindHelpFile, ReadWholeFile and ParseHelpFile; a failure at any stage puts up a message box and
// yields no document. HelpWindowPlacement reads the saved rectangle when a viewer is created, and
// SavePlacement writes it back in the same format.
constexpr const char* kSection = "Windows Help";
constexpr const char* kPositionKey = "M_WindowPosition";
// The display DPI the position was taken at: a place kept at one DPI is scaled to another,
// so that a window sized on a HiDPI screen does not reopen twice as large.
constexpr const char* kDpiKey = "M_WindowDpi";
// Larger files are not help files of ours; reading them would only waste memory.
constexpr std::uintmax_t kMaxFileSize = 64u << 20;

struct HelpState : Service {
    std::unique_ptr<help::Viewer> viewer;
    std::vector<std::unique_ptr<help::Viewer>> discarded; // freed once no message runs
};

std::string ExecutableDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return ".";
    }
    // readlink does not terminate what it writes, so the call above keeps one byte of the buffer
    // back for this.
    buffer[n] = '\0';
    return std::filesystem::path(buffer).parent_path().string();
}

// The installed share folder first (the build tree has the same layout), then beside the
// program, then the Windows directory. Only regular files count: nothing blocks on a FIFO.
std::string FindHelpFile(const std::string& name) {
    // A path (File, Open... takes one) names the file itself: a host path, or a DOS path.
    if (name.find_first_of("/\\:") != std::string::npos) {
        char host[1024] = "";
        std::string path = name;
        // A name with a forward slash is taken as a host path and skips the conversion. If the
        // conversion fails, the name is tried as it was typed.
        if (name.find('/') == std::string::npos && DosPathToHost(name.c_str(), host, sizeof host)) {
            path = host;
        }
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) ? path : "";
    }
    char windowsDir[512];
    char windowsHost[1024] = "";
    GetWindowsDirectory(windowsDir, sizeof windowsDir);
    DosPathToHost(windowsDir, windowsHost, sizeof windowsHost);
    std::string exe = ExecutableDirectory();
    for (const std::string& path : {exe + "/../share/" + Program().folder + "/" + name,
                                    exe + "/" + name, std::string(windowsHost) + "/" + name}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            return path;
        }
    }
    return "";
}

enum class ReadResult { Read, Missing, TooLarge, Failed };

// The size is checked before the buffer is allocated, so an oversized file costs no memory.
ReadResult ReadWholeFile(const std::string& path, std::string* bytes) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        return ReadResult::Failed;
    }
    if (size > kMaxFileSize) {
        return ReadResult::TooLarge;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ReadResult::Failed;
    }
    bytes->resize(static_cast<size_t>(size));
    in.read(bytes->data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken; cutting to the count really read drops
    // the zero bytes that resize added. Such a short read still counts as Read, because only bad()
    // makes it Failed.
    bytes->resize(static_cast<size_t>(in.gcount()));
    return in.bad() ? ReadResult::Failed : ReadResult::Read;
}

void Complain(const std::string& text) {
    MessageBox(nullptr, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
}

RECT WorkArea() {
    auto& reg = registry();
    ScreenArea a = reg.hasBackend() ? reg.backend().workArea() : ScreenArea{0, 0, 1024, 768};
    return RECT{a.x, a.y, a.x + a.width, a.y + a.height};
}

// Moves and shrinks r until it lies within `area`.
RECT FitInto(RECT r, const RECT& area) {
    // The size is cut first, so that the upper bounds given to clamp below cannot fall under the
    // lower ones, which std::clamp requires. With an area from 0 to 1024, a rectangle from 900 to
    // 1300 keeps its width of 400 and moves to 624.
    int w = std::min<int>(r.right - r.left, area.right - area.left);
    int h = std::min<int>(r.bottom - r.top, area.bottom - area.top);
    int x = std::clamp<int>(r.left, area.left, area.right - w);
    int y = std::clamp<int>(r.top, area.top, area.bottom - h);
    return RECT{x, y, x + w, y + h};
}

// The product is taken in 64 bits so that it cannot overflow, and half the divisor is added for
// rounding: 101 from 96 to 144 DPI is (14544 + 48) / 96 = 152. `from` must not be zero; the
// caller's range check sees to that.
int Rescale(int value, int to, int from) {
    return static_cast<int>((static_cast<int64_t>(value) * to + from / 2) / from);
}

} // namespace

namespace help {

std::optional<Document> LoadHelpFile(const std::string& name) {
    std::string path = FindHelpFile(name);
    if (path.empty()) {
        Complain("Cannot find the help file " + name + ".");
        return std::nullopt;
    }
    std::string bytes;
    switch (ReadWholeFile(path, &bytes)) {
    case ReadResult::Read:
        break;
    case ReadResult::TooLarge:
        Complain("The help file " + name + " is too large to be a help file.");
        return std::nullopt;
    default:
        Complain("Cannot read the help file " + name + ".");
        return std::nullopt;
    }
    std::string why;
    std::optional<Document> doc = ParseHelpFile(bytes, &why);
    if (!doc) {
        Complain("The help file " + name + " is damaged and cannot be shown: " + why + ".");
    }
    return doc;
}

// Searches the same three directories as FindHelpFile and returns bare names, sorted. A name found
// in several directories is listed once, and FindHelpFile's order decides which copy opens.
std::vector<std::string> HelpFilesAround() {
    char windowsDir[512];
    char windowsHost[1024] = "";
    GetWindowsDirectory(windowsDir, sizeof windowsDir);
    DosPathToHost(windowsDir, windowsHost, sizeof windowsHost);
    std::string exe = ExecutableDirectory();
    std::vector<std::string> names;
    for (const std::string& dir :
         {exe + "/../share/" + Program().folder, exe, std::string(windowsHost)}) {
        std::error_code ec;
        std::filesystem::directory_iterator it(dir, ec), end;
        // A directory that is missing or fails part way sets `ec`, which ends its loop without an
        // exception; the search goes on with the next one.
        for (; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            // The name must be longer than the extension, so a file called just ".hlp" is not
            // listed. "Guide.hlp" gives ".HLP" after the loop below.
            std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
            for (char& c : ext) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            std::error_code regular;
            if (ext == ".HLP" && std::filesystem::is_regular_file(it->path(), regular) &&
                std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

Viewer* ActiveViewer() {
    return service<HelpState>().viewer.get();
}

void DiscardViewer(Viewer* viewer) {
    auto& state = service<HelpState>();
    // The move leaves state.viewer null, so ActiveViewer returns null at once and the next WinHelp
    // makes a new viewer. A viewer that is not the current one is left alone.
    if (state.viewer.get() == viewer) {
        // The window procedure that called this still runs: free the viewer later.
        state.discarded.push_back(std::move(state.viewer));
    }
}

RECT HelpWindowPlacement() {
    SIZE base = gdi::SystemFontBaseUnits();
    RECT area = WorkArea();
    int minWidth = base.cx * 24, minHeight = base.cy * 10;
    char text[64] = "";
    GetProfileString(kSection, kPositionKey, "", text, sizeof text);
    int x = 0, y = 0, w = 0, h = 0, maximized = 0;
    RECT r;
    // Four numbers are enough; the fifth may be missing, and its value is not used.
    bool read = std::sscanf(text, "[%d,%d,%d,%d,%d]", &x, &y, &w, &h, &maximized) >= 4;
    int savedDpi = GetProfileInt(kSection, kDpiKey, 96);
    int dpi = gdi::DisplayDpi();
    // The range check keeps a zero or absurd saved DPI out of the division; the numbers are then
    // used unscaled.
    if (read && savedDpi >= 24 && savedDpi <= 960 && savedDpi != dpi) {
        x = Rescale(x, dpi, savedDpi);
        y = Rescale(y, dpi, savedDpi);
        w = Rescale(w, dpi, savedDpi);
        h = Rescale(h, dpi, savedDpi);
    }
    // The size is tested after scaling. A missing, unreadable or too small rectangle gives way to
    // the default at the top right of the work area.
    if (read && w >= minWidth && h >= minHeight) {
        r = RECT{x, y, x + w, y + h};
    } else {
        w = base.cx * 66;
        h = base.cy * 42;
        r = RECT{area.right - w, area.top, area.right, area.top + h};
    }
    return FitInto(r, area);
}

void SavePlacement(HWND frame) {
    Window* w = FindWindowObject(frame);
    // A minimized window leaves the last saved place untouched.
    if (!w || w->minimized) {
        return;
    }
    RECT r;
    GetWindowRect(frame, &r);
    char text[64];
    std::snprintf(text, sizeof text, "[%d,%d,%d,%d,0]", static_cast<int>(r.left),
                  static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                  static_cast<int>(r.bottom - r.top));
    WriteProfileString(kSection, kPositionKey, text);
    // The DPI is written along with the rectangle, since HelpWindowPlacement scales the one by the
    // other.
    std::snprintf(text, sizeof text, "%d", gdi::DisplayDpi());
    WriteProfileString(kSection, kDpiKey, text);
}

} // namespace help
} // namespace vx

using namespace vx;

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD) {
    auto& state = service<HelpState>();
    state.discarded.clear();
    // Quitting comes before the file name check, so it needs no name, and it succeeds even when no
    // window is open.
    if (command == HELP_QUIT) {
        if (state.viewer && IsWindow(state.viewer->window())) {
            DestroyWindow(state.viewer->window());
        }
        return TRUE;
    }
    if (!helpFile || !*helpFile) {
        return FALSE;
    }
    // This must come before the load, because a busy viewer's document may not be replaced. The
    // caller gets TRUE although the requested file was not opened.
    if (state.viewer && IsWindow(state.viewer->window()) && state.viewer->busy()) {
        // Its Search or History is up: bring the window forward as it is.
        ShowWindow(state.viewer->window(), SW_SHOWNORMAL);
        return TRUE;
    }
    // Loading before the viewer is touched means that a failed load leaves the open document on
    // screen.
    std::optional<help::Document> doc = help::LoadHelpFile(helpFile);
    if (!doc) {
        return FALSE;
    }
    if (state.viewer && IsWindow(state.viewer->window())) {
        state.viewer->replace(std::move(*doc), helpFile);
        ShowWindow(state.viewer->window(), SW_SHOWNORMAL);
        SetActiveWindow(state.viewer->window());
        return TRUE;
    }
    state.viewer = std::make_unique<help::Viewer>(std::move(*doc), helpFile);
    if (!state.viewer->create(help::HelpWindowPlacement())) {
        // Without this, ActiveViewer would go on returning a viewer whose window was not created.
        state.viewer.reset();
        return FALSE;
    }
    return TRUE;
}
