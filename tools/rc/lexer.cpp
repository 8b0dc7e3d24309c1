/*
 * Turns a resource script into tokens, running a small preprocessor on the way. Open files form a
 * stack: #include pushes one, and reaching its end pops back to the includer, while the main
 * script stays at the bottom. Both scan and rawWord first call skipBlanksAndComments, which also
 * runs directives and passes over switched-off text, so a token is only read from live text.
 * Macros are recorded in defines_ but words are returned unexpanded. One token of lookahead is
 * kept in peeked_, and next and rawWord must use it up before reading on.
 */
#include "lexer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rc {

namespace fs = std::filesystem;

namespace {

// Path and punctuation characters count, so an unquoted name such as res\app.ico stays one word. A
// minus sign doesn't, as it is a token of its own; rawWord handles names that contain one. The
// cast matters because isalnum is undefined for negative values.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '\\' ||
           c == '/' || c == ':' || c == '#' || c == '$' || c == '^';
}

std::string Upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Binary mode keeps carriage returns, which the lexer treats as blanks. An empty file gives an
// empty string; only a file that can't be opened gives nullopt.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    // Without this return, substr would be called with npos and throw.
    if (b == std::string::npos) {
        return "";
    }
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Parses "0x1F", "42", "42L" into a value; false when it is no number.
bool ParseNumber(const std::string& text, long* value) {
    std::string digits = text;
    // Any run of L and U suffixes is dropped; text made only of them is left empty and refused.
    while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' ||
                               digits.back() == 'U' || digits.back() == 'u')) {
        digits.pop_back();
    }
    if (digits.empty()) {
        return false;
    }
    // A leading zero alone doesn't mean octal: "010" is 10. A bare "0x" stays decimal and fails at
    // the x.
    int base = 10;
    size_t start = 0;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        start = 2;
    }
    unsigned long v = 0;
    for (size_t i = start; i < digits.size(); ++i) {
        int d;
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else {
            return false;
        }
        v = v * base + d;
        // Tested after each digit, so the largest value accepted is 0xFFFFFFFF. On failure *value
        // is left as it was.
        if (v > 0xFFFFFFFFul) {
            return false;
        }
    }
    *value = static_cast<long>(v);
    return true;
}

} // namespace

// Finds a file named in a script even where the file system is case-sensitive: RES\App.ico can
// find res/app.ico. The exact spelling is tried first, and the result carries the spelling found
// on disk. Returns nullopt when nothing matches or the match is no regular file.
std::optional<std::string> FindScriptFile(const std::string& folder, const std::string& name) {
    std::string portable = name;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    fs::path exact = fs::path(folder) / portable;
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) {
        return exact.lexically_normal().string();
    }
    // Walk the path a component at a time, matching each one without regard to case.
    fs::path found = folder.empty() ? fs::path(".") : fs::path(folder);
    for (const fs::path& part : fs::path(portable)) {
        // A directory listing doesn't include these two, so they are appended without a search.
        if (part == "." || part == "..") {
            found /= part;
            continue;
        }
        std::optional<fs::path> match;
        // With the error code, a folder that can't be opened yields an empty loop and so no match,
        // not an exception.
        for (const auto& entry : fs::directory_iterator(found, ec)) {
            if (Upper(entry.path().filename().string()) == Upper(part.string())) {
                match = entry.path();
                break;
            }
        }
        if (!match) {
            return std::nullopt;
        }
        found = *match;
    }
    if (!fs::is_regular_file(found, ec)) {
        return std::nullopt;
    }
    return found.lexically_normal().string();
}

// Works on the text between the quotes, as stringToken collects it. Both "" and \" become one
// quote; an unknown escape keeps its backslash, and so does a backslash at the very end.
std::string DecodeEscapes(const std::string& body) {
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '"' && i + 1 < body.size() && body[i + 1] == '"') {
            out += '"';
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        char e = body[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\b';
            break; // right-aligns the rest of a menu item
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'x': {
            int v = 0, n = 0;
            // Takes at most two hex digits, so \x41B is the letter A followed by B.
            while (n < 2 && i + 1 < body.size() &&
                   std::isxdigit(static_cast<unsigned char>(body[i + 1]))) {
                char h = static_cast<char>(std::tolower(static_cast<unsigned char>(body[++i])));
                v = v * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
                ++n;
            }
            out += static_cast<char>(v);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int v = e - '0', n = 1;
                // Up to three octal digits, the first already in v: \101 gives 1, then 8, then 65.
                while (n < 3 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7') {
                    v = v * 8 + (body[++i] - '0');
                    ++n;
                }
                out += static_cast<char>(v);
            } else {
                out += '\\';
                out += e;
            }
        }
    }
    return out;
}

// Given `text`, the lexer uses it and doesn't open the file; `path` then serves for messages and
// for finding includes.
Lexer::Lexer(const std::string& path, const std::string* text) : mainPath_(path) {
    auto source = std::make_unique<Source>();
    source->path = path;
    if (text) {
        source->text = *text;
    } else {
        auto content = ReadFile(path);
        if (!content) {
            throw Error(path, 0, "cannot open the script");
        }
        source->text = *content;
    }
    stack_.push_back(std::move(source));
}

// Empty when the script was named without a folder; FindScriptFile then searches the current one.
std::string Lexer::scriptFolder() const {
    return fs::path(mainPath_).parent_path().string();
}

void Lexer::fail(const Token& at, const std::string& reason) const {
    throw Error(at.file, at.line, reason);
}

void Lexer::failHere(const std::string& reason) {
    throw Error(top().path, top().line, reason);
}

// Looks only at the top file's conditions. That is enough because include() runs only while the
// including file is active. With no conditions open the answer is true.
bool Lexer::active() const {
    const auto& c = stack_.back()->conditions;
    return std::all_of(c.begin(), c.end(), [](bool on) { return on; });
}

// Reads up to the newline but leaves it in place, so that skipBlanksAndComments counts the line
// and marks the start of the next.
std::string Lexer::restOfLine() {
    Source& s = top();
    std::string line;
    while (s.pos < s.text.size() && s.text[s.pos] != '\n') {
        // A backslash at the end of a line continues the directive.
        if (s.text[s.pos] == '\\' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '\n') {
            // The line count still advances, so later messages keep the right line.
            s.pos += 2;
            ++s.line;
            continue;
        }
        line += s.text[s.pos++];
    }
    // Comments end a directive's text.
    size_t slash = line.find("//");
    if (slash != std::string::npos) {
        line.erase(slash);
    }
    for (size_t open; (open = line.find("/*")) != std::string::npos;) {
        size_t close = line.find("*/", open + 2);
        line.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
    }
    return Trim(line);
}

void Lexer::include(const std::string& target, int line) {
    std::string name = target;
    if (name.size() >= 2 && ((name.front() == '"' && name.back() == '"') ||
                             (name.front() == '<' && name.back() == '>'))) {
        name = name.substr(1, name.size() - 2);
    } else {
        failHere("bad #include: " + target);
    }
    std::optional<std::string> text;
    fs::path found;
    // The including file's folder comes before the main script's. A file that is found but can't
    // be read doesn't end the search.
    for (const std::string& dir : {fs::path(top().path).parent_path().string(), scriptFolder()}) {
        if (std::optional<std::string> path = FindScriptFile(dir, name)) {
            found = *path;
            if ((text = ReadFile(found))) {
                break;
            }
        }
    }
    if (!text) {
        // The layer's own headers: their constants are built into the compiler.
        std::string upper = Upper(fs::path(name).filename().string());
        // Reached only when no readable file was found, so a real file of that name takes
        // precedence.
        if (upper == "WINDOWS.H" || upper == "VX_RESOURCES.H") {
            return;
        }
        throw Error(top().path, line, "cannot open include file '" + name + "'");
    }
    // Stops a file that includes itself, directly or through others. The main script plus 32
    // nested includes is the most that fits.
    if (stack_.size() > 32) {
        throw Error(top().path, line, "#include nested too deeply");
    }
    auto source = std::make_unique<Source>();
    source->path = found.lexically_normal().string();
    source->text = *text;
    std::string ext = Upper(found.extension().string());
    // From these files only directives count; their C declarations would not parse as script.
    source->headerOnly = ext == ".H" || ext == ".HPP" || ext == ".C";
    stack_.push_back(std::move(source));
}

// Runs one directive. The conditionals come before the active() test because they must be counted
// inside skipped blocks as well, or an inner #endif would close the outer block.
void Lexer::directive() {
    Source& s = top();
    int line = s.line;
    ++s.pos; // '#'
    std::string text = restOfLine();
    // Splitting also at a quote, bracket or parenthesis accepts forms without a space, such as
    // #include"a.h".
    size_t split = text.find_first_of(" \t(\"<");
    std::string name = Trim(text.substr(0, split));
    std::string arg = split == std::string::npos ? "" : Trim(text.substr(split));
    auto& cond = s.conditions;
    if (name == "ifdef" || name == "ifndef") {
        bool defined = defines_.count(arg) != 0;
        cond.push_back(name == "ifdef" ? defined : !defined);
    } else if (name == "if") {
        long v = 0;
        // Only a plain number or a single defined test can switch a block on; any other
        // expression, a macro name included, counts as false.
        bool on = ParseNumber(arg, &v) ? v != 0 : false;
        if (arg.rfind("defined", 0) == 0) {
            std::string what = arg.substr(7);
            what.erase(std::remove_if(what.begin(), what.end(),
                                      [](char c) { return c == '(' || c == ')' || c == ' '; }),
                       what.end());
            on = defines_.count(what) != 0;
        }
        cond.push_back(on);
    } else if (name == "else") {
        if (cond.empty()) {
            throw Error(s.path, line, "#else without #if");
        }
        // Flipping the innermost entry is enough: inside a skipped outer block, active() stays
        // false whatever this one says.
        cond.back() = !cond.back();
    } else if (name == "endif") {
        if (cond.empty()) {
            throw Error(s.path, line, "#endif without #if");
        }
        cond.pop_back();
    } else if (!active()) {
        return; // everything else is off inside a skipped block
    } else if (name == "define") {
        size_t end = arg.find_first_of(" \t");
        std::string macro = arg.substr(0, end);
        // Macros with parameters are refused. In "X (1)" the name ends at the blank, so a value in
        // parentheses is fine.
        if (macro.empty() || macro.find('(') != std::string::npos) {
            throw Error(s.path, line, "bad #define");
        }
        defines_[macro] = end == std::string::npos ? "" : Trim(arg.substr(end));
    } else if (name == "undef") {
        defines_.erase(arg);
    } else if (name == "include") {
        include(arg, line);
    } else if (name == "pragma") {
        return;
    } else {
        throw Error(s.path, line, "unknown directive #" + name);
    }
}

// Moves to the first character of the next live token and returns true, or returns false at the
// end of the main script. On the way it runs directives, pops finished includes and keeps the line
// count.
bool Lexer::skipBlanksAndComments() {
    for (;;) {
        if (stack_.empty()) {
            return false;
        }
        // Fetched anew on each pass, since a directive may have pushed a file and the end of one
        // pops it.
        Source& s = top();
        if (s.pos >= s.text.size()) {
            // Each file must close its own conditions, so an #if can't span an include.
            if (!s.conditions.empty()) {
                throw Error(s.path, s.line, "#if without #endif");
            }
            // The main script is never popped; scan relies on it for the position of the end
            // token.
            if (stack_.size() == 1) {
                return false;
            }
            stack_.pop_back();
            continue;
        }
        char c = s.text[s.pos];
        if (c == '\n') {
            ++s.line;
            ++s.pos;
            s.atLineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
            ++s.pos;
        } else if (c == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '/') {
            while (s.pos < s.text.size() && s.text[s.pos] != '\n') {
                ++s.pos;
            }
        } else if (c == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '*') {
            int startLine = s.line;
            size_t close = s.text.find("*/", s.pos + 2);
            if (close == std::string::npos) {
                throw Error(s.path, startLine, "unterminated comment");
            }
            // Newlines inside the comment are counted, or every later message would name too low a
            // line.
            s.line += static_cast<int>(std::count(s.text.begin() + static_cast<long>(s.pos),
                                                  s.text.begin() + static_cast<long>(close), '\n'));
            s.pos = close + 2;
        } else if (c == '#' && s.atLineStart) {
            directive();
        } else if (!active() || s.headerOnly) {
            // Text of a skipped block, or C declarations of a header: ignored.
            while (s.pos < s.text.size() && s.text[s.pos] != '\n') {
                // Stops at a block comment so that the branch above skips it whole; otherwise an
                // #endif inside the comment could be taken as a directive.
                if (s.text[s.pos] == '/' && s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '*') {
                    break;
                }
                ++s.pos;
            }
            if (s.pos < s.text.size() && s.text[s.pos] == '/') {
                s.atLineStart = false;
                continue;
            }
        } else {
            return true;
        }
    }
}

// Expects to stand on the opening quote. The token keeps the line where the string began.
Token Lexer::stringToken() {
    Source& s = top();
    Token t{Tok::String, "", 0, s.path, s.line};
    std::string body;
    ++s.pos;
    for (;;) {
        if (s.pos >= s.text.size() || s.text[s.pos] == '\n') {
            fail(t, "unterminated string");
        }
        char c = s.text[s.pos];
        if (c == '\\' && s.pos + 1 < s.text.size()) {
            // An escaped pair is copied whole, so that \" doesn't end the string. Decoding waits
            // until the end is known.
            body += c;
            body += s.text[s.pos + 1];
            s.pos += 2;
        } else if (c == '"') {
            if (s.pos + 1 < s.text.size() && s.text[s.pos + 1] == '"') {
                // A doubled quote stays doubled here, and DecodeEscapes makes it one: "a""b"
                // becomes a"b.
                body += "\"\"";
                s.pos += 2;
            } else {
                ++s.pos;
                break;
            }
        } else {
            body += c;
            ++s.pos;
        }
    }
    t.text = DecodeEscapes(body);
    return t;
}

Token Lexer::wordToken() {
    Source& s = top();
    Token t{Tok::Word, "", 0, s.path, s.line};
    while (s.pos < s.text.size() && IsWordChar(s.text[s.pos])) {
        t.text += s.text[s.pos++];
    }
    // A word that starts with a digit must be a number in full, so 3d.bmp is an error here;
    // rawWord reads such a name when nothing has been peeked.
    if (std::isdigit(static_cast<unsigned char>(t.text[0]))) {
        if (!ParseNumber(t.text, &t.value)) {
            fail(t, "bad number '" + t.text + "'");
        }
        t.kind = Tok::Number;
    }
    return t;
}

Token Lexer::scan() {
    if (!skipBlanksAndComments()) {
        // Repeated calls at the end keep returning this token.
        Source& s = *stack_.front();
        return Token{Tok::End, "", 0, s.path, s.line};
    }
    Source& s = top();
    // Once a token has begun the line, a later # on it is an ordinary word character and starts no
    // directive.
    s.atLineStart = false;
    char c = s.text[s.pos];
    if (c == '"') {
        return stringToken();
    }
    if (IsWordChar(c)) {
        return wordToken();
    }
    // The kind is a placeholder; the switch sets the real one or fails.
    Token t{Tok::End, std::string(1, c), 0, s.path, s.line};
    ++s.pos;
    switch (c) {
    case ',':
        t.kind = Tok::Comma;
        break;
    case '(':
        t.kind = Tok::LParen;
        break;
    case ')':
        t.kind = Tok::RParen;
        break;
    case '|':
        t.kind = Tok::Or;
        break;
    case '+':
        t.kind = Tok::Plus;
        break;
    case '-':
        t.kind = Tok::Minus;
        break;
    case '&':
        t.kind = Tok::Amp;
        break;
    case '~':
        t.kind = Tok::Tilde;
        break;
    // Braces become the words BEGIN and END, so the parser needs to know only one form.
    case '{':
        t.kind = Tok::Word;
        t.text = "BEGIN";
        break;
    case '}':
        t.kind = Tok::Word;
        t.text = "END";
        break;
    default:
        fail(t, std::string("unexpected character '") + c + "'");
    }
    return t;
}

Token Lexer::next() {
    if (peeked_) {
        Token t = std::move(*peeked_);
        // Moving out of an optional leaves it engaged, so it has to be cleared or the same token
        // would come back.
        peeked_.reset();
        return t;
    }
    return scan();
}

// The reference is good only until the next call to next or rawWord, which empties peeked_.
const Token& Lexer::peek() {
    if (!peeked_) {
        peeked_ = scan();
    }
    return *peeked_;
}

// Reads up to the next white space, for unquoted file names with characters that would otherwise
// split them, such as a minus sign or comma. A quoted string is still read as a string.
Token Lexer::rawWord() {
    if (peeked_) {
        if (peeked_->kind == Tok::String || peeked_->kind == Tok::End) {
            return next();
        }
        // A word was scanned already; continue it with any characters it stopped at.
        Token t = next();
        Source& s = top();
        // Works because scan stops right behind its token: for my-icon.ico the peeked word is
        // "my", and "-icon.ico" is added here. If a blank follows, nothing is added.
        while (s.pos < s.text.size() && !std::isspace(static_cast<unsigned char>(s.text[s.pos]))) {
            t.text += s.text[s.pos++];
        }
        // A peeked number or sign becomes a word too, as its text is now part of a name.
        t.kind = Tok::Word;
        return t;
    }
    if (!skipBlanksAndComments()) {
        // Nothing is left to read, so scan only builds the end token.
        return scan();
    }
    Source& s = top();
    s.atLineStart = false;
    if (s.text[s.pos] == '"') {
        return stringToken();
    }
    Token t{Tok::Word, "", 0, s.path, s.line};
    while (s.pos < s.text.size() && !std::isspace(static_cast<unsigned char>(s.text[s.pos]))) {
        t.text += s.text[s.pos++];
    }
    return t;
}

} // namespace rc
