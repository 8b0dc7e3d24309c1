// The region behind a region handle, for InvalidateRgn.
#include "gdi/gdi_objects.h"

namespace vx::gdi {

const Region* RegionOfHandle(HRGN rgn) {
    RegionObject* object = findRegion(rgn.value);
    return object ? &object->region : nullptr;
}

} // namespace vx::gdi
