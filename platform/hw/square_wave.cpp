#include "hw/square_wave.h"

#include <algorithm>
#include <cmath>

namespace vx::hw {

namespace {

// The fade at on and off, short enough that a 5 ms tone keeps its length.
constexpr int kRampSamples = 4;

// Band-limited step correction around a discontinuity at phase 0 (t in cycles).
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

SquareWave::SquareWave(int sampleRate, float amplitude)
    : rate_(sampleRate > 0 ? sampleRate : 48000), amplitude_(amplitude) {}

void SquareWave::schedule(int64_t sample, double hz, bool on) {
    sample = std::max({sample, lastScheduled_, position_});
    lastScheduled_ = sample;
    pending_.push_back({sample, hz, on});
}

bool SquareWave::idle() const {
    return !on_ && gain_ == 0.0f && pending_.empty();
}

void SquareWave::apply(const Change& change) {
    // Above about the Nyquist frequency nothing audible is left; treat it as silence.
    bool audible = change.on && change.hz > 0 && change.hz < rate_ * 0.45;
    if (audible && gain_ == 0.0f) {
        phase_ = 0.25; // start in the middle of the high half: no edge at the onset
    }
    on_ = audible;
    if (audible) {
        step_ = change.hz / rate_;
    }
}

float SquareWave::nextSample() {
    float target = on_ ? 1.0f : 0.0f;
    if (gain_ < target) {
        gain_ = std::min(target, gain_ + 1.0f / kRampSamples);
    } else if (gain_ > target) {
        gain_ = std::max(target, gain_ - 1.0f / kRampSamples);
    }
    if (gain_ == 0.0f) {
        return 0.0f;
    }
    double v = phase_ < 0.5 ? 1.0 : -1.0;
    v += PolyBlep(phase_, step_);
    v -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), step_);
    phase_ += step_;
    phase_ -= std::floor(phase_);
    return static_cast<float>(v) * amplitude_ * gain_;
}

void SquareWave::render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        while (!pending_.empty() && pending_.front().sample <= position_) {
            apply(pending_.front());
            pending_.pop_front();
        }
        out[i] = nextSample();
        ++position_;
    }
    lastScheduled_ = std::max(lastScheduled_, position_);
}

ToneTimeline::ToneTimeline(int sampleRate, int latencySamples)
    : rate_(sampleRate > 0 ? sampleRate : 48000), latency_(std::max(latencySamples, 0)) {}

int64_t ToneTimeline::predicted(int64_t us) const {
    return anchorSample_ +
           static_cast<int64_t>(std::llround(static_cast<double>(us - anchorUs_) * rate_ / 1e6));
}

int64_t ToneTimeline::place(const ToneEvent& event, int64_t frontier) {
    int64_t us = event.us;
    int64_t ideal = frontier + latency_;
    bool reanchor = !anchored_;
    if (anchored_) {
        int64_t p = predicted(us);
        // Late (the stream ran ahead of the clock), or a sound after a silence long enough
        // to move it, when the stream and the clock have drifted apart beyond a tolerance.
        int64_t tolerance = kDriftToleranceUs * rate_ / 1000000;
        bool late = p < frontier;
        bool restart = event.on && !lastOn_ && us - lastUs_ >= kQuietUs;
        reanchor = late || (restart && std::llabs(p - ideal) > tolerance);
    }
    if (reanchor) {
        int64_t start = ideal;
        if (anchored_ && ideal < predicted(us)) {
            // The stream is behind the clock (a device that started late): catching up
            // shortens the silence, but never below kQuietUs, and never moves the sound
            // before what was placed already.
            int64_t silence = predicted(us) - lastPlaced_;
            start = std::max(ideal, lastPlaced_ + std::min(silence, kQuietUs * rate_ / 1000000));
        }
        anchored_ = true;
        anchorUs_ = us;
        anchorSample_ = start;
    }
    lastUs_ = us;
    lastOn_ = event.on;
    lastPlaced_ = predicted(us);
    return lastPlaced_;
}

} // namespace vx::hw
