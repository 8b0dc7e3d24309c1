/*
 * Feeds key presses to an xkbcommon compose state and turns its status into a character, a
 * swallowed key or an ordinary one. The first feed loads the table and creates the state, and the
 * outcome of that attempt holds for the object's life. The state carries a sequence from one key
 * press to the next until it completes, is cancelled or is reset.
 */
#include "backend/x11/compose.h"

#include "kernel/codepage.h"

#include <cstdlib>
#include <string_view>

namespace vx::x11 {
namespace {

constexpr const char* kUtf8Locale = "en_US.UTF-8";

} // namespace

std::string ComposeLocale(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* value : {lcAll, lcCtype, lang}) {
        // A variable set to an empty string counts as unset, and the next one is asked.
        if (value && *value) {
            std::string_view name = value;
            if (name == "C" || name == "POSIX" || name.starts_with("C.")) {
                return kUtf8Locale;
            }
            return std::string(name);
        }
    }
    return kUtf8Locale;
}

// The library passed to the first feed is used again here, so it must outlive this object.
Compose::~Compose() {
    if (xkb_) {
        xkb_->xkb_compose_state_unref(state_);
        xkb_->xkb_compose_table_unref(table_);
    }
}

bool Compose::load(const XkbLibrary& xkb, xkb_context* context) {
    // One attempt only: a failed load is not repeated at every key, and the arguments of later
    // calls go unused.
    if (xkb_) {
        return state_ != nullptr;
    }
    xkb_ = &xkb;
    std::string locale =
        ComposeLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    table_ = xkb_->xkb_compose_table_new_from_locale(context, locale.c_str(),
                                                     XKB_COMPOSE_COMPILE_NO_FLAGS);
    // The comparison avoids asking a second time for a table that has just failed to load.
    if (!table_ && locale != kUtf8Locale) {
        table_ = xkb_->xkb_compose_table_new_from_locale(context, kUtf8Locale,
                                                         XKB_COMPOSE_COMPILE_NO_FLAGS);
    }
    if (table_) {
        state_ = xkb_->xkb_compose_state_new(table_, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    return state_ != nullptr;
}

std::optional<uint32_t> Compose::feed(const XkbLibrary& xkb, xkb_context* context,
                                      xkb_keysym_t sym) {
    // Keysyms the state ignores, such as Shift, end here too and leave a sequence under way
    // untouched.
    if (!load(xkb, context) ||
        xkb_->xkb_compose_state_feed(state_, sym) != XKB_COMPOSE_FEED_ACCEPTED) {
        return std::nullopt;
    }
    switch (xkb_->xkb_compose_state_get_status(state_)) {
    case XKB_COMPOSE_COMPOSING:
        return 0;
    case XKB_COMPOSE_COMPOSED: {
        // The result's keysym where it has one; else the table's text, which is UTF-8 in
        // the tables of UTF-8 locales.
        uint32_t ch = xkb_->xkb_keysym_to_utf32(xkb_->xkb_compose_state_get_one_sym(state_));
        if (ch == 0) {
            char text[64];
            int length = xkb_->xkb_compose_state_get_utf8(state_, text, sizeof text);
            size_t at = 0;
            std::string_view view(text, length > 0 ? static_cast<size_t>(length) : 0);
            std::optional<char32_t> first = kernel::NextUtf8Char(view, at);
            // Only a text of exactly one character counts; with two, at stops short of the end and
            // the result is 0.
            ch = first && at == view.size() ? static_cast<uint32_t>(*first) : 0;
        }
        // The reset has to follow both reads above, since keysym and text come from the finished
        // sequence in the state.
        xkb_->xkb_compose_state_reset(state_);
        return ch;
    }
    case XKB_COMPOSE_CANCELLED:
        xkb_->xkb_compose_state_reset(state_);
        return 0;
    case XKB_COMPOSE_NOTHING:
    default:
        return std::nullopt;
    }
}

void Compose::reset() {
    if (state_) {
        xkb_->xkb_compose_state_reset(state_);
    }
}

} // namespace vx::x11
