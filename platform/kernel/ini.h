// An INI text held as the file's own bytes, so that a change rewrites only the lines it
// touches and every other byte of the text (comments, blank lines, unknown sections, odd
// lines, the line ends) comes back out as it went in. Only the section headers and the key
// lines are indexed, four bytes each: a profile takes its size plus that index, however
// many blank or comment lines it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::kernel {

class IniDocument {
  public:
    // The largest text a document holds; a change that would make it longer is refused.
    static constexpr size_t kMaxSize = 0x7FFFFFFF;

    IniDocument() = default;
    // Any bytes parse, in one pass; lines that are neither a section header nor a key stay
    // as text. The document keeps `text` itself.
    static IniDocument parse(std::string text);
    const std::string& serialize() const { return text_; }

    // Names compare without case and without the blanks around them. The first section
    // and the first key of a name win, as in Windows.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    std::vector<std::string_view> keyNames(std::string_view section) const;
    std::vector<std::string_view> sectionNames() const;

    // Creates or replaces a key: a new key goes after the last key of its section, a new
    // section at the end. False (and no change) for a name or value that cannot be held in
    // one line of the file.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // Both return whether anything was removed.
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

    // The line end used for new lines: the first one of the text, CR LF when it has none.
    std::string_view newline() const { return newline_; }
    // Indexed lines: the section headers and key lines.
    size_t indexedLines() const { return lines_.size(); }

  private:
    // An indexed line: the offset of its first byte, the top bit set for a section header.
    using Line = uint32_t;
    static constexpr Line kSectionBit = 0x80000000u;
    static bool isSection(Line line) { return (line & kSectionBit) != 0; }
    static size_t offsetOf(Line line) { return line & ~kSectionBit; }

    // The line's text without its line end.
    std::string_view body(Line line) const;
    // One past the line's end: the start of the next line.
    size_t nextLine(size_t start) const;
    std::string_view nameOf(Line line) const;  // section or key name, trimmed
    std::string_view valueOf(Line line) const; // key value, trimmed

    // Index (into lines_) of the header of the first section of that name, or npos.
    size_t findSection(std::string_view section) const;
    // One past the last indexed line of the section whose header is at `header`.
    size_t sectionEnd(size_t header) const;
    size_t findKey(size_t header, std::string_view key) const;
    // Whether the text may become `length` bytes shorter and `added` longer.
    bool fits(size_t length, size_t added) const;
    // Replaces `length` bytes at `at` and moves the offsets of lines_[firstMoved..].
    void splice(size_t at, size_t length, std::string_view with, size_t firstMoved);
    // Removes the byte ranges (sorted, apart) and the indexed lines inside them.
    void eraseRanges(const std::vector<std::pair<size_t, size_t>>& ranges);
    // The last line's text, without its line end; empty when there are no lines.
    std::string_view lastLine() const;

    std::string text_;
    size_t start_ = 0; // after a byte order mark
    std::string newline_ = "\r\n";
    std::vector<Line> lines_;
};

// The text between leading and trailing blanks (spaces, tabs, stray carriage returns).
std::string_view TrimBlanks(std::string_view s);

} // namespace vx::kernel
