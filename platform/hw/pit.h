// Channel 2 of the 8253/8254 programmable interval timer, as far as the loudspeaker needs
// it: control words at port 0x43, the count at port 0x42, and the frequency of the square
// wave it puts out.
#pragma once

#include <cstdint>

namespace vx::hw {

inline constexpr double kPitInputHz = 1193180.0;

class PitChannel2 {
  public:
    // A control word written to port 0x43. Words for channels 0 and 1 are ignored here.
    void writeControl(uint8_t word, int64_t nowUs);
    // A byte written to port 0x42.
    void writeData(uint8_t value, int64_t nowUs);
    // A byte read from port 0x42: the latched or else the running count, in access order.
    uint8_t readData(int64_t nowUs);

    // True once a full count is loaded in a periodic mode (2 or 3), so the output toggles.
    bool periodic() const { return loaded_ && (mode_ == 2 || mode_ == 3); }
    // The input clock divided by the count (a count of 0 means 65536, or 10000 in BCD).
    double frequencyHz() const { return kPitInputHz / effectiveCount(); }
    uint16_t count() const { return count_; }
    int mode() const { return mode_; }

  private:
    enum class Access : uint8_t { Low = 1, High = 2, LowHigh = 3 };
    uint32_t effectiveCount() const;
    uint16_t runningCount(int64_t nowUs) const;

    Access access_ = Access::LowHigh;
    int mode_ = 3;
    bool bcd_ = false;
    bool loaded_ = false;
    uint16_t count_ = 0;
    int64_t loadedAtUs_ = 0;
    // Lobyte/hibyte order of the next write and of the next read.
    bool writeHigh_ = false;
    bool readHigh_ = false;
    uint8_t pendingLow_ = 0;
    // A count frozen by the latch command, held until it has been read in full.
    bool latched_ = false;
    uint16_t latch_ = 0;
};

} // namespace vx::hw
