// The text model of an edit control, apart from its window: the bytes, the selection, the
// limit and the lines the text breaks into.
//
// Positions are byte indices into the text; a line break is "\r\n" and counts as one step.
// A multi-line text breaks lines at "\r\n" and, where it wraps, words at a width.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::controls {

struct EditLine {
    int start = 0;
    int length = 0; // without the line break
};

// How wide a run of text is, in pixels, in the edit's font.
class TextWidths {
  public:
    virtual ~TextWidths() = default;
    virtual int width(const char* text, int count) const = 0;
};

class EditText {
  public:
    static constexpr int kDefaultLimit = 30000;

    const std::string& text() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }
    char at(int index) const { return text_[static_cast<size_t>(index)]; }

    // The selection runs from the anchor to the caret, either way round.
    int anchor() const { return anchor_; }
    int caret() const { return caret_; }
    int selStart() const { return std::min(anchor_, caret_); }
    int selEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selected() const;
    // False when the selection was that already.
    bool select(int anchor, int caret);

    int limit() const { return limit_; }
    void setLimit(int limit) { limit_ = limit; }

    // The whole text, with the caret at the start and nothing selected.
    void assign(std::string text);
    // What a replacement of the selection may insert within the limit: cuts `insert` to
    // the room there is, never in the middle of a line break. True when it cut.
    bool fitToLimit(std::string& insert) const;
    // Puts `insert` in place of the selection, the caret after it; false when that changes
    // nothing (nothing to insert and nothing selected).
    bool replaceSelection(const std::string& insert);

    // What an edit accepts of inserted text: one line in a single-line edit, "\r\n" line
    // breaks in a multi-line one, and the case asked for.
    enum class Case { Keep, Upper, Lower };
    static std::string Filtered(std::string s, bool multiline, Case letterCase);

    // Moves: one position, over a "\r\n" at once; to the start of a word.
    int clampIndex(int index) const;
    int stepLeft(int index) const;
    int stepRight(int index) const;
    int wordLeft(int index) const;
    int wordRight(int index) const;
    // The word around `index`, or none between words.
    std::optional<std::pair<int, int>> wordAt(int index) const;

    // Lines: one line for a single-line edit; a multi-line text breaks at "\r\n" and,
    // where it wraps, greedily after the last space that fits in `width`.
    void breakLines(bool multiline, bool wraps, int width, const TextWidths& widths);
    // The font changed: what was measured of the old one is forgotten.
    void forgetWidths() { advances_.fill(-1); }
    const std::vector<EditLine>& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const EditLine& line(int index) const { return lines_[static_cast<size_t>(index)]; }
    const char* lineText(int index) const { return text_.c_str() + line(index).start; }
    // The line that holds `index`.
    int lineOf(int index) const;

  private:
    void wrapParagraph(const TextWidths& widths, int start, int end, int width);
    int fitFrom(const TextWidths& widths, int pos, int end, int width);
    int64_t advance(const TextWidths& widths, unsigned char c);

    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    int limit_ = kDefaultLimit;
    std::vector<EditLine> lines_{EditLine{}};
    // Estimated advances of the font's characters, in 1/64 pixel (-1: not yet measured).
    std::array<int, 256> advances_ = [] {
        std::array<int, 256> a;
        a.fill(-1);
        return a;
    }();
};

} // namespace vx::controls
