// The help says what the program does: how often each alarm tune comes round while the
// alarm box is up (measured here on the virtual clock), what the split list shows, and
// which keywords find the split-times topic and the printer's troubleshooting.
#include "help/help_file.h"
#include "hw/speaker.h"
#include "program/fixture.h"
#include "support/typing.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vxtest {
namespace {

vx::help::Document HelpFile() {
    std::ifstream in(VX_BINARY_DIR "/share/vexil/VEXIL.HLP", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    auto doc = vx::help::ParseHelpFile(bytes.str(), &why);
    EXPECT_TRUE(doc) << why;
    return doc ? *doc : vx::help::Document{};
}

std::string TopicText(const vx::help::Document& doc, const std::string& id) {
    int t = doc.findTopic(id);
    return t < 0 ? "" : vx::help::PlainText(doc.topics[static_cast<size_t>(t)]);
}

// Steady ms of the first note of each round of the tune: a note-on after 400 ms or more
// of silence (the pause that every tune ends with).
std::vector<int64_t> RoundStarts() {
    std::vector<int64_t> starts;
    int64_t lastOffUs = -1000000;
    for (const auto& e : vx::hw::SpeakerEvents()) {
        if (e.on && e.us - lastOffUs >= 400000) {
            starts.push_back(e.us / 1000);
        }
        if (!e.on) {
            lastOffUs = e.us;
        }
    }
    return starts;
}

class AlarmText : public ProgramTest {};

TEST_F(AlarmText, EachTunesRoundIsAsTheHelpSays) {
    struct Case {
        const char* type;
        const char* phrase;   // in "When the time is up"
        int64_t minMs, maxMs; // the measured time from one round to the next, on average
    };
    const Case cases[] = {
        {"136", "Beep Alarm about every second", 990, 1010},
        {"140", "Phone every 1.06 seconds", 1055, 1110},
        {"137", "Playground Song every 2.5 seconds", 2500, 2600},
        // Back to back: the next round starts within a tick of the last one's end.
        {"138", "Classical 1 and Classical 2 back to back", 3125, 3225},
        {"139", "Classical 1 and Classical 2 back to back", 3500, 3600},
    };
    std::string alarm = TopicText(HelpFile(), "alarm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_NE(alarm.find(c.phrase), std::string::npos) << alarm;
        settings(std::string("ALARMTYPE=") + c.type);
        start();
        h->advance(100);
        support::Retype(*h, app.hwndMinEdit, "0");
        support::Retype(*h, app.hwndSecEdit, "1");
        h->clickCenter(app.hwndStart);
        h->advance(1000);
        ASSERT_NE(h->openBox(), nullptr);
        vx::hw::ClearSpeakerEvents();
        h->advance(12000);
        std::vector<int64_t> starts = RoundStarts();
        ASSERT_GE(starts.size(), 3u);
        // From the second round on (the first waits for a counted second).
        int64_t average = (starts.back() - starts[1]) / static_cast<int64_t>(starts.size() - 2);
        EXPECT_GE(average, c.minMs);
        EXPECT_LE(average, c.maxMs);
        h.reset();
    }
}

TEST(HelpTextsOfTheProgram, SplitsPrintingAndTheSplitListAreDescribedAsTheyAre) {
    vx::help::Document doc = HelpFile();
    // Search: the first keyword for "split" and for "save" lists the split-times topic.
    int splits = doc.findTopic("splits");
    for (const char* word : {"split", "save"}) {
        int k = doc.findKeyword(word);
        ASSERT_GE(k, 0) << word;
        const std::vector<int>& topics = doc.keywords[static_cast<size_t>(k)].topics;
        EXPECT_NE(std::find(topics.begin(), topics.end(), splits), topics.end()) << word;
    }
    // The main window's list holds the split times alone (RecordSplit adds szSplitTimes);
    // the time of day is in Save/Copy and the report.
    std::string stopwatch = TopicText(doc, "stopwatch");
    EXPECT_EQ(stopwatch.find("added to the list with the time of day"), std::string::npos);
    EXPECT_NE(stopwatch.find("Each split time is added to the list."), std::string::npos);
    // An empty Device= line is no printer ("ERROR! Cannot Print Data!").
    std::string printing = TopicText(doc, "printing");
    EXPECT_NE(printing.find("An empty Device= line"), std::string::npos);
}

} // namespace
} // namespace vxtest
