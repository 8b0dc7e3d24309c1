// Sound straight to ALSA's default PCM, for a desktop without a sound server. libasound is
// loaded at the first open and stays loaded, with its error messages silenced: the output
// reports a failure in one line of its own.
#pragma once

#include "backend/audio/audio_device.h"

#include <memory>
#include <string>

namespace vx::audio {

class AlsaConnector {
  public:
    AlsaConnector();
    ~AlsaConnector();
    AlsaConnector(const AlsaConnector&) = delete;
    AlsaConnector& operator=(const AlsaConnector&) = delete;

    // Opens the default PCM without waiting for a busy device; null with the reason.
    std::unique_ptr<AudioDevice> open(std::string* error);

    struct Api;

  private:
    const Api* api(std::string* error);

    std::unique_ptr<Api> api_;
    bool tried_ = false;
};

} // namespace vx::audio
