// Icon files: a directory of device-independent bitmaps, each an XOR image (1, 4, 8, 24 or
// 32 bits per pixel) followed by a 1-bit AND mask whose set bits are transparent.
#include "script.h"

#include <stdexcept>

namespace rc {

namespace {

// A bounds-checked, little-endian view of the file. Every read goes through need(), so a bad
// offset in the file ends in an exception and not in a read past the end.
class Bytes {
  public:
    explicit Bytes(const std::string& data) : data_(data) {}
    size_t size() const { return data_.size(); }
    void need(size_t offset, size_t count) const {
        // The offset is tested first so that the subtraction can't wrap, and offset + count is
        // never formed because that sum could. With 10 bytes, offset 8 and count 4, 4 > 2 throws;
        // offset 10 with count 0 passes.
        if (offset > data_.size() || count > data_.size() - offset) {
            throw std::runtime_error("the file is truncated");
        }
    }
    uint32_t u8(size_t at) const {
        need(at, 1);
        // The cast stops sign extension: where char is signed, a byte of 0xFF would otherwise
        // become 0xFFFFFFFF and spoil the shifts and ORs built on it.
        return static_cast<unsigned char>(data_[at]);
    }
    // The low byte comes first: 34 12 in the file reads as 0x1234.
    uint32_t u16(size_t at) const { return u8(at) | (u8(at + 1) << 8); }
    uint32_t u32(size_t at) const { return u16(at) | (u16(at + 2) << 16); }
    int32_t s32(size_t at) const { return static_cast<int32_t>(u32(at)); }

  private:
    // Holds a reference, not a copy, so the string must outlive this object.
    const std::string& data_;
};

// One picture as the icon's directory describes it. These numbers serve to choose a picture;
// DecodeImage takes only the offset and reads the dimensions and depth again from the bitmap's own
// header.
struct Entry {
    int width, height, bits;
    size_t offset, size;
};

// Prefers 32 x 32, then the most colours; else the largest picture.
bool Better(const Entry& a, const Entry& b) {
    // Decides only when exactly one of the two is 32 x 32, so a 16-colour 32 x 32 picture beats a
    // 48 x 48 one of any depth.
    bool a32 = a.width == 32 && a.height == 32, b32 = b.width == 32 && b.height == 32;
    if (a32 != b32) {
        return a32;
    }
    if (a.width * a.height != b.width * b.height) {
        return a.width * a.height > b.width * b.height;
    }
    // Strictly greater, so for equal entries the one found first is kept.
    return a.bits > b.bits;
}

// Bytes are stored blue, green, red: 10 20 30 gives 0x302010. The top byte stays zero for the
// caller to fill with alpha.
uint32_t Bgr(const Bytes& b, size_t at) {
    return b.u8(at + 2) << 16 | b.u8(at + 1) << 8 | b.u8(at);
}

// Turns one bitmap into top-down, row-by-row ARGB pixels. The parts lie back to back (header,
// palette, XOR rows, AND rows), so each start is worked out from the one before.
IconRes DecodeImage(const Bytes& b, const Entry& e) {
    size_t dib = e.offset;
    // These are the first four bytes of a PNG file read as a little-endian number. Tested before
    // the header fields, which would mean nothing in a PNG.
    if (b.u32(dib) == 0x474E5089u) {
        throw std::runtime_error("PNG-compressed images are not supported");
    }
    uint32_t headerSize = b.u32(dib);
    int width = b.s32(dib + 4);
    int height = b.s32(dib + 8) / 2; // the height counts the XOR image and the mask
    int bits = static_cast<int>(b.u16(dib + 14));
    uint32_t compression = b.u32(dib + 16);
    uint32_t colorsUsed = b.u32(dib + 32);
    // Negative sizes fail here too, which is why they are read as signed. The limit of 256 also
    // keeps the size products below small.
    if (headerSize < 40 || width <= 0 || height <= 0 || width > 256 || height > 256) {
        throw std::runtime_error("bad bitmap header");
    }
    if (compression != 0) {
        throw std::runtime_error("compressed bitmaps are not supported");
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        throw std::runtime_error(std::to_string(bits) + " bits per pixel are not supported");
    }
    // Zero colours used means a full palette, such as 16 entries at 4 bits. At 24 and 32 bits the
    // pixels hold their own colours and no palette is skipped.
    size_t paletteSize = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
    size_t palette = dib + headerSize;
    size_t xorStart = palette + paletteSize * 4;
    // Rows are padded to a multiple of 4 bytes: 33 pixels at 1 bit give (33 + 31) / 32 = 2 words,
    // or 8 bytes.
    size_t xorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    size_t andStart = xorStart + xorStride * height;
    size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    b.need(xorStart, xorStride * height);
    // Only a 32-bit picture may lack the mask, as it can carry its transparency in the alpha byte.
    bool hasMask = andStart + andStride * height <= b.size();
    if (!hasMask && bits != 32) {
        throw std::runtime_error("the file is truncated");
    }

    IconRes icon;
    icon.width = width;
    icon.height = height;
    icon.pixels.resize(static_cast<size_t>(width) * height);
    // If every alpha byte is zero, the channel is taken as unused; obeying it would make the whole
    // icon invisible. Such a picture is drawn opaque and the mask, if present, cuts it out.
    bool anyAlpha = false;
    for (int y = 0; y < height && bits == 32; ++y) {
        for (int x = 0; x < width; ++x) {
            anyAlpha |= b.u8(xorStart + (height - 1 - y) * xorStride + x * 4 + 3) != 0;
        }
    }
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up: in a picture 32 high, y = 0 reads stored row 31.
        size_t row = xorStart + static_cast<size_t>(height - 1 - y) * xorStride;
        size_t maskRow = andStart + static_cast<size_t>(height - 1 - y) * andStride;
        for (int x = 0; x < width; ++x) {
            uint32_t argb;
            if (bits <= 8) {
                size_t bitPos = static_cast<size_t>(x) * bits;
                uint32_t byte = b.u8(row + bitPos / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 has bitPos 8, so
                // byte 1 is shifted by 4; x = 3 has bitPos 12, so the same byte is shifted by 0.
                uint32_t index = (byte >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                // Possible when the header declares fewer colours than the depth can index.
                if (index >= paletteSize) {
                    throw std::runtime_error("a pixel names a colour outside the palette");
                }
                argb = 0xFF000000u | Bgr(b, palette + index * 4);
            } else if (bits == 24) {
                argb = 0xFF000000u | Bgr(b, row + x * 3);
            } else {
                argb = Bgr(b, row + x * 4) | (anyAlpha ? b.u8(row + x * 4 + 3) << 24 : 0xFF000000u);
            }
            bool transparent = false;
            // Real alpha wins over the mask, so soft edges aren't cut by it.
            if (hasMask && !(bits == 32 && anyAlpha)) {
                transparent = (b.u8(maskRow + x / 8) >> (7 - x % 8)) & 1;
            }
            icon.pixels[static_cast<size_t>(y) * width + x] = transparent ? 0 : argb;
        }
    }
    return icon;
}

} // namespace

// Picks one picture from the directory and decodes only that. Errors are thrown without a file
// name, which this function doesn't know.
IconRes DecodeIco(const std::string& data) {
    Bytes b(data);
    // The length is tested first so that a tiny file is reported as no icon, not as truncated.
    // Type 1 marks an icon.
    if (b.size() < 6 || b.u16(0) != 0 || b.u16(2) != 1) {
        throw std::runtime_error("not an icon file");
    }
    int count = static_cast<int>(b.u16(4));
    if (count == 0) {
        throw std::runtime_error("the file holds no image");
    }
    Entry best{};
    for (int i = 0; i < count; ++i) {
        size_t at = 6 + static_cast<size_t>(i) * 16;
        // A stored width or height of 0 means 256, which doesn't fit in a byte. Entries are 16
        // bytes after a 6-byte header; the size comes before the offset in the file but after it
        // in Entry.
        Entry e{static_cast<int>(b.u8(at)) ? static_cast<int>(b.u8(at)) : 256,
                static_cast<int>(b.u8(at + 1)) ? static_cast<int>(b.u8(at + 1)) : 256,
                static_cast<int>(b.u16(at + 6)), b.u32(at + 12), b.u32(at + 8)};
        if (i == 0 || Better(e, best)) {
            best = e;
        }
    }
    b.need(best.offset, 40);
    return DecodeImage(b, best);
}

} // namespace rc
