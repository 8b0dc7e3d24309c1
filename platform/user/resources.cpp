// Compiled resources: the registered sets, lookups by name or number, strings, icons and
// cursors.
#include "core/registry.h"
#include "core/text_buffer.h"
#include "gdi/gdi_internal.h"
#include "vx_resources.h"
#include "windows.h"

#include <algorithm>
#include <array>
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
    // The caller's number is written only on success; a lone # has no digits and fails.
    if (name[0] != '#' || name[1] == '\0') {
        return false;
    }
    int value = 0;
    for (const char* p = name + 1; *p; ++p) {
        // The bound is tested before each further digit, so value stays below 655360 and cannot
        // overflow. #70000 therefore still parses, but no 16-bit resource number equals it, while
        // #655360 is refused at its last digit.
        if (*p < '0' || *p > '9' || value > 0xFFFF) {
            return false;
        }
        value = value * 10 + (*p - '0');
    }
    *number = value;
    return true;
}

// Takes the three ways a program names a resource: a number packed in the pointer, a # text, or a
// plain name compared without regard to case. An entry with a name is found by that name alone and
// its number is ignored; one without a name is found by number alone.
bool Matches(const ResId& id, const char* name) {
    int number = 0;
    // Comes first because a packed number is not the address of a text and must not be read
    // through.
    if (IS_INTRESOURCE(name)) {
        number = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    } else if (!ParseNumberName(name, &number)) {
        return id.name && strcasecmp(id.name, name) == 0;
    }
    return !id.name && static_cast<WORD>(id.number) == number;
}

// One search for all the tables with a ResId: the two member pointers pick a table and its count
// in each set. Sets are tried in the order they were registered and the first match wins. The
// result points into the set's own table, so it holds only as long as that table does.
template <class T>
const T* FindIn(const char* name, const T* ResourceSet::*table, int ResourceSet::*count) {
    // MAKEINTRESOURCE(0) is also a null pointer, so a packed number 0 finds nothing.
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
    // Only the address is kept, so the set must live until UnregisterResources takes it out.
    // Registering it twice keeps one entry and its first place in the search order.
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
            // Only the low 16 bits of the id count: 65537 finds string 1.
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
    // Keyed by the address of the compiled icon, so two names that lead to the same entry share
    // one handle. A handle in these maps may have died since it was stored, so it is checked
    // before it is given out again.
    std::map<const void*, HICON> programIcons;
    std::map<int, HICON> systemIcons;
    std::map<int, HCURSOR> cursors;
};

// Owns a square surface, transparent at first, and its drawing context for as long as the picture
// lives: draw through cr(), then take the result with pixels().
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
        // Cairo may hold drawing back; it has to be finished before the memory is read directly.
        cairo_surface_flush(surface_);
        int w = cairo_image_surface_get_width(surface_);
        int h = cairo_image_surface_get_height(surface_);
        int stride = cairo_image_surface_get_stride(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        std::vector<uint32_t> out;
        out.reserve(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            // Rows are stride bytes apart, which cairo may make longer than 4 * w, so each row is
            // found from its own offset. A pixel is a native 32-bit word with alpha in the top
            // byte, so the shifts read it the same way on any byte order.
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x) {
                out.push_back(Unpremultiply(row[x]));
            }
        }
        return out;
    }

  private:
    // Cairo stores colours already multiplied by alpha; this divides them back. 0x80400000 has
    // alpha 128 and red 64: (64 * 255 + 64) / 128 is 128, giving 0x80800000. Adding a / 2 rounds
    // to the nearest value.
    static uint32_t Unpremultiply(uint32_t p) {
        uint32_t a = p >> 24;
        // No colour can be recovered at alpha 0, and the division below would be by zero.
        if (a == 0) {
            return 0;
        }
        auto channel = [&](int shift) {
            uint32_t c = (p >> shift) & 0xFF;
            // The cap keeps a channel from spilling into the bits above it, should c be larger
            // than a.
            return std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
        };
        return (a << 24) | channel(16) | channel(8) | channel(0);
    }

    // Declared before cr_ because members are initialised in this order and cr_ is created from
    // the surface.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void SetColor(cairo_t* cr, uint32_t rgb) {
    // Cairo takes channels from 0 to 1: 0x80 becomes 128 / 255, about 0.5.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// IDI_APPLICATION: a white window with a blue caption.
void DrawApplicationIcon(cairo_t* cr) {
    // The half-pixel position makes the outline sharp: a line of width 1 centred on x = 2.5 fills
    // the pixel column from 2 to 3, where one centred on 2 would smear over two columns.
    cairo_rectangle(cr, 2.5, 3.5, 27, 25);
    SetColor(cr, 0xFFFFFF);
    cairo_fill_preserve(cr);
    SetColor(cr, 0x000000);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Fits just inside the outline: it runs from x 3 to 29 and from y 4 to 9, with the black line
    // in columns 2 and 29 and row 3.
    cairo_rectangle(cr, 3, 4, 26, 5);
    SetColor(cr, 0x000080);
    cairo_fill(cr);
}

// The message box icons as Windows 3.1 drew them: 32 x 32 pictures in the VGA colours,
// one letter a pixel: K black, W white, R red, Y yellow, B blue, '.' transparent.
using PixelArt = std::array<const char*, kSystemIconSize>;

// Each picture needs all 32 rows and each row 32 letters: ArtPixels reads that many without
// looking for an end, and a row left out of the list would be a null pointer.
constexpr PixelArt kStopIcon = {
    ".........KKKKKKKKKKKKKK.........", "........KKWWWWWWWWWWWWKK........",
    ".......KKWWWWWWWWWWWWWWKK.......", "......KKWRRRRRRRRRRRRRRWKK......",
    ".....KKWRRRRRRRRRRRRRRRRWKK.....", "....KKWRRRRRRRRRRRRRRRRRRWKK....",
    "...KKWRRRRRRRRRRRRRRRRRRRRWKK...", "..KKWRRRRRRRRRRRRRRRRRRRRRRWKK..",
    ".KKWRRRRRRRRRRRRRRRRRRRRRRRRWKK.", "KKWRRRRRRRRRRRRRRRRRRRRRRRRRRWKK",
    "KWWRRRRRRRRRRRRRRRRRRRRRRRRRRWWK", "KWWRRRRRRRRRRRRRRRRRRRRRRRRRRWWK",
    "KWWRRWWWRRWWWWWRRWWWRRWWWWRRRWWK", "KWWRWRRRWRRRWRRRWRRRWRWRRRWRRWWK",
    "KWWRWRRRRRRRWRRRWRRRWRWRRRWRRWWK", "KWWRRWWWRRRRWRRRWRRRWRWWWWRRRWWK",
    "KWWRRRRRWRRRWRRRWRRRWRWRRRRRRWWK", "KWWRWRRRWRRRWRRRWRRRWRWRRRRRRWWK",
    "KWWRRWWWRRRRWRRRRWWWRRWRRRRRRWWK", "KWWRRRRRRRRRRRRRRRRRRRRRRRRRRWWK",
    "KWWRRRRRRRRRRRRRRRRRRRRRRRRRRWWK", "KWWRRRRRRRRRRRRRRRRRRRRRRRRRRWWK",
    "KKWRRRRRRRRRRRRRRRRRRRRRRRRRRWKK", ".KKWRRRRRRRRRRRRRRRRRRRRRRRRWKK.",
    "..KKWRRRRRRRRRRRRRRRRRRRRRRWKK..", "...KKWRRRRRRRRRRRRRRRRRRRRWKK...",
    "....KKWRRRRRRRRRRRRRRRRRRWKK....", ".....KKWRRRRRRRRRRRRRRRRWKK.....",
    "......KKWRRRRRRRRRRRRRRWKK......", ".......KKWWWWWWWWWWWWWWKK.......",
    "........KKWWWWWWWWWWWWKK........", ".........KKKKKKKKKKKKKK.........",
};

constexpr PixelArt kExclamationIcon = {
    "................................", "...........KKKKKKKKKK...........",
    ".........KKKYYYYYYYYKKK.........", ".......KKYYYYYYYYYYYYYYKK.......",
    "......KKYYYYYYYYYYYYYYYYKK......", ".....KYYYYYYYYYYYYYYYYYYYYK.....",
    "....KYYYYYYYYYKKKKYYYYYYYYYK....", "...KKYYYYYYYYYKKKKYYYYYYYYYKK...",
    "...KYYYYYYYYYYKKKKYYYYYYYYYYK...", "..KYYYYYYYYYYYKKKKYYYYYYYYYYYK..",
    "..KYYYYYYYYYYYKKKKYYYYYYYYYYYK..", ".KKYYYYYYYYYYYKKKKYYYYYYYYYYYKK.",
    ".KYYYYYYYYYYYYKKKKYYYYYYYYYYYYK.", ".KYYYYYYYYYYYYKKKKYYYYYYYYYYYYK.",
    ".KYYYYYYYYYYYYKKKKYYYYYYYYYYYYK.", ".KYYYYYYYYYYYYKKKKYYYYYYYYYYYYK.",
    ".KYYYYYYYYYYYYYKKYYYYYYYYYYYYYK.", ".KYYYYYYYYYYYYYKKYYYYYYYYYYYYYK.",
    ".KYYYYYYYYYYYYYKKYYYYYYYYYYYYYK.", ".KYYYYYYYYYYYYYKKYYYYYYYYYYYYYK.",
    ".KKYYYYYYYYYYYYYYYYYYYYYYYYYYKK.", "..KYYYYYYYYYYYYYYYYYYYYYYYYYYK..",
    "..KYYYYYYYYYYYKKKKYYYYYYYYYYYK..", "...KYYYYYYYYYYKKKKYYYYYYYYYYK...",
    "...KKYYYYYYYYYKKKKYYYYYYYYYKK...", "....KYYYYYYYYYKKKKYYYYYYYYYK....",
    ".....KYYYYYYYYYYYYYYYYYYYYK.....", "......KKYYYYYYYYYYYYYYYYKK......",
    ".......KKYYYYYYYYYYYYYYKK.......", ".........KKKYYYYYYYYKKK.........",
    "...........KKKKKKKKKK...........", "................................",
};

constexpr PixelArt kInformationIcon = {
    "................................", "...........KKKKKKKKKK...........",
    ".........KKKWWWWWWWWKKK.........", ".......KKWWWWWWWWWWWWWWKK.......",
    "......KKWWWWWWWWWWWWWWWWKK......", ".....KWWWWWWWWBBBBWWWWWWWWK.....",
    "....KWWWWWWWWWBBBBWWWWWWWWWK....", "...KKWWWWWWWWWBBBBWWWWWWWWWKK...",
    "...KWWWWWWWWWWBBBBWWWWWWWWWWK...", "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..", ".KKWWWWWWWWWBBBBBBWWWWWWWWWWWKK.",
    ".KWWWWWWWWWWBBBBBBWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWBBBBWWWWWWWWWWWWK.",
    ".KWWWWWWWWWWWWBBBBWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWBBBBWWWWWWWWWWWWK.",
    ".KWWWWWWWWWWWWBBBBWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWBBBBWWWWWWWWWWWWK.",
    ".KWWWWWWWWWWWWBBBBWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWBBBBWWWWWWWWWWWWK.",
    ".KKWWWWWWWWWWWBBBBWWWWWWWWWWWKK.", "..KWWWWWWWWWWWBBBBWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWBBBBWWWWWWWWWWWK..", "...KWWWWWWWBBBBBBBBBBWWWWWWWK...",
    "...KKWWWWWWBBBBBBBBBBWWWWWWKK...", "....KWWWWWWWWWWWWWWWWWWWWWWK....",
    ".....KWWWWWWWWWWWWWWWWWWWWK.....", "......KKWWWWWWWWWWWWWWWWKK......",
    ".......KKWWWWWWWWWWWWWWKK.......", ".........KKKWWWWWWWWKKK.........",
    "...........KKKKKKKKKK...........", "................................",
};

constexpr PixelArt kQuestionIcon = {
    "................................", "...........KKKKKKKKKK...........",
    ".........KKKWWWWWWWWKKK.........", ".......KKWWWWWWWWWWWWWWKK.......",
    "......KKWWWWWWWWWWWWWWWWKK......", ".....KWWWWWWWWWWWWWWWWWWWWK.....",
    "....KWWWWWWWWWWWWWWWWWWWWWWK....", "...KKWWWWWWWWWWWWWWWWWWWWWWKK...",
    "...KWWWWWWWWWWBBBBWWWWWWWWWWK...", "..KWWWWWWWWWWBBWWBBWWWWWWWWWWK..",
    "..KWWWWWWWWWBBWWWWBBWWWWWWWWWK..", ".KKWWWWWWWWWBBWWWWBBWWWWWWWWWKK.",
    ".KWWWWWWWWWWWWWWWWBBWWWWWWWWWWK.", ".KWWWWWWWWWWWWWWWBBWWWWWWWWWWWK.",
    ".KWWWWWWWWWWWWWWBBWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWWBBWWWWWWWWWWWWWK.",
    ".KWWWWWWWWWWWWWBBWWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWWBBWWWWWWWWWWWWWK.",
    ".KWWWWWWWWWWWWWWWWWWWWWWWWWWWWK.", ".KWWWWWWWWWWWWWBBWWWWWWWWWWWWWK.",
    ".KKWWWWWWWWWWWWBBWWWWWWWWWWWWKK.", "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..", "...KWWWWWWWWWWWWWWWWWWWWWWWWK...",
    "...KKWWWWWWWWWWWWWWWWWWWWWWKK...", "....KWWWWWWWWWWWWWWWWWWWWWWK....",
    ".....KWWWWWWWWWWWWWWWWWWWWK.....", "......KKWWWWWWWWWWWWWWWWKK......",
    ".......KKWWWWWWWWWWWWWWKK.......", ".........KKKWWWWWWWWKKK.........",
    "...........KKKKKKKKKK...........", "................................",
};

const PixelArt* BoxIconArt(int id) {
    switch (id) {
    case 32513: // IDI_HAND: the red stop sign
        return &kStopIcon;
    case 32514: // IDI_QUESTION
        return &kQuestionIcon;
    case 32515: // IDI_EXCLAMATION
        return &kExclamationIcon;
    case 32516: // IDI_ASTERISK: information
        return &kInformationIcon;
    default:
        // IDI_APPLICATION lands here, and SystemIcon then draws it with cairo.
        return nullptr;
    }
}

// Gives the same 0xAARRGGBB form as CairoPicture::pixels, so both kinds of picture go to
// CreateIconFromPixels alike. A letter outside the palette, like the dot, comes out as 0, fully
// transparent.
uint32_t ArtColor(char c) {
    switch (c) {
    case 'K':
        return 0xFF000000;
    case 'W':
        return 0xFFFFFFFF;
    case 'R':
        return 0xFFFF0000;
    case 'Y':
        return 0xFFFFFF00;
    case 'B':
        return 0xFF0000FF;
    default:
        return 0;
    }
}

std::vector<uint32_t> ArtPixels(const PixelArt& art) {
    std::vector<uint32_t> pixels;
    pixels.reserve(kSystemIconSize * kSystemIconSize);
    for (const char* row : art) {
        for (int x = 0; x < kSystemIconSize; ++x) {
            pixels.push_back(ArtColor(row[x]));
        }
    }
    return pixels;
}

bool IconAlive(HICON icon) {
    int w = 0, h = 0;
    return icon && gdi::IconPixels(icon, &w, &h) != nullptr;
}

int IntResource(LPCSTR name) {
    // The -1 for a text name lies outside the 16-bit numbers, so the range checks in LoadIcon and
    // LoadCursor turn it away.
    return IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<uintptr_t>(name)) : -1;
}

HICON SystemIcon(int id) {
    auto& cache = service<ResourceCache>().systemIcons;
    auto it = cache.find(id);
    // A dead handle is not reused: a new icon is made and replaces it in the cache.
    if (it != cache.end() && IconAlive(it->second)) {
        return it->second;
    }
    std::vector<uint32_t> pixels;
    if (const PixelArt* art = BoxIconArt(id)) {
        pixels = ArtPixels(*art);
    } else {
        CairoPicture picture(kSystemIconSize);
        DrawApplicationIcon(picture.cr());
        pixels = picture.pixels();
    }
    HICON icon = gdi::CreateIconFromPixels(kSystemIconSize, kSystemIconSize, pixels.data());
    // A failure is not stored, so the next call tries again.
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
    // The program's own icons come first, so one numbered 32512 hides the system's application
    // icon.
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
    // Null counts as number 0 and a text name as -1, so both fall below the range.
    if (id < vx::kFirstSystemCursor || id > vx::kLastSystemCursor) {
        return HCURSOR(); // the program has no cursors of its own
    }
    auto& cache = vx::service<vx::ResourceCache>().cursors;
    auto it = cache.find(id);
    if (it != cache.end() && vx::handles().find(it->second.value, vx::Kind::Cursor)) {
        return it->second;
    }
    auto cursor = std::make_unique<vx::CursorObject>();
    // Set before the move: afterwards the handle table has the object and cursor is empty.
    cursor->shape = id;
    HCURSOR handle(vx::handles().add(vx::Kind::Cursor, std::move(cursor)));
    if (handle) {
        cache[id] = handle;
    }
    return handle;
}
