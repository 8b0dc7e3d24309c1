// The compiled help file's layout, shared by the help compiler (which writes it) and the
// help engine (which reads it). All numbers are little-endian; help/FORMAT.md describes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::helpfile {

inline constexpr char kMagic[8] = {'V', 'X', 'H', 'E', 'L', 'P', '1', '\x1a'};

// Header fields, by byte offset.
inline constexpr uint32_t kLengthAt = 8;    // the whole file's length
inline constexpr uint32_t kChecksumAt = 12; // FNV-1a of every byte from kChecksumFrom on
inline constexpr uint32_t kChecksumFrom = 16;
inline constexpr uint32_t kTitleAt = 16;    // string: the help window's caption
inline constexpr uint32_t kContentsAt = 24; // index of the contents topic
inline constexpr uint32_t kTopicsAt = 28;   // count, offset of the topic table
inline constexpr uint32_t kKeywordsAt = 36; // count, offset of the keyword table
inline constexpr uint32_t kRefsAt = 44;     // count, offset of the topic references
inline constexpr uint32_t kHeaderSize = 52;

// A string is an offset and a length. A topic is three strings: id, title, body.
inline constexpr uint32_t kStringSize = 8;
inline constexpr uint32_t kTopicSize = 3 * kStringSize;
// A keyword is a string, the index of its first reference and the number of references.
inline constexpr uint32_t kKeywordSize = kStringSize + 8;
inline constexpr uint32_t kRefSize = 4;

// A body is paragraphs, each ended by '\n' and opened by its kind.
inline constexpr char kParagraph = 'P';
inline constexpr char kHeading = 'H';
inline constexpr char kListItem = 'L'; // "marker\ttext": a bullet or a number, hanging
inline constexpr char kExample = 'E';  // one line shown as written, never wrapped
// Inline codes within a paragraph's text.
inline constexpr char kBoldToggle = '\x01';
inline constexpr char kJumpStart = '\x02'; // then the target topic's index as 4 hex digits
inline constexpr char kJumpEnd = '\x03';
inline constexpr size_t kJumpDigits = 4;
inline constexpr uint32_t kMaxTopics = 0xFFFF;

inline uint32_t Checksum(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

inline void PutU32(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

inline uint32_t GetU32(std::string_view in, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= uint32_t(static_cast<unsigned char>(in[at + static_cast<size_t>(i)])) << (8 * i);
    }
    return value;
}

} // namespace vx::helpfile
