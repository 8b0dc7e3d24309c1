// Fonts through pango and fontconfig: face mapping, sizes and metrics in pixels.
#include "gdi/gdi_objects.h"

#include "core/program.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <limits>
#include <optional>
#include <pango/pangocairo.h>
#include <set>
#include <thread>

namespace vx::gdi {

namespace {

std::string Lower(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

constexpr const char* kSans = "Nimbus Sans,Liberation Sans,Arial,DejaVu Sans";
constexpr const char* kMono = "Nimbus Mono PS,Liberation Mono,DejaVu Sans Mono";
constexpr const char* kSerif = "Nimbus Roman,Liberation Serif,DejaVu Serif";
// The Windows 3.1 system font is a bold sans with a 16-pixel cell at 96 DPI.
constexpr const char* kSystem = "DejaVu Sans,Liberation Sans";

// The family list that fontconfig should try for a Windows face name.
const char* FamilyFor(const std::string& face) {
    std::string f = Lower(face);
    if (f == "system") {
        return kSystem;
    }
    if (f == "courier" || f == "courier new" || f == "fixedsys" || f == "terminal" ||
        f == "modern") {
        return kMono;
    }
    if (f == "tms rmn" || f == "times" || f == "times new roman" || f == "ms serif" ||
        f == "roman") {
        return kSerif;
    }
    return kSans; // "Helv", "MS Sans Serif", "Helvetica", "Arial" and unknown faces
}

struct LineMetrics {
    int height = 0;
    int ascent = 0;
};

LineMetrics MeasureLine(TextEngine& engine, PangoFontDescription* desc) {
    PangoLayout* layout = engine.layout(desc, "x");
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {PANGO_PIXELS(logical.height), PANGO_PIXELS(pango_layout_get_baseline(layout))};
}

void SetEm(PangoFontDescription* desc, double em) {
    pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
}

// Whether a line of `desc` at a size fits in `cell` pixels. Pango keeps sizes in whole
// units and line heights grow with the size, so the largest unit known to fit and the
// smallest known not to answer most questions without laying anything out: each new
// size costs a font lookup.
class CellFit {
  public:
    CellFit(TextEngine& engine, PangoFontDescription* desc, int cell)
        : engine_(engine), desc_(desc), cell_(cell) {}
    bool fits(double em) {
        SetEm(desc_, em);
        return fitsUnits(pango_font_description_get_size(desc_));
    }
    bool fitsUnits(int units) {
        if (units <= fitting_) {
            return true;
        }
        if (units >= tooBig_) {
            return false;
        }
        pango_font_description_set_absolute_size(desc_, units);
        bool ok = MeasureLine(engine_, desc_).height <= cell_;
        (ok ? fitting_ : tooBig_) = units;
        return ok;
    }

  private:
    TextEngine& engine_;
    PangoFontDescription* desc_;
    int cell_;
    int fitting_ = 0;
    int tooBig_ = std::numeric_limits<int>::max();
};

// Fontconfig's width for a pango stretch.
int FcWidth(PangoStretch stretch) {
    static constexpr int kWidths[] = {
        FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
        FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,
        FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,  FC_WIDTH_ULTRAEXPANDED};
    return kWidths[std::clamp(static_cast<int>(stretch), 0, 8)];
}

// The face fontconfig gives first for `desc` (its families in order, weight, slant and
// stretch), as pango asks for it; null when there is none.
FcPattern* MatchFace(const PangoFontDescription* desc, double pixels) {
    FcPattern* pattern = FcPatternCreate();
    std::string families = pango_font_description_get_family(desc);
    for (size_t start = 0; start <= families.size();) {
        size_t end = std::min(families.find(',', start), families.size());
        std::string name = families.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        }
        start = end + 1;
    }
    FcPatternAddDouble(pattern, FC_WEIGHT,
                       FcWeightFromOpenTypeDouble(pango_font_description_get_weight(desc)));
    PangoStyle style = pango_font_description_get_style(desc);
    FcPatternAddInteger(pattern, FC_SLANT,
                        style == PANGO_STYLE_ITALIC    ? FC_SLANT_ITALIC
                        : style == PANGO_STYLE_OBLIQUE ? FC_SLANT_OBLIQUE
                                                       : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FcWidth(pango_font_description_get_stretch(desc)));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// The unhinted ascent and descent of `desc`'s face at an em of 100 pixels, in pango units,
// from the font's own metrics: pango would make a font (and look its face up) for each
// size it lays out, and this size is only probed.
std::optional<std::pair<int, int>> DesignAscentDescent(const PangoFontDescription* desc) {
    constexpr double kPixels = 100;
    FcPattern* match = MatchFace(desc, kPixels);
    if (!match) {
        return std::nullopt;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, kPixels, kPixels);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    std::optional<std::pair<int, int>> extents;
    if (cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS) {
        cairo_font_extents_t e;
        cairo_scaled_font_extents(font, &e);
        extents = {pango_units_from_double(e.ascent), pango_units_from_double(e.descent)};
    }
    cairo_scaled_font_destroy(font);
    return extents;
}

// The unit size at which the hinted line of `desc` is predicted to outgrow `cell` pixels:
// hinting rounds the ascent and the descent up to whole pixels, and both grow in
// proportion to the size. Returns the largest fitting unit, or 0 when there is no estimate.
int PredictLargestFit(const PangoFontDescription* desc, int cell) {
    constexpr double kRefUnits = 100.0 * PANGO_SCALE;
    std::optional<std::pair<int, int>> extents = DesignAscentDescent(desc);
    if (!extents || extents->first <= 0 || extents->second <= 0) {
        return 0;
    }
    // Pixels per unit of size.
    double a = extents->first / kRefUnits / PANGO_SCALE;
    double d = extents->second / kRefUnits / PANGO_SCALE;
    int best = 0;
    for (int up = 1; up < cell; ++up) {
        double limit = std::min(up / a, (cell - up) / d);
        limit = std::min(limit, static_cast<double>(std::numeric_limits<int>::max() / 2));
        best = std::max(best, static_cast<int>(std::floor(limit)));
    }
    return best;
}

// The largest em size whose line (ascent + descent) fits in `cell` pixels. Pango keeps
// sizes in whole units, so the answer is fixed by the largest fitting unit: when the
// prediction of that unit holds (it fits and the next does not: two lookups), it is the
// answer, and no other size is laid out (each new size costs a font lookup). Otherwise a
// bisection over the em size finds it.
double EmForCell(TextEngine& engine, PangoFontDescription* desc, int cell) {
    CellFit fit(engine, desc, cell);
    int predicted = PredictLargestFit(desc, cell);
    if (predicted > 0 && fit.fitsUnits(predicted) && !fit.fitsUnits(predicted + 1)) {
        return static_cast<double>(predicted) / PANGO_SCALE;
    }
    SetEm(desc, 100);
    int ref = std::max(MeasureLine(engine, desc).height, 1);
    // A few probes near where the height at 100 pixels puts the answer, so that the
    // bisection below meets known sizes.
    double guess = std::max(1.0, (cell - 1) * 100.0 / ref);
    double step = 16.0 / PANGO_SCALE;
    bool below = fit.fits(guess);
    for (int i = 0; i < 8; ++i) {
        double next = guess + (below ? step : -step);
        if (next < 1 || fit.fits(next) != below) {
            break;
        }
        guess = next;
        step *= 2;
    }
    double lo = 1, hi = cell * 100.0 / ref * 1.2 + 1;
    for (int i = 0; i < 18; ++i) {
        double mid = (lo + hi) / 2;
        bool ok = fit.fits(mid);
        (ok ? lo : hi) = mid;
    }
    return lo;
}

double TextWidthUnits(TextEngine& engine, PangoFontDescription* desc, const std::string& utf8) {
    PangoLayout* layout = engine.layout(desc, utf8);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

int PixelHeight(const FontRequest& r, int dpi) {
    if (r.points > 0) {
        return -(r.points * dpi + 36) / 72;
    }
    if (r.height == 0) {
        return (16 * dpi + 48) / 96;
    }
    return r.height;
}

void FillMetrics(TextEngine& engine, FontRealization& f, const FontRequest& r, double em, int dpi) {
    PangoFontDescription* desc = f.desc.get();
    LineMetrics line = MeasureLine(engine, desc);
    static const std::string kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    double natural = TextWidthUnits(engine, desc, kLetters) / kLetters.size();
    if (r.width > 0 && natural > 0) {
        f.xScale = r.width / natural;
        f.freePositions = f.xScale != 1.0;
    }
    double widest = 0;
    for (int c = 32; c < 127; ++c) {
        widest =
            std::max(widest, TextWidthUnits(engine, desc, std::string(1, static_cast<char>(c))));
    }
    TEXTMETRIC& tm = f.tm;
    tm.tmHeight = line.height;
    tm.tmAscent = line.ascent;
    tm.tmDescent = line.height - line.ascent;
    tm.tmInternalLeading = std::max(0, line.height - static_cast<int>(std::lround(em)));
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = static_cast<int>(std::lround(natural * f.xScale));
    tm.tmMaxCharWidth = static_cast<int>(std::ceil(widest * f.xScale));
    tm.tmWeight = r.weight >= FW_SEMIBOLD ? FW_BOLD : (r.weight > 0 ? r.weight : FW_NORMAL);
    tm.tmItalic = r.italic;
    tm.tmUnderlined = r.underline;
    tm.tmStruckOut = r.strikeOut;
    tm.tmFirstChar = 32;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    // The low bit means a variable pitch in this field.
    bool mono = FamilyFor(r.face) == kMono;
    tm.tmPitchAndFamily = mono ? FF_MODERN : (FF_SWISS | 0x01);
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmDigitizedAspectX = dpi;
    tm.tmDigitizedAspectY = dpi;
}

// A family's name as fontconfig's font names read, with the stretch when it is narrower.
std::string FamilyName(const PangoFontDescription* desc) {
    const char* family = pango_font_description_get_family(desc);
    std::string name = family ? family : "";
    if (pango_font_description_get_stretch(desc) < PANGO_STRETCH_NORMAL &&
        !name.ends_with(" Condensed")) {
        name += " Condensed";
    }
    return name;
}

// A face's name: the family, then the weight and the slant when they are not regular.
std::string FaceName(const PangoFontDescription* desc) {
    std::string name = FamilyName(desc);
    if (pango_font_description_get_weight(desc) >= PANGO_WEIGHT_SEMIBOLD) {
        name += " Bold";
    }
    if (pango_font_description_get_style(desc) != PANGO_STYLE_NORMAL) {
        name += " Italic";
    }
    return name;
}

// Notes in `f` when the font that a line of `desc` is drawn with is not of the first
// family of its list in the stretch, weight and slant asked for: fontconfig then quietly
// gives the next best.
void NoteMissingFace(TextEngine& engine, FontRealization& f) {
    const PangoFontDescription* asked = f.desc.get();
    // The font a laid-out line is drawn with: the metrics' layouts have loaded it, where a
    // lookup of the font by its description would cost as much as a new size.
    PangoLayoutLine* line = pango_layout_get_line_readonly(engine.layout(asked, "x"), 0);
    if (!line || !line->runs) {
        return;
    }
    PangoFont* font = static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font;
    if (!font) {
        return;
    }
    PangoFontDescription* got = pango_font_describe(font);
    std::string list = pango_font_description_get_family(asked);
    std::string first = list.substr(0, list.find(','));
    PangoFontDescription* wanted = pango_font_description_copy(asked);
    pango_font_description_set_family(wanted, first.c_str());
    // Some families name their stretch too ("DejaVu Sans Condensed"): the names compare.
    bool same = Lower(FaceName(got)) == Lower(FaceName(wanted));
    if (!same) {
        f.missingFamily = FamilyName(wanted);
        f.missingFace = FaceName(wanted);
        f.usedFace = FaceName(got);
    }
    pango_font_description_free(wanted);
    pango_font_description_free(got);
}

// Says on stderr, once per family, that a font asked for is not installed.
class MissingFaces : public Service {
  public:
    void report(const FontRealization& f) {
        if (f.missingFamily.empty() || !told_.insert(f.missingFamily).second) {
            return;
        }
        std::fprintf(stderr, "%s: the font \"%s\" is not installed; drawing with \"%s\" instead\n",
                     Program().folder.c_str(), f.missingFace.c_str(), f.usedFace.c_str());
    }

  private:
    std::set<std::string> told_;
};

} // namespace

std::optional<int> TextWidthCache::find(std::string_view latin1) {
    auto it = index_.find(latin1);
    if (it == index_.end()) {
        return std::nullopt;
    }
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->width;
}

void TextWidthCache::add(std::string_view latin1, int width) {
    if (index_.contains(latin1)) {
        return;
    }
    if (index_.size() >= kCapacity) {
        index_.erase(entries_.back().text);
        entries_.pop_back();
    }
    // The key views the list's string, which stays put while the entry lives.
    entries_.push_front(Entry{std::string(latin1), width});
    index_.emplace(entries_.front().text, entries_.begin());
}

FontRealization::FontRealization()
    : desc(pango_font_description_new(), pango_font_description_free) {}

std::unique_ptr<FontRealization> RealizeFont(TextEngine& engine, const FontRequest& request,
                                             int dpi) {
    auto f = std::make_unique<FontRealization>();
    PangoFontDescription* desc = f->desc.get();
    pango_font_description_set_family(desc, FamilyFor(request.face));
    pango_font_description_set_weight(
        desc, request.weight >= FW_SEMIBOLD
                  ? PANGO_WEIGHT_BOLD
                  : static_cast<PangoWeight>(request.weight > 0 ? request.weight : FW_NORMAL));
    pango_font_description_set_style(desc,
                                     request.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    if (FamilyFor(request.face) == kSystem) {
        // The condensed cut comes closest to the narrow system font of Windows 3.1.
        pango_font_description_set_stretch(desc, PANGO_STRETCH_CONDENSED);
    }
    int height = PixelHeight(request, dpi);
    double em = height < 0 ? -height : EmForCell(engine, desc, height);
    SetEm(desc, std::max(em, 1.0));
    FillMetrics(engine, *f, request, em, dpi);
    NoteMissingFace(engine, *f);
    return f;
}

namespace {

// A context of hinted outlines with unhinted metrics, at 96 dpi.
PangoContext* UnhintedMetricsContext(PangoFontMap* fontMap) {
    PangoContext* context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 96);
    return context;
}

// Loads the font configuration on a thread of its own, in a C locale of that thread
// alone: while it runs, the display's start-up may switch the process locale for a
// moment, and the configuration's numbers must not be read in another locale. Then, still
// on that thread, it makes the text engine and realises the system font at 96 DPI (the
// first font every window asks for), which the program takes over once the display is
// open: none of it touches the layer's state.
class FontConfigLoader : public Service {
  public:
    FontConfigLoader() : thread_([this] { load(); }) {}
    ~FontConfigLoader() override { wait(); }
    void wait() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // After wait(): what the thread made, for the taking (null once taken).
    std::unique_ptr<TextEngine> engine;
    std::unique_ptr<FontRealization> systemFont;
    static constexpr int kSystemFontDpi = 96;

  private:
    void load() {
        locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
        locale_t previous = c ? uselocale(c) : nullptr;
        FcInit();
        engine = std::make_unique<TextEngine>(TextEngine::kWithoutLoader);
        systemFont = RealizeFont(*engine, SystemFontRequest(), kSystemFontDpi);
        if (c) {
            uselocale(previous);
            freelocale(c);
        }
    }
    std::thread thread_;
};

} // namespace

const FontRealization& FontObject::realize() {
    if (realized) {
        return *realized;
    }
    int dpi = state().dpi;
    auto& loader = service<FontConfigLoader>();
    loader.wait();
    if (loader.systemFont && dpi == FontConfigLoader::kSystemFontDpi &&
        request == SystemFontRequest()) {
        realized = std::move(loader.systemFont);
    } else {
        realized = RealizeFont(state().text(), request, dpi);
    }
    service<MissingFaces>().report(*realized);
    return *realized;
}

TextEngine::TextEngine() {
    auto& loader = service<FontConfigLoader>();
    loader.wait();
    if (loader.engine) {
        // The thread's engine, with the fonts it has loaded.
        std::swap(fontMap_, loader.engine->fontMap_);
        std::swap(context_, loader.engine->context_);
        std::swap(freeContext_, loader.engine->freeContext_);
        std::swap(slots_, loader.engine->slots_);
        std::swap(uses_, loader.engine->uses_);
        loader.engine.reset();
        return;
    }
    init();
}

TextEngine::TextEngine(WithoutLoader) {
    init();
}

void TextEngine::init() {
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    // Greyscale anti-aliasing, fully hinted outlines and whole-pixel metrics: crisp text
    // whose cell and advances fall on pixel boundaries.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 96);
    for (Slot& slot : slots_) {
        slot.layout = pango_layout_new(context_);
    }
}

TextEngine::~TextEngine() {
    for (Slot& slot : slots_) {
        if (slot.layout) {
            g_object_unref(slot.layout);
        }
    }
    for (PangoContext* context : {freeContext_, context_}) {
        if (context) {
            g_object_unref(context);
        }
    }
    if (fontMap_) {
        g_object_unref(fontMap_);
    }
}

PangoLayout* TextEngine::layout(const PangoFontDescription* desc, const std::string& utf8,
                                bool freePositions) {
    PangoContext* context = freePositions ? freeContext() : context_;
    Slot* oldest = &slots_[0];
    for (Slot& slot : slots_) {
        // The layout keeps a copy of the description, so a description changed in place
        // since (as when a size is searched for) does not match.
        const PangoFontDescription* held = pango_layout_get_font_description(slot.layout);
        if (slot.utf8 == utf8 && held && pango_layout_get_context(slot.layout) == context &&
            pango_font_description_equal(held, desc)) {
            slot.lastUse = ++uses_;
            return slot.layout;
        }
        if (slot.lastUse < oldest->lastUse) {
            oldest = &slot;
        }
    }
    if (pango_layout_get_context(oldest->layout) != context) {
        g_object_unref(oldest->layout);
        oldest->layout = pango_layout_new(context);
    }
    pango_layout_set_font_description(oldest->layout, desc);
    pango_layout_set_text(oldest->layout, utf8.data(), static_cast<int>(utf8.size()));
    oldest->utf8 = utf8;
    oldest->lastUse = ++uses_;
    return oldest->layout;
}

PangoContext* TextEngine::freeContext() {
    if (!freeContext_) {
        // Outlines hinted as for the other texts, but advances and positions kept in
        // fractions of a pixel.
        freeContext_ = UnhintedMetricsContext(fontMap_);
        pango_context_set_round_glyph_positions(freeContext_, FALSE);
    }
    return freeContext_;
}

void PrepareText() {
    service<FontConfigLoader>();
}

} // namespace vx::gdi

using namespace vx::gdi;

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
    auto font = std::make_unique<FontObject>();
    FontRequest& r = font->request;
    r.height = height;
    r.width = width < 0 ? -width : width;
    r.weight = weight;
    r.italic = italic != 0;
    r.underline = underline != 0;
    r.strikeOut = strikeOut != 0;
    if (face) {
        r.face = face;
    } else if ((pitchAndFamily & 0xF0) == FF_MODERN || (pitchAndFamily & 0x0F) == FIXED_PITCH) {
        r.face = "Courier";
    } else if ((pitchAndFamily & 0xF0) == FF_ROMAN) {
        r.face = "Tms Rmn";
    }
    return HFONT(vx::handles().add(vx::Kind::Font, std::move(font)));
}
