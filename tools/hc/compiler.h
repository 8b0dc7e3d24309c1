// vxhc's compiler: a help source in, the compiled help file's bytes out, or the errors.
#pragma once

#include <string>
#include <vector>

namespace hc {

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
};

struct Result {
    std::string bytes; // the compiled file; empty when there are errors
    std::vector<Diagnostic> errors;
};

// `source` is the UTF-8 text of the file named `file` (for the messages).
Result Compile(const std::string& file, const std::string& source);

} // namespace hc
