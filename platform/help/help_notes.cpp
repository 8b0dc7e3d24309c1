// Annotation and bookmark files of a help file.
#include "help/help_notes.h"

#include "kernel/profile.h"
#include "kernel/whole_file.h"

#include <cctype>
#include <filesystem>

namespace vx::help {
namespace {

// Notes are short texts: a larger file is none of ours and is not read.
constexpr size_t kMaxFileSize = 4u << 20;

// Leaves no raw tab or line feed in the result, so FormatNotes can use them as separators.
// Backslashes are doubled so that the text C:\new does not come back with a line feed in place of
// \n.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            break; // line ends are kept as line feeds
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept. Before a character other
        // than n or t the backslash is dropped, which also turns a doubled one back into one.
        if (text[i] == '\\' && i + 1 < text.size()) {
            char e = text[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            out += text[i];
        }
    }
    return out;
}

// NAME of "path/NAME.HLP", in upper case.
std::string BaseName(const std::string& helpFile) {
    std::string base = std::filesystem::path(helpFile).stem().string();
    for (char& c : base) {
        // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return base.empty() ? "HELP" : base;
}

} // namespace

// One line for each note, topic and text parted by a tab, in the list's order; ParseNotes reads it
// back.
std::string FormatNotes(const std::vector<Note>& notes) {
    std::string out;
    for (const Note& n : notes) {
        out += Escape(n.topic) + "\t" + Escape(n.text) + "\n";
    }
    return out;
}

std::vector<Note> ParseNotes(const std::string& text) {
    std::vector<Note> notes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its line feed; start then moves past the end and the loop stops.
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // Escape drops carriage returns, so one found here belongs to the line's ending and not to
        // the note.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t tab = line.find('\t');
        // Lines without a tab or with an empty topic are skipped, and the rest are still read. An
        // empty text after the tab is accepted.
        if (tab != std::string::npos && tab > 0) {
            notes.push_back({Unescape(line.substr(0, tab)), Unescape(line.substr(tab + 1))});
        }
        start = end + 1;
    }
    return notes;
}

// Only the base name counts, so help files of the same name in different directories share their
// notes.
std::string AnnotationPath(const std::string& helpFile) {
    return kernel::WindowsHostDirectory() + "/" + BaseName(helpFile) + ".ANN";
}

std::string BookmarkPath(const std::string& helpFile) {
    return kernel::WindowsHostDirectory() + "/" + BaseName(helpFile) + ".BMK";
}

NoteFile::NoteFile(std::string path) : path_(std::move(path)) {
    std::string text;
    // When the file cannot be read, the list starts empty and no error is reported.
    if (kernel::ReadRegularFile(path_, kMaxFileSize, text)) {
        notes_ = ParseNotes(text);
    }
}

// Returns the first match. The pointer leads into notes_ and must not be kept across a change, as
// save replaces the list.
const Note* NoteFile::find(const std::string& topic) const {
    for (const Note& n : notes_) {
        if (n.topic == topic) {
            return &n;
        }
    }
    return nullptr;
}

bool NoteFile::save(const std::vector<Note>& notes) {
    std::error_code ec;
    // The error code keeps this from throwing; a directory that could not be made shows when the
    // file is written.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (!kernel::ReplaceFileAtomically(path_, FormatNotes(notes), tempCounter_)) {
        return false;
    }
    // Taken over only after the file is written, so a failed save leaves the list in memory as it
    // was. The changing methods therefore work on a copy.
    notes_ = notes;
    return true;
}

// Removes every note on the topic before adding the new one at the end, so an edited note moves to
// the last place. Empty text only deletes.
bool NoteFile::set(const std::string& topic, const std::string& text) {
    std::vector<Note> notes = notes_;
    std::erase_if(notes, [&](const Note& n) { return n.topic == topic; });
    if (!text.empty()) {
        notes.push_back({topic, text});
    }
    return save(notes);
}

// Unlike set, keeps earlier notes with the same topic, so duplicates are possible.
bool NoteFile::add(const std::string& topic, const std::string& text) {
    std::vector<Note> notes = notes_;
    notes.push_back({topic, text});
    return save(notes);
}

// `index` is a place in the current list; after a removal the later notes move down by one.
bool NoteFile::remove(size_t index) {
    if (index >= notes_.size()) {
        return false;
    }
    std::vector<Note> notes = notes_;
    notes.erase(notes.begin() + static_cast<long>(index));
    return save(notes);
}

} // namespace vx::help
