// The look of the predefined controls, apart from their behaviour: 3-D button faces,
// check boxes, radio circles, arrow buttons, borders, focus rectangles and captions in the
// Windows 3.1 default look. Every line width is a multiple of the border unit, so the
// controls stay crisp at any display DPI.
#pragma once

#include "windows.h"

namespace vx::paint {

// The width of a 1-pixel line at the display's DPI.
int Unit();

// A solid brush that lives as long as the object.
class SolidBrush {
  public:
    explicit SolidBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
    ~SolidBrush() { DeleteObject(brush_); }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    HBRUSH get() const { return brush_; }

  private:
    HBRUSH brush_;
};

// Selects a font into a DC and puts the previous one back at the end of the scope.
class FontScope {
  public:
    FontScope(HDC hdc, HFONT font);
    ~FontScope();
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

  private:
    HDC hdc_;
    HGDIOBJ old_;
};

// A window DC from GetDC, released at the end of the scope.
class WindowDC {
  public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), hdc_(GetDC(hwnd)) {}
    ~WindowDC() {
        if (hdc_) {
            ReleaseDC(hwnd_, hdc_);
        }
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return hdc_; }

  private:
    HWND hwnd_;
    HDC hdc_;
};

// The font a control draws with: the one WM_SETFONT gave, or the system font.
HFONT ControlFont(HFONT chosen);

void Fill(HDC hdc, const RECT& r, COLORREF color);
// A frame of `thickness` units inside r.
void Frame(HDC hdc, const RECT& r, COLORREF color, int thickness = 1);
// Light lines along the top and left and dark lines along the bottom and right, each
// `thickness` units wide, inside r.
void Bevel(HDC hdc, const RECT& r, COLORREF light, COLORREF dark, int thickness);

// A push button: black outline with cut corners (thicker when it is the default button),
// raised 3-D face, or the sunken face while pressed. Returns the rectangle for the caption,
// already shifted when pressed.
RECT PushButton(HDC hdc, const RECT& r, bool pressed, bool isDefault);

// The side of the square of a check box and of the circle of a radio button.
int CheckMarkSize();
// check: 0 unchecked, 1 checked, 2 indeterminate (grey).
void CheckBox(HDC hdc, const RECT& box, int check, bool pressed, bool enabled);
void RadioButton(HDC hdc, const RECT& box, bool checked, bool pressed, bool enabled);

enum class Arrow { Up, Down, Left, Right };
// A solid triangle pointing `dir`, centred in r.
void ArrowGlyph(HDC hdc, const RECT& r, Arrow dir, COLORREF color);
// A scroll bar arrow button: outline, 3-D face and arrow; flat and shifted while pressed.
void ArrowButton(HDC hdc, const RECT& r, Arrow dir, bool pressed, bool enabled);
// The thumb of a scroll bar: a small raised button face.
void Thumb(HDC hdc, const RECT& r);
// The shaft of a scroll bar.
void Shaft(HDC hdc, const RECT& r);

// The parts of a scroll bar laid out in r: an arrow button at each end, the shaft between
// them, and the thumb when the range is not empty and the shaft has room for it. Every
// scroll bar is laid out, drawn and tracked (controls/scroll_tracker.h) this one way.
enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };
struct ScrollLayout {
    bool vertical = true;
    RECT up, down, shaft, thumb;
    bool hasThumb = false;
    // The part under a point (client coordinates of r).
    ScrollPart hit(POINT pt) const;
    // The position that the thumb's leading edge at `lead` (y, or x) stands for.
    int positionAt(int lead, int minPos, int maxPos) const;
};
ScrollLayout LayOutScrollBar(const RECT& r, bool vertical, int minPos, int maxPos, int pos);
// A whole scroll bar; `pressed` is the part held down (drawn pressed or inverted).
void ScrollBar(HDC hdc, const ScrollLayout& layout, ScrollPart pressed, bool enabled);

// A 1-unit black border inside r; returns the rectangle within it.
RECT PlainBorder(HDC hdc, const RECT& r);
// The dotted focus rectangle.
void FocusRect(HDC hdc, const RECT& r);

// Draws text with DrawText in the given format, in transparent mode, in the window text
// colour or, when disabled, in grey. & marks the next character unless DT_NOPREFIX.
void Caption(HDC hdc, const char* text, RECT r, UINT format, bool enabled,
             COLORREF color = GetSysColor(COLOR_WINDOWTEXT));
// The size that DrawText gives a single line of text (prefix characters not counted).
SIZE CaptionExtent(HDC hdc, const char* text, UINT format);

// A group box: a frame whose top line runs through the middle of the caption, with a gap
// behind the caption at the top left. Only the frame and the caption are drawn; `erase`
// paints the caption's gap with that brush first (null: leave it).
void GroupFrame(HDC hdc, const RECT& r, const char* text, bool enabled, HBRUSH erase);

} // namespace vx::paint
