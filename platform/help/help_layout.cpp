// Breaking a topic into lines: words flow at spaces, a word wider than the line is broken
// between characters, and pieces of one style on a line are drawn as one.
#include "help/help_layout.h"

#include <algorithm>

namespace vx::help {
namespace {

// A word and the white space before it; a line may break only in that space.
struct Fragment {
    std::string gap; // white space before the word (empty: glued to the previous word)
    std::string text;
    TextStyle style = TextStyle::Normal;
    int hotspot = -1;
};

class Flow {
  public:
    Flow(Layout& out, const Metrics& m, int right) : out_(out), m_(m), right_(right) {}

    // Lays out fragments from `left` (`firstLeft` on the first line) at out_.height.
    void paragraph(const std::vector<Fragment>& fragments, int left, int firstLeft, int lineHeight);

  private:
    void newLine(int left, int lineHeight);
    void place(const Fragment& f, int width, bool gap);
    int width(std::string_view text, TextStyle style) const { return m_.width(text, style); }
    // Places a word too wide for any line, a line's worth of characters at a time.
    void breakWord(Fragment f, int left, int lineHeight);

    Layout& out_;
    const Metrics& m_;
    int right_;
    int x_ = 0;
    bool lineEmpty_ = true;
};

void Flow::newLine(int left, int lineHeight) {
    Line line;
    line.y = out_.height;
    line.height = lineHeight;
    out_.lines.push_back(std::move(line));
    out_.height += lineHeight;
    x_ = left;
    lineEmpty_ = true;
}

void Flow::place(const Fragment& f, int w, bool withGap) {
    Line& line = out_.lines.back();
    int gapWidth = withGap && !f.gap.empty() ? width(f.gap, f.style) : 0;
    if (!line.pieces.empty()) {
        Piece& last = line.pieces.back();
        if (last.style == f.style && last.hotspot == f.hotspot && last.x + last.width == x_) {
            if (withGap) {
                last.text += f.gap;
            }
            last.text += f.text;
            last.width += gapWidth + w;
            x_ += gapWidth + w;
            out_.widest = std::max(out_.widest, x_);
            lineEmpty_ = false;
            return;
        }
    }
    x_ += gapWidth;
    line.pieces.push_back({x_, w, f.text, f.style, f.hotspot});
    x_ += w;
    out_.widest = std::max(out_.widest, x_);
    lineEmpty_ = false;
    if (f.hotspot >= 0) {
        Hotspot& h = out_.hotspots[static_cast<size_t>(f.hotspot)];
        int index = static_cast<int>(out_.lines.size()) - 1;
        if (h.firstLine < 0) {
            h.firstLine = index;
        }
        h.lastLine = index;
    }
}

void Flow::breakWord(Fragment f, int left, int lineHeight) {
    while (!f.text.empty()) {
        int room = right_ - x_;
        // The longest prefix that fits, found by halving: O(log n) measurements.
        size_t lo = 1, hi = f.text.size();
        while (lo < hi) {
            size_t mid = (lo + hi + 1) / 2;
            if (width(std::string_view(f.text).substr(0, mid), f.style) <= room) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        Fragment part = f;
        part.text = f.text.substr(0, lo);
        place(part, width(part.text, part.style), false);
        f.text.erase(0, lo);
        if (!f.text.empty()) {
            newLine(left, lineHeight);
        }
    }
}

void Flow::paragraph(const std::vector<Fragment>& fragments, int left, int firstLeft,
                     int lineHeight) {
    newLine(firstLeft, lineHeight);
    // Units: words glued together (no white space between them) never break apart.
    size_t i = 0;
    while (i < fragments.size()) {
        size_t end = i + 1;
        while (end < fragments.size() && fragments[end].gap.empty()) {
            ++end;
        }
        std::vector<int> widths;
        int unitWidth = 0;
        for (size_t k = i; k < end; ++k) {
            widths.push_back(width(fragments[k].text, fragments[k].style));
            unitWidth += widths.back();
        }
        int gap = lineEmpty_ || fragments[i].gap.empty()
                      ? 0
                      : width(fragments[i].gap, fragments[i].style);
        if (!lineEmpty_ && x_ + gap + unitWidth > right_) {
            newLine(left, lineHeight);
        }
        for (size_t k = i; k < end; ++k) {
            bool withGap = k == i && !lineEmpty_;
            int w = widths[k - i];
            int g = withGap && !fragments[k].gap.empty()
                        ? width(fragments[k].gap, fragments[k].style)
                        : 0;
            if (x_ + g + w > right_) {
                if (!lineEmpty_ && withGap) {
                    newLine(left, lineHeight);
                }
                breakWord(fragments[k], left, lineHeight);
            } else {
                place(fragments[k], w, withGap);
            }
        }
        i = end;
    }
}

// Splits runs into words with the white space before each. `keepSpaces` keeps runs of
// spaces as written (examples); otherwise any white space counts as one space.
std::vector<Fragment> Fragments(const std::vector<Run>& runs, bool forceBold, bool keepSpaces,
                                std::vector<Hotspot>* hotspots) {
    std::vector<Fragment> out;
    std::string gap;
    for (const Run& run : runs) {
        TextStyle style = keepSpaces              ? TextStyle::Fixed
                          : run.bold || forceBold ? TextStyle::Bold
                                                  : TextStyle::Normal;
        int hotspot = -1;
        if (run.jump >= 0) {
            hotspot = static_cast<int>(hotspots->size());
            hotspots->push_back({run.jump, -1, -1});
        }
        size_t i = 0;
        while (i < run.text.size()) {
            char c = run.text[i];
            if (c == ' ' || c == '\t') {
                if (keepSpaces) {
                    gap += ' ';
                } else {
                    gap.assign(1, ' ');
                }
                ++i;
                continue;
            }
            size_t end = run.text.find_first_of(" \t", i);
            if (end == std::string::npos) {
                end = run.text.size();
            }
            out.push_back({gap, run.text.substr(i, end - i), style, hotspot});
            gap.clear();
            i = end;
        }
    }
    // Leading white space of the paragraph is kept as the first word's gap only in examples.
    if (!out.empty() && !keepSpaces) {
        out.front().gap.clear();
    }
    return out;
}

} // namespace

Layout LayOut(const Topic& topic, int width, const Metrics& m) {
    Layout out;
    out.height = m.margin;
    int right = std::max(width - m.margin, m.margin + 1);
    Flow flow(out, m, right);

    Run title{topic.title, false, -1};
    std::vector<Fragment> titleWords = Fragments({title}, false, false, &out.hotspots);
    for (Fragment& f : titleWords) {
        f.style = TextStyle::Title;
    }
    flow.paragraph(titleWords, m.margin, m.margin, m.titleHeight);
    out.height += m.lineHeight / 2;

    ParagraphKind previous = ParagraphKind::Text;
    bool first = true;
    for (const Paragraph& p : topic.paragraphs) {
        bool example = p.kind == ParagraphKind::Example;
        // Space between paragraphs; none between the lines of one example or list.
        if (!first && !(example && previous == ParagraphKind::Example)) {
            bool tight = p.kind == ParagraphKind::ListItem && previous == ParagraphKind::ListItem;
            out.height += tight ? m.lineHeight / 4 : m.lineHeight / 2;
        }
        if (p.kind == ParagraphKind::Heading && !first) {
            out.height += m.lineHeight / 2;
        }
        std::vector<Fragment> words =
            Fragments(p.runs, p.kind == ParagraphKind::Heading, example, &out.hotspots);
        if (words.empty()) {
            words.push_back({"", "", TextStyle::Normal, -1});
        }
        int left = m.margin;
        int firstLeft = m.margin;
        // An example's leading spaces indent its first line.
        int leading = 0;
        if (example && !words.front().gap.empty()) {
            leading = m.width(words.front().gap, TextStyle::Fixed);
            words.front().gap.clear();
        }
        if (p.kind == ParagraphKind::ListItem) {
            left = m.margin + m.indent;
            if (!p.marker.empty()) {
                int markerWidth =
                    m.width(p.marker, TextStyle::Normal) + m.width(" ", TextStyle::Normal);
                left = std::max(left, m.margin + markerWidth);
            }
            firstLeft = left;
        } else if (example) {
            left = firstLeft = m.margin + m.indent;
            firstLeft = std::min(firstLeft + leading, std::max(firstLeft, width / 2));
        }
        size_t firstLine = out.lines.size();
        flow.paragraph(words, left + (example ? m.indent : 0), firstLeft, m.lineHeight);
        if (p.kind == ParagraphKind::ListItem) {
            Line& line = out.lines[firstLine];
            if (p.marker.empty()) {
                line.bullet = m.margin + m.indent / 4;
            } else {
                line.pieces.insert(line.pieces.begin(),
                                   Piece{m.margin, m.width(p.marker, TextStyle::Normal), p.marker,
                                         TextStyle::Normal, -1});
            }
        }
        previous = p.kind;
        first = false;
    }
    out.height += m.margin;
    return out;
}

} // namespace vx::help
