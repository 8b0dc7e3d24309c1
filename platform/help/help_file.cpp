// Reading a compiled help file: the header, the tables and every body are checked before
// anything is used, in time linear in the file's size.
#include "help/help_file.h"

#include "help/help_format.h"

#include <cstdint>
#include <cstring>

namespace vx::help {
namespace hf = helpfile;

namespace {

// Turns the bytes of a help file into a Document, for a single call of read. The header comes
// first, then the bounds of the title and the tables, then each topic with its body, and last the
// keywords, so an offset is checked before it is followed. The topic count must be known before a
// body is parsed, because jumps are checked against it. The first failure leaves its reason in
// why_, and read hands that out in place of a half-filled Document.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<Document> read(std::string* why);

  private:
    // Returns false so that a check can end with `return fail(...)`; read instead calls it for the
    // reason alone and then refuses.
    bool fail(const std::string& reason) {
        why_ = reason;
        return false;
    }
    // Checks no bounds itself: the caller must know that four bytes lie at `at`, from the header's
    // size or from table().
    uint32_t u32(size_t at) const { return hf::GetU32(bytes_, at); }
    // A table of `count` entries of `size` bytes at the offset stored at `at` + 4.
    bool table(size_t at, uint32_t entrySize, uint32_t* count, uint32_t* offset);
    bool string(size_t at, std::string* out);
    bool body(std::string_view text, Topic* topic);

    std::string_view bytes_;
    std::string why_;
    uint64_t stringBytes_ = 0; // all strings together, bounded by the file's size
    uint32_t topicCount_ = 0;
};

bool Reader::table(size_t at, uint32_t entrySize, uint32_t* count, uint32_t* offset) {
    *count = u32(at);
    *offset = u32(at + 4);
    // Worked out in 64 bits because the product can pass 32: a count of 0x20000000 topics of 24
    // bytes is exactly 3 * 2^32, which would wrap to 0 and seem to fit.
    uint64_t end = uint64_t(*offset) + uint64_t(*count) * entrySize;
    if (*offset < hf::kHeaderSize || end > bytes_.size()) {
        return fail("a table lies outside the file");
    }
    return true;
}

bool Reader::string(size_t at, std::string* out) {
    uint32_t offset = u32(at), length = u32(at + 4);
    // Strings may each fit and still share bytes, so their sum is limited too: in a file of 1000
    // bytes, two texts of 600 at offset 100 are refused at the second, when the sum reaches 1200.
    // This bounds the memory that the copies take.
    stringBytes_ += length;
    if (offset < hf::kHeaderSize || uint64_t(offset) + length > bytes_.size() ||
        stringBytes_ > bytes_.size()) {
        return fail("a text lies outside the file");
    }
    out->assign(bytes_.substr(offset, length));
    return true;
}

// The value of an upper-case hex digit, or -1 for anything else, lower-case letters included.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Each turn of the outer loop takes one paragraph: its kind, a list item's marker, then text up to
// the line feed, cut into runs where the style or jump changes. With * for the bold code, "Pa*b*c"
// and a line feed give the runs "a", bold "b" and "c".
bool Reader::body(std::string_view text, Topic* topic) {
    size_t i = 0;
    while (i < text.size()) {
        Paragraph p;
        switch (text[i++]) {
        case hf::kParagraph:
            p.kind = ParagraphKind::Text;
            break;
        case hf::kHeading:
            p.kind = ParagraphKind::Heading;
            break;
        case hf::kListItem: {
            p.kind = ParagraphKind::ListItem;
            size_t tab = text.find('\t', i);
            size_t eol = text.find('\n', i);
            // A tab beyond the line end belongs to a later paragraph. Without a line end eol is
            // npos, the largest value, so the tab passes here and the missing end is caught after
            // the loop.
            if (tab == std::string_view::npos || tab > eol) {
                return fail("a list item has no marker");
            }
            p.marker.assign(text.substr(i, tab - i));
            i = tab + 1;
            break;
        }
        case hf::kExample:
            p.kind = ParagraphKind::Example;
            break;
        default:
            return fail("a paragraph of an unknown kind");
        }
        Run run;
        bool ended = false;
        // Closes the run in hand but clears only its text: bold and jump carry over, so a bold
        // word inside a jump becomes a run of its own with the same target. Empty runs are never
        // stored.
        auto flush = [&] {
            if (!run.text.empty()) {
                p.runs.push_back(run);
                run.text.clear();
            }
        };
        while (i < text.size() && !ended) {
            char c = text[i++];
            if (c == '\n') {
                ended = true;
            } else if (c == hf::kBoldToggle) {
                // The text so far must be stored before the style flips, or it would take the new
                // style.
                flush();
                run.bold = !run.bold;
            } else if (c == hf::kJumpStart) {
                // Jumps do not nest, and all the digits must be present before they are read
                // below.
                if (run.jump >= 0 || i + hf::kJumpDigits > text.size()) {
                    return fail("a jump is damaged");
                }
                int target = 0;
                for (size_t k = 0; k < hf::kJumpDigits; ++k) {
                    int d = HexDigit(text[i + k]);
                    if (d < 0) {
                        return fail("a jump is damaged");
                    }
                    // The digits run from high to low: "001A" gives 0, 0, 1 and then 1 * 16 + 10 =
                    // 26.
                    target = target * 16 + d;
                }
                if (target >= static_cast<int>(topicCount_)) {
                    return fail("a jump leads to no topic");
                }
                i += hf::kJumpDigits;
                flush();
                run.jump = target;
            } else if (c == hf::kJumpEnd) {
                // An end code needs an open jump and text waiting in the run.
                if (run.jump < 0 || run.text.empty()) {
                    return fail("a jump is damaged");
                }
                flush();
                run.jump = -1;
            } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                // The unsigned comparison lets bytes from 0x80 up through as text; as a signed
                // char they would be negative and be refused here.
                return fail("a topic holds a control character");
            } else {
                run.text += c;
            }
        }
        // Both the line feed and the end of an open jump must come before the paragraph closes.
        // Bold may stay on, since the next paragraph starts with a fresh run.
        if (!ended || run.jump >= 0) {
            return fail("a topic's last paragraph is not ended");
        }
        flush();
        topic->paragraphs.push_back(std::move(p));
    }
    return true;
}

std::optional<Document> Reader::read(std::string* why) {
    auto refuse = [&]() -> std::optional<Document> {
        if (why) {
            *why = why_;
        }
        return std::nullopt;
    };
    // The size test goes first, so that the comparison and the header fields read below stay
    // inside the bytes.
    if (bytes_.size() < hf::kHeaderSize || std::memcmp(bytes_.data(), hf::kMagic, 8) != 0) {
        fail("it is not a help file");
        return refuse();
    }
    // Tested before the checksum, so a file cut short gets this more exact reason.
    if (u32(hf::kLengthAt) != bytes_.size()) {
        fail("it is " + std::to_string(bytes_.size()) + " bytes long instead of " +
             std::to_string(u32(hf::kLengthAt)) + " (cut short or added to)");
        return refuse();
    }
    if (u32(hf::kChecksumAt) != hf::Checksum(bytes_.substr(hf::kChecksumFrom))) {
        fail("its checksum does not match its contents");
        return refuse();
    }
    Document doc;
    uint32_t topicOffset = 0, keywordCount = 0, keywordOffset = 0, refCount = 0, refOffset = 0;
    // Stops at the first failure. The topic table's count goes straight into topicCount_, which
    // body() and the keyword loop rely on.
    if (!string(hf::kTitleAt, &doc.title) ||
        !table(hf::kTopicsAt, hf::kTopicSize, &topicCount_, &topicOffset) ||
        !table(hf::kKeywordsAt, hf::kKeywordSize, &keywordCount, &keywordOffset) ||
        !table(hf::kRefsAt, hf::kRefSize, &refCount, &refOffset)) {
        return refuse();
    }
    // The upper limit keeps each topic index within the four hex digits of a jump.
    if (topicCount_ == 0 || topicCount_ > hf::kMaxTopics) {
        fail("it has no topics");
        return refuse();
    }
    doc.contents = static_cast<int>(u32(hf::kContentsAt));
    // A stored value above 0x7FFFFFFF turns negative in the conversion, hence the test below zero.
    if (doc.contents < 0 || doc.contents >= static_cast<int>(topicCount_)) {
        fail("its contents topic does not exist");
        return refuse();
    }
    doc.topics.resize(topicCount_);
    for (uint32_t t = 0; t < topicCount_; ++t) {
        size_t at = topicOffset + size_t(t) * hf::kTopicSize;
        Topic& topic = doc.topics[t];
        std::string text;
        if (!string(at, &topic.id) || !string(at + hf::kStringSize, &topic.title) ||
            !string(at + 2 * hf::kStringSize, &text) || !body(text, &topic)) {
            return refuse();
        }
    }
    doc.keywords.resize(keywordCount);
    for (uint32_t k = 0; k < keywordCount; ++k) {
        size_t at = keywordOffset + size_t(k) * hf::kKeywordSize;
        Keyword& keyword = doc.keywords[k];
        uint32_t first = u32(at + hf::kStringSize), count = u32(at + hf::kStringSize + 4);
        if (!string(at, &keyword.text)) {
            return refuse();
        }
        // Added in 64 bits so that the sum cannot wrap. Once it is within refCount, the 32-bit
        // `first + count` in the loop cannot wrap either. A keyword must have at least one topic.
        if (uint64_t(first) + count > refCount || count == 0) {
            fail("a keyword's topics lie outside the file");
            return refuse();
        }
        for (uint32_t r = first; r < first + count; ++r) {
            uint32_t topic = u32(refOffset + size_t(r) * hf::kRefSize);
            if (topic >= topicCount_) {
                fail("a keyword leads to no topic");
                return refuse();
            }
            keyword.topics.push_back(static_cast<int>(topic));
        }
    }
    return doc;
}

} // namespace

// Changes bytes one for one, so the length stays the same: 0xC4 becomes 0xE4. 0xD7 is left alone
// because it is the multiplication sign, not a letter.
std::string LowerCase1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'A' && u <= 'Z') {
            c = static_cast<char>(u + 32);
        } else if (u >= 0xC0 && u <= 0xDE && u != 0xD7) {
            c = static_cast<char>(u + 0x20);
        }
    }
    return out;
}

std::string PlainText(const Topic& topic) {
    std::string out = topic.title + "\r\n";
    // Heading never counts as `together`, so a blank line follows the title even when the topic
    // opens with a list or an example.
    ParagraphKind previous = ParagraphKind::Heading;
    for (const Paragraph& p : topic.paragraphs) {
        bool together = p.kind == previous &&
                        (p.kind == ParagraphKind::Example || p.kind == ParagraphKind::ListItem);
        if (!together) {
            out += "\r\n";
        }
        if (p.kind == ParagraphKind::ListItem) {
            out += (p.marker.empty() ? "-" : p.marker) + " ";
        } else if (p.kind == ParagraphKind::Example) {
            out += "    ";
        }
        for (const Run& run : p.runs) {
            out += run.text;
        }
        out += "\r\n";
        previous = p.kind;
    }
    return out;
}

// Both sides are lowered before comparing. A keyword shorter than the prefix cannot match, and an
// empty prefix matches the first keyword, if there is one.
int Document::findKeyword(std::string_view prefix) const {
    std::string want = LowerCase1252(prefix);
    for (size_t i = 0; i < keywords.size(); ++i) {
        if (LowerCase1252(keywords[i].text).compare(0, want.size(), want) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Unlike findKeyword, this compares the whole id and minds the case; of equal ids the first wins.
int Document::findTopic(std::string_view id) const {
    for (size_t i = 0; i < topics.size(); ++i) {
        if (topics[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A new Reader for each call, as its string total starts at zero. The Document holds copies, so
// `bytes` need not outlive the call.
std::optional<Document> ParseHelpFile(std::string_view bytes, std::string* why) {
    return Reader(bytes).read(why);
}

} // namespace vx::help
