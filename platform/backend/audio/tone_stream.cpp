/*
 * Turns speaker changes into 16-bit samples: push places each change relative to the wave's
 * rendered position, and render carries the wave on from there.
 */
#include "backend/audio/tone_stream.h"

namespace vx::audio {

ToneStream::ToneStream() : wave_(kSampleRate), timeline_(kSampleRate, 0) {}

void ToneStream::restart(int latencySamples) {
    std::lock_guard guard(lock_);
    wave_ = hw::SquareWave(kSampleRate);
    timeline_ = hw::ToneTimeline(kSampleRate, latencySamples);
}

void ToneStream::push(const hw::ToneEvent& event) {
    std::lock_guard guard(lock_);
    wave_.schedule(timeline_.place(event, wave_.position()), event.hz, event.on);
}

void ToneStream::render(int16_t* out, int count) {
    std::lock_guard guard(lock_);
    scratch_.resize(static_cast<size_t>(count));
    wave_.render(scratch_.data(), count);
    for (int i = 0; i < count; ++i) {
        // Full scale 1.0 becomes 32767 and -1.0 becomes -32767.
        out[i] = static_cast<int16_t>(scratch_[i] * 32767.0f);
    }
}

} // namespace vx::audio
