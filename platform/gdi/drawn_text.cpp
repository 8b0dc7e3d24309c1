/*
 * Remembers, per window, the texts drawn and where, for as long as they stay visible. Nothing is
 * noted until RecordDrawnTexts is called; from then on NoteDrawnText adds pieces, ForgetDrawnTexts
 * drops them on repaint, and DrawnTextsOf returns a copy.
 */
#include "gdi/drawn_text.h"

#include "gdi/dc.h"

#include <algorithm>

namespace vx::gdi {
namespace {

// Edges that only touch do not overlap: a piece ending at x = 10 survives a neighbour starting
// there.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void RecordDrawnTexts() {
    service<DrawnTexts>().recording = true;
}

bool RecordingDrawnTexts() {
    return service<DrawnTexts>().recording;
}

void NoteDrawnText(const DeviceContext& dc, int x, int y, int width, int height,
                   const std::string& text) {
    auto& texts = service<DrawnTexts>();
    if (!texts.recording || !dc.hwnd() || text.empty()) {
        return;
    }
    RECT rect{x, y, x + width, y + height};
    auto& pieces = texts.byWindow[dc.hwnd().value];
    // The same text drawn again over itself (a repaint) is one piece.
    std::erase_if(pieces, [&](const DrawnText& p) { return Overlap(p.rect, rect); });
    pieces.push_back({rect, text});
}

void ForgetDrawnTexts(HWND hwnd, const RECT& client) {
    auto& texts = service<DrawnTexts>();
    if (!texts.recording) {
        return;
    }
    auto it = texts.byWindow.find(hwnd.value);
    if (it != texts.byWindow.end()) {
        // A piece goes as a whole even when only part of it is repainted.
        std::erase_if(it->second, [&](const DrawnText& p) { return Overlap(p.rect, client); });
    }
}

std::vector<DrawnText> DrawnTextsOf(HWND hwnd) {
    auto& texts = service<DrawnTexts>();
    auto it = texts.byWindow.find(hwnd.value);
    return it == texts.byWindow.end() ? std::vector<DrawnText>{} : it->second;
}

} // namespace vx::gdi
