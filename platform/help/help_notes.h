// What the user adds to a help file: annotations (a text per topic) and bookmarks (named
// topics). Each help file has its own two files in the Windows directory, NAME.ANN and
// NAME.BMK, read when the file is opened and replaced whole on every change.
#pragma once

#include <string>
#include <vector>

namespace vx::help {

struct Note {
    std::string topic; // the topic's id
    std::string text;  // an annotation's text, or a bookmark's name
};

// The notes of one kind for one help file, in the order they were made.
class NoteFile {
  public:
    // `path` is the host path of the file; a missing or unreadable file is no notes.
    explicit NoteFile(std::string path);

    const std::vector<Note>& notes() const { return notes_; }
    const std::string& path() const { return path_; }
    // The first note of the topic, or null.
    const Note* find(const std::string& topic) const;

    // Each change is written to the file at once, whole or not at all: false (the notes as
    // they were, the file untouched) when it cannot be written.
    bool set(const std::string& topic, const std::string& text); // replaces the topic's note
    bool add(const std::string& topic, const std::string& text);
    bool remove(size_t index);

  private:
    bool save(const std::vector<Note>& notes);

    std::string path_;
    std::vector<Note> notes_;
    unsigned tempCounter_ = 0; // distinct temporary names
};

// The host paths of a help file's annotation and bookmark files.
std::string AnnotationPath(const std::string& helpFile);
std::string BookmarkPath(const std::string& helpFile);

// The file format: one note a line, the topic id, a tab, then the text with backslash,
// line feed and tab written as \\, \n and \t. Lines that are not notes are skipped.
std::string FormatNotes(const std::vector<Note>& notes);
std::vector<Note> ParseNotes(const std::string& text);

} // namespace vx::help
