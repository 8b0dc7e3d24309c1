// What USER needs of GDI: surfaces of top-level windows, regions, display DCs on them,
// the system font's metrics and the system colours.
#pragma once

#include "windows.h"

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace vx::gdi {

// An ARGB32 image in device pixels: the content of one top-level window.
class Surface {
  public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* cairo() const { return surface_; }
    // Changes the size; the old pixels stay at the top left.
    void resize(int width, int height);
    // 0x00RRGGBB of a pixel (0 outside).
    uint32_t pixel(int x, int y) const;
    // Raw rows (stride in bytes) for presenting.
    const uint8_t* data() const;
    int stride() const;
    bool writePng(const std::string& path) const;

  private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A set of pixels: a union of rectangles, in whatever coordinates the user chooses.
class Region {
  public:
    Region();
    explicit Region(const RECT& rect);
    Region(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(const Region& other);
    Region& operator=(Region&& other) noexcept;
    ~Region();
    void unite(const Region& other);
    void unite(const RECT& rect);
    void intersect(const Region& other);
    void intersect(const RECT& rect);
    void subtract(const Region& other);
    void subtract(const RECT& rect);
    void offset(int dx, int dy);
    bool empty() const;
    RECT bounds() const;
    bool contains(int x, int y) const;
    int rectCount() const;
    RECT rectAt(int index) const;
    cairo_region_t* cairo() const { return region_; }

  private:
    cairo_region_t* region_ = nullptr;
};

// A display DC that draws into `surface` with logical (0, 0) at (originX, originY) of the
// surface, clipped to `clip` (surface coordinates). The DC starts with the system font,
// the black pen, the white brush, opaque background mode, black text on white.
HDC CreateDisplayDC(Surface* surface, int originX, int originY, const Region& clip, HWND hwnd);
// The window of a display DC (null for other DCs).
HWND WindowOfDC(HDC hdc);
// Frees a display DC (EndPaint, ReleaseDC).
void ReleaseDisplayDC(HDC hdc);

// The display's dots per inch; the system font and the base units scale with it.
void SetDisplayDpi(int dpi);
// Starts loading the font configuration on a thread of its own, so that it is ready by
// the time the first font is needed; the caller goes on with other start-up work.
void PrepareText();
int DisplayDpi();
// The system font's average character width and height: 8 x 16 at 96 DPI.
SIZE SystemFontBaseUnits();
HFONT SystemFont();

// The Windows 3.1 default colour scheme.
COLORREF SysColor(int index);

// The region behind a region handle; null when it is not one.
const Region* RegionOfHandle(HRGN rgn);

// An icon from pixels (0xAARRGGBB); DrawIcon draws it.
HICON CreateIconFromPixels(int width, int height, const uint32_t* argb);
// The pixels of an icon (for the native window icon); null when it is not an icon.
const uint32_t* IconPixels(HICON icon, int* width, int* height);

} // namespace vx::gdi
