// Dialog units, the measure of dialog templates: a quarter of the dialog font's average
// character width across, an eighth of its character height down.
#pragma once

#include "windows.h"

namespace vx {

struct DialogUnits {
    int baseX = 8, baseY = 16; // the font's average width and height, in pixels

    // Each field of a rectangle in units, in pixels (as MapDialogRect maps one).
    RECT toPixels(RECT units) const {
        return RECT{units.left * baseX / 4, units.top * baseY / 8, units.right * baseX / 4,
                    units.bottom * baseY / 8};
    }
    // The fewest units that hold a width or a height in pixels.
    int widthInUnits(int px) const { return (px * 4 + baseX - 1) / baseX; }
    int heightInUnits(int px) const { return (px * 8 + baseY - 1) / baseY; }
};

// The units of the system font, which dialogs without a font of their own and message
// boxes are laid out in.
inline DialogUnits SystemFontUnits() {
    LONG units = GetDialogBaseUnits();
    return DialogUnits{LOWORD(units), HIWORD(units)};
}

} // namespace vx
