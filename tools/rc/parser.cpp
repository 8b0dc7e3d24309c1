// The statements of a resource script, read into a Script.
#include "lexer.h"
#include "script.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace rc {

namespace {

namespace fs = std::filesystem;

// Each char goes through unsigned char because std::toupper is undefined for negative values,
// which bytes above 0x7F have where plain char is signed.
std::string Upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Only the token is upper-cased, so the word to compare with must be given in capitals. A quoted
// string does not match, which keeps the text "END" from closing a block.
bool IsWord(const Token& t, const char* word) {
    return t.kind == Tok::Word && Upper(t.text) == word;
}

constexpr long kChildVisible = 0x40000000L | 0x10000000L;
constexpr long kTabStop = 0x00010000L;
constexpr long kGroup = 0x00020000L;
constexpr long kBorder = 0x00800000L;
constexpr long kVScroll = 0x00200000L;
constexpr long kCaption = 0x00C00000L;
// Used when a DIALOG has no STYLE line. It adds up to 0x80880000, and a caption raises that to
// 0x80C80000, as kCaption already contains the kBorder bit.
constexpr long kDefaultDialogStyle = 0x80000000L | kBorder | 0x00080000L;
constexpr long kSetFont = 0x40L;

// A style expression: bits that it sets and bits that NOT removes from a default.
struct Bits {
    long set = 0;
    long clear = 0;
    // Clears before it sets, so a bit that is in both stays on. With set 0x6 and clear 0x1, a base
    // of 0x11 becomes 0x10 and then 0x16.
    long apply(long base) const { return (base & ~clear) | set; }
};

// What stands before the id of a control: a quoted string, nothing, or, for Icon and Control,
// whatever iconText() accepts. control() also uses it to choose the order of the remaining fields.
enum class TextKind { Text, None, Icon, Control };

struct ControlKind {
    const char* keyword;
    const char* className;
    long style; // besides WS_CHILD | WS_VISIBLE
    TextKind text;
};

// controls() looks a keyword up here, and control() takes its defaults from the row: PUSHBUTTON
// comes to 0x50010000 once kChildVisible is added. CONTROL has an empty class and no style because
// the script states both. Keywords must be in capitals for IsWord() to match them.
constexpr ControlKind kControls[] = {
    {"LTEXT", "Static", 0x00L | kGroup, TextKind::Text},
    {"CTEXT", "Static", 0x01L | kGroup, TextKind::Text},
    {"RTEXT", "Static", 0x02L | kGroup, TextKind::Text},
    {"PUSHBUTTON", "Button", 0x00L | kTabStop, TextKind::Text},
    {"DEFPUSHBUTTON", "Button", 0x01L | kTabStop, TextKind::Text},
    {"CHECKBOX", "Button", 0x02L | kTabStop, TextKind::Text},
    {"AUTOCHECKBOX", "Button", 0x03L | kTabStop, TextKind::Text},
    {"RADIOBUTTON", "Button", 0x04L | kTabStop, TextKind::Text},
    {"GROUPBOX", "Button", 0x07L, TextKind::Text},
    {"AUTORADIOBUTTON", "Button", 0x09L | kTabStop, TextKind::Text},
    {"EDITTEXT", "Edit", 0x00L | kBorder | kTabStop, TextKind::None},
    {"LISTBOX", "Listbox", 0x01L | kBorder | kVScroll, TextKind::None},
    {"COMBOBOX", "ComboBox", kTabStop, TextKind::None},
    {"SCROLLBAR", "ScrollBar", 0x00L, TextKind::None},
    {"ICON", "Static", 0x03L, TextKind::Icon},
    {"CONTROL", "", 0, TextKind::Control},
};

// Gives a class named in a CONTROL statement the spelling that kControls uses, so BUTTON and
// button both come out as Button. A class that is not listed passes through unchanged, case
// included.
std::string CanonicalClass(const std::string& name) {
    static const char* known[] = {"Button", "Edit", "Static", "ScrollBar", "ComboBox", "Listbox"};
    for (const char* k : known) {
        if (Upper(name) == Upper(k)) {
            return k;
        }
    }
    return name;
}

// Recursive descent over one Lexer with one token of lookahead. run() hands the first token of a
// statement to statement(), which picks the method that reads the rest and appends the finished
// resource to script_. A failure throws an Error and no method here resumes parsing after it, so
// the caller gets either a complete Script or none.
class Parser {
  public:
    explicit Parser(const std::string& path) : lex_(path) {}

    Script run() {
        for (Token t = lex_.next(); t.kind != Tok::End; t = lex_.next()) {
            statement(t);
        }
        // script_ is a member, so a plain return would copy it. The move gives the results away,
        // so a Parser serves for one run.
        return std::move(script_);
    }

  private:
    // Expressions.

    Bits expr() { return expr(lex_); }

    // Works from left to right with all four operators at the same level, unlike C: 1 | 1 + 1
    // gives 2, not 3. The token that ends the expression is only peeked at, so callers can go on
    // with comma() or string(). The Lexer is a parameter so that resolve() can evaluate the text
    // of a #define with the same code.
    Bits expr(Lexer& lex) {
        Bits value = unary(lex);
        for (;;) {
            Tok op = lex.peek().kind;
            if (op != Tok::Or && op != Tok::Plus && op != Tok::Minus && op != Tok::Amp) {
                return value;
            }
            lex.next();
            Bits rhs = unary(lex);
            switch (op) {
            case Tok::Or:
                // The later operand wins for each bit. In 0x3 | NOT 0x1 | 0x4, set goes from 0x3
                // to 0x2 to 0x6, while clear becomes 0x1 and stays so.
                value.set = (value.set & ~rhs.clear) | rhs.set;
                value.clear = (value.clear & ~rhs.set) | rhs.clear;
                break;
            case Tok::Plus:
                // Plus, minus and & work on the set bits alone. The left side's clear bits are
                // carried along, and those of the right side are not used.
                value.set += rhs.set;
                break;
            case Tok::Minus:
                value.set -= rhs.set;
                break;
            default:
                value.set &= rhs.set;
                break;
            }
        }
    }

    // A prefix binds to the one operand after it: NOT 0x1 | 0x2 clears 0x1 and sets 0x2, while NOT
    // (0x1 | 0x2) clears both.
    Bits unary(Lexer& lex) {
        Token t = lex.next();
        // Tested before names are resolved, so NOT stays a keyword even if a #define has the same
        // name.
        if (IsWord(t, "NOT")) {
            Bits inner = unary(lex);
            // The bits change sides: nothing is set, and the caller's apply() takes them out of
            // its default.
            return Bits{0, inner.set};
        }
        switch (t.kind) {
        case Tok::Number:
            return Bits{t.value, 0};
        case Tok::Minus:
            return Bits{-unary(lex).set, 0};
        case Tok::Tilde:
            return Bits{~unary(lex).set, 0};
        case Tok::LParen: {
            Bits inner = expr(lex);
            Token close = lex.next();
            if (close.kind != Tok::RParen) {
                lex.fail(close, "expected ')'");
            }
            // Both halves of the Bits are returned, so a NOT inside parentheses still reaches the
            // caller's default.
            return inner;
        }
        case Tok::Word: {
            std::optional<long> v = resolve(t);
            if (!v) {
                lex.fail(t, "undefined name '" + t.text + "'");
            }
            return Bits{*v, 0};
        }
        case Tok::End:
            lex.fail(t, "unexpected end of file: expected a number");
        default:
            lex.fail(t, "expected a number, found '" + t.text + "'");
        }
    }

    // The value of a #define name or a windows.h constant.
    std::optional<long> resolve(const Token& word) {
        // Defines are tried before the built-in constants, so a script can override one. Names
        // inside a value are looked up when it is used, so a #define may refer to one that comes
        // after it, as long as both are recorded by then.
        auto it = lex_.defines().find(word.text);
        if (it != lex_.defines().end()) {
            // Up to 64 levels of nested defines are allowed, which stops a cycle such as A defined
            // as B and B as A. The count is not restored when an Error is thrown, because that
            // ends the parse.
            if (++depth_ > 64) {
                lex_.fail(word, "'" + word.text + "' is defined in terms of itself");
            }
            try {
                // This Lexer only splits the replacement text into tokens, counting its lines from
                // 1. Names in the text come back to resolve() through unary() and are looked up in
                // lex_.
                Lexer inner(word.file, &it->second);
                Bits v = expr(inner);
                // The text must be one whole expression: for a value of 1, 2 the evaluation stops
                // at the comma and this test rejects it.
                if (inner.peek().kind != Tok::End) {
                    lex_.fail(word, "'" + word.text + "' is not a number");
                }
                --depth_;
                // A NOT inside the value is used up here against 0, so a name defined as NOT 0x1
                // is worth 0 and takes nothing from the caller's default.
                return v.apply(0);
            } catch (const Error& e) {
                // An error that already has this word's file and line passes unchanged. Another
                // one has a line counted within the value, so it is reported again at the word in
                // the script, with the name of the define in front.
                if (e.line == word.line && e.file == word.file) {
                    throw;
                }
                lex_.fail(word, "in the value of '" + word.text + "': " + e.what());
            }
        }
        if (const long* v = BuiltInConstant(word.text)) {
            return *v;
        }
        return std::nullopt;
    }

    // Applies the expression to 0, so NOT has no default to act on. Callers cast the result to the
    // width of their field: an id of -1 is stored as 65535.
    long number() { return expr().apply(0); }

    // Punctuation and keywords.

    void comma() {
        Token t = lex_.next();
        if (t.kind != Tok::Comma) {
            lex_.fail(t, "expected ','");
        }
    }
    // Peeks first, so a token other than a comma stays for whoever reads next.
    bool optionalComma() {
        if (lex_.peek().kind == Tok::Comma) {
            lex_.next();
            return true;
        }
        return false;
    }
    std::string string() {
        Token t = lex_.next();
        if (t.kind != Tok::String) {
            lex_.fail(t, "expected a quoted string");
        }
        return t.text;
    }
    // Accepts these words in any order and number, and records nothing about them. icon() cannot
    // call it, because peek() would scan the start of a file name as an ordinary token.
    void skipMemoryOptions() {
        static const char* options[] = {"PRELOAD",  "LOADONCALL",  "FIXED",
                                        "MOVEABLE", "DISCARDABLE", "PURE",
                                        "IMPURE",   "SHARED",      "NONSHARED"};
        while (lex_.peek().kind == Tok::Word &&
               std::any_of(std::begin(options), std::end(options),
                           [&](const char* o) { return IsWord(lex_.peek(), o); })) {
            lex_.next();
        }
    }
    // The BEGIN token is returned so that inBlock() can point at it if the block is never closed.
    Token begin() {
        Token t = lex_.next();
        if (!IsWord(t, "BEGIN")) {
            lex_.fail(t, "expected BEGIN");
        }
        return t;
    }
    // The next statement of a block, or nullopt at its END.
    std::optional<Token> inBlock(const Token& opened) {
        Token t = lex_.next();
        if (t.kind == Tok::End) {
            // The end of the input does not show which block is open, so the error goes to its
            // BEGIN. If the END of a nested block is missing, the outer END closes the inner
            // block, and the outer one is then left open.
            lex_.fail(opened, "missing END for this BEGIN");
        }
        if (IsWord(t, "END")) {
            return std::nullopt;
        }
        return t;
    }

    // A word that resolves becomes a number: after #define MAIN 101, MAIN MENU is stored under
    // 101, and without the define under the name MAIN. Names are put in capitals so that spellings
    // differing in case are the same resource. Numbers keep their low 16 bits, so 65537 equals 1.
    ResName resName(const Token& t) {
        ResName name;
        if (t.kind == Tok::Number) {
            name.number = static_cast<uint16_t>(t.value);
        } else if (t.kind == Tok::Word) {
            if (std::optional<long> v = resolve(t)) {
                name.number = static_cast<uint16_t>(*v);
            } else {
                name.isName = true;
                name.name = Upper(t.text);
            }
        } else if (t.kind == Tok::String) {
            name.isName = true;
            name.name = Upper(t.text);
        } else {
            lex_.fail(t, "expected a resource name or number");
        }
        return name;
    }

    template <class List>
    void checkUnique(const List& list, const ResName& name, const Token& at, const char* type) {
        // Each type has its own list, so a MENU and a DIALOG may share a name. The check runs
        // before the new resource is read, and the error points at the second definition.
        for (const auto& r : list) {
            if (r.name == name) {
                lex_.fail(at, std::string("duplicate ") + type + " resource");
            }
        }
    }

    // Statements.

    void statement(const Token& first) {
        // STRINGTABLE has no name in front of it, so it must be caught before resName() takes the
        // word for one.
        if (IsWord(first, "STRINGTABLE")) {
            stringTable();
            return;
        }
        ResName name = resName(first);
        Token type = lex_.next();
        std::string kind = type.kind == Tok::Word ? Upper(type.text) : type.text;
        if (kind == "MENU") {
            checkUnique(script_.menus, name, first, "MENU");
            menu(name);
        } else if (kind == "ACCELERATORS") {
            checkUnique(script_.accels, name, first, "ACCELERATORS");
            accelerators(name);
        } else if (kind == "DIALOG") {
            checkUnique(script_.dialogs, name, first, "DIALOG");
            dialog(name);
        } else if (kind == "ICON") {
            checkUnique(script_.icons, name, first, "ICON");
            icon(name);
        } else {
            // When the script ends right after the name, there is no type to point at, so the
            // error goes to the name.
            lex_.fail(type.kind == Tok::End ? first : type,
                      "unknown statement '" + first.text + " " + type.text + "'");
        }
    }

    void menu(const ResName& name) {
        skipMemoryOptions();
        MenuRes m{name, {}};
        Token opened = begin();
        menuItems(m.items, opened);
        script_.menus.push_back(std::move(m));
    }

    // Stops at the first token that is not an option and leaves it as the start of the next
    // statement. Commas between options may be missing, but after a comma an option must follow.
    // GRAYED, CHECKED gives 0x0001 | 0x0008 = 0x0009.
    uint16_t menuOptions() {
        uint16_t flags = 0;
        static const std::pair<const char*, uint16_t> options[] = {
            {"GRAYED", 0x0001},    {"INACTIVE", 0x0002},     {"CHECKED", 0x0008},
            {"MENUBREAK", 0x0040}, {"MENUBARBREAK", 0x0020}, {"HELP", 0x4000},
        };
        for (;;) {
            bool hadComma = optionalComma();
            const Token& t = lex_.peek();
            auto it = std::find_if(std::begin(options), std::end(options),
                                   [&](const auto& o) { return IsWord(t, o.first); });
            if (it == std::end(options)) {
                if (hadComma) {
                    lex_.fail(t, "unknown menu option '" + t.text + "'");
                }
                return flags;
            }
            flags |= it->second;
            lex_.next();
        }
    }

    // Calls itself for the block of a POPUP, so nested blocks in the script become nested popup
    // lists. Each call ends at the END of its own BEGIN.
    void menuItems(std::vector<MenuEntry>& items, const Token& opened) {
        while (std::optional<Token> t = inBlock(opened)) {
            MenuEntry e;
            if (IsWord(*t, "MENUITEM")) {
                // An ordinary item has its quoted text in this place, so SEPARATOR is only peeked
                // at until it is known.
                if (IsWord(lex_.peek(), "SEPARATOR")) {
                    lex_.next();
                    e.separator = true;
                    e.flags = 0x0800;
                } else {
                    e.text = string();
                    comma();
                    e.id = static_cast<uint16_t>(number());
                    e.flags = menuOptions();
                }
            } else if (IsWord(*t, "POPUP")) {
                e.text = string();
                e.flags = menuOptions() | 0x0010;
                Token inner = begin();
                menuItems(e.popup, inner);
            } else {
                lex_.fail(*t, "unknown statement '" + t->text + "' in a MENU");
            }
            items.push_back(std::move(e));
        }
    }

    void accelerators(const ResName& name) {
        skipMemoryOptions();
        AccelRes table{name, {}};
        Token opened = begin();
        while (std::optional<Token> t = inBlock(opened)) {
            table.entries.push_back(accelerator(*t));
        }
        script_.accels.push_back(std::move(table));
    }

    AccelEntry accelerator(const Token& event) {
        AccelEntry a;
        bool isText = event.kind == Tok::String;
        if (isText) {
            const std::string& s = event.text;
            // A control character is the letter's place in the alphabet: ^C gives 'C' - '@' = 67 -
            // 64 = 3, and ^c the same.
            if (s.size() == 2 && s[0] == '^' && std::isalpha(static_cast<unsigned char>(s[1]))) {
                a.key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(s[1])) - '@');
            } else if (s.size() == 1) {
                a.key = static_cast<unsigned char>(s[0]);
            } else {
                lex_.fail(event, "bad accelerator key \"" + s + "\"");
            }
        } else {
            // This token may begin a longer expression, so it goes back for number() to read as a
            // whole. Only one token can be put back, and inBlock() has just taken the waiting one,
            // if there was one.
            lex_.unget(event);
            a.key = static_cast<uint16_t>(number());
        }
        comma();
        a.command = static_cast<uint16_t>(number());
        static const std::pair<const char*, uint8_t> options[] = {
            {"VIRTKEY", 0x01}, {"ASCII", 0x00},   {"NOINVERT", 0x02},
            {"SHIFT", 0x04},   {"CONTROL", 0x08}, {"ALT", 0x10},
        };
        // Here each option needs a comma before it, and the first token without one ends the
        // entry. ASCII adds no bit; it is simply accepted.
        while (optionalComma()) {
            Token o = lex_.next();
            auto it = std::find_if(std::begin(options), std::end(options),
                                   [&](const auto& opt) { return IsWord(o, opt.first); });
            if (it == std::end(options)) {
                lex_.fail(o, "unknown accelerator option '" + o.text + "'");
            }
            a.flags |= it->second;
        }
        // Done after the options, since VIRTKEY comes later than the key. Virtual-key codes of
        // letters are those of the capitals, so "a" becomes 65 with VIRTKEY and stays 97 without
        // it. An empty string has already failed above, so text[0] exists.
        if ((a.flags & 0x01) && isText) {
            if (event.text[0] == '^') {
                lex_.fail(event, "a control character cannot be a VIRTKEY");
            }
            a.key = static_cast<uint16_t>(std::toupper(a.key));
        }
        return a;
    }

    void stringTable() {
        skipMemoryOptions();
        Token opened = begin();
        while (std::optional<Token> t = inBlock(opened)) {
            // inBlock() had to take this token to look for END, but it also begins the id
            // expression. The copy in t is kept to place a duplicate error.
            lex_.unget(*t);
            StringRes s;
            s.id = static_cast<uint16_t>(number());
            // The comma may be missing because expr() stops at a quoted string by itself.
            optionalComma();
            s.text = string();
            // The list covers all STRINGTABLE blocks, so an id must be unique in the whole script.
            // The cast comes first, so ids equal in their low 16 bits count as duplicates.
            for (const StringRes& other : script_.strings) {
                if (other.id == s.id) {
                    lex_.fail(*t, "duplicate string id " + std::to_string(s.id));
                }
            }
            script_.strings.push_back(std::move(s));
        }
    }

    void icon(const ResName& name) {
        // The file name is read as written (it may hold '-' or begin with a digit), so
        // the memory options before it are skipped word by word.
        static const char* options[] = {"PRELOAD",  "LOADONCALL",  "FIXED",
                                        "MOVEABLE", "DISCARDABLE", "PURE",
                                        "IMPURE",   "SHARED",      "NONSHARED"};
        // Nothing may peek between the word ICON and this call, or part of the file name would
        // already be scanned as a token.
        Token file = lex_.rawWord();
        while (file.kind == Tok::Word &&
               std::any_of(std::begin(options), std::end(options),
                           [&](const char* o) { return IsWord(file, o); })) {
            file = lex_.rawWord();
        }
        if (file.kind == Tok::End || file.text.empty()) {
            lex_.fail(file, "expected an icon file name");
        }
        // The folder comes from the token's own file, so an icon named in an included script is
        // looked for beside that script, not beside the main one.
        std::optional<std::string> path =
            FindScriptFile(fs::path(file.file).parent_path().string(), file.text);
        // Binary mode keeps the bytes from newline translation. With no path the stream gets an
        // empty name, and the test below reports that case together with a file that does not
        // open.
        std::ifstream in(path ? *path : std::string(), std::ios::binary);
        if (!path || !in) {
            lex_.fail(file, "cannot open icon file '" + file.text + "'");
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        try {
            IconRes icon = DecodeIco(bytes.str());
            icon.name = name;
            script_.icons.push_back(std::move(icon));
        } catch (const std::runtime_error& e) {
            // DecodeIco() is given only bytes and cannot know the place in the script, so its
            // reason is attached to the file name token.
            lex_.fail(file, "bad icon file '" + file.text + "': " + e.what());
        }
    }

    int16_t coordinate() { return static_cast<int16_t>(number()); }

    // The lines between the size and BEGIN may come in any order, and a repeated STYLE, CAPTION or
    // FONT replaces the earlier one. The dialog is added to script_ only after its controls have
    // been read.
    void dialog(const ResName& name) {
        skipMemoryOptions();
        DialogRes d;
        d.name = name;
        d.x = coordinate();
        comma();
        d.y = coordinate();
        comma();
        d.cx = coordinate();
        comma();
        d.cy = coordinate();
        bool hasStyle = false;
        Bits style;
        for (;;) {
            Token t = lex_.next();
            if (IsWord(t, "BEGIN")) {
                // Worked out at BEGIN, when the header lines are all known. A STYLE line replaces
                // the default instead of adding to it. The caption and font bits are then forced
                // on, even where STYLE leaves them out or removes them with NOT.
                d.style = static_cast<uint32_t>(style.apply(hasStyle ? 0 : kDefaultDialogStyle));
                if (d.hasCaption) {
                    d.style |= kCaption;
                }
                if (d.hasFont) {
                    d.style |= kSetFont;
                }
                controls(d, t);
                break;
            }
            if (IsWord(t, "STYLE")) {
                hasStyle = true;
                style = expr();
            } else if (IsWord(t, "CAPTION")) {
                d.hasCaption = true;
                d.caption = string();
            } else if (IsWord(t, "FONT")) {
                d.hasFont = true;
                d.pointSize = static_cast<int16_t>(number());
                comma();
                d.fontFace = string();
            } else if (IsWord(t, "MENU") || IsWord(t, "CLASS")) {
                lex_.next(); // accepted; dialogs here have neither
            } else if (t.kind == Tok::End) {
                lex_.fail(t, "unexpected end of file: expected BEGIN");
            } else {
                lex_.fail(t, "unknown statement '" + t.text + "' in a DIALOG");
            }
        }
        script_.dialogs.push_back(std::move(d));
    }

    // The text of an icon control: a string, or a name or number of an icon.
    std::string iconText() {
        Token t = lex_.next();
        if (t.kind == Tok::String) {
            return t.text;
        }
        ResName n = resName(t);
        return n.isName ? n.name : "#" + std::to_string(n.number);
    }

    void controls(DialogRes& d, const Token& opened) {
        while (std::optional<Token> t = inBlock(opened)) {
            const ControlKind* kind = nullptr;
            for (const ControlKind& k : kControls) {
                if (IsWord(*t, k.keyword)) {
                    kind = &k;
                }
            }
            if (!kind) {
                lex_.fail(*t, "unknown statement '" + t->text + "' in a DIALOG");
            }
            d.controls.push_back(control(*kind));
        }
    }

    // The order of fields depends on the kind. Text or an icon name, if there is one, comes before
    // the id; CONTROL then has its class and style before the position, while the other kinds have
    // an optional style at the very end.
    ControlRes control(const ControlKind& kind) {
        ControlRes c;
        c.className = kind.className;
        if (kind.text == TextKind::Text) {
            c.text = string();
            comma();
        } else if (kind.text == TextKind::Icon || kind.text == TextKind::Control) {
            c.text = iconText();
            comma();
        }
        c.id = static_cast<uint16_t>(number());
        comma();
        long style = kind.style | kChildVisible;
        if (kind.text == TextKind::Control) {
            Token cls = lex_.next();
            if (cls.kind != Tok::String && cls.kind != Tok::Word) {
                lex_.fail(cls, "expected a class name");
            }
            c.className = CanonicalClass(cls.text);
            comma();
            // Starts from kChildVisible alone, as CONTROL has no defaults of its own. NOT
            // WS_VISIBLE turns 0x50000000 into 0x40000000.
            style = expr().apply(kChildVisible);
            comma();
        }
        c.x = coordinate();
        comma();
        c.y = coordinate();
        if (kind.text == TextKind::Icon) {
            // Size and style are optional; an icon has its own size.
            if (optionalComma()) {
                c.cx = coordinate();
                comma();
                c.cy = coordinate();
                if (optionalComma()) {
                    style = expr().apply(style);
                }
            }
        } else {
            comma();
            c.cx = coordinate();
            comma();
            c.cy = coordinate();
            if (kind.text != TextKind::Control && optionalComma()) {
                // The keyword's style is the base, so the script can add bits or take defaults
                // away. EDITTEXT starts at 0x50810000, and NOT WS_BORDER brings it to 0x50010000.
                // For CONTROL the test stops before optionalComma(), as its style has been read
                // above.
                style = expr().apply(style);
            } else if (std::string(kind.keyword) == "COMBOBOX") {
                // This cannot be a default in kControls: a given style of 0x02 would be combined
                // with it into 0x03, which is a different type of combo box.
                style |= 0x0001L; // CBS_SIMPLE when no style is given
            }
        }
        c.style = static_cast<uint32_t>(style);
        return c;
    }

    // Its table of defines serves the whole parse, including names found inside the values of
    // other defines.
    Lexer lex_;
    Script script_;
    int depth_ = 0;
};

} // namespace

Script ParseScript(const std::string& path) {
    return Parser(path).run();
}

} // namespace rc
