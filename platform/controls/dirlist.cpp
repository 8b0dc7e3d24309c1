// Directory listings for list and combo boxes.
#include "controls/dirlist.h"

#include "kernel/ansi.h"
#include "kernel/codepage.h"
#include "kernel/dospath.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vx::controls {
namespace {

bool CharsMatch(char a, char b) {
    return kernel::AnsiToLower(static_cast<unsigned char>(a)) ==
           kernel::AnsiToLower(static_cast<unsigned char>(b));
}

// '*' matches any run of characters, '?' any one. The pattern is walked once; at a
// mismatch only the latest '*' takes one more character, since an earlier one could take
// nothing that the latest cannot: at most name x pattern steps, never a backtracking
// search.
bool Glob(std::string_view name, std::string_view pattern) {
    size_t n = 0, p = 0;
    size_t starAt = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || CharsMatch(name[n], pattern[p]))) {
            ++n;
            ++p;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

bool MatchesDosWildcard(const std::string& name, const std::string& pattern) {
    // As in DOS, "*.*" and "name.*" also match names without an extension.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos) {
        return Glob(name, std::string_view(pattern).substr(0, pattern.size() - 2));
    }
    return Glob(name, pattern);
}

std::optional<std::vector<std::string>> DirectoryEntries(UINT attributes, const char* pathSpec) {
    std::string s = pathSpec && *pathSpec ? pathSpec : "*.*";
    size_t cut = s.find_last_of("\\/:");
    std::string pattern = cut == std::string::npos ? s : s.substr(cut + 1);
    std::string dir = cut == std::string::npos ? "." : s.substr(0, cut + 1);
    if (pattern.empty()) {
        pattern = "*.*";
    }
    std::optional<std::string> host = kernel::DosPathToHostPath(dir);
    namespace fs = std::filesystem;
    std::error_code error;
    if (!host || !fs::is_directory(*host, error)) {
        return std::nullopt;
    }
    bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
    bool files = !exclusive ||
                 (attributes & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE)) ||
                 (attributes & ~(DDL_EXCLUSIVE | DDL_POSTMSGS)) == 0;
    bool dirs = (attributes & DDL_DIRECTORY) != 0;
    bool hidden = (attributes & DDL_HIDDEN) != 0;
    std::vector<std::string> entries;
    if (dirs && *host != "/") {
        entries.push_back("[..]");
    }
    for (fs::directory_iterator it(*host, error), end; !error && it != end; it.increment(error)) {
        std::string name = kernel::HostNameToAnsi(it->path().filename().string());
        if (name.empty() || (name[0] == '.' && !hidden)) {
            continue;
        }
        std::error_code statError;
        if (it->is_directory(statError)) {
            if (dirs) {
                entries.push_back("[" + name + "]");
            }
        } else if (files && MatchesDosWildcard(name, pattern)) {
            entries.push_back(name);
        }
    }
    if (attributes & DDL_DRIVES) {
        entries.push_back("[-c-]");
    }
    return entries;
}

} // namespace vx::controls
