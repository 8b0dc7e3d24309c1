// What the project's build tools share: the "input -o output" command line, and writing
// the output whole, so that a failed or interrupted run never leaves half a file to build on.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

struct InputOutput {
    std::string input;
    std::string output;
};

// "input -o output" in either order; nothing when anything else is given.
inline std::optional<InputOutput> ParseInputOutput(int argc, char** argv) {
    InputOutput args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc) {
            args.output = argv[++i];
        } else if (args.input.empty() && !arg.empty() && arg[0] != '-') {
            args.input = arg;
        } else {
            return std::nullopt;
        }
    }
    if (args.input.empty() || args.output.empty()) {
        return std::nullopt;
    }
    return args;
}

// Writes `bytes` to a temporary file beside `path` and renames it over `path` when whole.
inline bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
            !out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

} // namespace tools
