// The window icon at every size the desktop may show (taskbars, switchers, docks): the
// program's own icon plus the sizes of its themed icon, installed as
// ../share/icons/hicolor/NxN/apps/<application id>.png beside the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::x11 {

struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb; // straight (not premultiplied) 0xAARRGGBB, rows from the top
};

// The themed icon's PNGs found for `appId` under `shareDir` (hicolor, 16 to 256), smallest
// first; empty when none is installed there.
std::vector<IconImage> LoadThemedIcons(const std::string& shareDir, const std::string& appId);

// The share folder beside the running program: <its directory>/../share.
std::string ShareDirOfProgram();

// The program's own icon among the themed sizes, smallest first: a themed image of the
// own icon's size gives way to it.
std::vector<IconImage> IconSizesWith(const IconImage& own, const std::vector<IconImage>& themed);

// The _NET_WM_ICON property's 32-bit items for the images: width, height, then the pixels,
// per image.
std::vector<uint32_t> IconProperty(const std::vector<IconImage>& images);

} // namespace vx::x11
