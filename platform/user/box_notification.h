// The desktop notification of a message box answers back: a click on it brings the box to
// the front, its OK button presses the box's OK. Backends call this on the program thread.
#pragma once

#include <cstdint>

namespace vx {

enum class NotificationAnswer : uint8_t {
    Activate, // the notification itself was clicked
    Ok,       // its OK action was chosen
};

// Acts on the box whose notification has `token`; false when no open box has it.
bool AnswerBoxNotification(uint32_t token, NotificationAnswer answer);

} // namespace vx
