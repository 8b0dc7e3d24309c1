#include "kernel/ini.h"

#include "kernel/ansi.h"

#include <algorithm>
#include <cstring>

namespace vx::kernel {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool HoldsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != s.npos;
}

// The end of the line that starts at `start`: its '\n', or the end of the text.
size_t LineEnd(std::string_view text, size_t start) {
    const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
    return lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
}

enum class LineType { Other, Section, Key };

// What the line at `start` is, and where the next line starts. A blank line costs one
// look at each of its bytes.
LineType Classify(std::string_view text, size_t start, size_t& next) {
    size_t i = start;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    if (i == text.size() || text[i] == '\n') {
        next = i == text.size() ? i : i + 1;
        return LineType::Other;
    }
    char first = text[i];
    size_t end = LineEnd(text, i);
    next = end == text.size() ? end : end + 1;
    if (first == ';') {
        return LineType::Other;
    }
    if (first == '[') {
        return LineType::Section;
    }
    // A key needs a name before its '=': the first byte that is not blank is not the '='.
    bool hasEquals = first != '=' && std::memchr(text.data() + i, '=', end - i) != nullptr;
    return hasEquals ? LineType::Key : LineType::Other;
}

// Calls `visit(offset, type)` for each section header and key line that starts before
// `limit`.
template <class Visit>
void ScanLines(std::string_view text, size_t start, size_t limit, Visit visit) {
    size_t next = 0;
    for (size_t at = start; at < limit; at = next) {
        if (text[at] == '\n') { // an empty line, the commonest kind, costs one byte's look
            next = at + 1;
            continue;
        }
        LineType type = Classify(text, at, next);
        if (type != LineType::Other) {
            visit(at, type);
        }
    }
}

} // namespace

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view IniDocument::body(Line line) const {
    size_t start = offsetOf(line);
    size_t end = LineEnd(text_, start);
    if (end < text_.size() && end > start && text_[end - 1] == '\r') {
        --end;
    }
    return std::string_view(text_).substr(start, end - start);
}

size_t IniDocument::nextLine(size_t start) const {
    size_t end = LineEnd(text_, start);
    return end == text_.size() ? end : end + 1;
}

std::string_view IniDocument::nameOf(Line line) const {
    if (isSection(line)) {
        std::string_view t = TrimBlanks(body(line));
        t.remove_prefix(1);
        return TrimBlanks(t.substr(0, t.find(']')));
    }
    // A key line holds an '=' (that made it a key): its name ends there, and the rest of
    // the line need not be looked at, which keeps a search through many keys quick.
    size_t start = offsetOf(line);
    const void* eq = std::memchr(text_.data() + start, '=', text_.size() - start);
    size_t end = static_cast<size_t>(static_cast<const char*>(eq) - text_.data());
    return TrimBlanks(std::string_view(text_).substr(start, end - start));
}

std::string_view IniDocument::valueOf(Line line) const {
    std::string_view t = body(line);
    size_t eq = t.find('=');
    return eq == t.npos ? std::string_view{} : TrimBlanks(t.substr(eq + 1));
}

IniDocument IniDocument::parse(std::string text) {
    IniDocument doc;
    doc.text_ = std::move(text);
    std::string_view all = doc.text_;
    if (all.starts_with(kBom)) {
        doc.start_ = kBom.size();
    }
    if (size_t lf = all.find('\n', doc.start_); lf != all.npos) {
        doc.newline_ = lf > doc.start_ && all[lf - 1] == '\r' ? "\r\n" : "\n";
    }
    // Two passes, counting and then filling, so that the index takes its size and room for
    // the keys a program adds, and no more.
    size_t limit = std::min(all.size(), kMaxSize);
    size_t count = 0;
    ScanLines(all, doc.start_, limit, [&](size_t, LineType) { ++count; });
    doc.lines_.reserve(count + 1024);
    ScanLines(all, doc.start_, limit, [&](size_t at, LineType type) {
        Line offset = static_cast<Line>(at);
        doc.lines_.push_back(type == LineType::Section ? offset | kSectionBit : offset);
    });
    return doc;
}

size_t IniDocument::findSection(std::string_view section) const {
    section = TrimBlanks(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (isSection(lines_[i]) && AnsiEqualNoCase(nameOf(lines_[i]), section)) {
            return i;
        }
    }
    return std::string_view::npos;
}

size_t IniDocument::sectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && !isSection(lines_[i])) {
        ++i;
    }
    return i;
}

size_t IniDocument::findKey(size_t header, std::string_view key) const {
    key = TrimBlanks(key);
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (AnsiEqualNoCase(nameOf(lines_[i]), key)) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::optional<std::string_view> IniDocument::value(std::string_view section,
                                                   std::string_view key) const {
    size_t header = findSection(section);
    if (header == std::string_view::npos) {
        return std::nullopt;
    }
    size_t at = findKey(header, key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return valueOf(lines_[at]);
}

std::vector<std::string_view> IniDocument::keyNames(std::string_view section) const {
    std::vector<std::string_view> names;
    size_t header = findSection(section);
    if (header == std::string_view::npos) {
        return names;
    }
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        names.push_back(nameOf(lines_[i]));
    }
    return names;
}

std::vector<std::string_view> IniDocument::sectionNames() const {
    std::vector<std::string_view> names;
    for (Line line : lines_) {
        if (isSection(line)) {
            names.push_back(nameOf(line));
        }
    }
    return names;
}

bool IniDocument::fits(size_t length, size_t added) const {
    return text_.size() - length + added <= kMaxSize;
}

void IniDocument::splice(size_t at, size_t length, std::string_view with, size_t firstMoved) {
    size_t size = text_.size() - length + with.size();
    if (size > text_.capacity()) {
        text_.reserve(size + size / 8); // room for the next few writes
    }
    text_.replace(at, length, with);
    auto delta = static_cast<Line>(with.size() - length); // wraps for a shorter line
    for (size_t i = firstMoved; i < lines_.size(); ++i) {
        lines_[i] += delta;
    }
}

std::string_view IniDocument::lastLine() const {
    std::string_view all = std::string_view(text_).substr(start_);
    if (all.empty()) {
        return {};
    }
    if (all.back() == '\n') {
        all.remove_suffix(1);
    }
    size_t lf = all.rfind('\n');
    return lf == all.npos ? all : all.substr(lf + 1);
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (key.empty() || key.front() == '[' || key.front() == ';' || key.find('=') != key.npos ||
        HoldsLineBreak(key) || section.find(']') != section.npos || HoldsLineBreak(section) ||
        HoldsLineBreak(value)) {
        return false;
    }
    std::string keyLine = std::string(key) + "=" + std::string(value);
    // A line added after the file's unended last line ends that line first.
    bool unended = text_.size() > start_ && text_.back() != '\n';
    size_t header = findSection(section);
    if (header == std::string_view::npos) {
        std::string added = unended ? newline_ : "";
        if (!TrimBlanks(lastLine()).empty()) {
            added += newline_; // a blank line before the new section
        }
        size_t sectionAt = text_.size() + added.size();
        added += "[" + std::string(section) + "]" + newline_;
        size_t keyAt = text_.size() + added.size();
        added += keyLine + newline_;
        if (!fits(0, added.size())) {
            return false;
        }
        splice(text_.size(), 0, added, lines_.size());
        lines_.push_back(static_cast<Line>(sectionAt) | kSectionBit);
        lines_.push_back(static_cast<Line>(keyAt));
        return true;
    }
    if (size_t at = findKey(header, key); at != std::string_view::npos) {
        // The line becomes "name=value", keeping the line's own spelling of the name.
        std::string_view old = body(lines_[at]);
        std::string line = std::string(nameOf(lines_[at])) + "=" + std::string(value);
        if (!fits(old.size(), line.size())) {
            return false;
        }
        splice(offsetOf(lines_[at]), old.size(), line, at + 1);
        return true;
    }
    size_t last = sectionEnd(header) - 1; // the section's last key, or its header
    size_t insertAt = nextLine(offsetOf(lines_[last]));
    bool endFirst = unended && insertAt == text_.size();
    std::string added = (endFirst ? newline_ : "") + keyLine + newline_;
    if (!fits(0, added.size())) {
        return false;
    }
    splice(insertAt, 0, added, last + 1);
    size_t keyAt = insertAt + (endFirst ? newline_.size() : 0);
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(last + 1), static_cast<Line>(keyAt));
    return true;
}

void IniDocument::eraseRanges(const std::vector<std::pair<size_t, size_t>>& ranges) {
    if (ranges.empty()) {
        return;
    }
    // One pass over the text and one over the index, however many ranges there are.
    size_t out = ranges.front().first;
    for (size_t r = 0; r < ranges.size(); ++r) {
        size_t keepFrom = ranges[r].second;
        size_t keepTo = r + 1 < ranges.size() ? ranges[r + 1].first : text_.size();
        std::copy(text_.begin() + static_cast<ptrdiff_t>(keepFrom),
                  text_.begin() + static_cast<ptrdiff_t>(keepTo),
                  text_.begin() + static_cast<ptrdiff_t>(out));
        out += keepTo - keepFrom;
    }
    text_.resize(out);
    size_t kept = 0;
    size_t removed = 0; // bytes removed before the current line
    size_t r = 0;
    for (Line line : lines_) {
        size_t at = offsetOf(line);
        while (r < ranges.size() && ranges[r].second <= at) {
            removed += ranges[r].second - ranges[r].first;
            ++r;
        }
        if (r < ranges.size() && ranges[r].first <= at) {
            continue; // inside a removed range
        }
        lines_[kept++] = static_cast<Line>(at - removed) | (line & kSectionBit);
    }
    lines_.resize(kept);
}

bool IniDocument::removeKey(std::string_view section, std::string_view key) {
    size_t header = findSection(section);
    if (header == std::string_view::npos) {
        return false;
    }
    key = TrimBlanks(key);
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (AnsiEqualNoCase(nameOf(lines_[i]), key)) {
            size_t at = offsetOf(lines_[i]);
            ranges.emplace_back(at, nextLine(at));
        }
    }
    eraseRanges(ranges);
    return !ranges.empty();
}

bool IniDocument::removeSection(std::string_view section) {
    section = TrimBlanks(section);
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < lines_.size(); i = sectionEnd(i)) {
        if (!isSection(lines_[i]) || !AnsiEqualNoCase(nameOf(lines_[i]), section)) {
            continue;
        }
        size_t end = sectionEnd(i);
        ranges.emplace_back(offsetOf(lines_[i]),
                            end < lines_.size() ? offsetOf(lines_[end]) : text_.size());
    }
    eraseRanges(ranges);
    return !ranges.empty();
}

} // namespace vx::kernel
