// Device contexts: creation, selection of objects, drawing state, saving and clipping.
#include "gdi/dc.h"
#include "gdi/printer.h"

#include <algorithm>
#include <cairo.h>
#include <utility>

namespace vx::gdi {

namespace {

// The state holds handles, not pointers, so a selected object can be deleted without leaving a
// dangling pointer here.
DcState DefaultState() {
    GdiState& gdi = state();
    DcState s;
    s.font = gdi.systemFont();
    s.pen = gdi.stockObject(BLACK_PEN);
    s.brush = gdi.stockObject(WHITE_BRUSH);
    return s;
}

constexpr COLORREF kClrInvalid = 0xFFFFFFFF;

} // namespace

// Draws on a borrowed Surface, which the destructor leaves alone. The clip is in surface
// coordinates, not relative to the origin, and is cut to the surface's bounds.
DeviceContext::DeviceContext(Surface* surface, int originX, int originY, const Region& clip,
                             HWND hwnd)
    : surface_(surface), originX_(originX), originY_(originY), baseClip_(clip), hwnd_(hwnd),
      dpi_(DisplayDpi()), state_(DefaultState()) {
    if (surface_) {
        baseClip_.intersect(RECT{0, 0, surface_->width(), surface_->height()});
    }
}

// Takes ownership of the cairo surface. The base clip comes from width() and height(), so a
// surface that is no image would get an empty clip here; the constructor with an explicit size
// serves that case.
DeviceContext::DeviceContext(cairo_surface_t* owned, int dpi)
    : owned_(owned), dpi_(dpi), state_(DefaultState()) {
    baseClip_ = Region(RECT{0, 0, width(), height()});
}

DeviceContext::DeviceContext(cairo_surface_t* owned, int dpi, int width, int height)
    : owned_(owned), dpi_(dpi), pageWidth_(width), pageHeight_(height), state_(DefaultState()) {
    baseClip_ = Region(RECT{0, 0, width, height});
}

DeviceContext::~DeviceContext() {
    if (cr_) {
        cairo_destroy(cr_);
    }
    if (owned_) {
        cairo_surface_destroy(owned_);
    }
}

cairo_surface_t* DeviceContext::target() const {
    return surface_ ? surface_->cairo() : owned_;
}

// An explicit page size wins over the target's own. Only image surfaces can be asked for their
// size; any other owned surface without a page size gives 0.
int DeviceContext::width() const {
    if (pageWidth_ > 0) {
        return pageWidth_;
    }
    if (surface_) {
        return surface_->width();
    }
    if (cairo_surface_get_type(owned_) == CAIRO_SURFACE_TYPE_IMAGE) {
        return cairo_image_surface_get_width(owned_);
    }
    return 0;
}

int DeviceContext::height() const {
    if (pageHeight_ > 0) {
        return pageHeight_;
    }
    if (surface_) {
        return surface_->height();
    }
    if (cairo_surface_get_type(owned_) == CAIRO_SURFACE_TYPE_IMAGE) {
        return cairo_image_surface_get_height(owned_);
    }
    return 0;
}

// Falls back to the system font when the selected handle no longer names a font, so callers always
// get an object; pen() and brush() do the same with stock objects.
FontObject& DeviceContext::font() {
    if (FontObject* f = findFont(state_.font)) {
        return *f;
    }
    return *findFont(state().systemFont());
}

PenObject& DeviceContext::pen() {
    if (PenObject* p = findPen(state_.pen)) {
        return *p;
    }
    return *findPen(state().stockObject(BLACK_PEN));
}

BrushObject& DeviceContext::brush() {
    if (BrushObject* b = findBrush(state_.brush)) {
        return *b;
    }
    return *findBrush(state().stockObject(WHITE_BRUSH));
}

// The clip in logical coordinates: the base clip is moved from surface coordinates, then cut by
// the user clip, which is already logical. With origin (10, 20), a base clip of (10, 20)-(110, 70)
// becomes (0, 0)-(100, 50).
Region DeviceContext::clipRegion() const {
    Region clip = baseClip_;
    clip.offset(-originX_, -originY_);
    if (state_.userClip) {
        clip.intersect(*state_.userClip);
    }
    return clip;
}

// The cairo context follows the target (a window's surface is replaced when it resizes)
// and carries the clip in surface coordinates under a translation to the logical origin.
cairo_t* DeviceContext::cr() {
    // Comparing addresses is enough: the cairo context holds a reference to its surface, so no new
    // surface can take that address while the context lives.
    if (builtFor_ != target()) {
        rebuild();
    }
    if (clipDirty_) {
        // cairo_clip can only narrow the clip, so the old one is reset first. The matrix must be
        // the identity while the rectangles are added, since they are in surface coordinates; the
        // translation follows for the drawing calls. An empty region leaves an empty path, which
        // clips everything away.
        cairo_identity_matrix(cr_);
        cairo_reset_clip(cr_);
        Region clip = clipRegion();
        clip.offset(originX_, originY_);
        cairo_new_path(cr_);
        for (int i = 0; i < clip.rectCount(); ++i) {
            RECT r = clip.rectAt(i);
            cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        cairo_clip(cr_);
        cairo_translate(cr_, originX_, originY_);
        clipDirty_ = false;
    }
    return cr_;
}

// Takes ownership of the new surface and destroys the old one. A DC on a borrowed Surface, or a
// null argument, changes nothing, and the caller then still owns what it passed.
void DeviceContext::replaceTarget(cairo_surface_t* owned) {
    if (surface_ || !owned) {
        return;
    }
    if (cr_) {
        cairo_destroy(cr_);
        // Cleared because rebuild() destroys a context that is not null.
        cr_ = nullptr;
    }
    cairo_surface_destroy(std::exchange(owned_, owned));
    // With the old context gone, a later surface may reuse the old address, so the remembered one
    // is forgotten to force a rebuild.
    builtFor_ = nullptr;
    clipDirty_ = true;
}

void DeviceContext::rebuild() {
    if (cr_) {
        cairo_destroy(cr_);
    }
    builtFor_ = target();
    cr_ = cairo_create(builtFor_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    // The replaced surface may be smaller than the one the base clip was cut to.
    if (surface_) {
        baseClip_.intersect(RECT{0, 0, surface_->width(), surface_->height()});
    }
    clipDirty_ = true;
}

// Direct access to the pixels, with the stride counted in pixels rather than bytes; null, with the
// stride untouched, when the target is no image. The flush completes pending cairo drawing first.
// After writing, call pixelsChanged() so that cairo drops what it has cached of the surface.
uint32_t* DeviceContext::pixels(int* stride) {
    cairo_surface_t* s = target();
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) {
        return nullptr;
    }
    cairo_surface_flush(s);
    *stride = cairo_image_surface_get_stride(s) / 4;
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
}

void DeviceContext::pixelsChanged() {
    cairo_surface_mark_dirty(target());
}

DeviceContext* findDC(HDC hdc) {
    return handles().get<DeviceContext>(hdc.value, Kind::Dc);
}

HDC AddDC(std::unique_ptr<DeviceContext> dc) {
    // When the table is full, the context is destroyed with the argument and the caller gets a
    // null HDC.
    uint16_t h = handles().add(Kind::Dc, std::move(dc));
    if (h) {
        auto& dcs = state().dcs;
        // Removing a DC does not take it off this list, so dead entries are swept out whenever one
        // is added.
        std::erase_if(dcs, [](uint16_t d) { return handles().kindOf(d) != Kind::Dc; });
        dcs.push_back(h);
    }
    return HDC(h);
}

// Puts the default back wherever the handle is selected. Otherwise the number, once reused for an
// object of the same kind, would silently select that one.
void ForgetSelected(uint16_t handle, Kind kind) {
    GdiState& gdi = state();
    auto reset = [&](DcState& s) {
        if (kind == Kind::Font && s.font == handle) {
            s.font = gdi.systemFont();
        } else if (kind == Kind::Pen && s.pen == handle) {
            s.pen = gdi.stockObject(BLACK_PEN);
        } else if (kind == Kind::Brush && s.brush == handle) {
            s.brush = gdi.stockObject(WHITE_BRUSH);
        }
    };
    for (uint16_t h : gdi.dcs) {
        if (DeviceContext* dc = findDC(HDC(h))) {
            reset(dc->st());
            // Saved levels count too, or RestoreDC would bring the forgotten handle back.
            for (DcState& s : dc->saved()) {
                reset(s);
            }
        }
    }
}

HDC CreateDisplayDC(Surface* surface, int originX, int originY, const Region& clip, HWND hwnd) {
    if (!surface) {
        return nullptr;
    }
    return AddDC(std::make_unique<DeviceContext>(surface, originX, originY, clip, hwnd));
}

HWND WindowOfDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->hwnd() : HWND();
}

void ReleaseDisplayDC(HDC hdc) {
    handles().remove(hdc.value, Kind::Dc);
}

} // namespace vx::gdi

using namespace vx::gdi;
using vx::Kind;

// Only printer drivers are known; the display has no DC of this kind.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData) {
    return CreatePrinterDC(driver, device, port);
}

int Escape(HDC hdc, int escape, int count, LPCSTR inData, void* outData) {
    return PrinterEscape(hdc, escape, count, inData, outData);
}

// A memory DC starts with a 1 x 1 bitmap, as in Windows.
HDC CreateCompatibleDC(HDC hdc) {
    int dpi = DisplayDpi();
    if (DeviceContext* dc = findDC(hdc)) {
        dpi = dc->dpi();
    } else if (hdc) {
        return nullptr;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    return AddDC(std::make_unique<DeviceContext>(s, dpi));
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    // Display DCs are refused here; they end through ReleaseDisplayDC.
    if (!dc || dc->isDisplay()) {
        return FALSE;
    }
    DropPrinter(hdc);
    return vx::handles().remove(hdc.value, Kind::Dc);
}

int SaveDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return 0;
    }
    // Saves a copy and returns the new depth, so the first save gives level 1 and 0 is free to
    // mean failure.
    dc->saved().push_back(dc->st());
    return static_cast<int>(dc->saved().size());
}

// `saved` is a level that SaveDC returned, or negative: that many levels back.
BOOL RestoreDC(HDC hdc, int saved) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return FALSE;
    }
    auto& stack = dc->saved();
    // With three levels saved, -1 gives 3 + 1 - 1 = 3, the newest, and -3 gives 1; -4 gives 0 and
    // fails, as does a plain 0.
    int level = saved < 0 ? static_cast<int>(stack.size()) + 1 + saved : saved;
    if (level < 1 || level > static_cast<int>(stack.size())) {
        return FALSE;
    }
    dc->st() = std::move(stack[level - 1]);
    // The restored level goes as well as those above it: restoring level 2 of 3 leaves one.
    stack.resize(level - 1);
    // The user clip is part of the restored state, so the cairo clip must be built again.
    dc->clipChanged();
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return 0;
    }
    switch (index) {
    case HORZRES:
        return dc->width();
    case VERTRES:
        return dc->height();
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dc->dpi();
    default:
        return 0;
    }
}

// The handle's kind picks the slot, and the previous handle is returned so that the caller can
// select it back. A null handle, or one of a kind not listed, selects nothing and gives null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return nullptr;
    }
    uint16_t h = obj.value;
    DcState& s = dc->st();
    uint16_t* slot = nullptr;
    switch (vx::handles().kindOf(h)) {
    case Kind::Font:
        slot = &s.font;
        break;
    case Kind::Pen:
        slot = &s.pen;
        break;
    case Kind::Brush:
        slot = &s.brush;
        break;
    case Kind::Region:
        // A region replaces the clip, and the result is the region type, not a previous handle.
        return HGDIOBJ(SelectClipRgn(hdc, HRGN(h)));
    default:
        return nullptr;
    }
    uint16_t old = *slot;
    *slot = h;
    return HGDIOBJ(old);
}

int SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) {
        return 0;
    }
    return std::exchange(dc->st().bkMode, mode);
}

int GetBkMode(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->st().bkMode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDC(hdc);
    // The mask clears the top byte, so a colour stored here can never equal kClrInvalid, the
    // failure value.
    return dc ? std::exchange(dc->st().bkColor, color & 0xFFFFFF) : kClrInvalid;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDC(hdc);
    return dc ? std::exchange(dc->st().textColor, color & 0xFFFFFF) : kClrInvalid;
}

COLORREF GetTextColor(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->st().textColor : kClrInvalid;
}

DWORD MoveTo(HDC hdc, int x, int y) {
    POINT old;
    if (!MoveToEx(hdc, x, y, &old)) {
        return 0;
    }
    // Packs the old position with x in the low word and y in the high one: (3, 5) gives
    // 0x00050003. Coordinates are cut to 16 bits, and an old position of (0, 0) looks the same as
    // failure.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return FALSE;
    }
    if (old) {
        *old = dc->st().pos;
    }
    dc->st().pos = {x, y};
    return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return ERROR;
    }
    if (!rgn) {
        dc->st().userClip.reset();
    } else if (RegionObject* r = findRegion(rgn.value)) {
        // The region is copied, so the caller may change or delete its own afterwards. A null
        // handle removes the user clip; an unknown one leaves it as it was.
        dc->st().userClip = r->region;
    } else {
        return ERROR;
    }
    dc->clipChanged();
    return RegionType(dc->clipRegion());
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return ERROR;
    }
    // Starts from the effective clip, so this also works when no user clip is set: a 100 x 50 area
    // at the origin cut by (10, 10)-(200, 200) leaves (10, 10)-(100, 50).
    Region clip = dc->clipRegion();
    clip.intersect(RECT{left, top, right, bottom});
    dc->st().userClip = std::move(clip);
    dc->clipChanged();
    return RegionType(*dc->st().userClip);
}

int GetClipBox(HDC hdc, RECT* rect) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || !rect) {
        return ERROR;
    }
    // The box is in logical coordinates and covers base and user clip together.
    Region clip = dc->clipRegion();
    *rect = clip.bounds();
    return RegionType(clip);
}
