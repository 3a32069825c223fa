/*
 * Builds an RGBA PNG in memory and produces the program's icon at a requested size. The icon is
 * drawn, reduced to the classic palette and resampled by area into a new image and mask, which the
 * encoder turns into scanlines. Those are wrapped as stored deflate blocks and framed in chunks,
 * each with its own length and checksum.
 */
#include "Png.h"

#include "Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>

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

// A zlib stream of stored deflate blocks: no compression, which an icon of a few KB can afford.
Bytes Zlib(const Bytes& raw)
{
    Bytes out { 0x78, 0x01 };
    std::size_t pos = 0;
    // The body runs before the test so that empty input still yields one final block. A stored
    // block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(std::uint8_t(n));
        out.push_back(std::uint8_t(n >> 8));
        // The length is repeated as its complement, low byte first: 4465 is 71 11 and then 8E EE
        // in hexadecimal.
        out.push_back(std::uint8_t(~n));
        out.push_back(std::uint8_t(~n >> 8));
        out.insert(
            out.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes; reducing at each step keeps both sums within 16 bits, so
    // they pack into one word.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(out, (b << 16) | a);
    return out;
}

// Running sums for one output pixel: colours weighted by covered area, and in a the area itself.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

} // namespace

Bytes EncodePng(const Image& image, const std::vector<bool>& transparent)
{
    const int w = image.Width(), h = image.Height();
    if (transparent.size() != std::size_t(w) * std::size_t(h))
        throw std::invalid_argument("mask does not match the image");
    Bytes raw;
    raw.reserve(std::size_t(h) * (std::size_t(w) * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < w; ++x) {
            const Rgb c = image.At(x, y);
            const bool clear = transparent[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            raw.insert(raw.end(), { c.r, c.g, c.b, std::uint8_t(clear ? 0 : 255) });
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
    std::vector<bool> mask;
    const Image drawn = DrawIcon(mask);
    // The icon as the program carries it: in the sixteen classic colours.
    const Indexed icon = Quantise(drawn, kClassicPalette);
    const int n = icon.width;
    const double step = double(n) / size;

    Image out(size, size);
    std::vector<bool> clear(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum;
            // The source square under this pixel. At size 48 the step is 2/3, so x = 1 spans 0.667
            // to 1.333 and takes a third each from source columns 0 and 1.
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            for (int sy = int(y0); sy < int(std::ceil(y1)) && sy < n; ++sy) {
                const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < int(std::ceil(x1)) && sx < n; ++sx) {
                    const double weight = wy * (std::min(x1, sx + 1.0) - std::max(x0, double(sx)));
                    const std::size_t i = std::size_t(sy) * std::size_t(n) + std::size_t(sx);
                    // Skipping masked pixels keeps their black out of the average, which would
                    // otherwise darken the rim.
                    if (weight <= 0 || mask[i]) continue;
                    const Rgb c = icon.palette[icon.pixels[i]];
                    sum.r += weight * c.r;
                    sum.g += weight * c.g;
                    sum.b += weight * c.b;
                    sum.a += weight;
                }
            }
            const double area = step * step;
            const std::size_t o = std::size_t(y) * std::size_t(size) + std::size_t(x);
            // Pixels mostly outside the disc stay transparent: the mask has no partial alpha to
            // give, and a hard edge matches the icon's own.
            clear[o] = sum.a < area / 2;
            // An opaque pixel has at least half its area covered, so sum.a is above zero here.
            if (!clear[o]) out.Set(x, y, ToRgb({ sum.r / sum.a, sum.g / sum.a, sum.b / sum.a }));
        }
    }
    return EncodePng(out, clear);
}

} // namespace picgen
