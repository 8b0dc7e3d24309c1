// Turns speaker changes into samples: a square wave at the exact frequency, switched at
// the sample of each change. Pure: no device, no clock, no locking (the caller serialises).
#pragma once

#include "hw/speaker.h"

#include <cstdint>
#include <deque>

namespace vx::hw {

// About -12 dBFS: a square wave's peak equals its RMS.
inline constexpr float kSpeakerAmplitude = 0.25f;

class SquareWave {
  public:
    explicit SquareWave(int sampleRate, float amplitude = kSpeakerAmplitude);

    // Schedules a change at an absolute sample position (not before the last scheduled
    // one; an earlier position is moved up to it).
    void schedule(int64_t sample, double hz, bool on);
    // Renders the next `count` samples, from position() on.
    void render(float* out, int count);
    // The absolute position of the next sample to render.
    int64_t position() const { return position_; }
    // Silent, faded out, and nothing scheduled.
    bool idle() const;
    // The last scheduled sample position (or the position when nothing was ever scheduled).
    int64_t lastScheduled() const { return lastScheduled_; }
    int sampleRate() const { return rate_; }

  private:
    struct Change {
        int64_t sample;
        double hz;
        bool on;
    };
    void apply(const Change& change);
    float nextSample();

    int rate_;
    float amplitude_;
    int64_t position_ = 0;
    int64_t lastScheduled_ = 0;
    std::deque<Change> pending_;
    bool on_ = false;
    double step_ = 0;  // cycles per sample
    double phase_ = 0; // in cycles, [0, 1)
    float gain_ = 0;   // the short fade at on and off, 0..1
};

// Maps speaker changes (steady microseconds) to stream positions at a constant latency:
// the first change of a burst is placed `latency` samples after the frontier of what has
// been rendered, the later ones by their time stamps relative to it.
class ToneTimeline {
  public:
    ToneTimeline(int sampleRate, int latencySamples);
    // The stream position of a change; `frontier` is the next sample still to be rendered.
    int64_t place(const ToneEvent& event, int64_t frontier);
    // Forgets the anchor (the stream was restarted).
    void reset() { anchored_ = false; }
    int latencySamples() const { return latency_; }

    // A sound that starts after this much silence may be re-anchored, if the stream has
    // drifted from the clock by more than the tolerance.
    static constexpr int64_t kQuietUs = 200000;
    static constexpr int64_t kDriftToleranceUs = 20000;

  private:
    int64_t predicted(int64_t us) const;

    int rate_;
    int latency_;
    bool anchored_ = false;
    int64_t anchorUs_ = 0;
    int64_t anchorSample_ = 0;
    int64_t lastUs_ = 0;
    int64_t lastPlaced_ = 0;
    bool lastOn_ = false;
};

} // namespace vx::hw
