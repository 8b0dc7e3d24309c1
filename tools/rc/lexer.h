// Tokens of a resource script, after the preprocessor: comments removed, #include files
// read in their place, #define names recorded, #if blocks that are off skipped.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// A failure at a place in a script; main() prints it as "file:line: reason".
struct Error : std::runtime_error {
    Error(std::string file, int line, const std::string& reason)
        : std::runtime_error(reason), file(std::move(file)), line(line) {}
    std::string file;
    int line;
};

enum class Tok { End, Word, Number, String, Comma, LParen, RParen, Or, Plus, Minus, Amp, Tilde };

struct Token {
    Tok kind = Tok::End;
    std::string text; // a word as written, a string's decoded content
    long value = 0;   // a number's value
    std::string file;
    int line = 0;
};

// One file being read.
struct Source {
    std::string path;
    std::string text;
    size_t pos = 0;
    int line = 1;
    bool headerOnly = false; // a C header: only its preprocessor lines count
    bool atLineStart = true;
    std::vector<bool> conditions; // open #if blocks: whether each one is on
};

class Lexer {
  public:
    // Reads a script; `text` null means load `path` from disk.
    explicit Lexer(const std::string& path, const std::string* text = nullptr);

    Token next();
    const Token& peek();
    // Puts a token back; the next call of next() returns it.
    void unget(Token t) { peeked_ = std::move(t); }
    // The next run of non-blank characters, as written (a file name).
    Token rawWord();

    // #define names and their replacement text.
    const std::map<std::string, std::string>& defines() const { return defines_; }
    [[noreturn]] void fail(const Token& at, const std::string& reason) const;
    [[noreturn]] void failHere(const std::string& reason);
    // Folder of the main script, for file names in it.
    std::string scriptFolder() const;

  private:
    Token scan();
    bool skipBlanksAndComments(); // false at the end of all input
    void directive();
    void include(const std::string& name, int line);
    bool active() const;
    Source& top() { return *stack_.back(); }
    std::string restOfLine();
    Token stringToken();
    Token wordToken();

    std::vector<std::unique_ptr<Source>> stack_;
    std::map<std::string, std::string> defines_;
    std::optional<Token> peeked_;
    std::string mainPath_;
};

// Finds a file that a script names: backslashes are folder separators, and where the
// exact name is absent a name differing only in case is taken (scripts written on DOS).
std::optional<std::string> FindScriptFile(const std::string& folder, const std::string& name);

// Decodes the escapes of a quoted string's body: \n \t \r \a \\ \" \xhh, octal, and "".
std::string DecodeEscapes(const std::string& body);

} // namespace rc
