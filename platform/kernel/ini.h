// An INI text held line by line, so that a change rewrites only the lines it touches and
// every other byte of the text (comments, blank lines, unknown sections, odd lines, the
// line ends) comes back out as it went in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::kernel {

class IniDocument {
  public:
    IniDocument() = default;
    // Any bytes parse; lines that are neither a section header nor a key stay as text.
    static IniDocument parse(std::string_view text);
    std::string serialize() const;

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

  private:
    enum class LineType { Other, Section, Key };
    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", or "" for a last line without a line end
        LineType type = LineType::Other;
        std::string_view name() const;  // section or key name, trimmed
        std::string_view value() const; // key value, trimmed
    };
    static Line classify(std::string text, std::string end);
    // Index of the header of the first section of that name, or npos.
    size_t findSection(std::string_view section) const;
    // One past the last line of the section whose header is at `header`.
    size_t sectionEnd(size_t header) const;
    size_t findKey(size_t header, std::string_view key) const;
    void insertLine(size_t at, std::string text);

    bool bom_ = false;
    std::string newline_ = "\r\n";
    std::vector<Line> lines_;
};

// The text between leading and trailing blanks (spaces, tabs, stray carriage returns).
std::string_view TrimBlanks(std::string_view s);

} // namespace vx::kernel
