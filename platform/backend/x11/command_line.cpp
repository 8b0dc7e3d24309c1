/*
 * Walks the arguments once from left to right and either returns at the first option or gathers
 * the plain arguments into one string.
 */
#include "backend/x11/command_line.h"

#include <cstring>

namespace vx::x11 {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
            continue;
        }
        // A lone "-" is a plain argument, and so is a second "--", because options is already
        // false by then.
        if (options && arg[0] == '-' && arg[1] != '\0') {
            if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
                result.action = CommandAction::Help;
            } else if (std::strcmp(arg, "--version") == 0) {
                result.action = CommandAction::Version;
            } else {
                result.action = CommandAction::Misuse;
                result.offending = arg;
            }
            // rest may hold earlier arguments at this point; it is complete only when the action
            // is Run.
            return result;
        }
        if (!result.rest.empty()) {
            result.rest += ' ';
        }
        result.rest += arg;
    }
    return result;
}

} // namespace vx::x11
