// The renderer that turns speaker changes into samples, and the mapping of time stamps to
// stream positions.
#include "hw/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vx::hw::SquareWave;
using vx::hw::ToneEvent;
using vx::hw::ToneTimeline;

namespace {

constexpr int kRate = 48000;

std::vector<float> Render(SquareWave& wave, int count) {
    std::vector<float> out(count);
    wave.render(out.data(), count);
    return out;
}

// Indices of the first and last sample louder than half the amplitude.
std::pair<int, int> LoudSpan(const std::vector<float>& s, int from = 0, int to = -1) {
    if (to < 0) {
        to = static_cast<int>(s.size());
    }
    int first = -1, last = -1;
    for (int i = from; i < to; ++i) {
        if (std::fabs(s[i]) >= 0.4f * vx::hw::kSpeakerAmplitude) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    return {first, last};
}

// Frequency from the sign changes between two sample indices (linear interpolation).
double ZeroCrossingHz(const std::vector<float>& s, int from, int to) {
    std::vector<double> crossings;
    for (int i = from + 1; i < to; ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) {
            crossings.push_back(i - 1 + s[i - 1] / (s[i - 1] - s[i]));
        }
    }
    if (crossings.size() < 3) {
        return 0;
    }
    double halfPeriods = static_cast<double>(crossings.size() - 1);
    return halfPeriods / 2.0 / ((crossings.back() - crossings.front()) / kRate);
}

TEST(SquareWave, ToneHasItsFrequencyAndLengthToTheSample) {
    struct Case {
        double hz;
        int ms;
    };
    const Case cases[] = {{523.0, 250}, {1193180.0 / 2711, 75}, {1140.0, 5}, {18.2, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        SquareWave wave(kRate);
        const int start = 1000;
        const int length = c.ms * kRate / 1000;
        wave.schedule(start, c.hz, true);
        wave.schedule(start + length, 0, false);
        auto s = Render(wave, start + length + 2000);
        auto [first, last] = LoudSpan(s);
        EXPECT_NEAR(first, start, 1);
        EXPECT_NEAR(last - first, length, 1);
        for (int i = 0; i < start; ++i) {
            ASSERT_EQ(s[i], 0.0f) << i;
        }
        for (size_t i = start + length + 8; i < s.size(); ++i) {
            ASSERT_EQ(s[i], 0.0f) << i;
        }
        if (c.ms >= 75) {
            EXPECT_NEAR(ZeroCrossingHz(s, start, start + length), c.hz, c.hz * 0.001);
        }
        EXPECT_TRUE(wave.idle());
    }
}

TEST(SquareWave, ShortTonesAndGapsKeepTheirLengths) {
    // Three 5 ms beeps, each followed by 25 ms of silence.
    SquareWave wave(kRate);
    const int tone = 240, gap = 1200;
    for (int i = 0; i < 3; ++i) {
        wave.schedule(i * (tone + gap), 494, true);
        wave.schedule(i * (tone + gap) + tone, 0, false);
    }
    auto s = Render(wave, 3 * (tone + gap));
    for (int i = 0; i < 3; ++i) {
        int begin = i * (tone + gap);
        auto [first, last] = LoudSpan(s, begin, begin + tone + gap);
        EXPECT_NEAR(first, begin, 1);
        EXPECT_NEAR(last - first, tone, 1);
        for (int k = begin + tone + 8; k < begin + tone + gap; ++k) {
            ASSERT_EQ(s[k], 0.0f) << k;
        }
    }
}

TEST(SquareWave, PlaysAtAbout12dBBelowFullScaleWithoutClicksAtAChange) {
    SquareWave wave(kRate);
    wave.schedule(0, 440, true);
    wave.schedule(4800, 523, true); // back to back, as consecutive notes
    auto s = Render(wave, 9600);
    double sum = 0;
    float peak = 0, biggestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        sum += s[i] * s[i];
        peak = std::max(peak, std::fabs(s[i]));
        biggestStep = std::max(biggestStep, std::fabs(s[i] - s[i - 1]));
    }
    double dbfs = 20 * std::log10(std::sqrt(sum / s.size()));
    EXPECT_NEAR(dbfs, -12.0, 0.5);
    EXPECT_LE(peak, 0.3f);
    // A square wave steps by twice its amplitude at each edge, never more.
    EXPECT_LE(biggestStep, 2 * vx::hw::kSpeakerAmplitude * 1.01f);
    EXPECT_NEAR(ZeroCrossingHz(s, 100, 4800), 440, 0.5);
    EXPECT_NEAR(ZeroCrossingHz(s, 4900, 9600), 523, 0.5);
}

TEST(SquareWave, UltrasonicCountsAreSilentAndLateChangesApplyAtOnce) {
    SquareWave wave(kRate);
    wave.schedule(0, 1193180.0, true); // divisor 1
    auto s = Render(wave, 480);
    for (float v : s) {
        ASSERT_EQ(v, 0.0f);
    }
    wave.schedule(100, 440, true); // already rendered: sounds from the next sample
    EXPECT_EQ(wave.lastScheduled(), 480);
    auto t = Render(wave, 480);
    EXPECT_EQ(LoudSpan(t).first, 1);
}

TEST(ToneTimeline, AnchorsABurstAtTheLatencyAndPlacesTheRestByTime) {
    ToneTimeline timeline(kRate, 1440);
    EXPECT_EQ(timeline.place({1000000, 440, true}, 9600), 9600 + 1440);
    // 5 ms later, a 25 ms gap, 5 ms: sample-exact offsets whatever the frontier says.
    EXPECT_EQ(timeline.place({1005000, 0, false}, 9600), 11040 + 240);
    EXPECT_EQ(timeline.place({1030000, 440, true}, 10080), 11040 + 1440);
    EXPECT_EQ(timeline.place({1035000, 0, false}, 10560), 11040 + 1680);
    // A long tone's end is never moved, even when the stream has drifted.
    EXPECT_EQ(timeline.place({1040000, 440, true}, 11040), 11040 + 1920);
    EXPECT_EQ(timeline.place({3040000, 0, false}, 100000), 11040 + 1920 + 96000);
}

TEST(ToneTimeline, ReanchorsWhenLateOrDriftedAfterASilence) {
    ToneTimeline timeline(kRate, 1440);
    timeline.place({0, 440, true}, 0);
    timeline.place({5000, 0, false}, 0);
    // After 300 ms of silence the stream is 35 ms ahead of the anchor: re-anchored.
    EXPECT_EQ(timeline.place({305000, 440, true}, 14400 + 1920), 14400 + 1920 + 1440);
    // Small drift (below the tolerance) keeps the anchor.
    timeline.place({310000, 0, false}, 16800);
    int64_t kept = timeline.place({610000, 440, true}, 16320 + 14400 + 480);
    EXPECT_EQ(kept, 16320 + 1440 + 14400 + 240);
    // Late: the predicted sample is already rendered.
    EXPECT_EQ(timeline.place({611000, 0, false}, 50000), 50000 + 1440);
    timeline.reset();
    EXPECT_EQ(timeline.place({700000, 440, true}, 7), 7 + 1440);
}

TEST(ToneTimeline, CatchesUpABacklogInSilencesOnly) {
    // The device started 700 ms late: a 500 ms tone, then 500 ms of silence.
    ToneTimeline timeline(kRate, 1440);
    EXPECT_EQ(timeline.place({0, 440, true}, 0), 1440);
    EXPECT_EQ(timeline.place({500000, 0, false}, 0), 1440 + 24000);
    // The frontier is 700 ms behind the clock: the next sound comes after 200 ms of silence instead
    // of 500, after the tone that was placed, not on top of it.
    int64_t next = timeline.place({1000000, 523, true}, 14400);
    EXPECT_EQ(next, 1440 + 24000 + 9600);
    // The catching up moved the anchor: what follows keeps its offsets from there.
    EXPECT_EQ(timeline.place({1250000, 0, false}, next), next + 12000);
}

} // namespace
