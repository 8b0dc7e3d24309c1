// Dead keys and the Compose key through libxkbcommon's compose tables. The table is the
// locale's; in the C or POSIX locale (no LANG) it is the UTF-8 one, so a sequence types the
// same character whatever the locale. It is loaded at the first key press, not at start.
#pragma once

#include "backend/x11/xkb_library.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vx::x11 {

// The locale whose compose table serves: the first set of LC_ALL, LC_CTYPE and LANG, with
// the UTF-8 locale's table in place of C and POSIX.
std::string ComposeLocale(const char* lcAll, const char* lcCtype, const char* lang);

class Compose {
  public:
    Compose() = default;
    ~Compose();
    Compose(const Compose&) = delete;
    Compose& operator=(const Compose&) = delete;

    // What a key press gives: nullopt when it is no part of a sequence (the key types
    // its own text); else the character a sequence ended with, or 0 while a sequence is
    // under way or after one that matched nothing.
    std::optional<uint32_t> feed(const XkbLibrary& xkb, xkb_context* context, xkb_keysym_t sym);
    void reset();

  private:
    bool load(const XkbLibrary& xkb, xkb_context* context);

    const XkbLibrary* xkb_ = nullptr; // set at the first key: the table is loaded once
    xkb_compose_table* table_ = nullptr;
    xkb_compose_state* state_ = nullptr;
};

} // namespace vx::x11
