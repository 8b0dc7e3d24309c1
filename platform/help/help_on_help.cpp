// The text of "How to Use Help".
#include "help/help_on_help.h"

#include <initializer_list>

namespace vx::help {
namespace {

// A paragraph of one kind from plain and **bold** pieces, alternating, plain first.
Paragraph Para(ParagraphKind kind, std::initializer_list<const char*> pieces,
               const char* marker = "") {
    Paragraph p;
    p.kind = kind;
    p.marker = marker;
    // Pieces switch between plain and bold by position alone, so the number of pieces before a
    // word decides how it looks.
    bool bold = false;
    for (const char* text : pieces) {
        // An empty piece makes no run but still takes its turn, which lets a paragraph open in
        // bold: {"", "Back", " (B or Backspace) ..."} skips the first piece, sets "Back" in bold
        // and the rest in plain.
        if (*text) {
            p.runs.push_back(Run{text, bold, -1});
        }
        // The switch stands outside the test for empty text; inside it, a leading "" would not
        // count, and bold and plain would change places.
        bold = !bold;
    }
    return p;
}

} // namespace

// Builds a new topic on every call and hands it over by value. Viewer::adopt appends it to the
// open document, after which it is found by its id, shown, copied and printed through the same
// paths as the file's own topics.
Topic HowToUseHelpTopic() {
    using K = ParagraphKind;
    Topic t;
    t.id = kHowToUseHelpId;
    t.title = "How to Use Help";
    // Neighbouring string literals without a comma join into one piece; a stray comma between them
    // would start a new piece and turn the text after it bold. The keys, menu names and file names
    // told here are written out by hand, so they have to be changed together with the viewer's
    // menus and shortcuts.
    t.paragraphs = {
        Para(K::Text, {"Help shows the topics of a help file. Each topic explains one thing; "
                       "green, underlined words are jumps to other topics."}),
        Para(K::Heading, {"Moving between topics"}),
        Para(K::ListItem, {"Click a jump, or press Tab until it is marked and press Enter. "
                           "Shift+Tab marks the jump before."}),
        Para(K::ListItem, {"", "Contents", " (C) shows the list of the file's topics."}),
        Para(K::ListItem, {"", "Search",
                           " (S) finds topics by a keyword: type its first "
                           "letters, choose Show Topics, pick a topic and choose Go To."}),
        Para(K::ListItem, {"", "Back", " (B or Backspace) returns to the topic shown before."}),
        Para(K::ListItem, {"", "History",
                           " (T) opens a window that lists the topics shown "
                           "so far, latest first; double-click one to see it again. It stays "
                           "open beside the topic until you close it."}),
        Para(K::ListItem, {"The arrow keys, Page Up, Page Down, Home, End, the scroll bar and "
                           "the mouse wheel scroll the topic."}),
        Para(K::Heading, {"The menus"}),
        Para(K::ListItem, {"", "File",
                           ": Open... shows another help file; Print Topic prints "
                           "the topic on the printer that Print Setup... names; Exit closes "
                           "Help."}),
        Para(K::ListItem, {"", "Edit",
                           ": Copy... shows the topic's text to copy all of it "
                           "or a part (Ctrl+C copies all of it at once); Annotate... adds "
                           "your own note to the topic."}),
        Para(K::ListItem, {"", "Bookmark",
                           ": Define... names the topic as a bookmark; the "
                           "bookmarks are listed below it, choose one to go there."}),
        Para(K::ListItem, {"", "Help",
                           ": How to Use Help shows this topic (F1 does too); "
                           "Always on Top keeps the Help window above all other windows; "
                           "About Help... tells which Help this is."}),
        Para(K::Heading, {"Annotations and bookmarks"}),
        Para(K::Text, {"A topic with an annotation shows a paper clip after its title; click "
                       "it to read or change the note. Annotations and bookmarks belong to "
                       "the help file and are kept in files of their own beside the "
                       "settings (NAME.ANN and NAME.BMK for NAME.HLP), so they are there the "
                       "next time."}),
        Para(K::Heading, {"Closing Help"}),
        Para(K::Text, {"Esc, Alt+F4 or Exit on the File menu close Help. It opens the next "
                       "time where you left it, at the same size on any screen."}),
    };
    return t;
}

} // namespace vx::help
