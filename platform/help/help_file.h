// A compiled help file read into topics and a keyword index, after checking every byte of
// it: a damaged file is refused with the reason, never half shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::help {

struct Run {
    std::string text;
    bool bold = false;
    int jump = -1; // the target topic of a jump, or -1
};

enum class ParagraphKind { Text, Heading, ListItem, Example };

struct Paragraph {
    ParagraphKind kind = ParagraphKind::Text;
    std::string marker; // a list item's number ("1."); empty for a bullet
    std::vector<Run> runs;
};

struct Topic {
    std::string id;
    std::string title;
    std::vector<Paragraph> paragraphs;
};

struct Keyword {
    std::string text;
    std::vector<int> topics;
};

struct Document {
    std::string title;
    int contents = 0;
    std::vector<Topic> topics;
    std::vector<Keyword> keywords; // in the order of their lower-case texts

    // The first keyword that starts with `prefix`, letters' case aside; -1 when none does.
    int findKeyword(std::string_view prefix) const;
    // The topic with that id, or -1.
    int findTopic(std::string_view id) const;
};

// Reads a compiled help file in one pass; nullopt and the reason when it is damaged.
std::optional<Document> ParseHelpFile(std::string_view bytes, std::string* why);

// A topic as plain text, as it reads: its title, its paragraphs with "- " or the number
// before list items, and CR LF line ends (for the clipboard).
std::string PlainText(const Topic& topic);

// Windows-1252 text in lower case, for comparisons that ignore case.
std::string LowerCase1252(std::string_view text);

} // namespace vx::help
