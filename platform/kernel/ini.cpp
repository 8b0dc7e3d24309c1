/*
 * Parses INI text into typed lines, answers lookups from them, edits them in place and joins them
 * back into text. Each line keeps its raw text and its own line end, and names and values are cut
 * out of that text on demand, so untouched lines serialize unchanged. Lookups find a section
 * header first and then search up to the next header. The views they return point into the stored
 * lines, so a caller must copy them before changing the document.
 */
#include "kernel/ini.h"

#include "kernel/ansi.h"

namespace vx::kernel {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool HoldsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != s.npos;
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

// Relies on the type that classify() set: a section line is known to start with '[' once trimmed,
// so one character can be dropped unchecked. A header without ']' still has a name, since the
// search then finds nothing and the rest of the line is taken: "[Main" gives "Main".
std::string_view IniDocument::Line::name() const {
    std::string_view t = TrimBlanks(text);
    if (type == LineType::Section) {
        t.remove_prefix(1);
        return TrimBlanks(t.substr(0, t.find(']')));
    }
    if (type == LineType::Key) {
        return TrimBlanks(t.substr(0, t.find('=')));
    }
    return {};
}

// The first '=' splits the line, so "a=b=c" has the value "b=c".
std::string_view IniDocument::Line::value() const {
    std::string_view t = text;
    size_t eq = t.find('=');
    return eq == t.npos ? std::string_view{} : TrimBlanks(t.substr(eq + 1));
}

// The text is moved into the line before it is examined, so the view refers to the stored string.
// A line such as "=x" has no name before its '=' and stays Other.
IniDocument::Line IniDocument::classify(std::string text, std::string end) {
    Line line{std::move(text), std::move(end), LineType::Other};
    std::string_view t = TrimBlanks(line.text);
    if (t.empty() || t.front() == ';') {
        return line;
    }
    if (t.front() == '[') {
        line.type = LineType::Section;
    } else if (size_t eq = t.find('='); eq != t.npos && !TrimBlanks(t.substr(0, eq)).empty()) {
        line.type = LineType::Key;
    }
    return line;
}

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    if (text.starts_with(kBom)) {
        doc.bom_ = true;
        text.remove_prefix(kBom.size());
    }
    bool newlineSeen = false;
    // "a\r\nb" becomes the line "a" ending in CR LF and the line "b" with no end. Text that
    // finishes with a line end adds no empty line after it, which keeps serialize() exact.
    while (!text.empty()) {
        size_t lf = text.find('\n');
        std::string_view body = text.substr(0, lf);
        std::string end;
        if (lf != text.npos) {
            end = "\n";
            if (body.ends_with('\r')) {
                body.remove_suffix(1);
                end = "\r\n";
            }
            if (!newlineSeen) {
                doc.newline_ = end;
                newlineSeen = true;
            }
            text.remove_prefix(lf + 1);
        } else {
            text = {};
        }
        doc.lines_.push_back(classify(std::string(body), std::move(end)));
    }
    return doc;
}

std::string IniDocument::serialize() const {
    std::string out;
    if (bom_) {
        out += kBom;
    }
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}

size_t IniDocument::findSection(std::string_view section) const {
    section = TrimBlanks(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].type == LineType::Section && AnsiEqualNoCase(lines_[i].name(), section)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// For the last section this is the number of lines, so the result can be used as an insertion
// point or an erase bound but not always as an index.
size_t IniDocument::sectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].type != LineType::Section) {
        ++i;
    }
    return i;
}

size_t IniDocument::findKey(size_t header, std::string_view key) const {
    key = TrimBlanks(key);
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].type == LineType::Key && AnsiEqualNoCase(lines_[i].name(), key)) {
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
    return lines_[at].value();
}

// Reads just the first section of that name, in file order; a key that occurs twice there is
// listed twice.
std::vector<std::string_view> IniDocument::keyNames(std::string_view section) const {
    std::vector<std::string_view> names;
    size_t header = findSection(section);
    if (header == std::string_view::npos) {
        return names;
    }
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].type == LineType::Key) {
            names.push_back(lines_[i].name());
        }
    }
    return names;
}

std::vector<std::string_view> IniDocument::sectionNames() const {
    std::vector<std::string_view> names;
    for (const Line& line : lines_) {
        if (line.type == LineType::Section) {
            names.push_back(line.name());
        }
    }
    return names;
}

void IniDocument::insertLine(size_t at, std::string text) {
    // The line before the new one must end, even when it was the file's unended last line.
    if (at > 0 && lines_[at - 1].end.empty()) {
        lines_[at - 1].end = newline_;
    }
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), classify(std::move(text), newline_));
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    // Checked before anything changes. A key starting with '[' or ';' would be classified as a
    // header or as plain text once written, and a '=' in a key or a ']' in a section name would
    // cut the name short when it is read back.
    if (key.empty() || key.front() == '[' || key.front() == ';' || key.find('=') != key.npos ||
        HoldsLineBreak(key) || section.find(']') != section.npos || HoldsLineBreak(section) ||
        HoldsLineBreak(value)) {
        return false;
    }
    std::string keyLine = std::string(key) + "=" + std::string(value);
    size_t header = findSection(section);
    if (header == std::string_view::npos) {
        // A blank line sets the new section apart, unless the document is empty or already ends in
        // a blank line.
        bool separate = !lines_.empty() && !TrimBlanks(lines_.back().text).empty();
        if (separate) {
            insertLine(lines_.size(), "");
        }
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), std::move(keyLine));
        return true;
    }
    if (size_t at = findKey(header, key); at != std::string_view::npos) {
        // The line becomes "name=value", keeping the line's own spelling of the name.
        lines_[at].text = std::string(lines_[at].name()) + "=" + std::string(value);
        return true;
    }
    // Starting at the header puts the first key of an empty section directly below it. With the
    // header at 0, keys at 1 and 2, and a blank line at 3, the new key goes in at 3 and the blank
    // line still precedes the next section.
    size_t lastKey = header;
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].type == LineType::Key) {
            lastKey = i;
        }
    }
    insertLine(lastKey + 1, std::move(keyLine));
    return true;
}

bool IniDocument::removeKey(std::string_view section, std::string_view key) {
    size_t header = findSection(section);
    if (header == std::string_view::npos) {
        return false;
    }
    bool removed = false;
    // Repeats because lookups take the first match: erasing one of two equal keys would bring the
    // other into effect. The header index stays valid, as the erased lines lie after it.
    for (size_t at; (at = findKey(header, key)) != std::string_view::npos;) {
        lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(at));
        removed = true;
    }
    return removed;
}

bool IniDocument::removeSection(std::string_view section) {
    bool removed = false;
    // Sections of the same name further down go too, each with its comments and blank lines up to
    // the next header. The search restarts after each erase because the indexes have shifted.
    for (size_t header; (header = findSection(section)) != std::string_view::npos;) {
        lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(header),
                     lines_.begin() + static_cast<ptrdiff_t>(sectionEnd(header)));
        removed = true;
    }
    return removed;
}

} // namespace vx::kernel
