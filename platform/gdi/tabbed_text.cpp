// TabbedTextOut: text in runs between tabs, each run at the next tab stop.
#include "windows.h"

#include <algorithm>
#include <cstring>

namespace {

int NextMultiple(int x, int spacing) {
    int below = x >= 0 ? x / spacing : -((-x + spacing - 1) / spacing);
    return (below + 1) * spacing;
}

// The first tab stop right of `x` (all relative to the tab origin).
int NextTabStop(int x, int tabCount, const int* tabStops, int defaultSpacing) {
    if (tabCount <= 0 || !tabStops) {
        return NextMultiple(x, defaultSpacing);
    }
    if (tabCount == 1) {
        return NextMultiple(x, std::max(1, tabStops[0]));
    }
    for (int i = 0; i < tabCount; ++i) {
        if (tabStops[i] > x) {
            return tabStops[i];
        }
    }
    return x; // past the last stop a tab does not move
}

} // namespace

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                   int tabOrigin) {
    TEXTMETRIC tm;
    if (!text || !GetTextMetrics(hdc, &tm)) {
        return 0;
    }
    if (count < 0) {
        count = static_cast<int>(std::strlen(text));
    }
    int spacing = std::max(1, 8 * tm.tmAveCharWidth);
    int pos = x;
    int start = 0;
    while (start <= count) {
        int end = start;
        while (end < count && text[end] != '\t') {
            ++end;
        }
        if (end > start) {
            TextOut(hdc, pos, y, text + start, end - start);
            SIZE size;
            GetTextExtentPoint(hdc, text + start, end - start, &size);
            pos += size.cx;
        }
        if (end >= count) {
            break;
        }
        pos = tabOrigin + NextTabStop(pos - tabOrigin, tabCount, tabStops, spacing);
        start = end + 1;
    }
    return MAKELONG(static_cast<WORD>(pos - x), static_cast<WORD>(tm.tmHeight));
}
