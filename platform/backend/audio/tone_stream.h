// The samples that an audio device plays: the speaker's square wave and the timeline that
// places its changes, shared by the program thread (which schedules) and the audio thread
// (which renders).
#pragma once

#include "hw/speaker.h"
#include "hw/square_wave.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace vx::audio {

inline constexpr int kSampleRate = 48000;

class ToneStream {
  public:
    ToneStream();
    // Silent from sample 0 on, nothing scheduled (a device was opened). The first change of
    // a burst is placed `latencySamples` after what has been rendered: more than the
    // device renders ahead of what it plays, so that every change is scheduled before its
    // sample is rendered.
    void restart(int latencySamples);
    void push(const hw::ToneEvent& event);
    // The next `count` samples, mono, signed 16-bit.
    void render(int16_t* out, int count);

  private:
    std::mutex lock_;
    hw::SquareWave wave_;
    hw::ToneTimeline timeline_;
    std::vector<float> scratch_;
};

} // namespace vx::audio
