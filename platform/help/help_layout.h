// A topic laid out for a width: its title, paragraphs and list items broken into lines,
// and the jumps (hotspots) with the rectangles they cover. Laying out is linear in the
// topic's text; the help window lays out again whenever its width changes.
#pragma once

#include "help/help_file.h"
#include "windows.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::help {

// Examples are shown in a fixed-pitch font, so that their columns line up.
enum class TextStyle { Normal, Bold, Title, Fixed };

struct Piece {
    int x = 0, width = 0;
    std::string text;
    TextStyle style = TextStyle::Normal;
    int hotspot = -1; // index into Layout::hotspots
};

struct Line {
    int y = 0, height = 0;
    std::vector<Piece> pieces;
    int bullet = -1; // x of a list item's bullet dot, or -1
};

struct Hotspot {
    int target = 0;    // the topic it leads to
    int firstLine = 0; // the lines it covers
    int lastLine = 0;
};

struct Layout {
    std::vector<Line> lines;
    std::vector<Hotspot> hotspots;
    int height = 0; // of all lines, with the margins
    int widest = 0; // the right end of the widest line
};

// What laying out needs to know of the fonts.
struct Metrics {
    std::function<int(std::string_view, TextStyle)> width;
    int lineHeight = 16;  // of the normal and bold fonts
    int titleHeight = 20; // of the title font
    int margin = 8;       // left, right and top
    int indent = 16;      // of list items' text and of examples
};

Layout LayOut(const Topic& topic, int width, const Metrics& metrics);

} // namespace vx::help
