// Fuzzes the file list's DOS wildcard match: the pattern and the name (split at the first
// NUL) match exactly when a plain table of what each prefix of the name matches says so.
// The match must be fast on any pattern: the run's time limit catches a search that
// backtracks.
#include "controls/dirlist.h"
#include "fuzz_util.h"
#include "kernel/ansi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Same(char a, char b) {
    return vx::kernel::AnsiToLower(static_cast<unsigned char>(a)) ==
           vx::kernel::AnsiToLower(static_cast<unsigned char>(b));
}

// matches[j]: the name's first i characters match the pattern's first j.
bool TableMatch(std::string_view name, std::string_view pattern) {
    std::vector<char> matches(pattern.size() + 1, 0);
    matches[0] = 1;
    for (size_t j = 1; j <= pattern.size() && pattern[j - 1] == '*'; ++j) {
        matches[j] = 1;
    }
    for (char c : name) {
        std::vector<char> next(pattern.size() + 1, 0);
        for (size_t j = 1; j <= pattern.size(); ++j) {
            char p = pattern[j - 1];
            if (p == '*') {
                next[j] = next[j - 1] || matches[j];
            } else {
                next[j] = matches[j - 1] && (p == '?' || Same(c, p));
            }
        }
        matches.swap(next);
    }
    return matches[pattern.size()];
}

bool Expected(const std::string& name, const std::string& pattern) {
    if (pattern.size() >= 2 && pattern.ends_with(".*") && name.find('.') == std::string::npos) {
        return TableMatch(name, std::string_view(pattern).substr(0, pattern.size() - 2));
    }
    return TableMatch(name, pattern);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    std::string pattern(input.substr(0, cut));
    std::string name(cut == std::string_view::npos ? "" : input.substr(cut + 1));
    fuzz::Check(vx::controls::MatchesDosWildcard(name, pattern) == Expected(name, pattern),
                "the match agrees with the table");
    return 0;
}
