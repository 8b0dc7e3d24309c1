// The "Static" control class: text labels, icons, filled rectangles and frames.
//
// The background: a static paints its rectangle with the background brush of its parent's
// class, so that a label is white in a dialog (whose class brush is the window colour) and
// takes the application workspace colour on the main window, as if it were transparent.
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/painter.h"
#include "user/window.h"

#include <cstdlib>
#include <string>

namespace vx::controls {
namespace {

constexpr UINT kTypeMask = 0x0F;

class Static : public Control {
  public:
    Static(HWND hwnd, const CREATESTRUCT&) : Control(hwnd) {}
    void create(const CREATESTRUCT& cs);

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc, const RECT& rc);
    // A static erases: its background is the parent's.
    void redraw() const { InvalidateRect(hwnd_, nullptr, TRUE); }

  private:
    UINT type() const { return GetWindowLong(hwnd_, GWL_STYLE) & kTypeMask; }
    bool isText() const {
        UINT t = type();
        return t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT || t == SS_SIMPLE ||
               t == SS_LEFTNOWORDWRAP;
    }

    void loadIcon(const std::string& name);
    HICON setIcon(HICON icon);
    void paintText(HDC hdc, const RECT& rc);
    UINT textFormat() const;

    HICON icon_;
};

void Static::create(const CREATESTRUCT& cs) {
    if (type() != SS_ICON) {
        return;
    }
    if (cs.lpszName && IS_INTRESOURCE(cs.lpszName)) {
        loadIcon("#" + std::to_string(reinterpret_cast<uintptr_t>(cs.lpszName)));
    } else {
        loadIcon(storedText());
    }
}

LRESULT Static::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case kNcHitTest:
        return kHitTransparent; // a click on a label goes to the window beneath it
    case WM_SETTEXT:
        DefWindowProc(hwnd_, message, wParam, lParam);
        if (type() == SS_ICON) {
            loadIcon(storedText());
        }
        redraw();
        return TRUE;
    case STM_SETICON:
        return static_cast<LRESULT>(setIcon(HICON(static_cast<WORD>(wParam))).value);
    case STM_GETICON:
        return static_cast<LRESULT>(icon_.value);
    default:
        return DefWindowProc(hwnd_, message, wParam, lParam);
    }
}

// The text names the icon: "#402" is the number 402, anything else a name. The window's
// own instance is asked first, then the program's.
void Static::loadIcon(const std::string& name) {
    if (name.empty()) {
        return;
    }
    LPCSTR resource = name.c_str();
    if (name[0] == '#') {
        resource = MAKEINTRESOURCE(std::atoi(name.c_str() + 1));
    }
    HICON icon = LoadIcon(HINSTANCE(GetWindowWord(hwnd_, GWW_HINSTANCE)), resource);
    if (!icon) {
        icon = LoadIcon(ProgramInstanceHandle(), resource);
    }
    if (icon) {
        setIcon(icon);
    }
}

HICON Static::setIcon(HICON icon) {
    HICON old = icon_;
    icon_ = icon;
    if (icon_) {
        // An icon control takes the size of the icon.
        SetWindowPos(hwnd_, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    redraw();
    return old;
}

UINT Static::textFormat() const {
    UINT format = DT_EXPANDTABS;
    switch (type()) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        format |= DT_LEFT | DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        format |= DT_LEFT;
        break;
    default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (GetWindowLong(hwnd_, GWL_STYLE) & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    return format;
}

void Static::paintText(HDC hdc, const RECT& rc) {
    std::string text = storedText();
    paint::FontScope scope(hdc, font());
    paint::Caption(hdc, text.c_str(), rc, textFormat(), enabled());
}

void Static::paint(HDC hdc, const RECT& rc) {
    HBRUSH background = ParentBackground(hwnd_);
    switch (type()) {
    case SS_BLACKRECT:
        paint::Fill(hdc, rc, GetSysColor(COLOR_WINDOWFRAME));
        break;
    case SS_GRAYRECT:
        paint::Fill(hdc, rc, GetSysColor(COLOR_BACKGROUND));
        break;
    case SS_WHITERECT:
        paint::Fill(hdc, rc, GetSysColor(COLOR_WINDOW));
        break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        static constexpr int kColors[] = {COLOR_WINDOWFRAME, COLOR_BACKGROUND, COLOR_WINDOW};
        FillRect(hdc, &rc, background);
        paint::Frame(hdc, rc, GetSysColor(kColors[type() - SS_BLACKFRAME]), 1);
        break;
    }
    case SS_ICON:
        FillRect(hdc, &rc, background);
        if (icon_) {
            DrawIcon(hdc, 0, 0, icon_);
        }
        break;
    default:
        FillRect(hdc, &rc, background);
        if (isText()) {
            paintText(hdc, rc);
        }
        break;
    }
}

} // namespace

void RegisterStaticClass() {
    RegisterControlClass("Static", ControlWindowProc<Static>, 0, IDC_ARROW);
}

} // namespace vx::controls
