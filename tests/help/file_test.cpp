// The help compiler's errors, the help engine's refusal of a damaged file, and the layout
// of a topic within its width.
#include "help/help_file.h"
#include "help/help_format.h"
#include "help/help_layout.h"
#include "help_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace helptest {
namespace {

namespace hf = vx::helpfile;

// Drives a help file through both ends of its life: a source goes to the compiler, and the bytes
// it writes go to the engine, either through WinHelp or straight to ParseHelpFile. The compiler
// and damage tests start from kGood, which holds two topics, a keyword and a jump, so an edit to
// one byte or offset has something real to break. A refusal has to give its reason, as compiler
// output, a box or the parser's string. The layout test instead compiles a source of its own and
// lays out its one topic at many widths.
const std::string kGood = ".title T\n.topic a First\n.keywords one\nSee [b](b).\n"
                          ".topic b Second\nText.\n";

struct BadSource {
    const char* what;
    std::string source;
    // Starts with the colon because the test puts the full path of bad.help in front before
    // searching the output.
    std::string message; // "line: error: ..." as the build shows it
};

TEST_F(HelpTest, CompilerRefusesBadSourcesWithFileAndLine) {
    const std::vector<BadSource> cases = {
        {"jump to nothing", ".title T\n.topic a A\nsee [it](nope)\n",
         ":3: error: a jump to an unknown topic 'nope'"},
        {"same id twice", ".title T\n.topic a A\n.topic a B\n",
         ":3: error: the topic id 'a' is already used on line 2"},
        {"bold left open", ".title T\n.topic a A\nsome **bold\ntext\n\nmore\n",
         ":3: error: ** opens bold text that the paragraph does not close"},
        {"unknown directive", ".title T\n.topic a A\n.keyword x\n",
         ":3: error: unknown directive .keyword"},
        {"text first", ".title T\nhello\n.topic a A\n", ":2: error: text before the first .topic"},
        {"jump not closed", ".title T\n.topic a A\nsee [it\n",
         ":3: error: a jump's [ is not closed on its line"},
        {"jump without target", ".title T\n.topic a A\nsee [it] here\n",
         ":3: error: a jump's text must be followed by (topic-id)"},
        {"not in the code page", ".title T\n.topic a A\nan arrow \xE2\x86\x92\n",
         ":3: error: the character U+2192 is not in the Windows-1252 code page"},
        {"broken UTF-8", ".title T\n.topic a A\nbad \xC3\n", ":3: error: malformed UTF-8"},
        {"no title", ".topic a A\ntext\n", ":1: error: the source has no .title"},
        {"topic without title", ".title T\n.topic a\n",
         ":2: error: .topic needs an id (a-z, 0-9, - and _) and a title"},
        {"empty keyword", ".title T\n.topic a A\n.keywords x;;y\n", ":3: error: an empty keyword"},
    };
    for (const BadSource& c : cases) {
        SCOPED_TRACE(c.what);
        // A good file from an earlier build stays as it was.
        ASSERT_EQ(compile(kGood).exitCode, 0);
        std::string before = ReadAll(windows() / "TEST.HLP");
        // Only the source's name differs; the output is still TEST.HLP, so a failed build that
        // touched its target would show in the comparison below.
        Compiled result = compile(c.source, "bad.help");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.errors.find((dir_ / "bad.help").string() + c.message), std::string::npos)
            << result.errors;
        EXPECT_EQ(ReadAll(windows() / "TEST.HLP"), before);
    }
}

TEST_F(HelpTest, CompilerReportsEveryErrorInLineOrder) {
    // A jump can be judged only once every topic is known, since kGood itself jumps forward to b,
    // while .bogus is wrong as soon as it is read. Line order therefore has to hold across errors
    // found at different times.
    Compiled result =
        compile(".title T\n.topic a A\nsee [x](nope)\n.bogus\nand [y](none)\n", "bad.help");
    EXPECT_EQ(result.exitCode, 1);
    size_t first = result.errors.find("bad.help:3:");
    size_t second = result.errors.find("bad.help:4:");
    size_t third = result.errors.find("bad.help:5:");
    EXPECT_NE(first, std::string::npos);
    // npos is the largest size_t, so a missing second error fails the next comparison, but a
    // missing third would pass it and needs its own check.
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(third, std::string::npos) << result.errors;
}

// Call it after the last edit. Without it a damaged file would be refused for its checksum, and
// the check a case is aimed at would not be reached.
void FixChecksum(std::string& bytes) {
    hf::PutU32(bytes, hf::kChecksumAt,
               hf::Checksum(std::string_view(bytes).substr(hf::kChecksumFrom)));
}

struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
    // Matched with a full stop after it, so it has to be the end of the sentence in the box.
    std::string reason;
};

TEST_F(HelpTest, DamagedFileIsRefusedWithABoxThatSaysWhy) {
    ASSERT_EQ(compile(kGood).exitCode, 0);
    const std::string good = ReadAll(windows() / "TEST.HLP");
    const std::vector<Damage> cases = {
        {"plain text", [](std::string& b) { b = "Vexil Help\nKEYS\n"; }, "it is not a help file"},
        {"cut short", [](std::string& b) { b.resize(b.size() - 10); }, "(cut short or added to)"},
        {"a byte changed", [](std::string& b) { b[b.size() - 3] ^= 0x20; },
         "its checksum does not match its contents"},
        {"table beyond the end",
         [](std::string& b) {
             // The word at +4 is the table's offset; set to the file's size, it points just past
             // the last byte.
             hf::PutU32(b, hf::kTopicsAt + 4, static_cast<uint32_t>(b.size()));
             FixChecksum(b);
         },
         "a table lies outside the file"},
        {"text beyond the end",
         [](std::string& b) {
             hf::PutU32(b, hf::kTitleAt + 4, 0x7FFFFFFF);
             FixChecksum(b);
         },
         "a text lies outside the file"},
        {"jump to no topic",
         [](std::string& b) {
             // A jump is stored as a marker and four digits, 0001 being topic b, the second.
             // Overwriting the digits in place keeps the length and every offset, so only the
             // target is wrong. kGood has to keep its jump to b for this to find it.
             size_t at = b.find(std::string(1, hf::kJumpStart) + "0001");
             b.replace(at + 1, 4, "FFFF");
             FixChecksum(b);
         },
         "a jump leads to no topic"},
        {"keyword to no topic",
         [](std::string& b) {
             uint32_t refs = hf::GetU32(b, hf::kRefsAt + 4);
             // Follows the offset to the first reference and overwrites it; with two topics only 0
             // and 1 are valid.
             hf::PutU32(b, refs, 99);
             FixChecksum(b);
         },
         "a keyword leads to no topic"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.apply(bytes);
        WriteAll(windows() / "TEST.HLP", bytes);
        vx::test::Harness h;
        // Starts as TRUE so that the check after the box is answered passes only if WinHelp has
        // returned FALSE.
        BOOL opened = TRUE;
        h.startWith([&] {
            opened = WinHelp(nullptr, "TEST.HLP", HELP_INDEX, 0);
            return 0;
        });
        const vx::test::BoxRecord* box = h.openBox();
        ASSERT_NE(box, nullptr);
        // rfind from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(box->text.rfind("The help file TEST.HLP is damaged and cannot be shown: ", 0), 0u)
            << box->text;
        EXPECT_NE(box->text.find(c.reason + "."), std::string::npos) << box->text;
        EXPECT_EQ(box->caption, "Help");
        h.answerBox(IDOK);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(h.findWindow("T"));
    }
}

// Any byte of a file changed (its checksum made to match) or the file cut anywhere: the
// reader refuses it or reads it with every index in range; it never reads out of bounds.
TEST_F(HelpTest, AnyChangedByteIsRefusedOrReadWithinBounds) {
    ASSERT_EQ(compile(kGood).exitCode, 0);
    const std::string good = ReadAll(windows() / "TEST.HLP");
    int refused = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        for (unsigned char value : {0x00, 0x01, 0x02, 0x7F, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            // Damage to the checksum itself is left alone, as remaking the sum would undo it.
            // Anywhere else the sum is remade to let the reader go on to the changed byte.
            if (at < hf::kChecksumAt || at >= hf::kChecksumAt + 4) {
                FixChecksum(bytes);
            }
            std::string why;
            auto doc = vx::help::ParseHelpFile(bytes, &why);
            // Either outcome is allowed, as the new value may equal the old one or fall in
            // harmless text.
            if (!doc) {
                EXPECT_FALSE(why.empty());
                ++refused;
                continue;
            }
            int topics = static_cast<int>(doc->topics.size());
            ASSERT_LT(doc->contents, topics) << at;
            for (const vx::help::Topic& t : doc->topics) {
                for (const vx::help::Paragraph& p : t.paragraphs) {
                    for (const vx::help::Run& r : p.runs) {
                        ASSERT_LT(r.jump, topics) << at;
                    }
                }
            }
            for (const vx::help::Keyword& k : doc->keywords) {
                for (int t : k.topics) {
                    ASSERT_LT(t, topics) << at;
                }
            }
        }
    }
    // Keeps the sweep from passing if the reader accepted everything.
    EXPECT_GT(refused, 0);
    // Goes from the empty file to one byte short of the whole, with the checksum left as it was.
    for (size_t length = 0; length < good.size(); ++length) {
        std::string why;
        EXPECT_FALSE(vx::help::ParseHelpFile(good.substr(0, length), &why)) << length;
    }
}

TEST_F(HelpTest, MissingFileIsReported) {
    vx::test::Harness h;
    h.startWith([&] { return WinHelp(nullptr, "NONE.HLP", HELP_INDEX, 0) ? 1 : 0; });
    const vx::test::BoxRecord* box = h.openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Cannot find the help file NONE.HLP.");
    h.answerBox(IDOK);
}

// Laying out with a fixed-pitch measure: every piece ends within the width, and a narrower
// width never takes fewer lines.
TEST_F(HelpTest, LayoutKeepsEveryPieceWithinTheWidth) {
    std::string source = ".title T\n.topic a A title long enough to wrap\n";
    // Has one of each kind of paragraph, and a single jump, which leads to its own topic so that
    // the source compiles. The long word has 43 characters, at least 258 wide, so at widths of 240
    // and below it has to be broken inside.
    source += "Words of **bold and plain** text with [a jump that wraps](a) and "
              "averyveryverylongwordthatcannotfitonanyline at all.\n\n- item text\n"
              "12. numbered item text\n| example   line  kept\n|     indented example\n";
    ASSERT_EQ(compile(source).exitCode, 0);
    std::string why;
    auto doc = vx::help::ParseHelpFile(ReadAll(windows() / "TEST.HLP"), &why);
    ASSERT_TRUE(doc) << why;
    vx::help::Metrics m;
    // Styles differ in width so that a piece measured in the wrong one gives a wrong sum.
    m.width = [](std::string_view text, vx::help::TextStyle style) {
        return static_cast<int>(text.size()) * (style == vx::help::TextStyle::Normal ? 6 : 7);
    };
    size_t previous = 0;
    for (int width = 400; width >= 60; width -= 20) {
        SCOPED_TRACE(width);
        vx::help::Layout layout = vx::help::LayOut(doc->topics[0], width, m);
        for (const vx::help::Line& line : layout.lines) {
            for (const vx::help::Piece& piece : line.pieces) {
                EXPECT_EQ(piece.width, m.width(piece.text, piece.style));
                // x counts from the view's left edge, so the right margin is taken off the width
                // here.
                EXPECT_LE(piece.x + piece.width, width - m.margin) << piece.text;
            }
        }
        EXPECT_GE(layout.lines.size(), previous);
        previous = layout.lines.size();
        // A jump that wraps stays one hotspot, spanning its first to its last line.
        ASSERT_EQ(layout.hotspots.size(), 1u);
        EXPECT_LE(layout.hotspots[0].firstLine, layout.hotspots[0].lastLine);
    }
    // Examples keep their spaces as written, leading ones too.
    vx::help::Layout wide = vx::help::LayOut(doc->topics[0], 1000, m);
    // At a width of 1000 neither example wraps, so they are the last two lines.
    const vx::help::Line& kept = wide.lines[wide.lines.size() - 2];
    EXPECT_EQ(kept.pieces.front().text, "example   line  kept");
    // The space after the bar is not part of the example, which leaves four leading ones. They
    // show as an offset of 4 * 7 = 28 in x, 7 being the width of a character in any style but
    // Normal.
    EXPECT_EQ(wide.lines.back().pieces.front().x, kept.pieces.front().x + 4 * 7);
}

} // namespace
} // namespace helptest
