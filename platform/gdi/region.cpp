// Regions: sets of pixels as unions of rectangles, and the HRGN functions over them.
#include "gdi/gdi_objects.h"

#include <cairo.h>

namespace vx::gdi {

namespace {

// Wraps a cairo region in a value type that owns it, and offers it to applications through
// handles. RECTs pass through one conversion on their way into cairo, and come back with right and
// bottom just outside the pixels. The HRGN functions look their objects up by handle, work on the
// Region inside and report failure when a needed handle finds none.
cairo_rectangle_int_t ToCairo(const RECT& r) {
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    // An empty or inverted RECT becomes the empty rectangle: left 10 and right 5 give a width of
    // -5. Uniting or subtracting it then changes nothing, while intersecting with it empties the
    // region.
    if (w <= 0 || h <= 0) {
        return {0, 0, 0, 0};
    }
    return {r.left, r.top, w, h};
}

} // namespace

Region::Region() : region_(cairo_region_create()) {}

Region::Region(const RECT& rect) {
    cairo_rectangle_int_t r = ToCairo(rect);
    region_ = cairo_region_create_rectangle(&r);
}

Region::Region(const Region& other) : region_(cairo_region_copy(other.region_)) {}

Region::Region(Region&& other) noexcept : region_(other.region_) {
    // The source gets a new empty region, so it stays usable and its destructor does not free the
    // one taken.
    other.region_ = cairo_region_create();
}

Region& Region::operator=(const Region& other) {
    if (this != &other) {
        cairo_region_t* copy = cairo_region_copy(other.region_);
        cairo_region_destroy(region_);
        region_ = copy;
    }
    return *this;
}

Region& Region::operator=(Region&& other) noexcept {
    // The old region passes to the other object, which frees it in its own destructor.
    std::swap(region_, other.region_);
    return *this;
}

Region::~Region() {
    cairo_region_destroy(region_);
}

void Region::unite(const Region& other) {
    cairo_region_union(region_, other.region_);
}
void Region::unite(const RECT& rect) {
    cairo_rectangle_int_t r = ToCairo(rect);
    cairo_region_union_rectangle(region_, &r);
}
void Region::intersect(const Region& other) {
    cairo_region_intersect(region_, other.region_);
}
void Region::intersect(const RECT& rect) {
    cairo_rectangle_int_t r = ToCairo(rect);
    cairo_region_intersect_rectangle(region_, &r);
}
void Region::subtract(const Region& other) {
    cairo_region_subtract(region_, other.region_);
}
void Region::subtract(const RECT& rect) {
    cairo_rectangle_int_t r = ToCairo(rect);
    cairo_region_subtract_rectangle(region_, &r);
}
void Region::offset(int dx, int dy) {
    cairo_region_translate(region_, dx, dy);
}
bool Region::empty() const {
    return cairo_region_is_empty(region_);
}

RECT Region::bounds() const {
    if (empty()) {
        return {};
    }
    cairo_rectangle_int_t r;
    cairo_region_get_extents(region_, &r);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

bool Region::contains(int x, int y) const {
    return cairo_region_contains_point(region_, x, y);
}
int Region::rectCount() const {
    return cairo_region_num_rectangles(region_);
}

RECT Region::rectAt(int index) const {
    if (index < 0 || index >= rectCount()) {
        return {};
    }
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region_, index, &r);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// The rectangle count decides, and cairo merges what it can: 0..10 and 10..20 across at the same
// height become one rectangle, hence SIMPLEREGION.
int RegionType(const Region& region) {
    if (region.empty()) {
        return NULLREGION;
    }
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The pointer leads into the handle's own object, so it must not outlive that object.
const Region* RegionOfHandle(HRGN rgn) {
    RegionObject* object = findRegion(rgn.value);
    return object ? &object->region : nullptr;
}

} // namespace vx::gdi

using namespace vx::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto obj = std::make_unique<RegionObject>();
    obj->region = Region(RECT{left, top, right, bottom});
    return HRGN(vx::handles().add(vx::Kind::Region, std::move(obj)));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    RegionObject* d = findRegion(dest.value);
    RegionObject* ra = findRegion(a.value);
    RegionObject* rb = findRegion(b.value);
    if (!d || !ra || (mode != RGN_COPY && !rb)) {
        return ERROR;
    }
    // Working on a copy lets dest be the same handle as a or b, and leaves dest unchanged when the
    // mode is unknown.
    Region result = ra->region;
    switch (mode) {
    case RGN_AND:
        result.intersect(rb->region);
        break;
    case RGN_OR:
        result.unite(rb->region);
        break;
    case RGN_XOR: {
        // The overlap is saved before the union swallows it. Across, 0..10 with 5..15 unites to
        // 0..15; taking away 5..10 leaves 0..5 and 10..15, a COMPLEXREGION.
        Region both = ra->region;
        both.intersect(rb->region);
        result.unite(rb->region);
        result.subtract(both);
        break;
    }
    case RGN_DIFF:
        result.subtract(rb->region);
        break;
    case RGN_COPY:
        break;
    default:
        return ERROR;
    }
    d->region = std::move(result);
    return RegionType(d->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    RegionObject* r = findRegion(rgn.value);
    // Right and bottom edges are outside: a region of 0, 0, 10, 10 holds the point 9, 9 but not
    // 10, 10.
    return r && r->region.contains(x, y);
}
