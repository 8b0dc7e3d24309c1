// Printing a topic through the layer's printer DC.
#include "help/help_print.h"

#include "help/help_layout.h"

#include <algorithm>
#include <string>

namespace vx::help {
namespace {

// Prints one topic by running the shared layout code with fonts and widths measured on the printer
// DC. PrintTopic finds the printer in WIN.INI, opens the DC and starts the job; PrintPages lays
// the topic out as one tall column, cuts it into pages between lines and has DrawLine draw them;
// PrintTopic then ends or aborts the job. All steps share the one DC, and the fonts selected into
// it must be released before it is deleted.
constexpr int kTextPoints = 10;
constexpr int kTitlePoints = 12;

// The four fonts of a topic at the printer's resolution, and their ascents.
class PrintFonts {
  public:
    PrintFonts(HDC hdc, int dpi) : hdc_(hdc) {
        // Both tables follow the order of TextStyle, whose value is the index in font(), ascent()
        // and height().
        const int weights[4] = {FW_NORMAL, FW_BOLD, FW_BOLD, FW_NORMAL};
        const int points[4] = {kTextPoints, kTextPoints, kTitlePoints, kTextPoints};
        HGDIOBJ original = GetStockObject(SYSTEM_FONT);
        for (int i = 0; i < 4; ++i) {
            bool fixed = static_cast<TextStyle>(i) == TextStyle::Fixed;
            // A negative height asks for the size of the characters without the internal leading.
            // Adding 36, half of 72, rounds to the nearest pixel: 10 points at 300 dpi is (3000 +
            // 36) / 72 = 42.
            fonts_[i] =
                CreateFont(-(points[i] * dpi + 36) / 72, 0, 0, 0, weights[i], 0, 0, 0, 0, 0, 0, 0,
                           fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS,
                           fixed ? "Courier" : "Helv");
            HGDIOBJ old = SelectObject(hdc, fonts_[i]);
            // Only the first SelectObject returns the font the DC came with; the later ones return
            // the font of the turn before.
            if (i == 0) {
                original = old;
            }
            TEXTMETRIC tm{};
            GetTextMetrics(hdc, &tm);
            ascent_[i] = tm.tmAscent;
            height_[i] = tm.tmHeight + tm.tmExternalLeading;
        }
        SelectObject(hdc, original);
        original_ = original;
    }
    ~PrintFonts() {
        // A font must not be deleted while it is selected in a DC, so the DC's own font goes back
        // first. The object is local to PrintPages, so this runs while the DC still exists.
        SelectObject(hdc_, original_);
        for (HFONT f : fonts_) {
            DeleteObject(f);
        }
    }
    PrintFonts(const PrintFonts&) = delete;
    PrintFonts& operator=(const PrintFonts&) = delete;

    HFONT font(TextStyle s) const { return fonts_[static_cast<int>(s)]; }
    int ascent(TextStyle s) const { return ascent_[static_cast<int>(s)]; }
    int height(TextStyle s) const { return height_[static_cast<int>(s)]; }

  private:
    HDC hdc_;
    HGDIOBJ original_;
    HFONT fonts_[4];
    int ascent_[4] = {};
    int height_[4] = {};
};

// "device,driver,port" of WIN.INI, blanks after the commas skipped.
bool PrinterEntry(std::string* device, std::string* driver, std::string* port) {
    char entry[256] = "";
    if (GetProfileString("windows", "Device", "", entry, sizeof entry) == 0) {
        return false;
    }
    // A CUPS queue needs no port: "laser,CUPS" names it as well.
    std::string text = entry;
    // The entry "laser, CUPS" has no second comma: device is "laser", driver "CUPS" and port
    // empty. No comma at all, or only blanks for the driver, counts as no printer.
    size_t a = text.find(',');
    if (a == std::string::npos) {
        return false;
    }
    size_t b = text.find(',', a + 1);
    auto trimmed = [](std::string s) { return s.erase(0, s.find_first_not_of(' ')); };
    *device = text.substr(0, a);
    *driver = trimmed(text.substr(a + 1, b == std::string::npos ? b : b - a - 1));
    *port = b == std::string::npos ? "" : trimmed(text.substr(b + 1));
    return !driver->empty();
}

void Complain(HWND owner, const char* text) {
    MessageBox(owner, text, "Help", MB_OK | MB_ICONEXCLAMATION);
}

void DrawLine(HDC hdc, const PrintFonts& fonts, const Line& line, int x0, int y, int unit) {
    if (line.bullet >= 0) {
        int size = std::max(2 * unit, line.height / 4);
        int a = fonts.ascent(TextStyle::Normal);
        // The bullet's centre lies a third of the ascent above the baseline: with an ascent of 36
        // it is 24 below the top of the line.
        int cy = y + a - a / 3;
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
        Ellipse(hdc, x0 + line.bullet, cy - size / 2, x0 + line.bullet + size, cy + size / 2);
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
    }
    for (const Piece& piece : line.pieces) {
        SelectObject(hdc, fonts.font(piece.style));
        TextOut(hdc, x0 + piece.x, y, piece.text.c_str(), static_cast<int>(piece.text.size()));
        if (piece.hotspot >= 0) {
            // A jump is underlined as on the screen; the page is black and white.
            int baseline = y + fonts.ascent(piece.style);
            RECT under{x0 + piece.x, baseline + unit, x0 + piece.x + piece.width,
                       baseline + 2 * unit};
            FillRect(hdc, &under, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
}

// Lays out and draws the pages; false when a page could not be sent.
bool PrintPages(HDC hdc, const Topic& topic) {
    int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
    int pageWidth = GetDeviceCaps(hdc, HORZRES);
    int pageHeight = GetDeviceCaps(hdc, VERTRES);
    int margin = dpi * 3 / 4; // three quarters of an inch all round
    int unit = std::max(1, dpi / 96);
    PrintFonts fonts(hdc, dpi);
    Metrics m;
    m.width = [&](std::string_view text, TextStyle style) {
        SelectObject(hdc, fonts.font(style));
        SIZE size{};
        GetTextExtentPoint(hdc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    m.lineHeight = fonts.height(TextStyle::Normal);
    m.titleHeight = fonts.height(TextStyle::Title);
    // The page margin is added when the lines are drawn, so the layout itself starts at 0.
    m.margin = 0;
    m.indent = m.lineHeight * 3 / 2;
    Layout layout = LayOut(topic, std::max(dpi, pageWidth - 2 * margin), m);
    int usable = std::max(m.titleHeight, pageHeight - 2 * margin);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    int pageTop = layout.lines.empty() ? 0 : layout.lines.front().y;
    for (const Line& line : layout.lines) {
        // A line that would cross the bottom starts a new page and becomes its top: with 1000
        // usable, a line at 980 of height 40 would end at 1020 and moves. The second test keeps a
        // line taller than the page where it is, since moving it would only put an empty page
        // before it.
        if (line.y + line.height - pageTop > usable && line.y > pageTop) {
            if (Escape(hdc, NEWFRAME, 0, nullptr, nullptr) < 0) {
                return false;
            }
            pageTop = line.y;
        }
        DrawLine(hdc, fonts, line, margin, margin + line.y - pageTop, unit);
    }
    // Sends the last page, which the loop leaves open.
    return Escape(hdc, NEWFRAME, 0, nullptr, nullptr) >= 0;
}

} // namespace

bool PrintTopic(HWND owner, const Topic& topic) {
    std::string device, driver, port;
    HDC hdc;
    if (PrinterEntry(&device, &driver, &port)) {
        hdc = CreateDC(driver.c_str(), device.c_str(), port.c_str(), nullptr);
    }
    if (!hdc) {
        Complain(owner, "Cannot print: no printer is set up. Choose Print Setup from the File "
                        "menu, or set the Device= line of the [windows] section of WIN.INI.");
        return false;
    }
    bool ok = Escape(hdc, STARTDOC, static_cast<int>(topic.title.size()), topic.title.c_str(),
                     nullptr) >= 0;
    if (!ok) {
        DeleteDC(hdc);
        Complain(owner, "Cannot print: the printer could not start the job.");
        return false;
    }
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ok = PrintPages(hdc, topic);
    // A failed page aborts the job; the comma expression then yields false, so the message below
    // appears.
    ok = ok ? Escape(hdc, ENDDOC, 0, nullptr, nullptr) >= 0
            : (Escape(hdc, ABORTDOC, 0, nullptr, nullptr), false);
    SetCursor(cursor);
    DeleteDC(hdc);
    if (!ok) {
        Complain(owner, "Cannot print: the pages could not be handed to the printer.");
    }
    return ok;
}

} // namespace vx::help
