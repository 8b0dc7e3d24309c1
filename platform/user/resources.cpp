// Compiled resources: the registered sets, lookups by name or number, strings, icons and
// cursors.
#include "core/registry.h"
#include "core/text_buffer.h"
#include "gdi/gdi_internal.h"
#include "vx_resources.h"
#include "windows.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>
#include <vector>

namespace vx::res {

namespace {

// Registration runs during static initialisation, before any service exists, and the
// sets outlive registry().reset(): so they live in a function-local static list.
std::vector<const ResourceSet*>& Sets() {
    static std::vector<const ResourceSet*> sets;
    return sets;
}

// "#146" names resource 146, as an icon control's text does.
bool ParseNumberName(const char* name, int* number) {
    if (name[0] != '#' || name[1] == '\0') {
        return false;
    }
    int value = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9' || value > 0xFFFF) {
            return false;
        }
        value = value * 10 + (*p - '0');
    }
    *number = value;
    return true;
}

bool Matches(const ResId& id, const char* name) {
    int number = 0;
    if (IS_INTRESOURCE(name)) {
        number = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    } else if (!ParseNumberName(name, &number)) {
        return id.name && strcasecmp(id.name, name) == 0;
    }
    return !id.name && static_cast<WORD>(id.number) == number;
}

template <class T>
const T* FindIn(const char* name, const T* ResourceSet::*table, int ResourceSet::*count) {
    if (!name) {
        return nullptr;
    }
    for (const ResourceSet* set : Sets()) {
        const T* entries = set->*table;
        for (int i = 0; entries && i < set->*count; ++i) {
            if (Matches(entries[i].id, name)) {
                return &entries[i];
            }
        }
    }
    return nullptr;
}

} // namespace

void RegisterResources(const ResourceSet* set) {
    if (set && std::find(Sets().begin(), Sets().end(), set) == Sets().end()) {
        Sets().push_back(set);
    }
}

void UnregisterResources(const ResourceSet* set) {
    auto& sets = Sets();
    sets.erase(std::remove(sets.begin(), sets.end(), set), sets.end());
}

const Menu* FindMenu(const char* name) {
    return FindIn(name, &ResourceSet::menus, &ResourceSet::menuCount);
}
const AccelTable* FindAccelTable(const char* name) {
    return FindIn(name, &ResourceSet::accels, &ResourceSet::accelCount);
}
const Icon* FindIcon(const char* name) {
    return FindIn(name, &ResourceSet::icons, &ResourceSet::iconCount);
}
const Dialog* FindDialog(const char* name) {
    return FindIn(name, &ResourceSet::dialogs, &ResourceSet::dialogCount);
}

const String* FindString(int id) {
    for (const ResourceSet* set : Sets()) {
        for (int i = 0; set->strings && i < set->stringCount; ++i) {
            if (set->strings[i].id == static_cast<WORD>(id)) {
                return &set->strings[i];
            }
        }
    }
    return nullptr;
}

} // namespace vx::res

namespace vx {

namespace {

constexpr int kFirstSystemIcon = 32512; // IDI_APPLICATION
constexpr int kLastSystemIcon = 32516;  // IDI_ASTERISK
constexpr int kFirstSystemCursor = 32512;
constexpr int kLastSystemCursor = 32650;
constexpr int kSystemIconSize = 32;

struct CursorObject : Object {
    int shape = 0; // the IDC_ number
};

// Loaded icons and cursors, so that loading a resource again gives the same handle.
struct ResourceCache : Service {
    std::map<const void*, HICON> programIcons;
    std::map<int, HICON> systemIcons;
    std::map<int, HCURSOR> cursors;
};

class CairoPicture {
  public:
    explicit CairoPicture(int size)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size)),
          cr_(cairo_create(surface_)) {}
    ~CairoPicture() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoPicture(const CairoPicture&) = delete;
    CairoPicture& operator=(const CairoPicture&) = delete;
    cairo_t* cr() const { return cr_; }

    // Straight (not premultiplied) 0xAARRGGBB pixels, rows from the top.
    std::vector<uint32_t> pixels() const {
        cairo_surface_flush(surface_);
        int w = cairo_image_surface_get_width(surface_);
        int h = cairo_image_surface_get_height(surface_);
        int stride = cairo_image_surface_get_stride(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        std::vector<uint32_t> out;
        out.reserve(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x) {
                out.push_back(Unpremultiply(row[x]));
            }
        }
        return out;
    }

  private:
    static uint32_t Unpremultiply(uint32_t p) {
        uint32_t a = p >> 24;
        if (a == 0) {
            return 0;
        }
        auto channel = [&](int shift) {
            uint32_t c = (p >> shift) & 0xFF;
            return std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
        };
        return (a << 24) | channel(16) | channel(8) | channel(0);
    }

    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void SetColor(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

void Disc(cairo_t* cr, double cx, double cy, double r, uint32_t fill) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, fill);
    cairo_fill_preserve(cr);
    SetColor(cr, 0x000000);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A speech balloon: a disc with a small tail at its lower left.
void Balloon(cairo_t* cr, uint32_t fill) {
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 31);
    cairo_line_to(cr, 9, 23);
    cairo_line_to(cr, 15, 26);
    cairo_close_path(cr);
    SetColor(cr, fill);
    cairo_fill_preserve(cr);
    SetColor(cr, 0x000000);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Disc(cr, 16, 14, 13, fill);
    // Cover the seam between tail and disc.
    cairo_new_path(cr);
    cairo_move_to(cr, 8.5, 25);
    cairo_line_to(cr, 10, 22);
    cairo_line_to(cr, 14, 24.5);
    cairo_close_path(cr);
    SetColor(cr, fill);
    cairo_fill(cr);
}

void Bar(cairo_t* cr, double x0, double y0, double x1, double y1, double width, uint32_t color) {
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColor(cr, color);
    cairo_stroke(cr);
}

void Dot(cairo_t* cr, double cx, double cy, double r, uint32_t color) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, color);
    cairo_fill(cr);
}

void DrawSystemIcon(cairo_t* cr, int id) {
    switch (id) {
    case 32513: // IDI_HAND: a red stop disc with a white cross
        Disc(cr, 16, 16, 14.5, 0xFF0000);
        Bar(cr, 10, 10, 22, 22, 4, 0xFFFFFF);
        Bar(cr, 22, 10, 10, 22, 4, 0xFFFFFF);
        break;
    case 32514: // IDI_QUESTION: a white balloon with a question mark
        Balloon(cr, 0xFFFFFF);
        cairo_new_path(cr);
        cairo_set_line_width(cr, 3.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_arc(cr, 16, 10, 4.5, M_PI, 2.2 * M_PI);
        cairo_line_to(cr, 16, 16);
        cairo_line_to(cr, 16, 18);
        SetColor(cr, 0x0000C0);
        cairo_stroke(cr);
        Dot(cr, 16, 22.5, 2.2, 0x0000C0);
        break;
    case 32515: // IDI_EXCLAMATION: a yellow disc with an exclamation mark
        Disc(cr, 16, 16, 14.5, 0xFFFF00);
        Bar(cr, 16, 7, 16, 18, 4.5, 0x000000);
        Dot(cr, 16, 24, 2.5, 0x000000);
        break;
    case 32516: // IDI_ASTERISK: a white balloon with a blue "i"
        Balloon(cr, 0xFFFFFF);
        Dot(cr, 16, 7.5, 2.5, 0x0000FF);
        Bar(cr, 16, 12, 16, 21, 4.5, 0x0000FF);
        break;
    default: // IDI_APPLICATION: a white window with a blue caption
        cairo_rectangle(cr, 2.5, 3.5, 27, 25);
        SetColor(cr, 0xFFFFFF);
        cairo_fill_preserve(cr);
        SetColor(cr, 0x000000);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, 3, 4, 26, 5);
        SetColor(cr, 0x000080);
        cairo_fill(cr);
        break;
    }
}

bool IconAlive(HICON icon) {
    int w = 0, h = 0;
    return icon && gdi::IconPixels(icon, &w, &h) != nullptr;
}

int IntResource(LPCSTR name) {
    return IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<uintptr_t>(name)) : -1;
}

HICON SystemIcon(int id) {
    auto& cache = service<ResourceCache>().systemIcons;
    auto it = cache.find(id);
    if (it != cache.end() && IconAlive(it->second)) {
        return it->second;
    }
    CairoPicture picture(kSystemIconSize);
    DrawSystemIcon(picture.cr(), id);
    std::vector<uint32_t> pixels = picture.pixels();
    HICON icon = gdi::CreateIconFromPixels(kSystemIconSize, kSystemIconSize, pixels.data());
    if (icon) {
        cache[id] = icon;
    }
    return icon;
}

} // namespace

} // namespace vx

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
    const vx::res::String* s = vx::res::FindString(id);
    return vx::CopyToBuffer(s && s->text ? s->text : "", buffer, size);
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    if (!name) {
        return HICON();
    }
    if (const vx::res::Icon* icon = vx::res::FindIcon(name)) {
        auto& cache = vx::service<vx::ResourceCache>().programIcons;
        auto it = cache.find(icon);
        if (it != cache.end() && vx::IconAlive(it->second)) {
            return it->second;
        }
        HICON handle = vx::gdi::CreateIconFromPixels(icon->width, icon->height, icon->pixels);
        if (handle) {
            cache[icon] = handle;
        }
        return handle;
    }
    int id = vx::IntResource(name);
    if (id >= vx::kFirstSystemIcon && id <= vx::kLastSystemIcon) {
        return vx::SystemIcon(id);
    }
    return HICON();
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
    int id = vx::IntResource(name);
    if (id < vx::kFirstSystemCursor || id > vx::kLastSystemCursor) {
        return HCURSOR(); // the program has no cursors of its own
    }
    auto& cache = vx::service<vx::ResourceCache>().cursors;
    auto it = cache.find(id);
    if (it != cache.end() && vx::handles().find(it->second.value, vx::Kind::Cursor)) {
        return it->second;
    }
    auto cursor = std::make_unique<vx::CursorObject>();
    cursor->shape = id;
    HCURSOR handle(vx::handles().add(vx::Kind::Cursor, std::move(cursor)));
    if (handle) {
        cache[id] = handle;
    }
    return handle;
}
