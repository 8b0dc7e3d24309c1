#include "backend/audio/alsa_device.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace vx::audio {

// The libasound functions used, resolved at run time as libpulse's are.
struct AlsaConnector::Api {
    decltype(&snd_pcm_open) open;
    decltype(&snd_pcm_close) close;
    decltype(&snd_pcm_set_params) setParams;
    decltype(&snd_pcm_avail_update) availUpdate;
    decltype(&snd_pcm_writei) writei;
    decltype(&snd_pcm_recover) recover;
    decltype(&snd_pcm_wait) wait;
    decltype(&snd_strerror) strerror;
    decltype(&snd_lib_error_set_handler) setErrorHandler;
};

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr unsigned kBufferUs = 40000;
constexpr snd_pcm_sframes_t kChunkFrames = kSampleRate * 10 / 1000;
// At most this far ahead of the clock: a PCM that takes samples faster than it plays them
// (the null device) is fed in real time instead of as fast as the thread can render.
constexpr int64_t kAheadFrames = kSampleRate * (kBufferUs / 1000 + 20) / 1000;

template <class F> bool Bind(void* handle, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(dlsym(handle, name));
    return *slot != nullptr;
}

bool BindAll(void* h, AlsaConnector::Api& a) {
    return Bind(h, "snd_pcm_open", &a.open) && Bind(h, "snd_pcm_close", &a.close) &&
           Bind(h, "snd_pcm_set_params", &a.setParams) &&
           Bind(h, "snd_pcm_avail_update", &a.availUpdate) &&
           Bind(h, "snd_pcm_writei", &a.writei) && Bind(h, "snd_pcm_recover", &a.recover) &&
           Bind(h, "snd_pcm_wait", &a.wait) && Bind(h, "snd_strerror", &a.strerror) &&
           Bind(h, "snd_lib_error_set_handler", &a.setErrorHandler);
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// How many frames the clock allows to be written by now; starts again after the device ran
// dry, so that a device whose clock runs a little fast is not starved for ever.
class ClockPace {
  public:
    void restart(int64_t position) {
        start_ = SteadyClock::now();
        base_ = position;
    }
    int64_t allowed(int64_t position) const {
        auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start_);
        return base_ + elapsed.count() * kSampleRate / 1000000 + kAheadFrames - position;
    }

  private:
    SteadyClock::time_point start_ = SteadyClock::now();
    int64_t base_ = 0;
};

class AlsaDevice : public AudioDevice {
  public:
    explicit AlsaDevice(const AlsaConnector::Api& api) : api_(api) {}
    ~AlsaDevice() override {
        if (pcm_) {
            api_.close(pcm_);
        }
    }
    AlsaDevice(const AlsaDevice&) = delete;
    AlsaDevice& operator=(const AlsaDevice&) = delete;

    bool open(std::string* error) {
        int code = api_.open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (code < 0) {
            pcm_ = nullptr;
            *error = reason("no device", code);
            return false;
        }
        code = api_.setParams(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                              kSampleRate, 1, kBufferUs);
        if (code < 0) {
            *error = reason("the device does not take the sound", code);
            return false;
        }
        pace_.restart(0);
        return true;
    }

    bool play(ToneStream& stream, int waitMs, std::string* error) override {
        snd_pcm_sframes_t room = api_.availUpdate(pcm_);
        if (room < 0 && !recover(static_cast<int>(room), error)) {
            return false;
        }
        int64_t allowed = pace_.allowed(position_);
        if (room < kChunkFrames || allowed < kChunkFrames) {
            waitForRoom(waitMs, allowed);
            return true;
        }
        auto count = static_cast<int>(std::min<int64_t>(room, allowed));
        samples_.resize(static_cast<size_t>(count));
        stream.render(samples_.data(), count);
        snd_pcm_sframes_t written = api_.writei(pcm_, samples_.data(), count);
        if (written < 0 && written != -EAGAIN) {
            return recover(static_cast<int>(written), error);
        }
        position_ += std::max<snd_pcm_sframes_t>(written, 0);
        return true;
    }

  private:
    // The device's wait, or the clock's when the device has room but the clock allows no
    // more yet.
    void waitForRoom(int waitMs, int64_t allowed) {
        if (allowed < kChunkFrames) {
            int64_t ms = (kChunkFrames - allowed) * 1000 / kSampleRate + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(ms, waitMs)));
            return;
        }
        api_.wait(pcm_, waitMs);
    }

    // An underrun or a suspend is recovered; anything else means the device is gone.
    bool recover(int code, std::string* error) {
        if (api_.recover(pcm_, code, 1) < 0) {
            *error = reason("the device failed", code);
            return false;
        }
        pace_.restart(position_);
        return true;
    }

    std::string reason(const char* what, int code) const {
        return std::string("ALSA: ") + what + " (" + api_.strerror(code) + ")";
    }

    const AlsaConnector::Api& api_;
    snd_pcm_t* pcm_ = nullptr;
    ClockPace pace_;
    int64_t position_ = 0; // frames written
    std::vector<int16_t> samples_;
};

} // namespace

AlsaConnector::AlsaConnector() = default;
AlsaConnector::~AlsaConnector() = default;

const AlsaConnector::Api* AlsaConnector::api(std::string* error) {
    if (!tried_) {
        tried_ = true;
        if (void* handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
            auto api = std::make_unique<Api>();
            if (BindAll(handle, *api)) {
                // ALSA writes a line of its own for every failed open; the output says it once.
                api->setErrorHandler(&IgnoreAlsaError);
                api_ = std::move(api);
            }
        }
    }
    if (!api_) {
        *error = "ALSA: libasound.so.2 is not installed";
    }
    return api_.get();
}

std::unique_ptr<AudioDevice> AlsaConnector::open(std::string* error) {
    const Api* library = api(error);
    if (!library) {
        return nullptr;
    }
    auto device = std::make_unique<AlsaDevice>(*library);
    if (!device->open(error)) {
        return nullptr;
    }
    return device;
}

} // namespace vx::audio
