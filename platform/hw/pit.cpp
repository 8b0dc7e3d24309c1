/*
 * Models the timer as a formula over time instead of ticking it: a completed write stores the
 * count with its time stamp, and a read derives the present value from the microseconds passed
 * since. A control word sets access order, mode and number base and halts the counter; the data
 * bytes that complete a count start it. Reads and writes keep separate low/high positions, both
 * reset by a control word.
 */
#include "hw/pit.h"

namespace vx::hw {

namespace {

constexpr uint8_t kSelectMask = 0xC0;
constexpr uint8_t kSelectChannel2 = 0x80;

// The value of four BCD digits (0 counts as 10000).
uint32_t FromBcd(uint16_t v) {
    uint32_t n = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        n = n * 10 + ((v >> shift) & 0xF) % 10;
    }
    return n == 0 ? 10000 : n;
}

} // namespace

uint32_t PitChannel2::effectiveCount() const {
    if (bcd_) {
        return FromBcd(count_);
    }
    return count_ == 0 ? 65536u : count_;
}

void PitChannel2::writeControl(uint8_t word, int64_t nowUs) {
    if ((word & kSelectMask) != kSelectChannel2) {
        return;
    }
    int access = (word >> 4) & 0x3;
    if (access == 0) {
        // Latch command: a second latch before the first is read is ignored.
        if (!latched_) {
            latch_ = runningCount(nowUs);
            latched_ = true;
            readHigh_ = false;
        }
        return;
    }
    // Access 0 has returned above, so 1 to 3 match the enum. For example, 0xB6 selects channel 2,
    // low then high byte, mode 3, binary.
    access_ = static_cast<Access>(access);
    mode_ = (word >> 1) & 0x7;
    if (mode_ >= 6) {
        mode_ -= 4; // 6 and 7 are aliases of 2 and 3
    }
    bcd_ = (word & 1) != 0;
    // A new control word stops the counter until a full count is written.
    loaded_ = false;
    writeHigh_ = false;
    readHigh_ = false;
    latched_ = false;
}

void PitChannel2::writeData(uint8_t value, int64_t nowUs) {
    switch (access_) {
    case Access::Low:
        count_ = value;
        break;
    case Access::High:
        count_ = static_cast<uint16_t>(value << 8);
        break;
    case Access::LowHigh:
        if (!writeHigh_) {
            // The low byte only waits here; a count already loaded runs on until the high byte
            // arrives.
            pendingLow_ = value;
            writeHigh_ = true;
            return;
        }
        count_ = static_cast<uint16_t>(pendingLow_ | (value << 8));
        writeHigh_ = false;
        break;
    }
    loaded_ = true;
    loadedAtUs_ = nowUs;
}

uint16_t PitChannel2::runningCount(int64_t nowUs) const {
    if (!loaded_) {
        return count_;
    }
    uint32_t n = effectiveCount();
    // A time before the load counts as none, since a negative value must not reach the unsigned
    // cast.
    int64_t elapsed = nowUs > loadedAtUs_ ? nowUs - loadedAtUs_ : 0;
    auto ticks = static_cast<uint64_t>(static_cast<double>(elapsed) * kPitInputHz / 1e6);
    uint64_t left;
    if (mode_ == 3) {
        // Counts down by two, reloading at each half period.
        uint32_t half = n / 2 ? n / 2 : 1;
        left = n - 2 * (ticks % half);
    } else if (mode_ == 2) {
        // Runs from n down to 1; a full 65536 becomes 0 in the 16-bit result.
        left = n - ticks % n;
    } else {
        left = (n - ticks) & 0xFFFF; // one-shot modes wrap on
    }
    return static_cast<uint16_t>(left);
}

uint8_t PitChannel2::readData(int64_t nowUs) {
    // Without a latch each byte samples the counter anew, so only a latched pair is sure to belong
    // to one moment.
    uint16_t value = latched_ ? latch_ : runningCount(nowUs);
    uint8_t byte;
    switch (access_) {
    case Access::Low:
        byte = static_cast<uint8_t>(value);
        latched_ = false;
        break;
    case Access::High:
        byte = static_cast<uint8_t>(value >> 8);
        latched_ = false;
        break;
    case Access::LowHigh:
    default:
        byte = static_cast<uint8_t>(readHigh_ ? value >> 8 : value);
        if (readHigh_) {
            latched_ = false;
        }
        readHigh_ = !readHigh_;
        break;
    }
    return byte;
}

} // namespace vx::hw
