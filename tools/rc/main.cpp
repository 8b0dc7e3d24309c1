// vxrc: compiles a resource script into C++ tables.
//   vxrc input.rc -o output.cpp
#include "lexer.h"
#include "script.h"
#include "tool_io.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Exit code 2 marks a bad command line; main() returns 1 when the script or the write fails.
int Usage() {
    std::cerr << "usage: vxrc input.rc -o output.cpp\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<tools::InputOutput> args = tools::ParseInputOutput(argc, argv);
    if (!args) {
        return Usage();
    }
    const std::string& input = args->input;
    const std::string& output = args->output;
    std::error_code ignored;
    try {
        // The whole C++ text is built in memory before the output file is touched, so a script
        // error leaves nothing half written.
        rc::Script script = rc::ParseScript(input);
        // Only the file name is passed on, without the folder given on the command line.
        std::string cpp = rc::EmitCpp(script, std::filesystem::path(input).filename().string());
        if (!tools::WriteFileAtomically(output, cpp)) {
            std::cerr << output << ": cannot write the output file\n";
            return 1;
        }
    } catch (const rc::Error& e) {
        std::cerr << e.file << ":" << e.line << ": " << e.what() << "\n";
        // The error_code overload reports a failed removal without throwing from inside this
        // handler.
        std::filesystem::remove(output, ignored); // a stale output must not be built on
        return 1;
    }
    return 0;
}
