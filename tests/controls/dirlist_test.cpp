// Directory listings of list and combo boxes (LB_DIR, CB_DIR).
#include "controls/dirlist.h"
#include "lists_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace lists_test;
using DirListTest = ListsTest;

TEST(DosWildcard, MatchesAsDosDoes) {
    // A pattern ending in ".*" also matches a name without an extension: "README" fits "*.*" and
    // "report" fits "report.*". Before an extension the dot still has to be there, so
    // "report1.txt" does not fit "report.*". '?' needs exactly one character, so "ac" does not fit
    // "a?c".
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"splits.txt", "*.*", true},
        {"README", "*.*", true},
        {"splits.txt", "*.TXT", true},
        {"splits.txt", "*.doc", false},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"report", "report.*", true},
        {"report1.txt", "report.*", false},
        {"Caf\xC9.txt", "caf\xE9.*", true}, // the code page's letters ignore case too
        {"a", "", false},
        {"", "*", true},
        {"abc", "a*b*c*", true},
        {"abcb", "*b", true},
        {"abcd", "*b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vx::controls::MatchesDosWildcard(c.name, c.pattern), c.matches)
            << c.name << " against " << c.pattern;
    }
}

// What '*' and '?' mean, by the definition: a table of every way to match.
bool ReferenceMatch(const std::string& name, const std::string& pattern) {
    // m[n][p] tells whether the first n characters of the name match the first p of the pattern.
    // Row 0 is the empty name, which a pattern matches only as long as it consists of stars.
    std::vector<std::vector<bool>> m(name.size() + 1, std::vector<bool>(pattern.size() + 1));
    m[0][0] = true;
    for (size_t p = 1; p <= pattern.size(); ++p) {
        m[0][p] = m[0][p - 1] && pattern[p - 1] == '*';
    }
    for (size_t n = 1; n <= name.size(); ++n) {
        for (size_t p = 1; p <= pattern.size(); ++p) {
            char c = pattern[p - 1];
            // A star either stands for nothing (m[n][p - 1]) or takes one more character (m[n -
            // 1][p]). For "ab" against "a*", m[1][1] gives m[1][2], and that gives m[2][2].
            m[n][p] = c == '*' ? m[n][p - 1] || m[n - 1][p]
                               : m[n - 1][p - 1] && (c == '?' || c == name[n - 1]);
        }
    }
    return m[name.size()][pattern.size()];
}

// Every string of up to `length` characters of `alphabet`.
std::vector<std::string> AllStrings(const std::string& alphabet, size_t length) {
    // The vector is both the result and the queue: each string shorter than `length` appends its
    // extensions at the end. The loop uses an index because the vector grows while it runs. With
    // three characters and length 5 this yields 1+3+9+27+81+243 = 364 strings.
    std::vector<std::string> out{""};
    for (size_t begin = 0; begin < out.size(); ++begin) {
        if (out[begin].size() == length) {
            continue;
        }
        for (char c : alphabet) {
            out.push_back(out[begin] + c);
        }
    }
    return out;
}

TEST(DosWildcard, AgreesWithTheDefinitionOnEveryShortNameAndPattern) {
    // The dot is among the name characters to show that '*' and '?' treat it like a letter. All
    // letters are lower case, since ReferenceMatch compares them exactly.
    const std::vector<std::string> names = AllStrings("ab.", 5);
    for (const std::string& pattern : AllStrings("ab*?", 4)) {
        if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
            continue; // the DOS rule for ".*" is in the table above
        }
        for (const std::string& name : names) {
            ASSERT_EQ(vx::controls::MatchesDosWildcard(name, pattern),
                      ReferenceMatch(name, pattern))
                << name << " against " << pattern;
        }
    }
}

TEST(DosWildcard, ManyStarsAgainstALongNameAnswerAtOnce) {
    std::string pattern;
    // The pattern asks for 120 a's and then a b, which the name of 255 a's does not have. A
    // matcher that went back to every earlier star would try an astronomical number of placements
    // before it gave up, and the test would not end.
    for (int i = 0; i < 120; ++i) {
        pattern += "*a";
    }
    pattern += "*b";
    const std::string name(255, 'a');
    EXPECT_FALSE(vx::controls::MatchesDosWildcard(name, pattern));
    EXPECT_TRUE(vx::controls::MatchesDosWildcard(name + "b", pattern));
}

TEST_F(DirListTest, ListBoxListsFilesDirectoriesAndDrives) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's directory. A directory
    // left by an earlier run with the same id is removed first, so the listings hold just the
    // entries made here.
    fs::path root = fs::temp_directory_path() / ("vx_dirlist_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Sub");
    fs::create_directories(root / "alpha");
    // The names mix upper and lower case, include one that "*.txt" must leave out, and one that
    // counts as hidden because it starts with a dot.
    for (const char* f : {"b.txt", "a.TXT", "notes.doc", ".hidden.txt"}) {
        std::ofstream(root / f) << "x";
    }
    // Turns the host path into a DOS path on drive C, for example /tmp/x into C:\tmp\x.
    std::string dos = "C:" + root.string();
    for (char& c : dos) {
        c = c == '/' ? '\\' : c;
    }

    HWND lb, combo;
    start([&] {
        lb = child("ListBox", WS_BORDER | LBS_SORT | LBS_HASSTRINGS, 10, 10, 120, 100, 616);
        combo = child("ComboBox", CBS_DROPDOWNLIST | CBS_SORT, 150, 10, 80, 100, 606);
    });
    // Lists into an emptied box and returns its items in order. It also checks the answer of
    // LB_DIR: LB_ERR when nothing was added, otherwise an index within the list.
    auto list = [&](UINT attributes, const std::string& pathSpec) {
        send(lb, LB_RESETCONTENT);
        LRESULT last = sendText(lb, LB_DIR, attributes, pathSpec.c_str());
        std::vector<std::string> out;
        for (int i = 0; i < send(lb, LB_GETCOUNT); ++i) {
            out.push_back(itemText(lb, LB_GETTEXT, i));
        }
        if (out.empty()) {
            EXPECT_EQ(last, LB_ERR) << pathSpec;
        } else {
            EXPECT_TRUE(last >= 0 && last < static_cast<LRESULT>(out.size())) << pathSpec;
        }
        return out;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(list(DDL_EXCLUSIVE, dos + "\\*.txt"), (List{"a.TXT", "b.txt"}));
    EXPECT_EQ(list(DDL_READWRITE, dos + "\\*.*"), (List{"a.TXT", "b.txt", "notes.doc"}));
    // DDL_EXCLUSIVE leaves the plain files out, and the directories appear although "*.txt" does
    // not match their names. Without it, the next call adds files and directories together.
    // Sorting ignores case, which puts "[alpha]" before "[Sub]".
    EXPECT_EQ(list(DDL_EXCLUSIVE | DDL_DIRECTORY, dos + "\\*.txt"),
              (List{"[..]", "[alpha]", "[Sub]"}));
    EXPECT_EQ(list(DDL_DIRECTORY | DDL_HIDDEN, dos + "\\*.txt"),
              (List{".hidden.txt", "[..]", "[alpha]", "[Sub]", "a.TXT", "b.txt"}));
    EXPECT_EQ(sendText(lb, LB_DIR, 0, (dos + "\\missing\\*.*").c_str()), LB_ERR);

    // With DDL_EXCLUSIVE and DDL_DRIVES neither files nor directories are listed, so the drive
    // entry is the first item.
    EXPECT_EQ(sendText(combo, CB_DIR, DDL_EXCLUSIVE | DDL_DRIVES, "*.*"), 0);
    EXPECT_EQ(itemText(combo, CB_GETLBTEXT, 0), "[-c-]");
    fs::remove_all(root);
}
