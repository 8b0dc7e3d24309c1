// The emulated timer channel 2 and port 0x61 behind inp/outp, and the speaker log.
#include "fake_backend.h"
#include "hw/speaker.h"
#include "windows.h"

#include <gtest/gtest.h>

using vx::hw::SpeakerEvents;
using vx::hw::ToneEvent;

namespace {

class Speaker : public ::testing::Test, protected soundtest::WithFakeBackend {
  protected:
    // Programs channel 2 as a square wave with `divisor` (low byte, then high byte).
    static void program(WORD divisor, BYTE control = 0xB6) {
        outp(0x43, control);
        outp(0x42, LOBYTE(divisor));
        outp(0x42, HIBYTE(divisor));
    }
    static void gates(BYTE bits) { outp(0x61, static_cast<BYTE>((inp(0x61) & ~3) | bits)); }
};

TEST_F(Speaker, SoundsAtTheInputClockOverTheDivisorWhileBothGatesAreSet) {
    struct Case {
        WORD divisor;
        BYTE control;
        double hz;
    };
    const Case cases[] = {
        {2711, 0xB6, 1193180.0 / 2711},  // 440 Hz, the alarm's way
        {0, 0xB6, 1193180.0 / 65536},    // 0 counts as 65536
        {1000, 0xB4, 1193.18},           // mode 2 is periodic as well
        {0x0440, 0xB7, 1193180.0 / 440}, // BCD: the digits 0440
        {0x0000, 0xB7, 119.318},         // BCD 0 counts as 10000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisor);
        vx::hw::ClearSpeakerEvents();
        program(c.divisor, c.control);
        advanceUs(100);
        gates(3);
        advanceUs(5000);
        gates(0);
        auto events = SpeakerEvents();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_TRUE(events[0].on);
        EXPECT_NEAR(events[0].hz, c.hz, 1e-6);
        EXPECT_FALSE(events[1].on);
        EXPECT_EQ(events[1].us - events[0].us, 5000);
    }
}

TEST_F(Speaker, StaysSilentWithoutBothGatesOrWithoutAPeriodicCount) {
    gates(3); // never programmed: no count loaded
    gates(0);
    program(2711);
    gates(1); // timer runs, speaker not connected
    gates(2); // connected, timer gated off
    gates(0);
    program(2711, 0xB0); // mode 0 is a one-shot: no tone
    gates(3);
    EXPECT_TRUE(SpeakerEvents().empty());
}

TEST_F(Speaker, LogsAFrequencyChangeWhileOnButNotTheSameCountAgain) {
    program(2711);
    gates(3);
    advanceUs(1000);
    program(2711); // the control word stops the counter, the count restarts it
    advanceUs(1000);
    outp(0x42, LOBYTE(2000)); // low byte alone loads nothing yet
    outp(0x42, HIBYTE(2000));
    auto events = SpeakerEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FALSE(events[1].on); // control word while sounding
    EXPECT_TRUE(events[2].on);
    EXPECT_EQ(events[2].us, events[1].us);
    EXPECT_TRUE(events[3].on);
    EXPECT_NEAR(events[3].hz, 1193180.0 / 2000, 1e-9);
    EXPECT_EQ(events[3].us, 2000);
}

TEST_F(Speaker, Port61KeepsItsOtherBitsAndStartsAt0x30) {
    EXPECT_EQ(inp(0x61), 0x30);
    outp(0x61, 0xA5);
    EXPECT_EQ(inp(0x61), 0xA5);
    EXPECT_EQ(outp(0x61, 0x4C), 0x4C);
    EXPECT_EQ(inp(0x61), 0x4C);
}

TEST_F(Speaker, ReadsTheRunningAndTheLatchedCount) {
    program(1000);
    advanceUs(100); // 119 input clocks; mode 3 counts down by two per clock
    WORD running = static_cast<WORD>(inp(0x42) | (inp(0x42) << 8));
    EXPECT_EQ(running, 1000 - 2 * 119);
    outp(0x43, 0x80); // latch channel 2
    advanceUs(50);
    WORD latched = static_cast<WORD>(inp(0x42) | (inp(0x42) << 8));
    EXPECT_EQ(latched, 1000 - 2 * 119);
    WORD after = static_cast<WORD>(inp(0x42) | (inp(0x42) << 8));
    EXPECT_EQ(after, 1000 - 2 * 178);
}

TEST_F(Speaker, IgnoresTheOtherTimerChannelsAndUnknownPorts) {
    program(2711);
    outp(0x43, 0x36); // channel 0 control word
    outp(0x40, 0x12);
    outp(0x40, 0x34);
    outp(0x300, 0xFF);
    EXPECT_EQ(inp(0x300), 0xFF);
    gates(3);
    auto events = SpeakerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0].hz, 1193180.0 / 2711, 1e-9);
}

struct RecordingSink : vx::hw::AudioSink {
    void speakerChanged(const ToneEvent& e) override { seen.push_back(e); }
    std::vector<ToneEvent> seen;
};

TEST_F(Speaker, HandsEachChangeToTheSinkAndBoundsTheLog) {
    auto sink = std::make_shared<RecordingSink>();
    vx::hw::SetAudioSink(sink);
    program(2711);
    const int tones = 3000; // 6000 changes
    for (int i = 0; i < tones; ++i) {
        advanceUs(10);
        gates(3);
        advanceUs(10);
        gates(0);
    }
    auto log = SpeakerEvents();
    ASSERT_EQ(sink->seen.size(), 2u * tones);
    ASSERT_EQ(log.size(), vx::hw::kSpeakerLogSize);
    EXPECT_EQ(log.back().us, sink->seen.back().us);
    EXPECT_EQ(log.front().us, sink->seen[sink->seen.size() - log.size()].us);
    vx::hw::SetAudioSink(nullptr);
}

TEST_F(Speaker, CountsEveryPortAccess) {
    uint64_t before = vx::hw::PortAccessCount();
    program(2711);
    inp(0x61);
    outp(0x300, 1);
    EXPECT_EQ(vx::hw::PortAccessCount() - before, 5u);
}

} // namespace
