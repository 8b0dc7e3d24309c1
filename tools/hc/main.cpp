// vxhc: compiles a help source into the help file that the help engine shows.
//   vxhc input.help -o OUTPUT.HLP
// Errors go to stderr as file:line: message, and the output is left alone.
#include "compiler.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: vxhc input.help -o OUTPUT.HLP\n";
    return 2;
}

bool WriteAtomically(const std::string& path, const std::string& bytes) {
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

} // namespace

int main(int argc, char** argv) {
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (input.empty() && !arg.empty() && arg[0] != '-') {
            input = arg;
        } else {
            return Usage();
        }
    }
    if (input.empty() || output.empty()) {
        return Usage();
    }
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
    if (!WriteAtomically(output, result.bytes)) {
        std::cerr << output << ": cannot write the help file\n";
        return 1;
    }
    return 0;
}
