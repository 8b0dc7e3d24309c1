// The window icon at every size the desktop may show (taskbars, switchers, docks): the
// program's own icon plus the sizes of its themed icon, installed as
// ../share/icons/hicolor/NxN/apps/<application id>.png beside the program.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vx::sdl {

struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb; // straight (not premultiplied) 0xAARRGGBB, rows from the top
};

// The themed icon's PNGs found for `appId` under `shareDir` (hicolor, 16 to 256), smallest
// first; empty when none is installed there.
std::vector<IconImage> LoadThemedIcons(const std::string& shareDir, const std::string& appId);

// The share folder beside the running program: <its directory>/../share.
std::string ShareDirOfProgram();

// Sets the X window's _NET_WM_ICON to all the images; false where that cannot be done
// (not X11), in which case SDL's single icon stands.
bool SetWindowIcons(SDL_Window* window, const std::vector<IconImage>& images);

} // namespace vx::sdl
