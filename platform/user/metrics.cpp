// System metrics of the Windows 3.1 look, scaled with the display's DPI.
#include "user/user_state.h"
#include "user/window.h"

namespace vx {
namespace {

// Answers size queries from values in pixels at 96 DPI, which Scaled converts to the display's
// DPI, while screen sizes come from the backend unscaled. Division rounds down but never below 1:
// at 120 DPI a caption of 20 becomes 25, a menu of 18 becomes 22 and a border of 1 stays 1.
int Scaled(int pixelsAt96) {
    int dpi = gdi::DisplayDpi();
    int v = pixelsAt96 * dpi / 96;
    return v < 1 ? 1 : v;
}

} // namespace
} // namespace vx

int GetSystemMetrics(int index) {
    using vx::Scaled;
    auto& reg = vx::registry();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        // Without a backend the screen counts as 1024 by 768.
        return reg.hasBackend() ? reg.backend().screenWidth() : 1024;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
        return reg.hasBackend() ? reg.backend().screenHeight() : 768;
    case SM_CYCAPTION:
        return Scaled(20);
    case SM_CXBORDER:
    case SM_CYBORDER:
        return Scaled(1);
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
        return Scaled(4);
    case SM_CYMENU:
        return Scaled(18);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return Scaled(17);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return Scaled(32);
    case SM_CXSIZE:
    case SM_CYSIZE:
        return Scaled(18);
    case SM_CXMIN:
        return Scaled(100);
    case SM_CYMIN:
        return Scaled(27);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return Scaled(4);
    default:
        // An index not listed above gives 0.
        return 0;
    }
}

LONG GetDialogBaseUnits() {
    SIZE units = vx::gdi::SystemFontBaseUnits();
    // The width goes in the low word, the height in the high word.
    return MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy));
}
