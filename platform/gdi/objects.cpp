// Pens, brushes, stock objects, the system colours and the display DPI.
#include "gdi/dc.h"
#include "windows.h"

namespace vx::gdi {

namespace {

// The Windows 3.1 default colour scheme, by COLOR_ index: white windows and menus with
// black text, a navy active caption with white text, a white inactive caption with black
// text, light grey (192) button faces, scroll bars and borders, dark grey (128) shadows and
// grey text, a navy selection with white text, a pale yellow (255,255,232) MDI workspace
// and a light grey desktop.
constexpr COLORREF kSysColors[] = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(192, 192, 192), // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(255, 255, 255), // COLOR_INACTIVECAPTION
    RGB(255, 255, 255), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(255, 255, 232), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
};
// Taken from the table so that the range checks of SysColor and sysColorBrush follow it. It is 21
// now, the size of GdiState::sysBrushes_; a colour added here needs a slot added there, or
// sysColorBrush would index past the array.
constexpr int kSysColorCount = sizeof(kSysColors) / sizeof(kSysColors[0]);

uint16_t AddBrush(COLORREF color, bool hollow, bool stock) {
    auto brush = std::make_unique<BrushObject>();
    brush->color = color;
    brush->hollow = hollow;
    brush->stock = stock;
    return handles().add(Kind::Brush, std::move(brush));
}

// A width of 0 or less becomes 1, so a stored pen is at least one unit wide.
uint16_t AddPen(int style, int width, COLORREF color, bool stock) {
    auto pen = std::make_unique<PenObject>();
    pen->style = style;
    pen->width = width < 1 ? 1 : width;
    pen->color = color;
    pen->stock = stock;
    return handles().add(Kind::Pen, std::move(pen));
}

FontRequest StockFontRequest(const char* face, int weight, int points) {
    FontRequest request;
    request.face = face;
    request.weight = weight;
    request.points = points;
    return request;
}

// Stores only the request. The font is realised on first use, so making a stock font does not wait
// for the text engine.
uint16_t AddStockFont(const FontRequest& request) {
    auto font = std::make_unique<FontObject>();
    font->request = request;
    font->stock = true;
    return handles().add(Kind::Font, std::move(font));
}

// Makes a new object on each call; stockObject keeps the handle so that later calls share it. An
// index without a case gives 0, which leaves the slot looking unmade.
uint16_t MakeStock(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return AddBrush(RGB(255, 255, 255), false, true);
    case LTGRAY_BRUSH:
        return AddBrush(RGB(192, 192, 192), false, true);
    case GRAY_BRUSH:
        return AddBrush(RGB(128, 128, 128), false, true);
    case DKGRAY_BRUSH:
        return AddBrush(RGB(64, 64, 64), false, true);
    case BLACK_BRUSH:
        return AddBrush(RGB(0, 0, 0), false, true);
    case NULL_BRUSH:
        // The hollow flag marks this brush; its colour 0 alone would equal that of BLACK_BRUSH.
        return AddBrush(0, true, true);
    case WHITE_PEN:
        return AddPen(PS_SOLID, 1, RGB(255, 255, 255), true);
    case BLACK_PEN:
        return AddPen(PS_SOLID, 1, RGB(0, 0, 0), true);
    case NULL_PEN:
        return AddPen(PS_NULL, 1, 0, true);
    case SYSTEM_FONT:
        return AddStockFont(SystemFontRequest());
    case DEFAULT_GUI_FONT:
        return AddStockFont(StockFontRequest("MS Sans Serif", FW_NORMAL, 8));
    default:
        return 0;
    }
}

} // namespace

FontRequest SystemFontRequest() {
    return StockFontRequest("System", FW_BOLD, 0);
}

uint16_t GdiState::stockObject(int index) {
    if (index < 0 || index >= static_cast<int>(stock_.size())) {
        return 0;
    }
    // A reference, so that the handle made below lands in the cache itself.
    uint16_t& slot = stock_[index];
    // 0 means not made yet; Kind::Free means the cached handle no longer names an object, so a new
    // one is made.
    if (slot == 0 || handles().kindOf(slot) == Kind::Free) {
        slot = MakeStock(index);
    }
    return slot;
}

uint16_t GdiState::sysColorBrush(int index) {
    if (index < 0 || index >= kSysColorCount) {
        return 0;
    }
    uint16_t& slot = sysBrushes_[index];
    if (slot == 0 || handles().kindOf(slot) == Kind::Free) {
        // Marked stock because all callers share the brush: DeleteObject on it reports success and
        // leaves it in place.
        slot = AddBrush(kSysColors[index], false, true);
    }
    return slot;
}

TextEngine& GdiState::text() {
    if (!text_) {
        text_ = std::make_unique<TextEngine>();
    }
    return *text_;
}

void GdiState::dpiChanged() {
    // These are the only stock indices for which MakeStock makes fonts. Dropping just the
    // realisation keeps their handles valid, and the next use realises them at the new DPI.
    for (int index : {SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        if (FontObject* font = findFont(stock_[index])) {
            font->realized.reset();
        }
    }
}

COLORREF SysColor(int index) {
    return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0;
}

void SetDisplayDpi(int dpi) {
    GdiState& gdi = state();
    // Clamped before the comparison, so asking for 30 when the DPI is already 48 drops no fonts.
    int value = dpi < 48 ? 48 : dpi;
    if (value != gdi.dpi) {
        gdi.dpi = value;
        gdi.dpiChanged();
    }
}

int DisplayDpi() {
    return state().dpi;
}

SIZE SystemFontBaseUnits() {
    int dpi = DisplayDpi();
    // Adding 48, half the divisor, rounds to nearest: at 100 DPI the width is 848 / 96 = 8 and the
    // height 1648 / 96 = 17, where plain division would give 16.
    return {(8 * dpi + 48) / 96, (16 * dpi + 48) / 96};
}

HFONT SystemFont() {
    return HFONT(state().systemFont());
}

} // namespace vx::gdi

using namespace vx::gdi;
using vx::Kind;

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        return nullptr;
    }
    // Keeps the three colour bytes and drops the top one: 0x02FF8040 is stored as 0xFF8040.
    return HPEN(AddPen(style, width, color & 0xFFFFFF, false));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return HBRUSH(AddBrush(color & 0xFFFFFF, false, false));
}

HGDIOBJ GetStockObject(int index) {
    return HGDIOBJ(state().stockObject(index));
}

BOOL DeleteObject(HGDIOBJ obj) {
    uint16_t h = obj.value;
    Kind kind = vx::handles().kindOf(h);
    // Only kinds whose objects derive from GdiObject may pass, since the lookup below reads them
    // as that type; an IconObject, for one, does not.
    if (kind != Kind::Font && kind != Kind::Pen && kind != Kind::Brush && kind != Kind::Region &&
        kind != Kind::Bitmap) {
        return FALSE;
    }
    auto* object = vx::handles().get<GdiObject>(h, kind);
    if (!object) {
        return FALSE;
    }
    // Stock objects count as deleted but stay, as their handles are cached and shared.
    if (object->stock) {
        return TRUE;
    }
    // Must come before the removal, while the handle still names the object, so that no DC is left
    // with a dead handle selected.
    ForgetSelected(h, kind);
    return vx::handles().remove(h, kind);
}

DWORD GetSysColor(int index) {
    return SysColor(index);
}

HBRUSH GetSysColorBrush(int index) {
    return HBRUSH(state().sysColorBrush(index));
}
