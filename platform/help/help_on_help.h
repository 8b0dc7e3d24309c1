// "How to Use Help": the help window's own topic, shown by F1 in the help window and by
// How to Use Help on its Help menu, whatever help file is open.
#pragma once

#include "help/help_file.h"

namespace vx::help {

// The id that the topic has in every document the help window shows.
inline constexpr const char* kHowToUseHelpId = "__how-to-use-help";

Topic HowToUseHelpTopic();

} // namespace vx::help
