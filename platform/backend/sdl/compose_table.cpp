#include "backend/sdl/compose_table.h"

#include "core/program.h"
#include "kernel/codepage.h"
#include "kernel/unique_fd.h"
#include "kernel/whole_file.h"

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace vx::sdl {
namespace {

constexpr const char* kUtf8Table = "en_US.UTF-8/Compose";

std::string_view Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) {
        return {};
    }
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Calls `f(line)` for each line of `text`.
template <class F> void ForEachLine(std::string_view text, F f) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        f(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

// The bytes of a quoted compose result starting after its opening quote; nullopt when the
// quote does not close.
std::optional<std::string> Unquote(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            return out;
        }
        if (c != '\\' || i + 1 == s.size()) {
            out.push_back(c);
            continue;
        }
        char e = s[++i];
        if (e == 'x' || e == 'X') {
            int value = 0, digits = 0;
            while (digits < 2 && i + 1 < s.size() &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
                char h = static_cast<char>(std::tolower(static_cast<unsigned char>(s[++i])));
                value = value * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
                ++digits;
            }
            out.push_back(static_cast<char>(value));
        } else if (e >= '0' && e <= '7') {
            int value = e - '0', digits = 1;
            while (digits < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
                value = value * 8 + (s[++i] - '0');
                ++digits;
            }
            out.push_back(static_cast<char>(value));
        } else {
            out.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e);
        }
    }
    return std::nullopt;
}

// Whether UTF-8 `s` is one printable character of the program's code page.
bool IsOneCodePageCharacter(const std::string& s) {
    size_t i = 0;
    std::optional<char32_t> c = s.empty() ? std::nullopt : kernel::NextUtf8Char(s, i);
    std::optional<unsigned char> b = c ? kernel::UnicodeToAnsiChar(*c) : std::nullopt;
    return i == s.size() && b && *c >= 0x20 && *c != 0x7F && (*c < 0x80 || *c >= 0xA0);
}

bool IsCodePageResult(std::string_view line) {
    // The keys, "<name>" each, then the colon; a result may itself hold '<' or '>'.
    size_t colon = 0;
    for (;;) {
        colon = line.find_first_not_of(" \t", colon);
        if (colon == std::string_view::npos || line[colon] != '<') {
            break;
        }
        colon = line.find('>', colon);
        if (colon == std::string_view::npos) {
            return false;
        }
        ++colon;
    }
    if (colon == std::string_view::npos || line[colon] != ':') {
        return false;
    }
    size_t quote = line.find('"', colon);
    if (quote == std::string_view::npos) {
        return false;
    }
    std::optional<std::string> result = Unquote(line.substr(quote + 1));
    if (!result) {
        return false;
    }
    return IsOneCodePageCharacter(*result);
}

// The first row of "first  second" or "first:  second" lines (comments aside) for which
// `match(first, second)` holds, as that row's columns.
template <class Match>
std::optional<std::pair<std::string, std::string>> FindRow(std::string_view text, Match match) {
    std::optional<std::pair<std::string, std::string>> found;
    ForEachLine(text, [&](std::string_view raw) {
        std::string_view line = Trim(raw);
        if (found || line.empty() || line[0] == '#') {
            return;
        }
        size_t gap = line.find_first_of(" \t");
        if (gap == std::string_view::npos) {
            return;
        }
        std::string_view first = line.substr(0, gap);
        if (!first.empty() && first.back() == ':') {
            first.remove_suffix(1);
        }
        std::string_view second = Trim(line.substr(gap));
        second = second.substr(0, second.find_first_of(" \t"));
        if (match(first, second)) {
            found.emplace(first, second);
        }
    });
    return found;
}

// The locale's tables are some hundred kilobytes; anything far larger is not one.
constexpr size_t kMaxTableSize = 16u << 20;
constexpr size_t kMaxCacheSize = 4u << 20;

// Plain descriptors rather than streams: this runs at every start, and the stream
// library's locale set-up would be most of its cost.
std::optional<std::string> ReadFile(const std::string& path, size_t maxSize = kMaxTableSize) {
    std::string text;
    if (!kernel::ReadRegularFile(path, maxSize, text)) {
        return std::nullopt;
    }
    return text;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    return hash;
}

// The cache's first line, a comment to the input method: what the subset was made from
// (the table's path, size and modification time) and a checksum of the lines after it.
std::string CacheHeader(const std::string& source, const struct stat& st, std::string_view body) {
    char numbers[96];
    snprintf(numbers, sizeof numbers, " %lld %lld.%09ld %016llx\n",
             static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
             static_cast<long>(st.st_mtim.tv_nsec), static_cast<unsigned long long>(Fnv1a(body)));
    return "# Windows-1252 compose cache of " + source + numbers;
}

// Whether `cache` holds the subset of `source` as it is now, whole.
bool CacheIsCurrent(const std::string& cache, const std::string& source, const struct stat& st) {
    std::optional<std::string> text = ReadFile(cache, kMaxCacheSize);
    if (!text) {
        return false;
    }
    size_t end = text->find('\n');
    if (end == std::string::npos) {
        return false;
    }
    std::string_view body = std::string_view(*text).substr(end + 1);
    return std::string_view(*text).substr(0, end + 1) == CacheHeader(source, st, body);
}

} // namespace

std::optional<std::string> ComposeFileForLocale(const std::string& locale, std::string_view aliases,
                                                std::string_view composeDir) {
    std::string name = locale;
    if (auto alias = FindRow(aliases, [&](auto first, auto) { return first == locale; })) {
        name = alias->second;
    }
    if (auto row = FindRow(composeDir, [&](auto, auto second) { return second == name; })) {
        return row->first;
    }
    return std::nullopt;
}

std::optional<std::string> PrepareCodePageComposeTable(const ComposeEnvironment& env) {
    if (!env.composeFile.empty() || env.home.empty()) {
        return std::nullopt;
    }
    // The user's own tables, which Xlib reads instead of the locale's.
    std::string configHome = env.configHome.empty() ? env.home + "/.config" : env.configHome;
    if (Exists(configHome + "/XCompose") || Exists(env.home + "/.XCompose")) {
        return std::nullopt;
    }
    std::string localeDir = env.localeDir.empty() ? "/usr/share/X11/locale" : env.localeDir;
    std::optional<std::string> aliases = ReadFile(localeDir + "/locale.alias");
    std::optional<std::string> composeDir = ReadFile(localeDir + "/compose.dir");
    if (!composeDir) {
        return std::nullopt;
    }
    std::string locale = env.locale.empty() ? "C" : env.locale;
    if (ComposeFileForLocale(locale, aliases.value_or(""), *composeDir) != kUtf8Table) {
        return std::nullopt;
    }
    std::string source = localeDir + "/" + kUtf8Table;
    struct stat sourceStat {};
    if (source.find('\n') != std::string::npos || stat(source.c_str(), &sourceStat) != 0) {
        return std::nullopt;
    }
    std::string cacheHome = env.cacheHome.empty() ? env.home + "/.cache" : env.cacheHome;
    std::string directory = cacheHome + "/" + env.folder;
    std::string cache = directory + "/Compose";
    if (CacheIsCurrent(cache, source, sourceStat)) {
        return cache;
    }
    // Anything else at the cache's path (an old or damaged cache, a link, a FIFO) is
    // replaced; a directory there cannot be, and the input method's own table stands.
    std::optional<std::string> table = ReadFile(source);
    struct stat readStat {};
    if (!table || stat(source.c_str(), &readStat) != 0 || readStat.st_size != sourceStat.st_size ||
        readStat.st_mtim.tv_sec != sourceStat.st_mtim.tv_sec ||
        readStat.st_mtim.tv_nsec != sourceStat.st_mtim.tv_nsec) {
        return std::nullopt;
    }
    std::string subset = CodePageComposeSubset(*table);
    unsigned tempCounter = 0;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error ||
        !kernel::ReplaceFileAtomically(cache, CacheHeader(source, sourceStat, subset) + subset,
                                       tempCounter, kernel::LinkRule::replaceLink)) {
        return std::nullopt;
    }
    return cache;
}

void UseCodePageComposeTable() {
    auto get = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    ComposeEnvironment env;
    env.composeFile = get("XCOMPOSEFILE");
    env.home = get("HOME");
    env.folder = Program().folder;
    env.configHome = get("XDG_CONFIG_HOME");
    env.cacheHome = get("XDG_CACHE_HOME");
    env.localeDir = get("XLOCALEDIR");
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        env.locale = get(name);
        if (!env.locale.empty()) {
            break;
        }
    }
    // A locale the C library does not have falls back to C, which has a table of its own.
    locale_t probe = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!probe) {
        return;
    }
    freelocale(probe);
    if (std::optional<std::string> file = PrepareCodePageComposeTable(env)) {
        setenv("XCOMPOSEFILE", file->c_str(), 0);
    }
}

std::string CodePageComposeSubset(std::string_view table) {
    std::string out;
    ForEachLine(table, [&](std::string_view raw) {
        std::string_view line = Trim(raw);
        if (!line.empty() && line[0] == '<' && IsCodePageResult(line)) {
            out.append(raw.data(), raw.size());
            out.push_back('\n');
        }
    });
    return out;
}

} // namespace vx::sdl
