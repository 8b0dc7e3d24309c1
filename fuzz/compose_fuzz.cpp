// Fuzzes the compose table reader: any table gives a subset of its own lines that is its
// own subset again; any locale tables give an answer; and any bytes at the cache's path
// are replaced by the right cache, or refused, before the input method is given it.
#include "backend/sdl/compose_table.h"
#include "fuzz_util.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const char* kTable = "<dead_acute> <e> : \"\xC3\xA9\"\n<dead_acute> <c> : \"\xC4\x87\"\n";

vx::sdl::ComposeEnvironment Environment() {
    const fs::path root = fuzz::ScratchDir();
    fs::create_directories(root / "home");
    fs::create_directories(root / "locale/en_US.UTF-8");
    fuzz::WriteFile(root / "locale/compose.dir", "en_US.UTF-8/Compose:\ten_US.UTF-8\n");
    fuzz::WriteFile(root / "locale/en_US.UTF-8/Compose", kTable);
    vx::sdl::ComposeEnvironment env;
    env.home = (root / "home").string();
    env.localeDir = (root / "locale").string();
    env.locale = "en_US.UTF-8";
    env.folder = "vexil";
    return env;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string subset = vx::sdl::CodePageComposeSubset(input);
    fuzz::Check(vx::sdl::CodePageComposeSubset(subset) == subset, "the subset is its own subset");
    fuzz::Check(subset.size() <= input.size() + input.size() / 2 + 1, "the subset is no larger");

    size_t cut = input.find('\0');
    std::string_view aliases = input.substr(0, cut);
    std::string_view composeDir = cut == std::string_view::npos ? "" : input.substr(cut + 1);
    (void)vx::sdl::ComposeFileForLocale("en_US.UTF-8", aliases, composeDir);

    static const vx::sdl::ComposeEnvironment env = Environment();
    static const std::string cache = [] {
        std::optional<std::string> file = vx::sdl::PrepareCodePageComposeTable(env);
        fuzz::Check(file.has_value(), "a cache is made");
        return *file;
    }();
    static const std::string good = fuzz::ReadFile(cache);
    fuzz::WriteFile(cache, std::string(input));
    std::optional<std::string> file = vx::sdl::PrepareCodePageComposeTable(env);
    fuzz::Check(file.has_value(), "a damaged cache is made again");
    fuzz::Check(fuzz::ReadFile(*file) == good, "the cache given is the right one");
    return 0;
}
