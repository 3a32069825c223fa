// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Pixel images, a supersampling canvas and the few shapes the demonstration's pictures are made of.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace picgen {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Working colour with room for blending; channels run 0..255.
struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
};

constexpr Colour ToColour(Rgb c)
{
    return { double(c.r), double(c.g), double(c.b) };
}
Rgb ToRgb(Colour c);
Colour Mix(Colour a, Colour b, double t); // t = 0 gives a, t = 1 gives b
Colour Scale(Colour c, double f);
double Luminance(Colour c);

// The classic sixteen colours in their usual palette order.
inline constexpr Rgb kBlack { 0, 0, 0 };
inline constexpr Rgb kMaroon { 128, 0, 0 };
inline constexpr Rgb kGreen { 0, 128, 0 };
inline constexpr Rgb kOlive { 128, 128, 0 };
inline constexpr Rgb kNavy { 0, 0, 128 };
inline constexpr Rgb kPurple { 128, 0, 128 };
inline constexpr Rgb kTeal { 0, 128, 128 };
inline constexpr Rgb kSilver { 192, 192, 192 };
inline constexpr Rgb kGrey { 128, 128, 128 };
inline constexpr Rgb kRed { 255, 0, 0 };
inline constexpr Rgb kLime { 0, 255, 0 };
inline constexpr Rgb kYellow { 255, 255, 0 };
inline constexpr Rgb kBlue { 0, 0, 255 };
inline constexpr Rgb kFuchsia { 255, 0, 255 };
inline constexpr Rgb kAqua { 0, 255, 255 };
inline constexpr Rgb kWhite { 255, 255, 255 };

using Palette = std::array<Rgb, 16>;
inline constexpr Palette kClassicPalette { kBlack, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal,
    kSilver, kGrey, kRed, kLime, kYellow, kBlue, kFuchsia, kAqua, kWhite };

// One character of a drawing written as text, and the colour it stands for.
struct Key {
    char ch;
    Rgb colour;
};

class Image {
public:
    Image(int width, int height, Rgb fill = {});

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
    Rgb At(int x, int y) const { return FPixels[std::size_t(y) * FWidth + x]; }
    void Set(int x, int y, Rgb c); // pixels outside the image are ignored

    void FillRect(int x0, int y0, int x1, int y1, Rgb c); // inclusive corners
    void Blit(const Image& src, int dx, int dy);
    // Draws rows of text at (x, y); characters missing from the key leave the pixel as it is.
    void Paint(
        int x, int y, std::initializer_list<std::string_view> rows, std::initializer_list<Key> key);

private:
    int FWidth;
    int FHeight;
    std::vector<Rgb> FPixels;
};

// Pixels of a 4-bit picture: palette indices, top row first.
struct Indexed {
    int width = 0;
    int height = 0;
    Palette palette {};
    std::vector<std::uint8_t> pixels;
};

// Maps every pixel to the nearest palette colour; with dither, an ordered 4x4 pattern spreads the
// error so that gradients survive sixteen colours.
Indexed Quantise(const Image& image, const Palette& palette, double dither = 0);

struct Point {
    double x;
    double y;
};

struct Box {
    double x0, y0, x1, y1;
};

// A region of the plane, given by its bounding box and an inside test.
struct Shape {
    Box bounds;
    std::function<bool(double, double)> inside;
};

Shape Circle(double cx, double cy, double r);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Ring(double cx, double cy, double r0, double r1);
Shape Rect(double x0, double y0, double x1, double y1);
Shape Stroke(Point a, Point b, double width); // a segment with round ends
Shape Polygon(std::vector<Point> points); // even-odd rule
Shape Union(Shape a, Shape b);
Shape Difference(Shape a, Shape b);
Shape Intersection(Shape a, Shape b);

// A shader computes the new colour of a covered sample from its position and what lies beneath.
using Shader = std::function<Colour(double x, double y, Colour under)>;

// Drawing surface addressed in picture pixels, sampled scale x scale times per pixel.
class Canvas {
public:
    Canvas(int width, int height, int scale, Colour background);

    void Fill(const Shape& shape, Colour c);
    void Fill(const Shape& shape, const Shader& shader);
    void Blend(const Shape& shape, Colour c, double alpha);
    Image Resolve() const; // averages the samples of each pixel

private:
    int FWidth;
    int FHeight;
    int FScale;
    std::vector<Colour> FSamples;
};

// Smooth pseudo-random fields in 0..1; fixed hashing keeps every run identical.
double Noise2(double x, double y, int seed);
double Noise3(double x, double y, double z, int seed);
double Fbm3(double x, double y, double z, int octaves, int seed);

} // namespace picgen
