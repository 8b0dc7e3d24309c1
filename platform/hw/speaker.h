// The emulated PC loudspeaker: timer channel 2 and the gate bits of port 0x61 behind
// inp/outp. Each change of what the speaker sounds is time-stamped with the steady clock,
// kept in a bounded log (read by tests) and handed to the audio sink, if one is set.
#pragma once

#include "core/registry.h"
#include "hw/pit.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace vx::hw {

// One change of the speaker's audible state: on at a frequency, a new frequency while on,
// or off (hz is 0 then).
struct ToneEvent {
    int64_t us = 0;
    double hz = 0;
    bool on = false;
};

// Receives speaker changes on the program thread; implementations hand them to an audio
// thread and must not block for long.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    virtual void speakerChanged(const ToneEvent& event) = 0;
};

// Port 0x61 at power-on: the gate bits 0 and 1 clear, bits 4 and 5 (refresh and timer
// status on the AT) set. Bits other than the gates read back as they were written.
inline constexpr uint8_t kPort61Initial = 0x30;
inline constexpr uint8_t kSpeakerGates = 0x03;
inline constexpr size_t kSpeakerLogSize = 4096;

class SpeakerService : public Service {
  public:
    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);

    std::vector<ToneEvent> events() const;
    void clearEvents();
    void setSink(std::shared_ptr<AudioSink> sink);
    uint64_t portAccesses() const { return portAccesses_; }

  private:
    void update(int64_t nowUs);
    static int64_t NowUs();

    PitChannel2 pit_;
    uint8_t port61_ = kPort61Initial;
    bool sounding_ = false;
    double hz_ = 0;
    uint64_t portAccesses_ = 0;
    mutable std::mutex logLock_; // tests read the log from their own thread
    std::deque<ToneEvent> log_;
    std::shared_ptr<AudioSink> sink_;
};

// The speaker log, oldest first (at most the last kSpeakerLogSize changes).
std::vector<ToneEvent> SpeakerEvents();
void ClearSpeakerEvents();
// The number of inp/outp calls so far, on any port.
uint64_t PortAccessCount();
// Where speaker changes go besides the log; null for none.
void SetAudioSink(std::shared_ptr<AudioSink> sink);

} // namespace vx::hw
