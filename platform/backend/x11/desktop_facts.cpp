/*
 * Works out the resolution and the usable screen rectangle from what the X server and the window
 * manager publish. DisplayDpi collects the candidates and ChooseDpi ranks them: a valid override,
 * the Xft.dpi resource, the screen's physical size, and finally 96. WorkArea picks the current
 * desktop's rectangle from the window manager's list and falls back on the whole screen when there
 * is none to use.
 */
#include "backend/x11/desktop_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vx::x11 {
namespace {

// Rounds to the nearest multiple of 24 and never goes below 96: 110 / 24 is about 4.6, so it
// becomes 120, while 80 becomes 72 and is raised to 96.
int RoundDpi(double dpi) {
    int rounded = static_cast<int>(std::lround(dpi / 24.0)) * 24;
    return std::max(rounded, 96);
}

} // namespace

int ChooseDpi(const char* override, std::optional<double> resourceDpi,
              std::optional<double> displayDpi) {
    if (override && *override) {
        char* end = nullptr;
        long value = std::strtol(override, &end, 10);
        // The whole string must be a number from 48 to 480, and it is then taken unrounded. "120x"
        // or "600" falls through to the next source.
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

std::optional<double> DpiFromResources(std::string_view text) {
    constexpr std::string_view kKey = "Xft.dpi:";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        if (line.starts_with(kKey)) {
            // Copied because strtod needs a terminating zero, which a view into the middle of the
            // text lacks.
            std::string value(line.substr(kKey.size()));
            char* stop = nullptr;
            double dpi = std::strtod(value.c_str(), &stop);
            // A line without a positive number is passed over, so a later Xft.dpi line can still
            // serve.
            if (stop != value.c_str() && dpi > 0) {
                return dpi;
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    return std::nullopt;
}

int DisplayDpi(const Connection& connection, const char* override) {
    std::optional<double> resourceDpi;
    // A given override saves the round trip for the resource text.
    if (!override || !*override) {
        if (auto resources = connection.readProperty(connection.root(), XCB_ATOM_RESOURCE_MANAGER,
                                                     XCB_ATOM_STRING, 8)) {
            resourceDpi = DpiFromResources(std::string_view(
                reinterpret_cast<const char*>(resources->data()), resources->size()));
        }
    }
    const xcb_screen_t& screen = connection.screen();
    std::optional<double> displayDpi;
    if (screen.width_in_millimeters > 0) {
        // 25.4 mm make an inch: 1920 pixels across 508 mm give 96.
        displayDpi = screen.width_in_pixels * 25.4 / screen.width_in_millimeters;
    }
    return ChooseDpi(override, resourceDpi, displayDpi);
}

ScreenArea WorkArea(const Connection& connection) {
    const xcb_screen_t& screen = connection.screen();
    ScreenArea whole{0, 0, screen.width_in_pixels, screen.height_in_pixels};
    auto areas = connection.readProperty(
        connection.root(), connection.atom(AtomName::_NET_WORKAREA), XCB_ATOM_CARDINAL, 32);
    // Each desktop takes four 32-bit values (x, y, width, height), so fewer than 16 bytes hold no
    // complete area.
    if (!areas || areas->size() < 16) {
        return whole;
    }
    uint32_t desktop = 0;
    if (auto current = connection.readProperty(connection.root(),
                                               connection.atom(AtomName::_NET_CURRENT_DESKTOP),
                                               XCB_ATOM_CARDINAL, 32);
        current && current->size() >= 4) {
        std::memcpy(&desktop, current->data(), 4);
    }
    if ((desktop + 1) * 16 > areas->size()) {
        desktop = 0;
    }
    uint32_t v[4];
    std::memcpy(v, areas->data() + desktop * 16, sizeof v);
    // An area without width or height would leave no room for a window, so the whole screen stands
    // in.
    if (v[2] == 0 || v[3] == 0) {
        return whole;
    }
    return {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
            static_cast<int>(v[3])};
}

} // namespace vx::x11
