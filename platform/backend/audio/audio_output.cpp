#include "backend/audio/audio_output.h"

#include "backend/audio/alsa_device.h"
#include "backend/audio/audio_device.h"
#include "backend/audio/pulse_device.h"
#include "backend/audio/tone_stream.h"
#include "core/program.h"
#include "hw/speaker.h"
#include "kernel/codepage.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vx::audio {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kIdleClose = std::chrono::seconds(3);
// A sound after this much silence starts a new tune (a melody's notes follow each other
// closely; its repetitions are half a second apart).
constexpr auto kTuneGap = std::chrono::milliseconds(200);
// How long the audio thread waits for a device before it looks at the state again.
constexpr int kServeWaitMs = 10;
// A change is placed this much beyond what has been rendered. A device is filled before
// the first change is placed, so this only covers how much more it may take later: a
// sink's own buffer that fills after the stream's (20 ms of a PulseAudio stream's 60), and
// requests that come a little early.
constexpr int kLatencySamples = kSampleRate * 40 / 1000;

StreamIdentity AlarmStream() {
    const ProgramInfo& program = Program();
    return {kernel::AnsiToUtf8(program.name), program.appId, program.appId, "Alarm", "event"};
}

// The sink: an output opens on a thread of its own at the first change of a tune while the
// program goes on; the changes made meanwhile wait and then play whole, in their timing (a
// first note is not cut by the time the output took to open). The same thread closes the
// output once the speaker has been off for kIdleClose. When no output opens, or one goes
// away, the rest of that tune is silent and the next tune tries again from the start: the
// sound server first, then ALSA. ALSA is only a stand-in for the server: it is let go at
// the next tune, so that a server that came back gets the sound (and the card) again.
class SpeakerOutput : public hw::AudioSink {
  public:
    SpeakerOutput() : identity_(AlarmStream()), worker_([this] { run(); }) {}
    ~SpeakerOutput() override { stop(); }
    SpeakerOutput(const SpeakerOutput&) = delete;
    SpeakerOutput& operator=(const SpeakerOutput&) = delete;

    void speakerChanged(const hw::ToneEvent& change) override {
        std::lock_guard guard(lock_);
        if (stopped_) {
            return;
        }
        auto now = SteadyClock::now();
        bool tuneStarts = change.on && !speakerOn_ && now - lastChange_ >= kTuneGap;
        speakerOn_ = change.on;
        lastChange_ = now;
        if (device_ && tuneStarts && onStandIn_) {
            reopen_ = true;
        }
        if (device_ && !reopen_) {
            stream_.push(change);
        } else if (tuneStarts || !pending_.empty() || !silentTune_) {
            silentTune_ = false;
            pending_.push_back(change);
        }
        wake_.notify_all();
    }

    void stop() {
        {
            std::lock_guard guard(lock_);
            if (stopped_) {
                return;
            }
            stopped_ = true;
            wake_.notify_all();
        }
        worker_.join();
        device_.reset();
    }

  private:
    void run() {
        std::unique_lock guard(lock_);
        while (!stopped_) {
            if (!device_ && !pending_.empty()) {
                guard.unlock();
                Opened opened = open();
                if (opened.device) {
                    // Filled with silence first: then the changes that waited are placed
                    // a constant latency after what the device plays, not after nothing.
                    stream_.restart(kLatencySamples);
                    std::string ignored; // a device that fails says so at its next play
                    opened.device->play(stream_, 0, &ignored);
                }
                guard.lock();
                install(std::move(opened));
                continue;
            }
            if (!device_) {
                wake_.wait(guard);
                continue;
            }
            if (reopen_ || (!speakerOn_ && SteadyClock::now() - lastChange_ >= kIdleClose)) {
                close(guard);
                continue;
            }
            // Only this thread replaces the device; the program thread only asks whether
            // there is one, under the lock.
            guard.unlock();
            std::string error;
            bool playing = device_->play(stream_, kServeWaitMs, &error);
            guard.lock();
            if (!playing) {
                // Lost (the server stopped, say): silent until the next tune opens afresh;
                // said only if that open fails too.
                close(guard);
                silentTune_ = true;
                pending_.clear();
            }
        }
    }

    struct Opened {
        std::unique_ptr<AudioDevice> device;
        bool standIn = false;
        std::string error;
    };

    // On the worker, without lock_: the server first, then ALSA.
    Opened open() {
        Opened opened;
        std::string pulseError;
        opened.device = pulse_.open(identity_, &pulseError);
        if (opened.device) {
            return opened;
        }
        std::string alsaError;
        opened.device = alsa_.open(&alsaError);
        opened.standIn = opened.device != nullptr;
        opened.error = pulseError + "; " + alsaError;
        return opened;
    }

    // With lock_ held: plays the changes that waited, or drops them when nothing opened.
    void install(Opened opened) {
        if (!opened.device) {
            pending_.clear();
            fail(opened.error);
            return;
        }
        device_ = std::move(opened.device);
        onStandIn_ = opened.standIn;
        reported_ = false;
        for (const hw::ToneEvent& change : pending_) {
            stream_.push(change);
        }
        pending_.clear();
    }

    // With lock_ held: the rest of this tune is silent. Said once until sound works again.
    void fail(const std::string& error) {
        silentTune_ = true;
        pending_.clear();
        if (!reported_) {
            std::fprintf(stderr, "%s: no sound: %s\n", Program().folder.c_str(), error.c_str());
            reported_ = true;
        }
    }

    void close(std::unique_lock<std::mutex>& guard) {
        std::unique_ptr<AudioDevice> device = std::move(device_);
        reopen_ = false; // the changes since wait in pending_
        onStandIn_ = false;
        guard.unlock();
        device.reset(); // the program thread may push meanwhile: it sees no device
        guard.lock();
    }

    const StreamIdentity identity_;
    PulseConnector pulse_; // the worker's own
    AlsaConnector alsa_;   // the worker's own
    ToneStream stream_;
    std::mutex lock_; // the burst state below; taken before the stream's lock
    std::condition_variable wake_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<hw::ToneEvent> pending_; // changes made while the output opens
    SteadyClock::time_point lastChange_{};
    bool speakerOn_ = false;
    bool silentTune_ = false; // no output for the tune that sounds now
    bool onStandIn_ = false;  // the device is ALSA's, in the server's place
    bool reopen_ = false;     // a new tune on the stand-in: the server is tried again
    bool reported_ = false;
    bool stopped_ = false;
    std::thread worker_; // last: starts once the state above exists
};

} // namespace

// The speaker service owns the output; dropping it there closes the output.
void StartAudioOutput() {
    hw::SetAudioSink(std::make_shared<SpeakerOutput>());
}

void StopAudioOutput() {
    hw::SetAudioSink(nullptr);
}

} // namespace vx::audio
