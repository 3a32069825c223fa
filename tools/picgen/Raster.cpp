// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace picgen {

// Turns drawing commands into pixels in two ways. Direct painting writes whole pixels into an
// Image, while smooth shapes are sampled on a finer grid held by a Canvas, which Resolve averages
// down to an Image once the fills are done. Shapes are a bounding box plus an inside test, so they
// combine freely and Fill visits just the samples near them. Later fills cover or mix with earlier
// ones, so call order matters. Quantise then maps a finished Image to palette indices, and the
// noise functions give repeatable texture values for shaders.
Rgb ToRgb(Colour c)
{
    // Rounds before clamping, so channels pushed out of range by mixing or dithering saturate
    // instead of wrapping: 260.2 gives 255 and -3 gives 0.
    const auto channel
        = [](double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    return { channel(c.r), channel(c.g), channel(c.b) };
}

// t is not clamped: 0 gives a, 1 gives b, and values beyond them extrapolate past the two colours.
Colour Mix(Colour a, Colour b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

Colour Scale(Colour c, double f)
{
    return { c.r * f, c.g * f, c.b * f };
}

double Luminance(Colour c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

Image::Image(int width, int height, Rgb fill)
    : FWidth(width)
    , FHeight(height)
    , FPixels(std::size_t(width) * height, fill)
{
}

void Image::Set(int x, int y, Rgb c)
{
    // Pixels outside the image are dropped here, which lets the rectangle, blit and text painting
    // run over the edges without checks of their own.
    if (Contains(x, y)) FPixels[std::size_t(y) * FWidth + x] = c;
}

// Both corners are included, so equal corners paint one pixel and x1 below x0 paints nothing.
void Image::FillRect(int x0, int y0, int x1, int y1, Rgb c)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            Set(x, y, c);
}

void Image::Blit(const Image& src, int dx, int dy)
{
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            Set(dx + x, dy + y, src.At(x, y));
}

void Image::Paint(
    int x, int y, std::initializer_list<std::string_view> rows, std::initializer_list<Key> key)
{
    int row = y;
    for (std::string_view text : rows) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto found = std::find_if(
                key.begin(), key.end(), [&](const Key& k) { return k.ch == text[i]; });
            // A character without a key entry, such as the space in the glyph drawings, leaves the
            // pixel beneath unchanged. If a character is listed twice, the first entry wins.
            if (found != key.end()) Set(x + int(i), row, found->colour);
        }
        ++row;
    }
}

namespace {

// The squared distance is enough because the results are just compared with each other.
double Distance2(Rgb a, Colour b)
{
    // Weighted so that the eye's sensitivity to green decides close calls.
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Each value from 0 to 15 occurs once, so the offsets derived from a full 4 by 4 tile cancel out
// and dithering keeps the average brightness.
constexpr int kBayer[4][4]
    = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };

} // namespace

Indexed Quantise(const Image& image, const Palette& palette, double dither)
{
    Indexed out;
    out.width = image.Width();
    out.height = image.Height();
    out.palette = palette;
    out.pixels.reserve(std::size_t(out.width) * out.height);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb exact = image.At(x, y);
            const auto same = std::find(palette.begin(), palette.end(), exact);
            if (same != palette.end()) { // flat areas in a palette colour stay flat
                out.pixels.push_back(std::uint8_t(same - palette.begin()));
                continue;
            }
            Colour c = ToColour(exact);
            // Maps the matrix value to an offset centred on zero, between -0.46875 and 0.46875.
            // With dither 40, the entry 0 shifts the channels by -18.75 and the entry 15 by
            // +18.75; with dither 0 this is a plain nearest-colour search.
            const double offset = (kBayer[y % 4][x % 4] + 0.5) / 16.0 - 0.5;
            c = { c.r + offset * dither, c.g + offset * dither, c.b + offset * dither };
            std::size_t best = 0;
            double bestDistance = std::numeric_limits<double>::max();
            for (std::size_t i = 0; i < palette.size(); ++i) {
                const double d = Distance2(palette[i], c);
                // The strict comparison keeps the lowest index when two entries are equally near.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            out.pixels.push_back(std::uint8_t(best));
        }
    }
    return out;
}

Shape Circle(double cx, double cy, double r)
{
    // The inside test captures by value, so the shape stays usable after this call returns. The
    // other shapes do the same.
    return { { cx - r, cy - r, cx + r, cy + r },
        [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; } };
}

// Both radii are divisors and must not be zero.
Shape Ellipse(double cx, double cy, double rx, double ry)
{
    return { { cx - rx, cy - ry, cx + rx, cy + ry }, [=](double x, double y) {
                const double u = (x - cx) / rx, v = (y - cy) / ry;
                return u * u + v * v <= 1;
            } };
}

Shape Ring(double cx, double cy, double r0, double r1)
{
    return { { cx - r1, cy - r1, cx + r1, cy + r1 }, [=](double x, double y) {
                const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                return d2 >= r0 * r0 && d2 <= r1 * r1;
            } };
}

Shape Rect(double x0, double y0, double x1, double y1)
{
    // All edges count as inside, yet neighbouring rectangles on whole pixels do not overlap,
    // because samples lie between those edges: at scale 4, a span from 2 to 4 takes samples 2.125
    // to 3.875.
    return { { x0, y0, x1, y1 },
        [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; } };
}

Shape Stroke(Point a, Point b, double width)
{
    const double h = width / 2;
    const Box box { std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
        std::max(a.y, b.y) + h };
    return { box, [=](double x, double y) {
                const double dx = b.x - a.x, dy = b.y - a.y;
                const double len2 = dx * dx + dy * dy;
                // Projects the sample onto the line through a and b. Clamping t to the segment
                // gives round ends, and equal end points give a disc. From (0,0) to (10,0) with
                // width 2, the sample (11,0) has t 1.1, clamped to 1, and lies just inside at
                // distance 1.
                double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
                return ex * ex + ey * ey <= h * h;
            } };
}

Shape Polygon(std::vector<Point> points)
{
    Box box { std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest() };
    for (const Point& p : points) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return { box, [pts = std::move(points)](double x, double y) {
                bool in = false;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const Point& p = pts[i];
                    const Point& q = pts[j];
                    // Even-odd rule: each edge crossed to the right of the sample flips the state,
                    // so doubly enclosed areas are holes. Comparing both ends with the same strict
                    // test counts a shared vertex once and skips horizontal edges, which would
                    // divide by zero.
                    if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x)
                        in = !in;
                }
                return in;
            } };
}

Shape Union(Shape a, Shape b)
{
    const Box box { std::min(a.bounds.x0, b.bounds.x0), std::min(a.bounds.y0, b.bounds.y0),
        std::max(a.bounds.x1, b.bounds.x1), std::max(a.bounds.y1, b.bounds.y1) };
    return { box, [a = std::move(a.inside), b = std::move(b.inside)](double x, double y) {
                return a(x, y) || b(x, y);
            } };
}

Shape Difference(Shape a, Shape b)
{
    // Removing b can't enlarge a, so the bounds of a still hold.
    return { a.bounds, [a = std::move(a.inside), b = std::move(b.inside)](double x, double y) {
                return a(x, y) && !b(x, y);
            } };
}

Shape Intersection(Shape a, Shape b)
{
    // Shapes whose boxes do not meet give a box with its limits reversed; nothing passes both
    // tests, so nothing is drawn.
    const Box box { std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
        std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1) };
    return { box, [a = std::move(a.inside), b = std::move(b.inside)](double x, double y) {
                return a(x, y) && b(x, y);
            } };
}

Canvas::Canvas(int width, int height, int scale, Colour background)
    : FWidth(width)
    , FHeight(height)
    , FScale(scale)
    , FSamples(std::size_t(width) * scale * height * scale, background)
{
}

void Canvas::Fill(const Shape& shape, Colour c)
{
    Fill(shape, [c](double, double, Colour) { return c; });
}

// Mixes with what each sample already holds, so blending over the same place twice builds up.
void Canvas::Blend(const Shape& shape, Colour c, double alpha)
{
    Fill(shape, [c, alpha](double, double, Colour under) { return Mix(under, c, alpha); });
}

void Canvas::Fill(const Shape& shape, const Shader& shader)
{
    const int w = FWidth * FScale, h = FHeight * FScale;
    // The bounds limit the search, so a shape must lie within its box or be cut off. Rounding
    // outwards may visit an extra sample, which the inside test rejects.
    const int sx0 = std::max(0, int(std::floor(shape.bounds.x0 * FScale)));
    const int sy0 = std::max(0, int(std::floor(shape.bounds.y0 * FScale)));
    const int sx1 = std::min(w - 1, int(std::ceil(shape.bounds.x1 * FScale)));
    const int sy1 = std::min(h - 1, int(std::ceil(shape.bounds.y1 * FScale)));
    for (int sy = sy0; sy <= sy1; ++sy) {
        // Tests sample centres in pixel units: at scale 4, sample 5 lies at 1.375.
        const double y = (sy + 0.5) / FScale;
        for (int sx = sx0; sx <= sx1; ++sx) {
            const double x = (sx + 0.5) / FScale;
            if (shape.inside(x, y)) {
                Colour& sample = FSamples[std::size_t(sy) * w + sx];
                sample = shader(x, y, sample);
            }
        }
    }
}

Image Canvas::Resolve() const
{
    Image out(FWidth, FHeight);
    const int w = FWidth * FScale;
    const double n = double(FScale) * FScale;
    for (int y = 0; y < FHeight; ++y) {
        for (int x = 0; x < FWidth; ++x) {
            Colour sum;
            for (int j = 0; j < FScale; ++j) {
                for (int i = 0; i < FScale; ++i) {
                    const Colour& s = FSamples[std::size_t(y * FScale + j) * w + x * FScale + i];
                    sum = { sum.r + s.r, sum.g + s.g, sum.b + s.b };
                }
            }
            // Rounds once, after averaging, so partly covered pixels get in-between colours: 8
            // white samples of 16 on black give 127.5, stored as 128.
            out.Set(x, y, ToRgb(Scale(sum, 1 / n)));
        }
    }
    return out;
}

namespace {

// A repeatable value from 0 up to but excluding 1. The arithmetic is unsigned so that overflow
// wraps and negative coordinates work too.
double Hash(int x, int y, int z, int seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u
        + std::uint32_t(z) * 2246822519u + std::uint32_t(seed) * 3266489917u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0x1000000);
}

// Flat at both 0 and 1, so neighbouring noise cells join without a visible crease.
double Smooth(double t)
{
    return t * t * (3 - 2 * t);
}
double Lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

} // namespace

double Noise2(double x, double y, int seed)
{
    // At z 0.5 this is the even average of the lattice planes 0 and 1.
    return Noise3(x, y, 0.5, seed);
}

double Noise3(double x, double y, double z, int seed)
{
    // Uses floor because a plain cast rounds towards zero: -0.3 must fall in cell -1 with fraction
    // 0.7.
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
    double plane[2];
    for (int k = 0; k < 2; ++k) {
        const double a = Lerp(Hash(ix, iy, iz + k, seed), Hash(ix + 1, iy, iz + k, seed), tx);
        const double b
            = Lerp(Hash(ix, iy + 1, iz + k, seed), Hash(ix + 1, iy + 1, iz + k, seed), tx);
        plane[k] = Lerp(a, b, ty);
    }
    return Lerp(plane[0], plane[1], tz);
}

// Needs at least one octave, as the sum is divided by the total weight; three octaves weigh 0.5 +
// 0.25 + 0.125 = 0.875.
double Fbm3(double x, double y, double z, int octaves, int seed)
{
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise3(x, y, z, seed + i * 101);
        total += amplitude;
        // The uneven factor and the shifts keep the lattices of successive octaves from lining up.
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.7;
        z = z * 2.03 + 3.3;
        amplitude *= 0.5;
    }
    return sum / total;
}

} // namespace picgen
