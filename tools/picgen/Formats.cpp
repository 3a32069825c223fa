// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "Formats.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>

namespace picgen {

namespace {

// Turns pixel images into BMP and single-image ICO files in memory, then wraps such files for a
// form's binary property and prints them as hex text. The encoders work out every size and offset
// first, since the headers come before the data they describe, and then append the headers,
// palette and rows in file order through the small Put helpers. StreamData accepts a finished file
// of either kind, recognised by its leading bytes, and WriteHexBlock prints any run of bytes.
// Nothing is shared between calls; each encoder builds and returns its own buffer.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 16 * 4;

// Low byte first, as both formats require. Bits above the sixteenth are dropped, so callers must
// pass values that fit.
void Put16(Bytes& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(v >> shift));
}

// Rows are padded to whole 32-bit units. Nine pixels at 4 bits are 36 bits, and (36 + 31) / 32 * 4
// gives 8 bytes.
std::uint32_t RowBytes(int width, int bits)
{
    return std::uint32_t((width * bits + 31) / 32 * 4);
}

void PutFileHeader(Bytes& out, std::uint32_t fileSize, std::uint32_t pixelOffset)
{
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileSize);
    Put32(out, 0); // two reserved words
    Put32(out, pixelOffset);
}

// heightFactor is 2 for icons, whose header counts the colour rows and the mask rows.
void PutInfoHeader(Bytes& out, int width, int height, int heightFactor, int bits,
    std::uint32_t imageSize, int colours)
{
    Put32(out, kInfoHeaderSize);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height * heightFactor)); // positive: bottom row first
    Put16(out, 1); // planes
    Put16(out, std::uint32_t(bits));
    Put32(out, 0); // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dots per inch, both ways
    Put32(out, 2835);
    Put32(out, std::uint32_t(colours));
    Put32(out, 0);
}

// Entries are stored blue, green, red, zero. The pixel offset and sizes in the headers count on
// exactly kPaletteSize bytes being written here.
void PutPalette(Bytes& out, const Palette& palette)
{
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

void PutNibbleRows(Bytes& out, const Indexed& image)
{
    const std::uint32_t rowBytes = RowBytes(image.width, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            // The mask keeps an index above 15 from spilling into the neighbouring pixel's half of
            // the byte.
            const std::uint8_t index = image.pixels[std::size_t(y) * image.width + x] & 0x0F;
            // The left pixel of each pair takes the high nibble: indices 3 and 10 become 0x3A.
            row[x / 2] |= (x % 2 == 0) ? std::uint8_t(index << 4) : index;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

} // namespace

Bytes EncodeBmp4(const Indexed& image)
{
    const std::uint32_t imageSize = RowBytes(image.width, 4) * image.height;
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
    Bytes out;
    out.reserve(offset + imageSize);
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, image.width, image.height, 1, 4, imageSize, 16);
    PutPalette(out, image.palette);
    PutNibbleRows(out, image);
    return out;
}

Bytes EncodeBmp16(const Image& image)
{
    const std::uint32_t rowBytes = RowBytes(image.Width(), 16);
    const std::uint32_t imageSize = rowBytes * image.Height();
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
    Bytes out;
    out.reserve(offset + imageSize);
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, image.Width(), image.Height(), 1, 16, imageSize, 0);
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            // Five bits per channel with the top bit clear, the layout BI_RGB implies at 16 bits.
            // Red 255, green 128, blue 8 become 31, 16 and 1, packed as 0x7E01.
            Put16(out, std::uint32_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)));
        }
        // Only an odd width needs padding: 3 pixels take 6 bytes and the row is filled to 8.
        for (std::uint32_t pad = std::uint32_t(image.Width()) * 2; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

// The transparent vector runs parallel to image.pixels, top row first, and must have at least as
// many entries. The result is a directory with one entry, then an info header, palette, colour
// rows and a 1-bit mask, without a BMP file header.
Bytes EncodeIco4(const Indexed& image, const std::vector<bool>& transparent)
{
    Indexed colours = image;
    for (std::size_t i = 0; i < colours.pixels.size(); ++i)
        if (transparent[i])
            colours.pixels[i] = 0; // black under a set mask bit leaves the screen as it is

    const std::uint32_t maskRow = RowBytes(image.width, 1);
    // Covers both colour and mask rows. At 32 by 32 that is 512 + 128 = 640 bytes.
    const std::uint32_t imageSize
        = RowBytes(image.width, 4) * image.height + maskRow * image.height;
    const std::uint32_t resourceSize = kInfoHeaderSize + kPaletteSize + imageSize;
    constexpr std::uint32_t kDirectorySize = 6 + 16;

    Bytes out;
    out.reserve(kDirectorySize + resourceSize);
    Put16(out, 0); // reserved
    Put16(out, 1); // icon
    Put16(out, 1); // one image
    // The size fields hold one byte, so 256 is stored as 0, which the ICO format reads as 256.
    out.push_back(std::uint8_t(image.width));
    out.push_back(std::uint8_t(image.height));
    out.push_back(16); // colours
    out.push_back(0);
    Put16(out, 1); // planes
    Put16(out, 4); // bits per pixel
    Put32(out, resourceSize);
    Put32(out, kDirectorySize);

    PutInfoHeader(out, image.width, image.height, 2, 4, imageSize, 16);
    PutPalette(out, image.palette);
    PutNibbleRows(out, colours);
    // Mask rows go bottom first like the colour rows, with the leftmost pixel in the highest bit.
    // A set bit means transparent.
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(maskRow, 0);
        for (int x = 0; x < image.width; ++x)
            if (transparent[std::size_t(y) * image.width + x])
                row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool IsBmp(std::span<const std::uint8_t> file)
{
    return file.size() >= kFileHeaderSize + kInfoHeaderSize && file[0] == 'B' && file[1] == 'M';
}

bool IsIco(std::span<const std::uint8_t> file)
{
    // 22 bytes are the directory header plus one entry; the type word must be 1.
    return file.size() >= 22 && file[0] == 0 && file[1] == 0 && file[2] == 1 && file[3] == 0;
}

// A Picture stream takes either format and starts with a class name behind its length byte; the
// other kinds throw on a mismatched file. Bitmap data also carries a 32-bit length before the
// file, while an icon follows directly.
Bytes StreamData(std::span<const std::uint8_t> file, StreamKind kind)
{
    const bool bmp = IsBmp(file);
    const bool ico = IsIco(file);
    if (!bmp && !ico) throw std::runtime_error("neither a BMP nor an ICO file");
    if (kind == StreamKind::Bitmap && !bmp)
        throw std::runtime_error("a bitmap stream needs a BMP file");
    if (kind == StreamKind::Icon && !ico)
        throw std::runtime_error("an icon stream needs an ICO file");

    Bytes out;
    out.reserve(file.size() + 16);
    if (kind == StreamKind::Picture) {
        const std::string_view name = bmp ? "TBitmap" : "TIcon";
        out.push_back(std::uint8_t(name.size()));
        for (char ch : name)
            out.push_back(std::uint8_t(ch));
    }
    if (bmp) Put32(out, std::uint32_t(file.size()));
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// Prints 32 bytes per line and puts the closing brace right after the last digit, so 33 bytes give
// a line of 64 digits and then one of two digits and the brace. The opening brace is left to the
// caller.
void WriteHexBlock(std::ostream& out, std::span<const std::uint8_t> data, int indent)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr std::size_t kBytesPerLine = 32;
    const std::string margin(std::size_t(indent), ' ');
    for (std::size_t start = 0; start < data.size(); start += kBytesPerLine) {
        std::string line = margin;
        const std::size_t end = std::min(data.size(), start + kBytesPerLine);
        for (std::size_t i = start; i < end; ++i) {
            line += kDigits[data[i] >> 4];
            line += kDigits[data[i] & 0x0F];
        }
        if (end == data.size()) line += '}';
        out << line << '\n';
    }
    // With no data the loop never runs, so the brace gets a line of its own.
    if (data.empty()) out << margin << "}\n";
}

} // namespace picgen
