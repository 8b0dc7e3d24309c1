// The texts a window draws itself, where and what, as the screen shows them: what a screen
// reader knows of the labels that a window paints rather than holds as controls. Recorded
// only once someone asks for it (the accessibility tree), so that painting costs nothing
// more otherwise.
#pragma once

#include "core/registry.h"
#include "windows.h"

#include <map>
#include <string>
#include <vector>

namespace vx::gdi {

class DeviceContext;

struct DrawnText {
    RECT rect; // client coordinates of the window it was drawn in
    std::string text;
};

struct DrawnTexts : Service {
    bool recording = false;
    std::map<WORD, std::vector<DrawnText>> byWindow;
};

// Starts recording (and keeps on for the life of the layer).
void RecordDrawnTexts();
bool RecordingDrawnTexts();
// A text drawn by TextOut at (x, y) of the window's client area, `width` by `height`.
void NoteDrawnText(const DeviceContext& dc, int x, int y, int width, int height,
                   const std::string& text);
// The window paints this part of its client area again: what was drawn there is gone.
void ForgetDrawnTexts(HWND hwnd, const RECT& client);
// The texts a window shows now that it drew itself.
std::vector<DrawnText> DrawnTextsOf(HWND hwnd);

} // namespace vx::gdi
