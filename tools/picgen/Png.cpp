#include "Png.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include <zlib.h>

namespace picgen {

namespace {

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
    // Below 48 pixels the straight edges of the letter fall on whole pixels, so that they stay
    // sharp instead of smearing over two; larger sizes are drawn as laid out.
    const auto at
        = [k, size](double units) { return size < 48 ? std::round(units * k) : units * k; };
    // Thin lines keep at least a pixel's width, so that the small sizes do not lose them.
    const auto line = [k](double units) { return std::max(units * k, 1.0); };
    const int scale = std::clamp(256 / size, 4, 16);

    const double centre = 16 * k, radius = 15.6 * k;
    Canvas colour(size, size, scale, ToColour(kNavy));
    colour.Fill(Circle(centre, centre, radius - line(1.0)), ToColour(kBlue));

    // A bold P: stem with a serif at the top left and a foot, and a round bowl with a hole.
    const auto letter = [&](double dx) {
        const auto rect = [&](double x0, double y0, double x1, double y1) {
            return Rect(at(x0) + dx, at(y0) + dx, at(x1) + dx, at(y1) + dx);
        };
        const Shape outer = Union(rect(7, 6, 13.5, 15),
            Ellipse(at(13.5) + dx, at(10.5) + dx, at(20) - at(13.5), at(15) - at(10.5)));
        const Shape hole = Union(rect(11, 8, 13.5, 13),
            Ellipse(at(13.5) + dx, at(10.5) + dx, at(16) - at(13.5), at(13) - at(10.5)));
        Shape shape = Union(Union(Difference(outer, hole), rect(7, 6, 11, 24)),
            Union(rect(6, 6, 7, 8), rect(6, 23, 12, 24)));
        // The small clock tucked under the bowl: a ring with two hands.
        const double cx = 21.5 * k + dx, cy = 20.5 * k + dx, r = 5.3 * k, t = line(1.6);
        shape = Union(shape, Ring(cx, cy, r - t / 2, r + t / 2));
        shape = Union(shape, Stroke({ cx, cy }, { cx, cy - 4 * k }, line(1.0)));
        shape = Union(shape, Stroke({ cx, cy }, { cx + 3 * k, cy }, line(1.0)));
        return shape;
    };
    // A navy shadow down and to the right, as on the window icon.
    colour.Fill(
        Intersection(letter(std::max(k, 1.0)), Circle(centre, centre, radius)), ToColour(kNavy));
    colour.Fill(letter(0), ToColour(kYellow));

    Canvas cover(size, size, scale, ToColour(kBlack));
    cover.Fill(Circle(centre, centre, radius), ToColour(kWhite));
    const Image coverage = cover.Resolve();
    std::vector<std::uint8_t> alpha(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            alpha[std::size_t(y) * std::size_t(size) + x] = coverage.At(x, y).r;
    return EncodePng(colour.Resolve(), alpha);
}

} // namespace picgen
