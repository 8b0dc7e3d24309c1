// The report text of the splits, as the file and the clipboard get it, byte for byte.
#include "splits_fixture.h"

#include <cstring>

namespace vxtest {
namespace {

// One recorded split as two display strings, the elapsed time and the wall clock; both are copied
// as they are into the program's records and are never parsed here.
struct Split {
    const char* time;
    const char* clock;
};

struct ReportCase {
    const char* name;
    const char* startClock;
    std::vector<Split> splits;
    BOOL clipboard;
    std::string expected;
};

class ReportTest : public SplitsTest {
  protected:
    void SetUp() override {
        SplitsTest::SetUp();
        vx::test::HarnessOptions june;
        june.year = 1994, june.month = 6, june.day = 15, june.hour = 14, june.minute = 5;
        startStopwatch(june);
    }
    // Writes the splits straight into the program's records instead of running the stopwatch.
    // Slots past the new count keep their old text, so a shorter list after a longer one also
    // checks that the report stops at nSplitCount. The copies have no bound: each string must fit
    // its record.
    void recorded(const char* startClock, const std::vector<Split>& splits) {
        lstrcpy(app.szStartClock, startClock);
        app.nSplitCount = static_cast<int16_t>(splits.size());
        for (size_t i = 0; i < splits.size(); i++) {
            lstrcpy(app.szSplitTimes[i], splits[i].time);
            lstrcpy(app.szSplitClocks[i], splits[i].clock);
        }
    }
    std::string report(BOOL clipboard) {
        char text[SPLIT_REPORT_MAX + 16];
        // With no zero bytes left in the buffer, the length check below depends on the terminator
        // that BuildSplitReport itself writes.
        std::memset(text, 'x', sizeof text);
        int n = BuildSplitReport(text, sizeof text, clipboard);
        EXPECT_EQ(n, static_cast<int>(std::strlen(text)));
        return std::string(text, static_cast<size_t>(n));
    }
};

// The two headings differ in two places: the clipboard's has a third tab in the dashed line, and
// no space after "Start". The date is the one SetUp starts the harness with.
const std::string kFileHead = "Vexil Vers. 0.9\t06/15/94\r\n\r\nSplit Time\t\tClock Time\r\n"
                              "----------\t\t----------\r\nStart \t\tat\t";
const std::string kClipHead = "Vexil Vers. 0.9\t06/15/94\r\n\r\nSplit Time\t\tClock Time\r\n"
                              "----------\t\t\t----------\r\nStart\t\tat\t";
const std::vector<Split> kExample = {{"0:00:12", "14:02:22"}, {"0:01:05", "14:03:15"}};
const std::string kExampleLines = "0:00:12 \tat\t14:02:22\r\n0:01:05 \tat\t14:03:15\r\n";

TEST_F(ReportTest, TextOfBothVariants) {
    const ReportCase cases[] = {
        {"example, file", "14:02:10", kExample, FALSE, kFileHead + "14:02:10\r\n" + kExampleLines},
        {"example, clipboard", "14:02:10", kExample, TRUE,
         kClipHead + "14:02:10\r\n" + kExampleLines},
        {"no split and no start clock", "", {}, FALSE, kFileHead + "\r\n"},
        {"one split",
         "09:59:59",
         {{"12:05:09", "22:05:08"}},
         TRUE,
         kClipHead + "09:59:59\r\n12:05:09 \tat\t22:05:08\r\n"},
    };
    for (const ReportCase& c : cases) {
        recorded(c.startClock, c.splits);
        EXPECT_EQ(report(c.clipboard), c.expected) << c.name;
    }
    recorded("14:02:10", kExample);
    // 97 bytes of heading and start line plus two lines of 22. The clipboard's extra tab makes up
    // for its missing space, so both variants have the same length.
    EXPECT_EQ(report(FALSE).size(), 141u);
    EXPECT_EQ(report(TRUE).size(), 141u);
}

TEST_F(ReportTest, NinetyNineSplitsFitAndLongerTextsAreNotCut) {
    struct {
        const char* time;
        size_t length;
    } const cases[] = {
        {"0:00:01", 2275},                    // 99 lines of 22 bytes after the 97 of the header
        {"10:00:01", 2374},                   // with its NUL, just within 2400 bytes
        {"123456789012:00:01", 97 + 99 * 33}, // the widest split time the records hold
    };
    for (const auto& c : cases) {
        recorded("10:00:00", std::vector<Split>(99, Split{c.time, "11:00:00"}));
        std::string text = report(FALSE);
        EXPECT_EQ(text.size(), c.length) << c.time;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.time;
        EXPECT_EQ(text.find('\0'), std::string::npos);
        // The block size follows the recorded splits and counts the NUL: 3364 bytes of text need
        // 3365.
        EXPECT_EQ(SplitReportBlockSize(),
                  std::max<int>(SPLIT_REPORT_SIZE, static_cast<int>(c.length) + 1))
            << c.time;
    }
}

TEST_F(ReportTest, SmallBufferIsNeverOverrun) {
    recorded("14:02:10", kExample);
    char text[20];
    std::memset(text, 'x', sizeof text);
    // A size of 10 leaves room for nine characters and the NUL at index 9, so index 10 must still
    // hold the fill.
    EXPECT_EQ(BuildSplitReport(text, 10, FALSE), 9);
    EXPECT_STREQ(text, "Vexil Ver");
    EXPECT_EQ(text[10], 'x');
}

TEST_F(ReportTest, DateHasTwoDigitFields) {
    // The harness from SetUp runs in June 1994, so it is dropped before one with another date
    // starts.
    h.reset();
    vx::test::HarnessOptions january;
    january.year = 2005, january.month = 1, january.day = 2;
    startStopwatch(january);
    recorded("", {});
    // 15 characters of title, a tab and 8 of date make the 24 compared.
    EXPECT_EQ(report(FALSE).substr(0, 24), "Vexil Vers. 0.9\t01/02/05");
}

} // namespace
} // namespace vxtest
