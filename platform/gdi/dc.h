// Device contexts: a drawing target (a window's surface, or a surface of their own such as
// a memory bitmap or a printer page) with the selected objects and drawing state.
#pragma once

#include "gdi/gdi_objects.h"

#include <optional>

typedef struct _cairo cairo_t;

namespace vx::gdi {

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
    uint16_t font = 0;
    uint16_t pen = 0;
    uint16_t brush = 0;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    POINT pos;
    // The clip that SelectClipRgn/IntersectClipRect set, in logical coordinates.
    std::optional<Region> userClip;
};

class DeviceContext : public Object {
  public:
    // Draws into a window's surface at an origin, within a clip in surface coordinates.
    DeviceContext(Surface* surface, int originX, int originY, const Region& clip, HWND hwnd);
    // Draws into a surface of its own (a memory DC).
    explicit DeviceContext(cairo_surface_t* owned, int dpi);
    // Draws into a page of width x height device units on a surface of its own (a printer
    // DC, whose target changes with each document).
    DeviceContext(cairo_surface_t* owned, int dpi, int width, int height);
    ~DeviceContext() override;

    HWND hwnd() const { return hwnd_; }
    bool isDisplay() const { return surface_ != nullptr; }
    int dpi() const { return dpi_; }
    int width() const;
    int height() const;

    DcState& st() { return state_; }
    std::vector<DcState>& saved() { return saved_; }

    // The selected objects; a deleted one reads as the DC's default.
    FontObject& font();
    PenObject& pen();
    BrushObject& brush();

    // The cairo context with the logical origin and the current clip applied.
    cairo_t* cr();
    // The current clip in logical coordinates.
    Region clipRegion() const;
    // Call after changing the user clip.
    void clipChanged() { clipDirty_ = true; }

    // Image pixels for read-modify-write operations (null when the target has none).
    uint32_t* pixels(int* stride);
    void pixelsChanged();
    POINT origin() const { return {originX_, originY_}; }
    // Takes `owned` as the new target of a DC that owns its surface; the old one is freed.
    void replaceTarget(cairo_surface_t* owned);

  private:
    cairo_surface_t* target() const;
    void rebuild();

    Surface* surface_ = nullptr;       // a window's surface (not owned)
    cairo_surface_t* owned_ = nullptr; // or a surface of its own
    cairo_surface_t* builtFor_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool clipDirty_ = true;
    int originX_ = 0;
    int originY_ = 0;
    Region baseClip_; // surface coordinates
    HWND hwnd_;
    int dpi_ = 96;
    int pageWidth_ = 0; // > 0: a page size that the target does not tell
    int pageHeight_ = 0;
    DcState state_;
    std::vector<DcState> saved_;
};

DeviceContext* findDC(HDC hdc);
// Adds a DC to the handle table and the DC list.
HDC AddDC(std::unique_ptr<DeviceContext> dc);
// Replaces a deleted object's selection in every DC by the default.
void ForgetSelected(uint16_t handle, Kind kind);

} // namespace vx::gdi
