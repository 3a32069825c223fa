// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "Png.h"

#include "Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

#include <zlib.h>

namespace picgen {

namespace {

// Table-driven, low bit first. The complement on entry undoes the one on exit, so passing an
// earlier result as crc continues the checksum over the next piece.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    static const auto Table = [] {
        std::array<std::uint32_t, 256> table {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = Table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBE32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

void Chunk(Bytes& out, const char type[4], const Bytes& data)
{
    PutBE32(out, std::uint32_t(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

// The image data as zlib compresses it at its best; icons are small enough for that to be quick.
Bytes Zlib(const Bytes& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress the image");
    out.resize(size);
    return out;
}

// The two smallest sizes have their lettering drawn pixel by pixel (32 pixels takes the window
// icon's own): at 16 and 24 pixels the
// letter's bowl and the small clock's ring are too fine for shapes, which would smear them over
// neighbouring pixels. 'Y' marks the yellow; the navy shadow is added where it falls.
constexpr std::string_view kLetter16[] = {
    "                ",
    "                ",
    "                ",
    "   YYYYYY       ",
    "    YY  YY      ",
    "    YY  YY      ",
    "    YYYYY       ",
    "    YY          ",
    "    YY   YYY    ",
    "    YY  Y   Y   ",
    "    YY  Y Y Y   ",
    "   YYYY Y   Y   ",
    "         YYY    ",
};

constexpr std::string_view kLetter24[] = {
    "                        ",
    "                        ",
    "                        ",
    "                        ",
    "    YYYYYYYY            ",
    "     YYY   YY           ",
    "     YYY    YY          ",
    "     YYY    YY          ",
    "     YYY   YY           ",
    "     YYYYYYYY           ",
    "     YYY                ",
    "     YYY       YYYY     ",
    "     YYY      Y    Y    ",
    "     YYY     Y   Y  Y   ",
    "     YYY     Y   Y  Y   ",
    "     YYY     Y   YY Y   ",
    "     YYY     Y      Y   ",
    "    YYYYY     Y    Y    ",
    "               YYYY     ",
};

void PaintLetter(Image& image, std::span<const std::string_view> rows)
{
    const auto lit = [rows](int x, int y) {
        return y >= 0 && y < int(rows.size()) && x >= 0 && x < int(rows[std::size_t(y)].size())
            && rows[std::size_t(y)][std::size_t(x)] == 'Y';
    };
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (lit(x, y))
                image.Set(x, y, kYellow);
            else if (lit(x - 1, y - 1))
                image.Set(x, y, kNavy); // the shadow, one pixel down and to the right
}

// The lettering as shapes, for the sizes drawn from the layout: a bold P (stem with a serif at
// the top left and a foot, a round bowl with a hole) and the small clock under its bowl, a ring
// with two hands; moved by offset pixels down and right. Thin lines keep a pixel's width.
Shape Lettering(double k, double offset)
{
    const auto line = [k](double units) { return std::max(units * k, 1.0); };
    const auto rect = [&](double x0, double y0, double x1, double y1) {
        return Rect(x0 * k + offset, y0 * k + offset, x1 * k + offset, y1 * k + offset);
    };
    const double bx = 13.5 * k + offset, by = 10.5 * k + offset;
    const Shape outer = Union(rect(7, 6, 13.5, 15), Ellipse(bx, by, 6.5 * k, 4.5 * k));
    const Shape hole = Union(rect(11, 8, 13.5, 13), Ellipse(bx, by, 2.5 * k, 2.5 * k));
    Shape shape = Union(Union(Difference(outer, hole), rect(7, 6, 11, 24)),
        Union(rect(6, 6, 7, 8), rect(6, 23, 12, 24)));
    const double cx = 21.5 * k + offset, cy = 20.5 * k + offset, r = 5.3 * k, t = line(1.6);
    shape = Union(shape, Ring(cx, cy, r - t / 2, r + t / 2));
    shape = Union(shape, Stroke({ cx, cy }, { cx, cy - 4 * k }, line(1.0)));
    return Union(shape, Stroke({ cx, cy }, { cx + 3 * k, cy }, line(1.0)));
}

} // namespace

Bytes EncodePng(const Image& image, const std::vector<std::uint8_t>& alpha)
{
    const int w = image.Width(), h = image.Height();
    if (alpha.size() != std::size_t(w) * std::size_t(h))
        throw std::invalid_argument("alpha does not match the image");
    Bytes raw;
    raw.reserve(std::size_t(h) * (std::size_t(w) * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0); // filter: none, which compresses the icon's flat colours best
        for (int x = 0; x < w; ++x) {
            const Rgb c = image.At(x, y);
            raw.insert(raw.end(), { c.r, c.g, c.b, alpha[std::size_t(y) * std::size_t(w) + x] });
        }
    }
    Bytes header;
    PutBE32(header, std::uint32_t(w));
    PutBE32(header, std::uint32_t(h));
    header.insert(header.end(), { 8, 6, 0, 0, 0 }); // 8-bit RGBA, no interlace

    Bytes out { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", Zlib(raw));
    Chunk(out, "IEND", {});
    return out;
}

Bytes IconPng(int size)
{
    if (size < 1 || size > 1024) throw std::invalid_argument("icon size out of range");
    // The design is laid out on the 32-pixel grid of the window icon; k turns its units into
    // pixels of this size.
    const double k = size / 32.0;
    const int scale = std::clamp(256 / size, 4, 16);
    const double centre = 16 * k, radius = 15.6 * k, rim = std::max(k, 1.0);

    Canvas colour(size, size, scale, ToColour(kNavy));
    colour.Fill(Circle(centre, centre, radius - rim), ToColour(kBlue));
    const bool byPixel = size == 16 || size == 24 || size == 32;
    if (!byPixel) {
        // A navy shadow down and to the right, as on the window icon.
        colour.Fill(
            Intersection(Lettering(k, rim), Circle(centre, centre, radius)), ToColour(kNavy));
        colour.Fill(Lettering(k, 0), ToColour(kYellow));
    }
    Image image = colour.Resolve();
    if (size == 16) PaintLetter(image, kLetter16);
    if (size == 24) PaintLetter(image, kLetter24);
    if (size == 32) {
        // At its own size the window icon's lettering is used as it is, pixel for pixel.
        std::vector<bool> outside;
        const Image icon = DrawIcon(outside);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (!outside[std::size_t(y) * 32 + std::size_t(x)] && icon.At(x, y) != kBlue)
                    image.Set(x, y, icon.At(x, y));
    }

    // Opacity is the disc's coverage of each pixel, which smooths its edge at every size.
    Canvas cover(size, size, scale, ToColour(kBlack));
    cover.Fill(Circle(centre, centre, radius), ToColour(kWhite));
    const Image coverage = cover.Resolve();
    std::vector<std::uint8_t> alpha(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            alpha[std::size_t(y) * std::size_t(size) + x] = coverage.At(x, y).r;
    return EncodePng(image, alpha);
}

} // namespace picgen
