// What every control class answers alike: the font it is given.
#include "fixture.h"

namespace controls_test {
namespace {

using ControlTest = ControlsTest;

TEST_F(ControlTest, EveryControlKeepsTheFontItIsGivenAndAScrollBarTakesNone) {
    struct Case {
        const char* cls;
        DWORD style;
        bool takesFont;
    } cases[] = {
        {"Button", BS_PUSHBUTTON, true},  {"Static", SS_LEFT, true},
        {"Edit", WS_BORDER, true},        {"ListBox", WS_BORDER, true},
        {"ComboBox", CBS_DROPDOWN, true}, {"ScrollBar", SBS_VERT, false},
    };
    // Filled in the order of `cases`, so made[i] belongs to cases[i] and made[4] below is the
    // combo box. Keep that index in step when the table changes.
    std::vector<HWND> made;
    HFONT big;
    start([&] {
        int id = 1;
        for (const Case& c : cases) {
            made.push_back(child(c.cls, "", c.style, 10, 10 * id, 80, 24, id));
            ++id;
        }
        big = CreateFont(30, 0, 0, 0, 400, 0, 0, 0, 0, 3, 0, 2, 2, "HELVETICA");
    });
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].cls);
        ASSERT_TRUE(made[i]);
        // Before WM_SETFONT the answer is 0, which stands for the system font. The scroll bar must
        // still answer 0 after it, while the other five return the handle they were given.
        EXPECT_EQ(send(made[i], WM_GETFONT), 0);
        send(made[i], WM_SETFONT, static_cast<WPARAM>(big.value), FALSE);
        EXPECT_EQ(send(made[i], WM_GETFONT), cases[i].takesFont ? big.value : 0);
    }
    // A combo box hands the font on to its edit.
    HWND comboEdit = locked([&] { return GetWindow(made[4], GW_CHILD); });
    // CBS_DROPDOWN gives the combo box an edit as its child. It never received WM_SETFONT from the
    // test, so the handle it reports must have come through the combo box.
    ASSERT_TRUE(comboEdit);
    EXPECT_EQ(send(comboEdit, WM_GETFONT), big.value);
}

} // namespace
} // namespace controls_test
