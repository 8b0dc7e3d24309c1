// Clock and count texts laid out from the glyphs of their characters, without shaping.
#include "gdi/gdi_objects.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace vx::gdi {

namespace {

// Measures a fixed set of characters through Pango once, then sizes and draws texts of them by
// adding stored advances. Learn is the gate: it lays out each character alone, then a text of
// every ordered pair, and returns null when a glyph, advance, font or baseline breaks simple
// addition. widthUnits and draw rest on what it stored, in Pango units, for texts that Covers
// accepts.
constexpr size_t kCount = PlainGlyphs::kChars.size();

// A text holding every ordered pair of the characters once (a de Bruijn sequence of
// order 2), so that one layout shows any effect a neighbour has on a glyph.
std::string EveryPair() {
    std::string out;
    std::vector<int> a(2 * kCount + 1, 0);
    // Builds two-index words in a[1] and a[2]; p is the length of the repeating part, and a
    // finished word adds its first p characters. For the characters a and b, the words aa, ab and
    // bb add a, ab and b; the closing a then makes aabba, which holds aa, ab, bb and ba.
    auto visit = [&](auto&& self, size_t t, size_t p) -> void {
        if (t > 2) {
            if (2 % p == 0) {
                for (size_t i = 1; i <= p; ++i) {
                    out.push_back(PlainGlyphs::kChars[a[i]]);
                }
            }
            return;
        }
        a[t] = a[t - p];
        self(self, t + 1, p);
        for (size_t j = a[t - p] + 1; j < kCount; ++j) {
            a[t] = static_cast<int>(j);
            self(self, t + 1, t);
        }
    };
    visit(visit, 1, 1);
    out.push_back(out.front()); // the cycle's last pair, written out
    return out;
}

// The one run of a one-line layout whose glyphs map one to one onto its characters, with
// no offsets; null otherwise.
PangoGlyphItem* PlainRun(PangoLayout* layout, size_t chars) {
    if (pango_layout_get_line_count(layout) != 1) {
        return nullptr;
    }
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    // A second run means that Pango split the text, for instance between fonts, so one font could
    // not draw it.
    if (!line || !line->runs || line->runs->next) {
        return nullptr;
    }
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    PangoGlyphString* glyphs = run->glyphs;
    if (!run->item || !run->item->analysis.font || glyphs->num_glyphs != static_cast<int>(chars)) {
        return nullptr;
    }
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& g = glyphs->glyphs[i];
        // A cluster value is a byte index into the run's text, so requiring i here rules out
        // ligatures and reordering.
        if (glyphs->log_clusters[i] != i || g.geometry.x_offset != 0 || g.geometry.y_offset != 0 ||
            (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || g.glyph == PANGO_GLYPH_EMPTY) {
            return nullptr;
        }
    }
    return run;
}

int LogicalWidth(PangoLayout* layout, int* x) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    *x = logical.x;
    return logical.width;
}

} // namespace

// Learn measures nothing outside kChars, so one other character rules the whole text out.
bool PlainGlyphs::Covers(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (kChars.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<PlainGlyphs> PlainGlyphs::Learn(const PangoFontDescription* desc,
                                                bool freePositions) {
    TextEngine& engine = state().text();
    auto out = std::make_unique<PlainGlyphs>();
    // Each character alone: its glyph, advance and the line's baseline.
    PangoFont* font = nullptr;
    for (size_t i = 0; i < kCount; ++i) {
        PangoLayout* layout = engine.layout(desc, std::string(1, kChars[i]), freePositions);
        PangoGlyphItem* run = PlainRun(layout, 1);
        if (!run) {
            return nullptr;
        }
        if (!font) {
            // The first character sets the font and baseline that the others must share, because
            // draw uses one of each for a whole text.
            font = run->item->analysis.font;
            out->baseline_ = pango_layout_get_baseline(layout);
        } else if (run->item->analysis.font != font ||
                   pango_layout_get_baseline(layout) != out->baseline_) {
            return nullptr;
        }
        out->glyphs_[i] = {run->glyphs->glyphs[0].glyph, run->glyphs->glyphs[0].geometry.width};
        int x = 0;
        // The line must start at 0 and be exactly as wide as its glyph's advance, or widthUnits
        // would disagree with a real layout.
        if (LogicalWidth(layout, &x) != out->glyphs_[i].advance || x != 0) {
            return nullptr;
        }
    }
    // Every pair: the same glyphs and advances whatever the neighbours.
    std::string pairs = EveryPair();
    PangoLayout* layout = engine.layout(desc, pairs, freePositions);
    PangoGlyphItem* run = PlainRun(layout, pairs.size());
    if (!run || run->item->analysis.font != font ||
        pango_layout_get_baseline(layout) != out->baseline_) {
        return nullptr;
    }
    int sum = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Glyph& expected = out->of(pairs[i]);
        const PangoGlyphInfo& g = run->glyphs->glyphs[i];
        if (g.glyph != expected.id || g.geometry.width != expected.advance) {
            return nullptr;
        }
        sum += g.geometry.width;
    }
    int x = 0;
    if (LogicalWidth(layout, &x) != sum || x != 0) {
        return nullptr;
    }
    // The reference is taken after the last check, so a failed attempt leaves none behind; the
    // destructor releases it.
    out->font_ = PANGO_FONT(g_object_ref(font));
    return out;
}

PlainGlyphs::~PlainGlyphs() {
    if (font_) {
        g_object_unref(font_);
    }
}

int PlainGlyphs::widthUnits(std::string_view text) const {
    int width = 0;
    for (char c : text) {
        width += of(c).advance;
    }
    return width;
}

void PlainGlyphs::draw(cairo_t* cr, std::string_view text) const {
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font_));
    if (!scaled) {
        return;
    }
    constexpr size_t kMax = 64;
    cairo_glyph_t glyphs[kMax];
    size_t count = 0;
    // The pen stays in whole Pango units and is divided afresh for each glyph, so rounding does
    // not build up: at 1024 units to one cairo unit, advances of 7680 put the third glyph at 15.0.
    int x = 0;
    double y = static_cast<double>(baseline_) / PANGO_SCALE;
    cairo_set_scaled_font(cr, scaled);
    for (char c : text) {
        const Glyph& g = of(c);
        glyphs[count++] = {g.id, static_cast<double>(x) / PANGO_SCALE, y};
        x += g.advance;
        // A full array is drawn and refilled while x runs on, so 130 characters go out as 64, 64
        // and 2.
        if (count == kMax) {
            cairo_show_glyphs(cr, glyphs, static_cast<int>(count));
            count = 0;
        }
    }
    if (count > 0) {
        cairo_show_glyphs(cr, glyphs, static_cast<int>(count));
    }
}

} // namespace vx::gdi
