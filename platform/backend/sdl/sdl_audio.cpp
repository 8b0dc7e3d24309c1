#include "backend/sdl/sdl_audio.h"

#include "core/program.h"
#include "hw/speaker.h"
#include "hw/square_wave.h"
#include "kernel/codepage.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vx::sdl {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kSampleRate = 48000;
// 10 ms per callback; the latency covers a few of them, so that every change is scheduled
// before its sample is rendered.
constexpr int kBufferSamples = 480;
constexpr int kLatencySamples = kSampleRate * 30 / 1000;
constexpr auto kIdleClose = std::chrono::seconds(3);
constexpr auto kRetryAfterFailure = std::chrono::seconds(5);

// What volume mixers show for the sound: the program's name, the stream's name and its
// role (an event sound, as alarms are). Read by SDL's drivers when they start; set on the
// program thread before the device thread exists, as SDL's hints are not locked.
void NameTheStream() {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kernel::AnsiToUtf8(Program().name).c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Alarm");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "event");
}

// SDL's audio subsystem, initialised while a device is open: its device-watching thread
// wakes often, so the subsystem closes with the device after a silence.
class AudioSubsystem {
  public:
    AudioSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
    ~AudioSubsystem() {
        if (ok_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_;
};

// ALSA writes its own lines to stderr for every failed open (eight of them when there is
// no sound card), at every alarm; the program says "no sound" once. SDL loads ALSA when
// its audio starts and unloads it when it stops, so this holds the library loaded and its
// error handler silent for as long as it lives.
class QuietAlsa {
  public:
    QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        if (auto set = setter()) {
            set(&Ignore);
        }
    }
    ~QuietAlsa() {
        if (auto set = setter()) {
            set(nullptr); // ALSA's own handler again
        }
        if (library_) {
            dlclose(library_);
        }
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    using Handler = void (*)(const char* file, int line, const char* function, int err,
                             const char* format, ...);
    using SetHandler = int (*)(Handler);
    static void Ignore(const char*, int, const char*, int, const char*, ...) {}
    SetHandler setter() const {
        return library_ ? reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"))
                        : nullptr;
    }
    void* library_;
};

// The square wave and its timeline, shared by the program thread (which schedules) and the
// audio thread (which renders).
class Stream {
  public:
    void restart() {
        std::lock_guard guard(lock_);
        wave_ = hw::SquareWave(kSampleRate);
        timeline_.reset();
    }
    void push(const hw::ToneEvent& event) {
        std::lock_guard guard(lock_);
        wave_.schedule(timeline_.place(event, wave_.position()), event.hz, event.on);
    }
    void render(int16_t* out, int count) {
        std::lock_guard guard(lock_);
        scratch_.resize(count);
        wave_.render(scratch_.data(), count);
        for (int i = 0; i < count; ++i) {
            out[i] = static_cast<int16_t>(scratch_[i] * 32767.0f);
        }
    }

  private:
    std::mutex lock_;
    hw::SquareWave wave_{kSampleRate};
    hw::ToneTimeline timeline_{kSampleRate, kLatencySamples};
    std::vector<float> scratch_;
};

// An open SDL audio device that plays the stream.
class Device {
  public:
    explicit Device(Stream& stream) {
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kBufferSamples;
        want.callback = &Device::Fill;
        want.userdata = &stream;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to what the hardware takes.
        id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id_ != 0) {
            SDL_PauseAudioDevice(id_, 0);
        }
    }
    ~Device() {
        if (id_ != 0) {
            SDL_CloseAudioDevice(id_); // waits for a running callback
        }
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    bool ok() const { return id_ != 0; }

  private:
    static void SDLCALL Fill(void* userdata, Uint8* bytes, int length) {
        static_cast<Stream*>(userdata)->render(reinterpret_cast<int16_t*>(bytes),
                                               length / static_cast<int>(sizeof(int16_t)));
    }
    SDL_AudioDeviceID id_ = 0;
};

// The sink: the device opens on a thread of its own at the first change of a burst, while
// the program goes on; the changes made meanwhile wait and then play whole, in their
// timing (a first note is not cut by the time the device took to open). The same thread
// closes the device (and the audio subsystem) once the speaker has been off for kIdleClose.
class SdlSpeakerOutput : public hw::AudioSink {
  public:
    SdlSpeakerOutput() : worker_([this] { run(); }) {}
    ~SdlSpeakerOutput() override { stop(); }
    SdlSpeakerOutput(const SdlSpeakerOutput&) = delete;
    SdlSpeakerOutput& operator=(const SdlSpeakerOutput&) = delete;

    void speakerChanged(const hw::ToneEvent& change) override {
        std::lock_guard guard(lock_);
        if (stopped_) {
            return;
        }
        if (device_) {
            stream_.push(change);
        } else {
            if (lastFailure_ && SteadyClock::now() - *lastFailure_ < kRetryAfterFailure) {
                return;
            }
            pending_.push_back(change);
        }
        speakerOn_ = change.on;
        lastChange_ = SteadyClock::now();
        ++changes_;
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
        subsystem_.reset();
    }

  private:
    void run() {
        std::unique_lock guard(lock_);
        while (!stopped_) {
            if (!device_ && !pending_.empty()) {
                guard.unlock();
                std::unique_ptr<Device> device = openDevice();
                guard.lock();
                installDevice(std::move(device));
                continue;
            }
            if (!device_ || speakerOn_) {
                wake_.wait(guard);
                continue;
            }
            uint64_t seen = changes_;
            auto deadline = lastChange_ + kIdleClose;
            wake_.wait_until(guard, deadline, [&] { return stopped_ || changes_ != seen; });
            if (!stopped_ && changes_ == seen && !speakerOn_) {
                device_.reset(); // the callback takes only the stream's lock
                subsystem_.reset();
            }
        }
    }

    // On the worker, without lock_: the subsystem and the quiet ALSA are the worker's own.
    std::unique_ptr<Device> openDevice() {
        if (!quietAlsa_) {
            quietAlsa_ = std::make_unique<QuietAlsa>();
        }
        if (!subsystem_) {
            subsystem_ = std::make_unique<AudioSubsystem>();
        }
        if (!subsystem_->ok()) {
            subsystem_.reset(); // try the initialisation again next time
            return nullptr;
        }
        // The stream is silent until the waiting changes are pushed.
        stream_.restart();
        auto device = std::make_unique<Device>(stream_);
        return device->ok() ? std::move(device) : nullptr;
    }

    // With lock_ held: plays the changes that waited, or drops them when there is no device.
    void installDevice(std::unique_ptr<Device> device) {
        if (!device) {
            if (!lastFailure_ && !reportedFailure_) {
                std::fprintf(stderr, "%s: no sound: %s\n", Program().folder.c_str(),
                             SDL_GetError());
                reportedFailure_ = true; // once: the program goes on silent
            }
            lastFailure_ = SteadyClock::now();
            pending_.clear();
            return;
        }
        device_ = std::move(device);
        lastFailure_.reset();
        for (const hw::ToneEvent& change : pending_) {
            stream_.push(change);
        }
        pending_.clear();
    }

    std::mutex lock_; // the device and the burst state; taken before the stream's lock
    std::condition_variable wake_;
    std::unique_ptr<QuietAlsa> quietAlsa_; // before the subsystem, which may load ALSA
    std::unique_ptr<AudioSubsystem> subsystem_;
    Stream stream_;
    std::unique_ptr<Device> device_;
    std::vector<hw::ToneEvent> pending_; // changes made while the device opens
    std::optional<SteadyClock::time_point> lastFailure_;
    SteadyClock::time_point lastChange_{};
    bool speakerOn_ = false;
    bool stopped_ = false;
    bool reportedFailure_ = false;
    uint64_t changes_ = 0;
    std::thread worker_; // last: starts once the state above exists
};

} // namespace

// The speaker service owns the output; dropping it there closes the device.
void PrepareAudioEnvironment() {
    // SDL's PulseAudio driver passes no stream role; libpulse takes one from the
    // environment, read when the driver connects.
    std::string props = std::getenv("PULSE_PROP") ? std::getenv("PULSE_PROP") : "";
    if (props.find("media.role") == std::string::npos) {
        setenv("PULSE_PROP", (props.empty() ? "" : props + " ").append("media.role=event").c_str(),
               1);
    }
}

void StartAudioOutput() {
    NameTheStream();
    hw::SetAudioSink(std::make_shared<SdlSpeakerOutput>());
}

void StopAudioOutput() {
    hw::SetAudioSink(nullptr);
}

} // namespace vx::sdl
