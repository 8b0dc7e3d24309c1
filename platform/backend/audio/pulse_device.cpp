#include "backend/audio/pulse_device.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <vector>

namespace vx::audio {

// The libpulse functions used, resolved from the library at run time so that a program
// that never sounds never loads it (nor its dependencies).
struct PulseConnector::Api {
    decltype(&pa_mainloop_new) mainloopNew;
    decltype(&pa_mainloop_free) mainloopFree;
    decltype(&pa_mainloop_get_api) mainloopGetApi;
    decltype(&pa_mainloop_prepare) mainloopPrepare;
    decltype(&pa_mainloop_poll) mainloopPoll;
    decltype(&pa_mainloop_dispatch) mainloopDispatch;
    decltype(&pa_proplist_new) proplistNew;
    decltype(&pa_proplist_free) proplistFree;
    decltype(&pa_proplist_sets) proplistSets;
    decltype(&pa_context_new_with_proplist) contextNew;
    decltype(&pa_context_connect) contextConnect;
    decltype(&pa_context_get_state) contextGetState;
    decltype(&pa_context_errno) contextErrno;
    decltype(&pa_context_disconnect) contextDisconnect;
    decltype(&pa_context_unref) contextUnref;
    decltype(&pa_stream_new_with_proplist) streamNew;
    decltype(&pa_stream_connect_playback) streamConnectPlayback;
    decltype(&pa_stream_get_state) streamGetState;
    decltype(&pa_stream_writable_size) streamWritableSize;
    decltype(&pa_stream_write) streamWrite;
    decltype(&pa_stream_disconnect) streamDisconnect;
    decltype(&pa_stream_unref) streamUnref;
    decltype(&pa_strerror) strerror;
};

namespace {

using SteadyClock = std::chrono::steady_clock;

// A server that accepts the connection but does not answer is treated as no server.
constexpr auto kConnectTimeout = std::chrono::seconds(2);
constexpr uint32_t MsOfSamples(int ms) {
    return kSampleRate * ms / 1000 * sizeof(int16_t);
}
// The stream's latency on the server, its buffer and the sink's together: enough to ride
// out a busy moment of the audio thread, and the same on any sink.
constexpr uint32_t kTargetBytes = MsOfSamples(60);
// The least the server asks for at once, well below kLatencySamples, so that a change is
// always rendered in time.
constexpr uint32_t kRequestBytes = MsOfSamples(10);
// Playback starts (and starts again after an underrun) once this much is there: less than
// the server's first request, which is the buffer less one request.
constexpr uint32_t kStartBytes = MsOfSamples(10);

template <class F> bool Bind(void* handle, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(dlsym(handle, name));
    return *slot != nullptr;
}

bool BindAll(void* h, PulseConnector::Api& a) {
    return Bind(h, "pa_mainloop_new", &a.mainloopNew) &&
           Bind(h, "pa_mainloop_free", &a.mainloopFree) &&
           Bind(h, "pa_mainloop_get_api", &a.mainloopGetApi) &&
           Bind(h, "pa_mainloop_prepare", &a.mainloopPrepare) &&
           Bind(h, "pa_mainloop_poll", &a.mainloopPoll) &&
           Bind(h, "pa_mainloop_dispatch", &a.mainloopDispatch) &&
           Bind(h, "pa_proplist_new", &a.proplistNew) &&
           Bind(h, "pa_proplist_free", &a.proplistFree) &&
           Bind(h, "pa_proplist_sets", &a.proplistSets) &&
           Bind(h, "pa_context_new_with_proplist", &a.contextNew) &&
           Bind(h, "pa_context_connect", &a.contextConnect) &&
           Bind(h, "pa_context_get_state", &a.contextGetState) &&
           Bind(h, "pa_context_errno", &a.contextErrno) &&
           Bind(h, "pa_context_disconnect", &a.contextDisconnect) &&
           Bind(h, "pa_context_unref", &a.contextUnref) &&
           Bind(h, "pa_stream_new_with_proplist", &a.streamNew) &&
           Bind(h, "pa_stream_connect_playback", &a.streamConnectPlayback) &&
           Bind(h, "pa_stream_get_state", &a.streamGetState) &&
           Bind(h, "pa_stream_writable_size", &a.streamWritableSize) &&
           Bind(h, "pa_stream_write", &a.streamWrite) &&
           Bind(h, "pa_stream_disconnect", &a.streamDisconnect) &&
           Bind(h, "pa_stream_unref", &a.streamUnref) && Bind(h, "pa_strerror", &a.strerror);
}

// The properties that name the sound, for the client and for its stream.
class PropertyList {
  public:
    PropertyList(const PulseConnector::Api& api, const StreamIdentity& identity)
        : api_(api), list_(api.proplistNew()) {
        set(PA_PROP_APPLICATION_NAME, identity.appName);
        set(PA_PROP_APPLICATION_ID, identity.appId);
        set(PA_PROP_APPLICATION_ICON_NAME, identity.iconName);
        set(PA_PROP_MEDIA_NAME, identity.streamName);
        set(PA_PROP_MEDIA_ROLE, identity.role);
    }
    ~PropertyList() { api_.proplistFree(list_); }
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;
    pa_proplist* get() const { return list_; }

  private:
    void set(const char* key, const std::string& value) {
        if (!value.empty()) {
            api_.proplistSets(list_, key, value.c_str());
        }
    }
    const PulseConnector::Api& api_;
    pa_proplist* list_;
};

// One connection to the server with one playback stream, driven by a main loop of its own
// that only the audio thread runs.
class PulseDevice : public AudioDevice {
  public:
    explicit PulseDevice(const PulseConnector::Api& api) : api_(api) {}
    ~PulseDevice() override {
        if (stream_) {
            api_.streamDisconnect(stream_);
            api_.streamUnref(stream_);
        }
        if (context_) {
            api_.contextDisconnect(context_);
            api_.contextUnref(context_);
        }
        if (loop_) {
            api_.mainloopFree(loop_);
        }
    }
    PulseDevice(const PulseDevice&) = delete;
    PulseDevice& operator=(const PulseDevice&) = delete;

    bool open(const StreamIdentity& identity, std::string* error) {
        loop_ = api_.mainloopNew();
        if (!loop_) {
            *error = "PulseAudio: no main loop";
            return false;
        }
        PropertyList properties(api_, identity);
        context_ =
            api_.contextNew(api_.mainloopGetApi(loop_), identity.appName.c_str(), properties.get());
        if (!context_) {
            *error = "PulseAudio: no context";
            return false;
        }
        auto deadline = SteadyClock::now() + kConnectTimeout;
        if (api_.contextConnect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            !waitUntil(deadline, [&] { return contextSettled(); }) ||
            api_.contextGetState(context_) != PA_CONTEXT_READY) {
            *error = reason("no sound server");
            return false;
        }
        pa_sample_spec format{PA_SAMPLE_S16NE, kSampleRate, 1};
        stream_ = api_.streamNew(context_, identity.streamName.c_str(), &format, nullptr,
                                 properties.get());
        if (!stream_) {
            *error = reason("cannot make a stream");
            return false;
        }
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = kTargetBytes;
        attr.prebuf = kStartBytes;
        attr.minreq = kRequestBytes;
        attr.fragsize = static_cast<uint32_t>(-1);
        if (api_.streamConnectPlayback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                       nullptr) < 0 ||
            !waitUntil(deadline, [&] { return streamSettled(); }) ||
            api_.streamGetState(stream_) != PA_STREAM_READY) {
            *error = reason("the stream does not start");
            return false;
        }
        return true;
    }

    bool play(ToneStream& stream, int waitMs, std::string* error) override {
        // The loop waits only when the server has no room: it wakes when the server asks
        // for more or goes away.
        size_t room = api_.streamWritableSize(stream_);
        if (room == 0 || room == static_cast<size_t>(-1)) {
            if (!iterate(std::chrono::milliseconds(waitMs)) ||
                api_.contextGetState(context_) != PA_CONTEXT_READY ||
                api_.streamGetState(stream_) != PA_STREAM_READY) {
                *error = reason("the sound server went away");
                return false;
            }
            room = api_.streamWritableSize(stream_);
        }
        if (room == static_cast<size_t>(-1)) {
            *error = reason("the stream failed");
            return false;
        }
        size_t count = room / sizeof(int16_t);
        if (count == 0) {
            return true;
        }
        samples_.resize(count);
        stream.render(samples_.data(), static_cast<int>(count));
        if (api_.streamWrite(stream_, samples_.data(), count * sizeof(int16_t), nullptr, 0,
                             PA_SEEK_RELATIVE) < 0) {
            *error = reason("the stream failed");
            return false;
        }
        return true;
    }

  private:
    bool contextSettled() const {
        pa_context_state_t state = api_.contextGetState(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    }
    bool streamSettled() const {
        pa_stream_state_t state = api_.streamGetState(stream_);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state) ||
               !PA_CONTEXT_IS_GOOD(api_.contextGetState(context_));
    }

    // Runs the main loop once: waits at most `timeout` for the server, then handles what
    // came. False when the loop failed.
    bool iterate(std::chrono::microseconds timeout) {
        if (api_.mainloopPrepare(loop_, static_cast<int>(timeout.count())) < 0) {
            return false;
        }
        return api_.mainloopPoll(loop_) >= 0 && api_.mainloopDispatch(loop_) >= 0;
    }

    template <class Done> bool waitUntil(SteadyClock::time_point deadline, Done done) {
        while (!done()) {
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline -
                                                                              SteadyClock::now());
            if (left.count() <= 0 || !iterate(left)) {
                return false;
            }
        }
        return true;
    }

    std::string reason(const char* what) const {
        std::string text = std::string("PulseAudio: ") + what;
        int code = context_ ? api_.contextErrno(context_) : 0;
        if (code != 0) {
            text += std::string(" (") + api_.strerror(code) + ")";
        }
        return text;
    }

    const PulseConnector::Api& api_;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<int16_t> samples_;
};

} // namespace

PulseConnector::PulseConnector() = default;
PulseConnector::~PulseConnector() = default;

const PulseConnector::Api* PulseConnector::api(std::string* error) {
    if (!tried_) {
        tried_ = true;
        // Never unloaded: libpulse keeps process-wide state that an unload does not undo.
        if (void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
            auto api = std::make_unique<Api>();
            if (BindAll(handle, *api)) {
                api_ = std::move(api);
            }
        }
    }
    if (!api_) {
        *error = "PulseAudio: libpulse.so.0 is not installed";
    }
    return api_.get();
}

std::unique_ptr<AudioDevice> PulseConnector::open(const StreamIdentity& identity,
                                                  std::string* error) {
    const Api* library = api(error);
    if (!library) {
        return nullptr;
    }
    auto device = std::make_unique<PulseDevice>(*library);
    if (!device->open(identity, error)) {
        return nullptr;
    }
    return device;
}

} // namespace vx::audio
