// The melodies, the tone player and the wait, on the virtual clock.
#include "alarm/alarm.h"
#include "harness.h"
#include "hw/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Times are whole milliseconds. In the expected tables hz is the nominal frequency; in what
// TonesOf returns it is the one the speaker log recorded.
struct Tone {
    int64_t startMs;
    int64_t lengthMs;
    double hz;
};

// The sounded tones of the speaker log, relative to `originUs`. Each on starts a tone;
// an off or a new frequency ends it.
std::vector<Tone> TonesOf(const std::vector<vx::hw::ToneEvent>& events, int64_t originUs) {
    std::vector<Tone> tones;
    const vx::hw::ToneEvent* open = nullptr;
    for (const auto& e : events) {
        // A second on without an off between ends the open tone too: on at 0 us and on again at
        // 250000 us gives a tone of 250 ms, with the next starting at 250.
        if (open) {
            tones.push_back({(open->us - originUs) / 1000, (e.us - open->us) / 1000, open->hz});
            open = nullptr;
        }
        if (e.on) {
            open = &e;
        }
    }
    EXPECT_EQ(open, nullptr) << "the speaker was left on";
    return tones;
}

// Runs `body` as the program, lets virtual time pass until it has returned, and gives
// the milliseconds it took.
int64_t RunTimed(vx::test::Harness& h, std::function<void()> body) {
    // -1 means the body has not returned yet, and is also the result if it never does within the
    // loop below.
    int64_t endMs = -1;
    h.startWith([&] {
        body();
        // Read inside the body, so the 100 ms steps below don't round the result. No start time is
        // subtracted: the harness clock has to begin at 0.
        endMs = GetTickCount();
        return 0;
    });
    // At most 10 seconds of virtual time; the longest case here takes 3500 ms.
    for (int i = 0; i < 100 && endMs < 0; ++i) {
        h.advance(100);
    }
    return endMs;
}

// The frequency the timer really makes for a nominal one: the input clock over the
// truncated divisor.
double TimerHz(int hz) {
    // The inner division is an integer one: 494 gives the divisor 2415 and so about 494.07 Hz. hz
    // must not be 0.
    return 1193180.0 / (1193180 / hz);
}

TEST(PlayAlarm, EachTypeSoundsItsMelodyAndTakesItsLength) {
    struct Case {
        int16_t type;
        int64_t totalMs;
        std::vector<Tone> tones;
    };
    // Twelve tones of 5 ms from 500 to 560 ms, 1140 Hz first and then alternating with 1100.
    std::vector<Tone> phone;
    for (int i = 0; i < 12; ++i) {
        phone.push_back({500 + 5 * i, 5, i % 2 ? 1100.0 : 1140.0});
    }
    // The totals include the silence around the notes: type 140 sounds until 560 ms but returns at
    // 1060. Types 0 and 145 behave as the silent 141 does, 500 ms without a tone.
    const Case cases[] = {
        {136, 590, {{0, 5, 494}, {30, 5, 494}, {60, 5, 494}}},
        {137,
         2500,
         {{0, 250, 523},
          {250, 250, 523},
          {500, 250, 440},
          {750, 250, 587},
          {1000, 500, 523},
          {1500, 500, 440}}},
        {138,
         3125,
         {{0, 125, 523},
          {125, 125, 494},
          {250, 1000, 523},
          {1250, 125, 523},
          {1375, 125, 494},
          {1500, 125, 416},
          {1625, 125, 392},
          {1750, 500, 330},
          {2250, 125, 349},
          {2375, 250, 349}}},
        {139,
         3500,
         {{500, 250, 523},
          {750, 250, 494},
          {1000, 250, 523},
          {1250, 250, 494},
          {1500, 250, 523},
          {1750, 250, 392},
          {2000, 250, 467},
          {2250, 250, 416},
          {2500, 500, 349}}},
        {140, 1060, phone},
        {141, 500, {}},
        {0, 500, {}},
        {145, 500, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        vx::test::Harness h;
        int64_t startUs = -1;
        int64_t took = RunTimed(h, [&] {
            // Taken just before the call, so the tone starts count from the beginning of
            // PlayAlarm.
            startUs = vx::registry().backend().clock().steadyUs();
            PlayAlarm(c.type);
        });
        EXPECT_EQ(took, c.totalMs);
        auto events = vx::hw::SpeakerEvents();
        auto tones = TonesOf(events, startUs);
        // Stops here on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(tones.size(), c.tones.size());
        for (size_t i = 0; i < tones.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tones[i].startMs, c.tones[i].startMs);
            EXPECT_EQ(tones[i].lengthMs, c.tones[i].lengthMs);
            EXPECT_NEAR(tones[i].hz, TimerHz(static_cast<int>(c.tones[i].hz)), 1e-9);
        }
    }
}

TEST(PlayTone, ShortNoteRuleRestsAndTheSpeakerPortAfterwards) {
    struct Case {
        int16_t frequency, duration;
        int64_t soundMs; // 0: silent
        int64_t totalMs;
    };
    // With a frequency, a duration below 75 sounds for 5 ms, even 0 or a negative one: 74 gives 5,
    // 75 gives 75. Frequency 0 is a rest of the full duration, with negative ones taking no time.
    // 19 Hz needs the divisor 62798, which still fits the two count bytes; 18 would not.
    const Case cases[] = {
        {440, 74, 5, 5}, {440, 75, 75, 75}, {440, 1, 5, 5},  {440, -300, 5, 5},
        {440, 0, 5, 5},  {0, 300, 0, 300},  {0, 10, 0, 10},  {0, 3, 0, 3},
        {0, -5, 0, 0},   {494, 62, 5, 5},   {1140, 1, 5, 5}, {19, 100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << c.duration << " ms");
        vx::test::Harness h;
        BYTE after = 0;
        uint64_t accesses = 0;
        int64_t took = RunTimed(h, [&] {
            outp(0x61, 0xA4); // other bits set, gates clear
            // Counted after the write above and before the read below, so the difference holds
            // PlayTone's own accesses.
            uint64_t before = vx::hw::PortAccessCount();
            PlayTone(c.frequency, c.duration);
            accesses = vx::hw::PortAccessCount() - before;
            after = inp(0x61);
        });
        EXPECT_EQ(took, c.totalMs);
        EXPECT_EQ(after, 0xA4);
        auto tones = TonesOf(vx::hw::SpeakerEvents(), 0);
        if (c.soundMs == 0) {
            EXPECT_TRUE(tones.empty());
            // A rest must leave the ports alone altogether.
            EXPECT_EQ(accesses, 0u);
        } else {
            ASSERT_EQ(tones.size(), 1u);
            EXPECT_EQ(tones[0].lengthMs, c.soundMs);
            EXPECT_NEAR(tones[0].hz, TimerHz(c.frequency), 1e-9);
            EXPECT_EQ(accesses, 6u); // control, two count bytes, read, on, off
        }
    }
}

TEST(PlayTone, WritesBackTheRememberedByteEvenWithTheGatesSet) {
    vx::test::Harness h;
    BYTE after = 0;
    RunTimed(h, [&] {
        // Both low bits are set here, so a PlayTone that ended by clearing them would leave 0x30.
        outp(0x61, 0x33);
        PlayTone(440, 100);
        after = inp(0x61);
    });
    EXPECT_EQ(after, 0x33);
}

TEST(DelayMs, WaitsOnTheVirtualClockAndReturnsAtOnceForNoTime) {
    const struct {
        LONG ms;
        int64_t tookMs;
    } cases[] = {{0, 0}, {-1, 0}, {-100000, 0}, {1, 1}, {25, 25}, {500, 500}, {2999, 2999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        vx::test::Harness h;
        EXPECT_EQ(RunTimed(h, [&] { DelayMs(c.ms); }), c.tookMs);
    }
}

} // namespace
