/*
 * Turns port writes into speaker changes. A write goes to the timer or to the gate bits, then
 * update() works out whether a tone sounds and at what frequency; only a difference from the last
 * state is logged and passed to the sink. Reads return timer or gate values without touching the
 * tone. The free functions and inp/outp go through service<SpeakerService>().
 */
#include "hw/speaker.h"

#include "win_hw.h"

namespace vx::hw {

namespace {

constexpr uint16_t kPortChannel0 = 0x40;
constexpr uint16_t kPortChannel1 = 0x41;
constexpr uint16_t kPortChannel2 = 0x42;
constexpr uint16_t kPortControl = 0x43;
constexpr uint16_t kPortB = 0x61;

} // namespace

int64_t SpeakerService::NowUs() {
    // With no backend the time is 0, so a port access does not depend on one.
    auto& reg = registry();
    return reg.hasBackend() ? reg.backend().clock().steadyUs() : 0;
}

uint8_t SpeakerService::read(uint16_t port) {
    ++portAccesses_;
    switch (port) {
    case kPortChannel2:
        return pit_.readData(NowUs());
    case kPortB:
        return port61_;
    default:
        return 0xFF; // nothing answers: the bus floats high
    }
}

void SpeakerService::write(uint16_t port, uint8_t value) {
    ++portAccesses_;
    int64_t now = NowUs();
    switch (port) {
    case kPortControl:
        pit_.writeControl(value, now);
        break;
    case kPortChannel2:
        pit_.writeData(value, now);
        break;
    case kPortB:
        port61_ = value;
        break;
    case kPortChannel0:
    case kPortChannel1:
    default:
        return; // the system timer channels and other ports are not the speaker's
    }
    update(now);
}

void SpeakerService::update(int64_t nowUs) {
    // Both gate bits are needed: 0x33 in port 0x61 lets a periodic count sound, 0x31 does not.
    bool sounding = (port61_ & kSpeakerGates) == kSpeakerGates && pit_.periodic();
    double hz = sounding ? pit_.frequencyHz() : 0.0;
    // Equal counts give equal quotients, so an exact comparison is enough to drop repeated writes.
    if (sounding == sounding_ && hz == hz_) {
        return;
    }
    sounding_ = sounding;
    hz_ = hz;
    ToneEvent event{nowUs, hz, sounding};
    {
        // The lock ends before the sink is called, so a slow sink does not hold up a log reader.
        std::lock_guard guard(logLock_);
        log_.push_back(event);
        if (log_.size() > kSpeakerLogSize) {
            log_.pop_front();
        }
    }
    if (sink_) {
        sink_->speakerChanged(event);
    }
}

std::vector<ToneEvent> SpeakerService::events() const {
    std::lock_guard guard(logLock_);
    return {log_.begin(), log_.end()};
}

void SpeakerService::clearEvents() {
    // The current tone state stays, so a tone still sounding is not logged again.
    std::lock_guard guard(logLock_);
    log_.clear();
}

void SpeakerService::setSink(std::shared_ptr<AudioSink> sink) {
    sink_ = std::move(sink);
}

std::vector<ToneEvent> SpeakerEvents() {
    return service<SpeakerService>().events();
}
void ClearSpeakerEvents() {
    service<SpeakerService>().clearEvents();
}
uint64_t PortAccessCount() {
    return service<SpeakerService>().portAccesses();
}
void SetAudioSink(std::shared_ptr<AudioSink> sink) {
    service<SpeakerService>().setSink(std::move(sink));
}

} // namespace vx::hw

BYTE inp(WORD port) {
    return vx::service<vx::hw::SpeakerService>().read(port);
}

BYTE outp(WORD port, BYTE value) {
    vx::service<vx::hw::SpeakerService>().write(port, value);
    return value;
}
