// The help source: directives (.title, .contents, .topic, .keywords), paragraphs, headings,
// list items and example lines, with **bold** and [jump text](topic-id) inside them.
// help/FORMAT.md describes the source and the compiled file.
#include "compiler.h"

#include "help_format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

namespace hc {
namespace hf = vx::helpfile;

namespace {

// Turns help source into one binary image, or into a list of errors and no image. A Compiler takes
// the source line by line, converts each line to Windows-1252 and appends its text to the body of
// the latest topic, keeping a paragraph open across lines where the format lets it wrap. Jumps
// hold placeholder digits until the whole source is read, because a jump may name a later topic.
// Parsing goes on after an error so that one run can report several, but the keyword index and the
// tables are built from an error-free source only.
constexpr size_t kMaxErrors = 50;
constexpr size_t kMaxQuotedKeyword = 79;

// A jump waiting for its topic's number. Its place is kept as an offset, not a pointer, because
// the body still grows and may move in memory.
struct Jump {
    size_t at; // where the target's digits go in the body
    std::string target;
    int line;
};

// A topic's position in topics_ is its number in jumps, in the keyword index and in the compiled
// file, so topics must not be reordered or removed once added.
struct Topic {
    std::string id, title;
    int line = 0;
    std::vector<std::string> keywords;
    std::string body;
    std::vector<Jump> jumps;
};

// The Windows-1252 byte of a code point, if it has one.
std::optional<char> ToCp1252(uint32_t cp) {
    static const std::map<uint32_t, unsigned char> high = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
        {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
        {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
        {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
        {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
        {0x017E, 0x9E}, {0x0178, 0x9F}};
    // These code points have the same value in both sets. 0x80 to 0x9F must not pass here: the
    // byte 0x80 means U+20AC, not U+0080, and as the map has no such keys they are refused.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    auto it = high.find(cp);
    if (it == high.end()) {
        return std::nullopt;
    }
    return static_cast<char>(it->second);
}

// Decodes one UTF-8 line into Windows-1252; false on a malformed or unmappable character.
bool LineToCp1252(const std::string& utf8, std::string* out, std::string* why) {
    out->clear();
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the number of bytes that follow: 110 means one, 1110 two,
        // 11110 three. A stray continuation byte gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A character cut off by the end of the line is refused here, so the loop below can read
        // its bytes without a bounds check.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= utf8.size())) {
            *why = "malformed UTF-8";
            return false;
        }
        // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F,
        // so cp goes 0x2, 0x82, 0x20AC, which becomes the byte 0x80.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                *why = "malformed UTF-8";
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        i += static_cast<size_t>(extra) + 1;
        if (cp < 0x20 && cp != '\t') {
            *why = "a control character";
            return false;
        }
        std::optional<char> byte = ToCp1252(cp);
        if (!byte) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", cp);
            *why = std::string("the character ") + hex + " is not in the Windows-1252 code page";
            return false;
        }
        *out += *byte;
    }
    return true;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The casts matter because the text is Windows-1252: passing a negative char to the ctype
// functions is undefined.
bool ValidId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) ||
               std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// Makes the keys under which keywords are merged, so it works on Windows-1252 bytes, not UTF-8.
// Capitals from 0xC0 to 0xDE lie 0x20 below their small letters (0xC9 becomes 0xE9); 0xD7 in their
// midst is the multiplication sign and stays.
std::string Lower(std::string s) {
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            c = static_cast<char>(std::tolower(u));
        } else if (u >= 0xC0 && u <= 0xDE && u != 0xD7) {
            c = static_cast<char>(u + 0x20);
        }
    }
    return s;
}

// Holds the state of one compilation. At most one paragraph is open, and it belongs to
// topics_.back(); a nonzero kind_ therefore implies that there is a topic.
class Compiler {
  public:
    explicit Compiler(const std::string& file) : file_(file) {}

    Result run(const std::string& source);

  private:
    // Errors past the limit are dropped, but those already kept still stop the output from being
    // written.
    void error(int line, const std::string& message) {
        if (errors_.size() < kMaxErrors) {
            errors_.push_back({file_, line, message});
        }
    }
    void line(int number, const std::string& text);
    void directive(int number, const std::string& text);
    // Starts a paragraph of `kind` in the current topic; `marker` for list items.
    void open(int number, char kind, const std::string& marker = "");
    void close();
    void inlineText(int number, const std::string& text);
    std::string link();

    std::string file_;
    std::vector<Diagnostic> errors_;
    std::string title_;
    std::string contentsId_;
    int contentsLine_ = 0;
    std::vector<Topic> topics_;
    std::map<std::string, size_t> byId_;
    // The paragraph being built: its kind (0 when none), whether bold is on, and since when.
    char kind_ = 0;
    bool bold_ = false;
    int boldLine_ = 0;
};

// Needs a topic, which line() checks before it calls this. The body gets the kind byte first; a
// list item then has its marker and a tab, so a bullet, whose marker is empty, has the tab right
// after the kind.
void Compiler::open(int number, char kind, const std::string& marker) {
    close();
    Topic& t = topics_.back();
    t.body += kind;
    if (kind == hf::kListItem) {
        t.body += marker;
        t.body += '\t';
    }
    kind_ = kind;
    (void)number;
}

// Does nothing when no paragraph is open, so callers needn't check, even before the first topic.
// Bold is switched off here so that an unclosed mark is reported once and doesn't run on into the
// next paragraph.
void Compiler::close() {
    if (!kind_) {
        return;
    }
    if (bold_) {
        error(boldLine_, "** opens bold text that the paragraph does not close");
        topics_.back().body += hf::kBoldToggle;
        bold_ = false;
    }
    topics_.back().body += '\n';
    kind_ = 0;
}

// A phrase in double quotes on one line of text is a keyword of its topic: the program's
// messages are quoted in the help, so Search finds each of them.
void QuotedKeywords(const std::string& text, std::vector<std::string>* keywords) {
    size_t open = text.find('"');
    while (open != std::string::npos) {
        size_t close = text.find('"', open + 1);
        if (close == std::string::npos) {
            return;
        }
        std::string phrase;
        std::string inner = text.substr(open + 1, close - open - 1);
        // Strips the inline marks so that the keyword reads as the text is shown: "Save **all**"
        // gives Save all. A backslash is dropped and the character after it kept.
        for (size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == '\\' && i + 1 < inner.size()) {
                phrase += inner[++i];
            } else if (inner.compare(i, 2, "**") == 0) {
                ++i;
            } else {
                phrase += inner[i];
            }
        }
        phrase = Trim(phrase);
        if (!phrase.empty() && phrase.size() <= kMaxQuotedKeyword) {
            keywords->push_back(phrase);
        }
        open = text.find('"', close + 1);
    }
}

// Appends a line's text with its inline marks: **bold**, [text](id), and \ before a mark.
void Compiler::inlineText(int number, const std::string& text) {
    Topic& t = topics_.back();
    std::string& body = t.body;
    bool inJump = false;
    size_t jumpTextStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash is special only before another backslash, *, [ or ]; elsewhere it is
        // ordinary text and is kept.
        if (c == '\\' && i + 1 < text.size() &&
            std::string("\\*[]").find(text[i + 1]) != std::string::npos) {
            body += text[++i];
        } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
            ++i;
            if (inJump) {
                error(number, "bold text inside a jump");
                continue;
            }
            // bold_ outlives this call, so bold may run over several lines of a paragraph. If it
            // is still on at the close, boldLine_ is the line that opened it.
            bold_ = !bold_;
            boldLine_ = number;
            body += hf::kBoldToggle;
        } else if (c == '[' && !inJump) {
            if (bold_) {
                error(number, "a jump inside bold text");
            }
            inJump = true;
            body += hf::kJumpStart;
            // The offset is taken after the start mark and before the digits are added, so it
            // points at the first placeholder digit.
            t.jumps.push_back({body.size(), "", number});
            body += std::string(hf::kJumpDigits, '0');
            jumpTextStart = body.size();
        } else if (c == ']' && inJump) {
            // In "[Alarms](alarms)" the ] is at 7 and the ) at 15, so the target is the 6
            // characters from 9. Setting i to 15 lets the loop go on after the parenthesis.
            size_t close = text.find(')', i);
            if (i + 1 >= text.size() || text[i + 1] != '(' || close == std::string::npos) {
                error(number, "a jump's text must be followed by (topic-id)");
                return;
            }
            std::string target = text.substr(i + 2, close - i - 2);
            if (body.size() == jumpTextStart) {
                error(number, "a jump with no text");
            }
            t.jumps.back().target = target;
            body += hf::kJumpEnd;
            inJump = false;
            i = close;
        } else if (c == '[') {
            error(number, "[ inside a jump's text (write \\[)");
        } else {
            body += c;
        }
    }
    // Unlike bold, a jump can't continue on the next line. Its record is removed so that its empty
    // target isn't also reported as an unknown topic.
    if (inJump) {
        error(number, "a jump's [ is not closed on its line");
        t.jumps.pop_back();
        body += hf::kJumpEnd;
    }
}

void Compiler::directive(int number, const std::string& text) {
    size_t space = text.find_first_of(" \t");
    std::string name = text.substr(0, space);
    std::string rest = space == std::string::npos ? "" : Trim(text.substr(space));
    if (name == ".title") {
        if (rest.empty()) {
            error(number, ".title needs the help window's title");
        } else if (!topics_.empty() || !title_.empty()) {
            error(number, ".title must come once, before the first topic");
        } else {
            title_ = rest;
        }
    } else if (name == ".contents") {
        // Only noted here and looked up at the end of run(), since the topic usually comes later
        // in the source. A later .contents replaces an earlier one.
        contentsId_ = rest;
        contentsLine_ = number;
    } else if (name == ".topic") {
        close();
        size_t gap = rest.find_first_of(" \t");
        std::string id = rest.substr(0, gap);
        std::string title = gap == std::string::npos ? "" : Trim(rest.substr(gap));
        if (!ValidId(id) || title.empty()) {
            error(number, ".topic needs an id (a-z, 0-9, - and _) and a title");
        }
        // The first topic keeps the id. The duplicate is still added below, so the lines that
        // follow have a topic to go to and can be checked too.
        if (auto it = byId_.find(id); it != byId_.end()) {
            error(number, "the topic id '" + id + "' is already used on line " +
                              std::to_string(topics_[it->second].line));
        } else {
            byId_[id] = topics_.size();
        }
        if (topics_.size() >= hf::kMaxTopics) {
            error(number, "too many topics");
        }
        // The title is the topic's first keyword, so a topic can be found by title without a
        // .keywords line.
        topics_.push_back({id, title, number, {title}, {}, {}});
    } else if (name == ".keywords") {
        if (topics_.empty()) {
            error(number, ".keywords outside a topic");
            return;
        }
        size_t from = 0;
        // The <= gives an empty list or a trailing semicolon one more pass: for "a;" the second
        // pass starts at 2, the length, finds an empty word and reports it.
        while (from <= rest.size()) {
            size_t semi = rest.find(';', from);
            std::string word = Trim(
                rest.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
            if (word.empty()) {
                error(number, "an empty keyword");
            } else {
                topics_.back().keywords.push_back(word);
            }
            if (semi == std::string::npos) {
                break;
            }
            from = semi + 1;
        }
    } else {
        error(number, "unknown directive " + name);
    }
}

void Compiler::line(int number, const std::string& raw) {
    std::string text;
    std::string why;
    if (!LineToCp1252(raw, &text, &why)) {
        error(number, why);
        return;
    }
    // Comments and directives are recognised in the first column only; with a space before it,
    // either is plain text. A comment line doesn't end the open paragraph, but a blank line does.
    if (!text.empty() && text[0] == '#') {
        return;
    }
    // The letter after the dot is required so that text such as "..." or ".5" isn't taken for a
    // directive.
    if (!text.empty() && text[0] == '.' && text.size() > 1 &&
        std::isalpha(static_cast<unsigned char>(text[1]))) {
        directive(number, text);
        return;
    }
    std::string trimmed = Trim(text);
    if (trimmed.empty()) {
        close();
        return;
    }
    if (topics_.empty()) {
        error(number, "text before the first .topic");
        return;
    }
    // Example lines are left out, so quotes in them add no keywords.
    if (text.rfind("| ", 0) != 0 && text != "|") {
        QuotedKeywords(text, &topics_.back().keywords);
    }
    // The rest of an example line isn't trimmed, as its spacing counts. Each line is a paragraph
    // of its own, and a lone | gives an empty one.
    if (text.rfind("| ", 0) == 0 || text == "|") {
        open(number, hf::kExample);
        inlineText(number, text.size() > 2 ? text.substr(2) : "");
        close();
        return;
    }
    if (text.rfind("= ", 0) == 0) {
        open(number, hf::kHeading);
        inlineText(number, Trim(text.substr(2)));
        close();
        return;
    }
    // The item is left open, unlike a heading, so the plain lines after it are joined to it.
    if (text.rfind("- ", 0) == 0) {
        open(number, hf::kListItem);
        inlineText(number, Trim(text.substr(2)));
        return;
    }
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        ++digits;
    }
    // For "12. Press" digits is 2, the marker is "12." and the text starts at 4. Without the dot
    // and space, a line that starts with a number is ordinary text.
    if (digits > 0 && text.compare(digits, 2, ". ") == 0) {
        open(number, hf::kListItem, text.substr(0, digits + 1));
        inlineText(number, Trim(text.substr(digits + 2)));
        return;
    }
    // A wrapped line continues the open paragraph or list item, with one space in place of the
    // line break. After a blank line, heading or example nothing is open, so a new paragraph
    // starts.
    if (kind_ == hf::kParagraph || kind_ == hf::kListItem) {
        topics_.back().body += ' ';
    } else {
        open(number, hf::kParagraph);
    }
    inlineText(number, trimmed);
}

// Writes a string's reference, not its bytes: the offset from the start of the file, then the
// length in the next four bytes.
void PutString(std::string& out, size_t at, uint32_t offset, uint32_t length) {
    hf::PutU32(out, at, offset);
    hf::PutU32(out, at + 4, length);
}

Result Compiler::run(const std::string& source) {
    int number = 0;
    size_t from = 0;
    while (from < source.size()) {
        size_t eol = source.find('\n', from);
        std::string text =
            source.substr(from, eol == std::string::npos ? std::string::npos : eol - from);
        // Takes CRLF line ends. A carriage return left in place would be refused as a control
        // character.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        line(++number, text);
        from = eol == std::string::npos ? source.size() : eol + 1;
    }
    if (!topics_.empty()) {
        close();
    }
    if (title_.empty()) {
        error(1, "the source has no .title");
    }
    if (topics_.empty()) {
        error(number, "the source has no topics");
    }
    // Without a .contents id, the first topic is the contents page.
    size_t contents = 0;
    if (!contentsId_.empty()) {
        auto it = byId_.find(contentsId_);
        if (it == byId_.end()) {
            error(contentsLine_, ".contents names no topic: " + contentsId_);
        } else {
            contents = it->second;
        }
    }
    // Each topic is known by now, so forward jumps resolve as well. The number is written as four
    // hex digits, topic 26 as 001A, over the placeholder; the two must be equally long, or the
    // offsets of later jumps in the same body would be wrong.
    for (Topic& t : topics_) {
        for (const Jump& j : t.jumps) {
            auto it = byId_.find(j.target);
            if (it == byId_.end()) {
                error(j.line, "a jump to an unknown topic '" + j.target + "'");
                continue;
            }
            char digits[8];
            std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(it->second));
            t.body.replace(j.at, hf::kJumpDigits, digits);
        }
    }
    // The contents and jump errors above were found after the pass over the lines, so sorting puts
    // them back among the others.
    if (!errors_.empty()) {
        std::sort(errors_.begin(), errors_.end(),
                  [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
        return {"", errors_};
    }

    // The keyword index: each keyword once (letters' case aside), in order, with its topics.
    std::map<std::string, std::pair<std::string, std::vector<uint32_t>>> index;
    for (size_t i = 0; i < topics_.size(); ++i) {
        for (const std::string& word : topics_[i].keywords) {
            // "Alarm" in topic 0 and "alarm" in topic 2 share one entry, shown as "Alarm", the
            // first spelling met, with topics 0 and 2.
            auto& entry = index[Lower(word)];
            if (entry.first.empty()) {
                entry.first = word;
            }
            // Topics are visited in rising order, so a keyword repeated within a topic can only
            // match the last number in the list; comparing with that one is enough.
            if (entry.second.empty() || entry.second.back() != i) {
                entry.second.push_back(static_cast<uint32_t>(i));
            }
        }
    }
    size_t refCount = 0;
    for (const auto& [key, entry] : index) {
        refCount += entry.second.size();
    }

    // The order is header, topic table, keyword table, reference table, then the strings. All
    // tables get their full size before the first string is added, so their offsets stay fixed
    // while the strings grow at the end.
    std::string out(hf::kHeaderSize, '\0');
    std::copy(std::begin(hf::kMagic), std::end(hf::kMagic), out.begin());
    size_t topicTable = out.size();
    out.resize(out.size() + topics_.size() * hf::kTopicSize);
    size_t keywordTable = out.size();
    out.resize(out.size() + index.size() * hf::kKeywordSize);
    size_t refTable = out.size();
    out.resize(out.size() + refCount * hf::kRefSize);
    // The offset is the size before the append, so the reference must be written first. Slots are
    // offsets into out, which stay valid when the append moves its memory.
    auto addString = [&](size_t slot, const std::string& s) {
        PutString(out, slot, static_cast<uint32_t>(out.size()), static_cast<uint32_t>(s.size()));
        out += s;
    };
    addString(hf::kTitleAt, title_);
    hf::PutU32(out, hf::kContentsAt, static_cast<uint32_t>(contents));
    hf::PutU32(out, hf::kTopicsAt, static_cast<uint32_t>(topics_.size()));
    hf::PutU32(out, hf::kTopicsAt + 4, static_cast<uint32_t>(topicTable));
    hf::PutU32(out, hf::kKeywordsAt, static_cast<uint32_t>(index.size()));
    hf::PutU32(out, hf::kKeywordsAt + 4, static_cast<uint32_t>(keywordTable));
    hf::PutU32(out, hf::kRefsAt, static_cast<uint32_t>(refCount));
    hf::PutU32(out, hf::kRefsAt + 4, static_cast<uint32_t>(refTable));
    for (size_t i = 0; i < topics_.size(); ++i) {
        size_t slot = topicTable + i * hf::kTopicSize;
        addString(slot, topics_[i].id);
        addString(slot + hf::kStringSize, topics_[i].title);
        addString(slot + 2 * hf::kStringSize, topics_[i].body);
    }
    size_t k = 0, r = 0;
    for (const auto& [key, entry] : index) {
        size_t slot = keywordTable + k++ * hf::kKeywordSize;
        addString(slot, entry.first);
        // A keyword stores where its run of topic numbers starts in the reference table, and its
        // length. If the first keyword has 2 topics it gets start 0 and count 2, and the next one
        // starts at 2.
        hf::PutU32(out, slot + hf::kStringSize, static_cast<uint32_t>(r));
        hf::PutU32(out, slot + hf::kStringSize + 4, static_cast<uint32_t>(entry.second.size()));
        for (uint32_t topic : entry.second) {
            hf::PutU32(out, refTable + r++ * hf::kRefSize, topic);
        }
    }
    // The length is known only after the last string. The checksum comes after it because it must
    // be taken once the bytes it covers are final.
    hf::PutU32(out, hf::kLengthAt, static_cast<uint32_t>(out.size()));
    hf::PutU32(out, hf::kChecksumAt, hf::Checksum(std::string_view(out).substr(hf::kChecksumFrom)));
    return {out, {}};
}

} // namespace

// Each call gets a new Compiler, so nothing carries over from one source to the next. The file
// name is used only in the diagnostics.
Result Compile(const std::string& file, const std::string& source) {
    return Compiler(file).run(source);
}

} // namespace hc
