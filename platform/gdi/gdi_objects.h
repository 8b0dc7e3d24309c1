// The GDI objects behind the handles, and the state of the GDI subsystem.
#pragma once

#include "core/registry.h"
#include "gdi/gdi_internal.h"

#include <array>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoFont PangoFont;
typedef struct _cairo cairo_t;

namespace vx::gdi {

struct GdiObject : Object {
    bool stock = false; // stock objects survive DeleteObject
};

struct PenObject : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushObject : GdiObject {
    bool hollow = false;
    COLORREF color = 0;
};

struct RegionObject : GdiObject {
    Region region;
};

struct BitmapObject : GdiObject {
    int width = 1;
    int height = 1;
};

struct IconObject : Object {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// What CreateFont asked for.
struct FontRequest {
    int height = 0;
    int width = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face;
    int points = 0; // > 0: the height is this many points at the display DPI
    bool operator==(const FontRequest&) const = default;
};

// What the stock system font asks for.
FontRequest SystemFontRequest();

// The widths of the texts a font measured last, most recent first: controls measure the
// same strings on every layout and paint, and a pango layout costs far more than a lookup.
class TextWidthCache {
  public:
    static constexpr size_t kCapacity = 256;
    std::optional<int> find(std::string_view latin1);
    void add(std::string_view latin1, int width);
    size_t size() const { return index_.size(); }

  private:
    struct Entry {
        std::string text;
        int width;
    };
    std::list<Entry> entries_;
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

// The glyphs pango gives the characters of clock and count texts (digits, ':' and '-') in
// one font, for laying such texts out without shaping them: they change every second, and
// adding advances costs far less than shaping. Usable only when pango lays each of these
// characters out as one glyph of one font with the same advance whatever its neighbours
// (no kerning, offsets or substitutions between them), so that the sum is exactly pango's
// own layout.
class PlainGlyphs {
  public:
    static constexpr std::string_view kChars = "0123456789:-";
    // Whether every character of the text is one of kChars (and there is at least one).
    static bool Covers(std::string_view text);
    // Shapes the characters in the font and keeps their glyphs; null when the font does not
    // lay them out plainly.
    static std::unique_ptr<PlainGlyphs> Learn(const PangoFontDescription* desc, bool freePositions);
    ~PlainGlyphs();
    // The text's width in pango units (the text must be covered).
    int widthUnits(std::string_view text) const;
    // Draws the text with the origin of its layout at the current user-space origin, as
    // pango_cairo_show_layout would.
    void draw(cairo_t* cr, std::string_view text) const;

  private:
    struct Glyph {
        uint32_t id = 0;
        int advance = 0; // pango units
    };
    const Glyph& of(char c) const { return glyphs_[kChars.find(c)]; }
    std::array<Glyph, kChars.size()> glyphs_{};
    PangoFont* font_ = nullptr; // referenced
    int baseline_ = 0;          // pango units from the layout's top
};

// A font as pango realises it: the description to lay out with, the horizontal stretch
// and the metrics in pixels.
struct FontRealization {
    std::unique_ptr<PangoFontDescription, void (*)(PangoFontDescription*)> desc;
    double xScale = 1.0;
    // A stretched font is laid out with unrounded glyph positions: advances rounded to
    // whole pixels before the stretch would open gaps of up to a pixel between letters.
    bool freePositions = false;
    TEXTMETRIC tm;
    // Dropped with the realisation, so with the font or a change of DPI.
    mutable TextWidthCache widths;
    // Learnt on the second clock-like text the font meets; `plainTried` once looked at.
    mutable std::unique_ptr<PlainGlyphs> plain;
    mutable int plainTexts = 0;
    mutable bool plainTried = false;
    // When fontconfig had no font of the first family asked for, in the style asked for:
    // that family ("DejaVu Sans Condensed"), the font's name ("DejaVu Sans Condensed Bold")
    // and the name of the one it gave instead.
    std::string missingFamily, missingFace, usedFace;
    FontRealization();
};

class TextEngine;
// A font realised with `engine` for a display of `dpi`.
std::unique_ptr<FontRealization> RealizeFont(TextEngine& engine, const FontRequest& request,
                                             int dpi);

struct FontObject : GdiObject {
    FontRequest request;
    // Made on first use, dropped when the display DPI changes the system font.
    std::unique_ptr<FontRealization> realized;
    const FontRealization& realize();
};

// The one pango font map and context that all text goes through, with a few layouts: a
// text measured and then drawn, or drawn again, is shaped once.
class TextEngine {
  public:
    // Takes over the engine that the font loader made on its thread, or makes one.
    TextEngine();
    // Makes one, without asking the font loader (for the loader's own thread).
    enum WithoutLoader { kWithoutLoader };
    explicit TextEngine(WithoutLoader);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;
    PangoContext* context() const { return context_; }
    // A layout holding `utf8` in `desc`, valid until the next call; `freePositions`: with
    // glyph positions in fractions of a pixel rather than rounded one by one.
    PangoLayout* layout(const PangoFontDescription* desc, const std::string& utf8,
                        bool freePositions = false);

  private:
    void init();
    PangoContext* freeContext();
    struct Slot {
        PangoLayout* layout = nullptr;
        std::string utf8;
        uint64_t lastUse = 0;
    };
    static constexpr size_t kLayouts = 8;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoContext* freeContext_ = nullptr; // created on first use
    std::array<Slot, kLayouts> slots_;
    uint64_t uses_ = 0;
};

class GdiState : public Service {
  public:
    int dpi = 96;
    // Made at the first text, so that the layer starts while the fonts load.
    TextEngine& text();
    // Display and memory DCs, so that deleting a selected object can reset them.
    std::vector<uint16_t> dcs;

    uint16_t stockObject(int index);
    uint16_t sysColorBrush(int index);
    uint16_t systemFont() { return stockObject(SYSTEM_FONT); }
    // Drops the realisations of the stock fonts (their size follows the DPI).
    void dpiChanged();

  private:
    std::unique_ptr<TextEngine> text_;
    std::array<uint16_t, 18> stock_{};
    std::array<uint16_t, 21> sysBrushes_{};
};

inline GdiState& state() {
    return service<GdiState>();
}

template <class T> T* find(uint16_t handle, Kind kind) {
    return handles().get<T>(handle, kind);
}
inline FontObject* findFont(uint16_t h) {
    return find<FontObject>(h, Kind::Font);
}
inline PenObject* findPen(uint16_t h) {
    return find<PenObject>(h, Kind::Pen);
}
inline BrushObject* findBrush(uint16_t h) {
    return find<BrushObject>(h, Kind::Brush);
}
inline RegionObject* findRegion(uint16_t h) {
    return find<RegionObject>(h, Kind::Region);
}

// Region type (NULLREGION, SIMPLEREGION, COMPLEXREGION) of a region.
int RegionType(const Region& region);

} // namespace vx::gdi
