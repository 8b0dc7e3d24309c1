// vxhc: compiles a help source into the help file that the help engine shows.
//   vxhc input.help -o OUTPUT.HLP
// Errors go to stderr as file:line: message, and the output is left alone.
#include "compiler.h"
#include "tool_io.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: vxhc input.help -o OUTPUT.HLP\n";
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
    std::ifstream in(input, std::ios::binary);
    std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        std::cerr << input << ": cannot read the help source\n";
        return 1;
    }
    hc::Result result = hc::Compile(input, source);
    for (const hc::Diagnostic& d : result.errors) {
        std::cerr << d.file << ":" << d.line << ": error: " << d.message << "\n";
    }
    if (!result.errors.empty()) {
        return 1;
    }
    if (!tools::WriteFileAtomically(output, result.bytes)) {
        std::cerr << output << ": cannot write the help file\n";
        return 1;
    }
    return 0;
}
