// vxrc: compiles a resource script into C++ tables.
//   vxrc input.rc -o output.cpp
#include "lexer.h"
#include "script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: vxrc input.rc -o output.cpp\n";
    return 2;
}

bool WriteAtomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !out.flush()) {
            std::filesystem::remove(temporary);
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
    std::error_code ignored;
    try {
        rc::Script script = rc::ParseScript(input);
        std::string cpp = rc::EmitCpp(script, std::filesystem::path(input).filename().string());
        if (!WriteAtomically(output, cpp)) {
            std::cerr << output << ": cannot write the output file\n";
            return 1;
        }
    } catch (const rc::Error& e) {
        std::cerr << e.file << ":" << e.line << ": " << e.what() << "\n";
        std::filesystem::remove(output, ignored); // a stale output must not be built on
        return 1;
    }
    return 0;
}
