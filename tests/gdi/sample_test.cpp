// Renders a sample of text, lines, shapes and an icon to a PNG for people to look at.
#include "canvas.h"

#include <cairo.h>
#include <cstring>
#include <vector>

namespace {

// TextOut takes a count and does not look for the terminator, so the length is measured here.
void Text(HDC dc, int x, int y, const char* text) {
    TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

std::vector<uint32_t> ClockIcon() {
    // Pixels are 0xAARRGGBB; the zero fill makes everything outside the disc transparent.
    std::vector<uint32_t> px(32 * 32, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            int dx = x - 16, dy = y - 16, d = dx * dx + dy * dy;
            // Squared distances from (16, 16) avoid a square root. To the right of the centre, x =
            // 28 gives 144 and is still white face, x = 29 gives 169 and is blue rim, and x = 30
            // gives 196 and stays transparent.
            if (d < 14 * 14) {
                px[y * 32 + x] = d > 12 * 12 ? 0xFF000080 : 0xFFFFFFFF;
            }
        }
    }
    for (int i = 4; i < 16; ++i) {
        px[(16 - i) * 32 + 16] = 0xFF000000;   // minute hand
        // Halving i makes this hand shorter: it covers columns 18 to 23, each written twice.
        px[16 * 32 + 16 + i / 2] = 0xFFC00000; // hour hand
    }
    return px;
}

TEST_F(GdiTest, WritesASamplePicture) {
    Canvas canvas(320, 200);
    canvas.fill(GetSysColor(COLOR_BTNFACE));
    HDC dc = canvas.dc;
    // Lets the grey ground and the button face show through the text cells.
    SetBkMode(dc, TRANSPARENT);
    Text(dc, 8, 8, "System: Remaining 12:34:56");

    // 8 points at 96 DPI are 8 * 96 / 72 = 10.7, so 11 pixels; the minus sign asks for character
    // height, not cell height.
    HFONT helv = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    HGDIOBJ old = SelectObject(dc, helv);
    Text(dc, 8, 28, "Helv 8 pt: Time of Day, Preset, Elapsed");
    RECT button{8, 46, 108, 70};
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Drawn before the label, because it fills the button with white.
    Rectangle(dc, button.left, button.top, button.right, button.bottom);
    DrawText(dc, "&Start", -1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    HFONT title = CreateFont(20, 10, 0, 0, FW_SEMIBOLD, 0, 0, 0, ANSI_CHARSET, OUT_STROKE_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, "HELVETICA");
    SelectObject(dc, title);
    Text(dc, 120, 46, "Vexil");
    SelectObject(dc, old);

    // Frame lines of the countdown face, a grey 3-D edge, shapes.
    MoveTo(dc, 160, 80);
    LineTo(dc, 224, 80);
    MoveTo(dc, 160, 100);
    LineTo(dc, 224, 100);
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, shadow);
    MoveTo(dc, 8, 120);
    LineTo(dc, 8, 80);
    LineTo(dc, 100, 80);
    // The pen position survives the change of pen, so the white lines go on from (100, 80) and
    // close the box.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    LineTo(dc, 100, 120);
    LineTo(dc, 8, 120);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveTo(dc, 110, 80);
    LineTo(dc, 150, 120);
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Ellipse(dc, 240, 80, 300, 120);
    POINT tri[] = {{160, 150}, {200, 110}, {240, 150}};
    SelectObject(dc, GetSysColorBrush(COLOR_HIGHLIGHT));
    Polygon(dc, tri, 3);
    RECT focus{250, 130, 310, 150};
    DrawFocusRect(dc, &focus);

    std::vector<uint32_t> pixels = ClockIcon();
    HICON icon = vx::gdi::CreateIconFromPixels(32, 32, pixels.data());
    DrawIcon(dc, 8, 130, icon);
    RECT wrap{50, 130, 150, 200};
    DrawText(dc, "Words wrap at spaces in a narrow box", -1, &wrap, DT_WORDBREAK);

    std::string path = std::string(VX_SNAPSHOT_DIR) + "/gdi-sample.png";
    ASSERT_TRUE(canvas.surface.writePng(path));
    // The file reads back with the same pixels.
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns a surface in an error state, not null, so the status is checked
    // before the pixels are touched.
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back), 320);
    cairo_surface_flush(back);
    // The stride is in bytes, so row 100 is found on the byte pointer before the cast to pixels.
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(back) +
                                            100 * cairo_image_surface_get_stride(back));
    // The mask drops the top byte, which is zero in the values that at() is compared with.
    EXPECT_EQ(row[10] & 0xFFFFFF, canvas.at(10, 100));
    EXPECT_EQ(row[270] & 0xFFFFFF, 0x808080u); // inside the ellipse
    cairo_surface_destroy(back);
}

} // namespace
