// Every text of the program's message boxes, dialogs and menu can be found with the help's
// Search: the texts are taken from the program's sources and resource scripts.
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The C string literal that starts at text[at] (a '"'), with its escapes undone; `at` moves
// past it and past any literals that follow it (they join into one).
std::string Literal(const std::string& text, size_t& at) {
    std::string out;
    while (at < text.size() && text[at] == '"') {
        for (++at; at < text.size() && text[at] != '"'; ++at) {
            if (text[at] == '\\' && at + 1 < text.size()) {
                char e = text[++at];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                out += text[at];
            }
        }
        ++at;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
    }
    return out;
}

// The literals and sz... names in the arguments of every call of a box function.
void BoxTexts(const std::string& source, std::vector<std::string>* texts) {
    static const std::vector<std::string> calls = {"MessageBox(", "Box(", "BoxExclamation(",
                                                   "ShowFileBox(", "PrintError("};
    std::set<std::string> names;
    for (const std::string& call : calls) {
        for (size_t at = source.find(call); at != std::string::npos;
             at = source.find(call, at + 1)) {
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) ||
                           source[at - 1] == '_')) {
                continue; // part of a longer name
            }
            int depth = 0;
            for (size_t i = at + call.size() - 1; i < source.size(); ++i) {
                char c = source[i];
                if (c == '(') {
                    ++depth;
                } else if (c == ')' && --depth == 0) {
                    break;
                } else if (c == '"') {
                    texts->push_back(Literal(source, i));
                    --i;
                } else if (c == 's' && source.compare(i, 2, "sz") == 0 &&
                           !std::isalnum(static_cast<unsigned char>(source[i - 1]))) {
                    size_t end = i;
                    while (end < source.size() &&
                           (std::isalnum(static_cast<unsigned char>(source[end])) ||
                            source[end] == '_')) {
                        ++end;
                    }
                    names.insert(source.substr(i, end - i));
                    i = end - 1;
                }
            }
        }
    }
    // Named texts: static const char szName[] = "...";
    for (const std::string& name : names) {
        size_t at = source.find("char " + name + "[] =");
        if (at == std::string::npos) {
            continue;
        }
        size_t quote = source.find('"', at);
        texts->push_back(Literal(source, quote));
    }
}

// Menu items, captions, strings and the texts of controls (icons aside) of a script.
void ScriptTexts(const std::string& script, std::vector<std::string>* texts) {
    std::istringstream lines(script);
    std::string line;
    bool strings = false;
    while (std::getline(lines, line)) {
        if (line.find("STRINGTABLE") != std::string::npos) {
            strings = true;
        }
        if (line.find("END") == 0) {
            strings = false;
        }
        bool wanted = strings || line.find("MENUITEM") != std::string::npos ||
                      line.find("CAPTION") != std::string::npos ||
                      (line.find("CONTROL") != std::string::npos &&
                       line.find("SS_ICON") == std::string::npos);
        size_t quote = line.find('"');
        if (!wanted || quote == std::string::npos) {
            continue;
        }
        std::string text = Literal(line, quote);
        std::erase(text, '&');
        texts->push_back(text);
    }
}

// A text as the user reads it: each line alone, a "%s" and what follows cut off.
std::vector<std::string> SearchableLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('%'));
        size_t b = line.find_first_not_of(" \t");
        size_t e = line.find_last_not_of(" \t");
        if (b != std::string::npos) {
            out.push_back(line.substr(b, e - b + 1));
        }
    }
    return out;
}

TEST(HelpTexts, EveryBoxDialogAndMenuTextIsFoundBySearch) {
    std::vector<std::string> texts;
    for (const auto& entry : fs::recursive_directory_iterator(VX_SOURCE_DIR "/src")) {
        std::string ext = entry.path().extension().string();
        if (ext == ".cpp") {
            BoxTexts(ReadAll(entry.path()), &texts);
        } else if (ext == ".rc") {
            ScriptTexts(ReadAll(entry.path()), &texts);
        }
    }
    texts.push_back("Time Is Up!"); // the alarm box's text until Setup changes it
    // The sources hold the boxes that the help must explain.
    ASSERT_GT(texts.size(), 60u);
    for (const char* known : {"ERROR!\nCannot Print Data!", "No Time is Set!", "Exit Vexil?"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), known), texts.end()) << known;
    }

    std::string why;
    auto doc = vx::help::ParseHelpFile(ReadAll(VX_BINARY_DIR "/share/vexil/VEXIL.HLP"), &why);
    ASSERT_TRUE(doc) << why;
    std::set<std::string> missing;
    for (const std::string& text : texts) {
        for (const std::string& line : SearchableLines(text)) {
            if (doc->findKeyword(line) < 0) {
                missing.insert(line);
            }
        }
    }
    std::string list;
    for (const std::string& m : missing) {
        list += "\n  \"" + m + "\"";
    }
    EXPECT_TRUE(missing.empty()) << "Search finds no keyword for:" << list;
}

} // namespace
