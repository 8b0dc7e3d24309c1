// Sound through a PulseAudio server (PipeWire's pulse server too): a fresh connection and
// playback stream for each open, named by a property list. libpulse is loaded at the first
// open and stays loaded.
#pragma once

#include "backend/audio/audio_device.h"

#include <memory>
#include <string>

namespace vx::audio {

class PulseConnector {
  public:
    PulseConnector();
    ~PulseConnector();
    PulseConnector(const PulseConnector&) = delete;
    PulseConnector& operator=(const PulseConnector&) = delete;

    // Connects to the server (never starting one) and opens a playback stream; null with
    // the reason when no server answers within a short time.
    std::unique_ptr<AudioDevice> open(const StreamIdentity& identity, std::string* error);

    struct Api;

  private:
    const Api* api(std::string* error);

    std::unique_ptr<Api> api_;
    bool tried_ = false;
};

} // namespace vx::audio
