// The compose table of the X input method (dead keys, the Compose key). Xlib parses the
// locale's table when the display opens; the common UTF-8 table holds thousands of
// sequences and its parse is most of the display's start-up. The program takes characters
// of its code page (Windows-1252) only, so when the locale uses that table and the user has
// no table of their own, the input method is given the part of it that yields one such
// character (Latin-1, the euro sign, the typographic quotes and dashes): the same
// result for every sequence the program can use. That part is written once to the cache
// directory, under a header naming the table it came from (path, size, time) and a
// checksum, and is made again whenever the cache is not exactly that.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::sdl {

// What decides the compose table: the environment's values (empty when unset).
struct ComposeEnvironment {
    std::string composeFile; // XCOMPOSEFILE
    std::string home;        // HOME
    std::string configHome;  // XDG_CONFIG_HOME
    std::string cacheHome;   // XDG_CACHE_HOME
    std::string localeDir;   // XLOCALEDIR
    std::string locale;      // the first set of LC_ALL, LC_CTYPE, LANG
    std::string folder;      // the program's folder in the cache directory
};

// The lines of a compose table whose result is one printable character of the code page,
// in their order.
std::string CodePageComposeSubset(std::string_view table);

// The table file (relative to the X locale directory) that compose.dir gives for a locale
// name, after locale.alias; nullopt when neither names it.
std::optional<std::string> ComposeFileForLocale(const std::string& locale, std::string_view aliases,
                                                std::string_view composeDir);

// The file to give the input method as XCOMPOSEFILE (written or refreshed in the cache
// directory), or nullopt when the input method's own choice stands: the user names a table
// or has one, the locale uses another table, or a file cannot be read or written.
std::optional<std::string> PrepareCodePageComposeTable(const ComposeEnvironment& env);

// Sets XCOMPOSEFILE from the process environment as PrepareCodePageComposeTable says. Call
// before the display opens and before any other thread starts.
void UseCodePageComposeTable();

} // namespace vx::sdl
