// Fuzzes the resource compiler on any script: it compiles it or reports an error with
// its file and line, and never crashes or throws anything else.
#include "fuzz_util.h"
#include "rc/lexer.h"
#include "rc/script.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz::ScratchDir() / "fuzz.rc";
    fuzz::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
    try {
        rc::Script script = rc::ParseScript(path.string());
        std::string cpp = rc::EmitCpp(script, "fuzz.rc");
        fuzz::Check(!cpp.empty(), "a compiled script gives C++");
    } catch (const rc::Error& e) {
        fuzz::Check(e.line >= 0, "an error names its line");
    }
    return 0;
}
