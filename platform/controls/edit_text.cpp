// The text model of the edit control: selection, moves, replacement and line breaking.
#include "controls/edit_text.h"

#include <cctype>
#include <cstring>

namespace vx::controls {
namespace {

constexpr int kRun = 64; // an advance is measured on a run of 64 of the character

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string EditText::selected() const {
    return text_.substr(static_cast<size_t>(selStart()),
                        static_cast<size_t>(selEnd() - selStart()));
}

bool EditText::select(int anchor, int caret) {
    if (anchor == anchor_ && caret == caret_) {
        return false;
    }
    anchor_ = anchor;
    caret_ = caret;
    return true;
}

void EditText::assign(std::string text) {
    text_ = std::move(text);
    anchor_ = caret_ = 0;
}

bool EditText::fitToLimit(std::string& insert) const {
    int room = std::max(0, limit_ - (length() - (selEnd() - selStart())));
    if (static_cast<int>(insert.size()) <= room) {
        return false;
    }
    insert.resize(static_cast<size_t>(room));
    if (!insert.empty() && insert.back() == '\r') {
        insert.pop_back(); // never half a line break
    }
    return true;
}

bool EditText::replaceSelection(const std::string& insert) {
    int start = selStart(), end = selEnd();
    if (insert.empty() && start == end) {
        return false;
    }
    text_.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
    anchor_ = caret_ = start + static_cast<int>(insert.size());
    return true;
}

std::string EditText::Filtered(std::string s, bool multiline, Case letterCase) {
    if (!multiline) {
        s = s.substr(0, s.find_first_of("\r\n"));
    } else {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) {
                out += '\r';
            }
            out += s[i];
        }
        s = std::move(out);
    }
    if (letterCase == Case::Upper) {
        for (char& c : s) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    } else if (letterCase == Case::Lower) {
        for (char& c : s) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return s;
}

int EditText::clampIndex(int index) const {
    return std::clamp(index, 0, length());
}

int EditText::stepLeft(int index) const {
    if (index <= 0) {
        return 0;
    }
    if (index >= 2 && at(index - 1) == '\n' && at(index - 2) == '\r') {
        return index - 2;
    }
    return index - 1;
}

int EditText::stepRight(int index) const {
    if (index >= length()) {
        return length();
    }
    if (at(index) == '\r' && index + 1 < length() && at(index + 1) == '\n') {
        return index + 2;
    }
    return index + 1;
}

int EditText::wordLeft(int index) const {
    while (index > 0 && IsSpace(at(index - 1))) {
        --index;
    }
    while (index > 0 && !IsSpace(at(index - 1))) {
        --index;
    }
    return index;
}

int EditText::wordRight(int index) const {
    while (index < length() && !IsSpace(at(index))) {
        ++index;
    }
    while (index < length() && IsSpace(at(index))) {
        ++index;
    }
    return index;
}

std::optional<std::pair<int, int>> EditText::wordAt(int index) const {
    if (index < length() && IsSpace(at(index)) && (index == 0 || IsSpace(at(index - 1)))) {
        return std::nullopt;
    }
    int start = index, end = index;
    while (start > 0 && !IsSpace(at(start - 1))) {
        --start;
    }
    while (end < length() && !IsSpace(at(end))) {
        ++end;
    }
    return std::pair{start, end};
}

void EditText::breakLines(bool multiline, bool wraps, int width, const TextWidths& widths) {
    lines_.clear();
    if (!multiline) {
        lines_.push_back(EditLine{0, length()});
        return;
    }
    int start = 0;
    for (;;) {
        size_t lineBreak = text_.find("\r\n", static_cast<size_t>(start));
        int end = lineBreak == std::string::npos ? length() : static_cast<int>(lineBreak);
        if (wraps) {
            wrapParagraph(widths, start, end, width);
        } else {
            lines_.push_back(EditLine{start, end - start});
        }
        if (lineBreak == std::string::npos) {
            break;
        }
        start = end + 2;
    }
}

// Greedy word wrap of text_[start, end): a line ends after the last space that fits; a
// word longer than a line stays whole on a line of its own. Each line costs time in its
// own length (a few measurements of it), so a text of any size wraps in linear time.
void EditText::wrapParagraph(const TextWidths& widths, int start, int end, int width) {
    if (start == end) {
        lines_.push_back(EditLine{start, 0});
        return;
    }
    const char* s = text_.c_str();
    int pos = start;
    while (pos < end) {
        int fit = fitFrom(widths, pos, end, width);
        if (fit >= end) {
            lines_.push_back(EditLine{pos, end - pos});
            return;
        }
        int lineEnd = fit;
        while (lineEnd > pos && s[lineEnd] != ' ') {
            --lineEnd;
        }
        if (lineEnd > pos || s[pos] == ' ') {
            ++lineEnd; // the space ends this line
        } else {
            lineEnd = pos;
            while (lineEnd < end && s[lineEnd] != ' ') {
                ++lineEnd;
            }
            while (lineEnd < end && s[lineEnd] == ' ') {
                ++lineEnd;
            }
        }
        lines_.push_back(EditLine{pos, lineEnd - pos});
        pos = lineEnd;
    }
}

// A character's estimated advance: its run of 64 measured once. Line breaking sums them
// to guess where a line ends and then measures only around the guess; kerning and
// rounding make the guess a little off, never wrong.
int64_t EditText::advance(const TextWidths& widths, unsigned char c) {
    int& a = advances_[c];
    if (a < 0) {
        char run[kRun];
        std::memset(run, static_cast<char>(c), sizeof run);
        a = std::max(0, widths.width(run, kRun));
    }
    return a;
}

// The end of the longest run text_[pos, fit) that is at most `width` wide (widths grow
// with the length). The advances give a guess; measurements move from it in growing
// steps and then halve them, so a good guess costs two measurements.
int EditText::fitFrom(const TextWidths& widths, int pos, int end, int width) {
    const char* s = text_.c_str();
    const int64_t limit = static_cast<int64_t>(width) * kRun;
    int guess = pos;
    for (int64_t sum = 0; guess < end; ++guess) {
        sum += advance(widths, static_cast<unsigned char>(s[guess]));
        if (sum > limit) {
            break;
        }
    }
    auto fits = [&](int to) { return to == pos || widths.width(s + pos, to - pos) <= width; };
    int lo, hi; // fits(lo), !fits(hi)
    if (fits(guess)) {
        lo = guess;
        for (int step = 1;; step *= 2) {
            if (lo == end) {
                return end;
            }
            int probe = std::min(end, lo + step);
            if (!fits(probe)) {
                hi = probe;
                break;
            }
            lo = probe;
        }
    } else {
        hi = guess;
        for (int step = 1;; step *= 2) {
            int probe = std::max(pos, hi - step);
            if (fits(probe)) {
                lo = probe;
                break;
            }
            hi = probe;
        }
    }
    while (hi - lo > 1) {
        int mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

int EditText::lineOf(int index) const {
    // The last line that starts at or before the index (lines start in order).
    if (lines_.size() <= 1) {
        return 0;
    }
    auto after = std::upper_bound(lines_.begin() + 1, lines_.end(), index,
                                  [](int i, const EditLine& l) { return i < l.start; });
    return static_cast<int>(after - lines_.begin()) - 1;
}

} // namespace vx::controls
