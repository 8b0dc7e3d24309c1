// An open audio output that plays a tone stream: a sound server's stream or an ALSA PCM.
#pragma once

#include "backend/audio/tone_stream.h"

#include <string>

namespace vx::audio {

// What volume mixers show for the sound (UTF-8).
struct StreamIdentity {
    std::string appName;
    std::string appId;
    std::string iconName;
    std::string streamName;
    std::string role;
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Renders from `stream` what the device has room for, waiting at most `waitMs` for
    // room (none at 0). False when the device is gone (the server stopped, the card was removed):
    // the caller drops it, and `error` says why.
    virtual bool play(ToneStream& stream, int waitMs, std::string* error) = 0;
};

} // namespace vx::audio
