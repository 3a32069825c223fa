// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The pendulum wall clock behind the demonstration's analogue clock. The control paints its own
// hands over this picture, turning about the dial's centre, so the dial stays plain in the middle.
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace picgen {

namespace {

constexpr int kWidth = 88;
constexpr int kHeight = 192;
constexpr int kScale = 4;

// The dial's centre and size, chosen so that the control's hands (about (56, 56) of a
// 113 x 241 control, reaching 41 pixels) land in the middle of the dial once stretched.
constexpr double kCx = 44.0;
constexpr double kCy = 45.0;
constexpr double kDial = 35.6; // white face
constexpr double kBrass = 37.4; // brass bezel ring around it
constexpr double kBezel = 42.4; // turned wooden surround

constexpr double kPi = std::numbers::pi;

constexpr Colour kWall { 192, 192, 192 };
constexpr Colour kWoodDark { 58, 30, 15 };
constexpr Colour kWood { 104, 56, 28 };
constexpr Colour kWoodLight { 150, 90, 48 };
constexpr Colour kOutline { 34, 17, 8 };

// Light comes from the upper left and a little from the front.
double Lambert(double nx, double ny, double nz)
{
    constexpr double lx = -0.45, ly = -0.55, lz = 0.70;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    return std::max(0.0, (nx * lx + ny * ly + nz * lz) / len);
}

Colour Gold(double light)
{
    constexpr Colour kDeep { 96, 58, 12 };
    constexpr Colour kMid { 205, 150, 42 };
    constexpr Colour kBright { 255, 236, 150 };
    light = std::clamp(light, 0.0, 1.0);
    return light < 0.6 ? Mix(kDeep, kMid, light / 0.6) : Mix(kMid, kBright, (light - 0.6) / 0.4);
}

// Long-grained wood: streaks run mostly along y, bent by a slow noise field.
Colour WoodGrain(double x, double y, int seed)
{
    const double warp = 5.0 * Noise2(x * 0.07, y * 0.018, seed);
    const double streak = 0.5 + 0.5 * std::sin(x * 1.9 + warp * 2.2);
    const double knots = Noise2(x * 0.5, y * 0.09, seed + 7);
    const double t = std::clamp(0.15 + 0.55 * streak * streak + 0.35 * knots, 0.0, 1.0);
    return t < 0.5 ? Mix(kWoodDark, kWood, t * 2) : Mix(kWood, kWoodLight, (t - 0.5) * 2);
}

// The trunk: a board rounded across its width so that the left edge catches the light.
Colour TrunkWood(double x, double y, double x0, double x1)
{
    const double u = std::clamp((x - x0) / (x1 - x0) * 2 - 1, -0.98, 0.98);
    const double shade = 0.35 + 0.9 * Lambert(u * 0.8, 0, std::sqrt(1 - 0.64 * u * u));
    return Scale(WoodGrain(x, y, 11), shade);
}

// The turned bezel: a half-round profile, grain following the turning.
Colour BezelWood(double x, double y)
{
    const double dx = x - kCx, dy = y - kCy;
    const double d = std::hypot(dx, dy);
    const double u = std::clamp((d - (kBrass + kBezel) / 2) / ((kBezel - kBrass) / 2), -0.99, 0.99);
    const double nz = std::sqrt(1 - u * u);
    const double shade = 0.3 + 0.95 * Lambert(u * dx / d, u * dy / d, nz);
    const double angle = std::atan2(dy, dx);
    const double rings = 0.5 + 0.5 * std::sin(d * 3.1 + 2.5 * Noise2(angle * 3, d * 0.3, 5));
    const Colour grain = Mix(kWoodDark, kWoodLight, 0.25 + 0.5 * rings);
    return Scale(grain, shade);
}

// A horizontal moulding: rounded from top to bottom, lit on its upper half.
Colour Moulding(double x, double y, double y0, double y1)
{
    const double u = std::clamp((y - y0) / (y1 - y0) * 2 - 1, -0.99, 0.99);
    const double shade = 0.3 + 1.0 * Lambert(0, u, std::sqrt(1 - u * u));
    return Scale(WoodGrain(y * 3, x * 0.4, 23), shade);
}

void DrawCase(Canvas& canvas)
{
    constexpr double x0 = 17, x1 = 71; // trunk sides
    constexpr double top = 70, bottom = 176;
    const Shape trunk = Rect(x0, top, x1, bottom);
    const Shape foot = Polygon({ { x0, bottom }, { x1, bottom }, { 54, 186 }, { 34, 186 } });
    const Shape upper = Rect(13, 82, 75, 88);
    const Shape lower = Rect(13, 170, 75, 176);

    // Outlines first: the same shapes a little larger, in near-black brown.
    canvas.Fill(Circle(kCx, kCy, kBezel + 0.8), kOutline);
    canvas.Fill(Rect(x0 - 0.8, top, x1 + 0.8, bottom), kOutline);
    canvas.Fill(
        Polygon({ { x0 - 0.8, bottom }, { x1 + 0.8, bottom }, { 54.5, 186.9 }, { 33.5, 186.9 } }),
        kOutline);
    canvas.Fill(Rect(12.2, 81.2, 75.8, 88.8), kOutline);
    canvas.Fill(Rect(12.2, 169.2, 75.8, 176.8), kOutline);

    canvas.Fill(trunk, [=](double x, double y, Colour) { return TrunkWood(x, y, x0, x1); });
    canvas.Fill(
        foot, [=](double x, double y, Colour) { return Scale(TrunkWood(x, y, x0, x1), 0.85); });
    canvas.Fill(
        Circle(kCx, kCy, kBezel), [](double x, double y, Colour) { return BezelWood(x, y); });
    canvas.Fill(upper, [](double x, double y, Colour) { return Moulding(x, y, 82, 88); });
    canvas.Fill(lower, [](double x, double y, Colour) { return Moulding(x, y, 170, 176); });
    // The finial under the foot.
    canvas.Fill(Circle(44, 188.2, 3.0), kOutline);
    canvas.Fill(Circle(44, 188.2, 2.4), [](double x, double y, Colour) {
        const double dx = (x - 44) / 2.4, dy = (y - 188.2) / 2.4;
        return Gold(Lambert(dx, dy, std::sqrt(std::max(0.0, 1 - dx * dx - dy * dy))) * 1.15);
    });
}

void DrawDial(Canvas& canvas)
{
    // Brass ring, rounded like the bezel.
    canvas.Fill(Circle(kCx, kCy, kBrass), [](double x, double y, Colour) {
        const double dx = x - kCx, dy = y - kCy, d = std::hypot(dx, dy);
        const double u
            = std::clamp((d - (kDial + kBrass) / 2) / ((kBrass - kDial) / 2), -0.95, 0.95);
        return Gold(0.15 + 1.0 * Lambert(u * dx / d, u * dy / d, std::sqrt(1 - u * u)));
    });
    // The face: white, slightly shaded towards the rim as if set back under the glass.
    canvas.Fill(Circle(kCx, kCy, kDial), [](double x, double y, Colour) {
        const double d = std::hypot(x - kCx, y - kCy) / kDial;
        // The face sits back under the bezel, whose shadow falls on its upper-left edge.
        const double lowerRight = std::clamp(((x - kCx) + (y - kCy)) / kDial, -1.0, 1.0);
        const double shade = 1.0 - 0.08 * std::pow(d, 4) - 0.05 * std::pow(d, 8) * (1 - lowerRight);
        return Scale(Colour { 252, 250, 244 }, shade);
    });

    constexpr Colour kInk { 28, 26, 24 };
    constexpr double kTrackOuter = 34.0, kTrackInner = 30.6;
    canvas.Fill(Ring(kCx, kCy, kTrackOuter - 0.25, kTrackOuter + 0.25), kInk);
    canvas.Fill(Ring(kCx, kCy, kTrackInner - 0.2, kTrackInner + 0.2), kInk);
    for (int minute = 0; minute < 60; ++minute) {
        const double a = minute * kPi / 30;
        const double s = std::sin(a), c = -std::cos(a);
        const bool hour = minute % 5 == 0;
        const double inner = hour ? kTrackInner - 1.6 : kTrackInner;
        const double width = hour ? 1.25 : 0.45;
        canvas.Fill(Stroke({ kCx + s * inner, kCy + c * inner },
                        { kCx + s * kTrackOuter, kCy + c * kTrackOuter }, width),
            kInk);
    }
}

void DrawPendulum(Canvas& canvas)
{
    // The window in the door: round-topped, trimmed with gold.
    constexpr double wx0 = 28, wx1 = 60, wTop = 108, wBottom = 166;
    constexpr double archR = (wx1 - wx0) / 2;
    const auto window = [&](double grow) {
        return Union(
            Rect(wx0 - grow, wTop, wx1 + grow, wBottom + grow), Circle(44, wTop, archR + grow));
    };
    canvas.Fill(window(2.2), kOutline);
    canvas.Fill(window(1.6), [](double x, double y, Colour) {
        return Gold(0.35 + 0.5 * Lambert(-(x - 44) / 20, -(y - 137) / 40, 0.6));
    });
    canvas.Fill(window(0.7), kOutline);
    canvas.Fill(window(0), [](double x, double y, Colour) {
        // Back board in the shadow of the case.
        const double depth = std::clamp((y - 92) / 70, 0.0, 1.0);
        return Scale(WoodGrain(x, y, 31), 0.42 + 0.18 * depth);
    });

    // Rod and bob.
    constexpr double bobX = 44, bobY = 149, bobR = 8.6;
    const Shape inside = window(0);
    canvas.Fill(Intersection(Rect(43.0, 80, 45.0, bobY), inside),
        [](double x, double, Colour) { return Gold(0.2 + 0.7 * Lambert((x - 44) * 0.9, 0, 0.5)); });
    canvas.Fill(Circle(bobX + 0.6, bobY + 0.8, bobR + 0.4), Colour { 26, 14, 6 }); // its shadow
    canvas.Fill(Circle(bobX, bobY, bobR + 0.5), Colour { 70, 40, 8 });
    canvas.Fill(Circle(bobX, bobY, bobR), [](double x, double y, Colour) {
        const double dx = (x - bobX) / bobR, dy = (y - bobY) / bobR;
        const double nz = std::sqrt(std::max(0.0, 1 - dx * dx - dy * dy));
        // A shallow lens rather than a ball: most of it faces the viewer.
        const double light = Lambert(dx * 0.8, dy * 0.8, nz + 0.3);
        const double highlight = std::pow(std::max(0.0, light), 12);
        return Mix(Gold(light * 0.95), Colour { 255, 250, 220 }, highlight);
    });
    canvas.Fill(Ring(bobX, bobY, bobR * 0.62, bobR * 0.68), [](double x, double y, Colour under) {
        return Mix(under, Gold(0.3 + 0.4 * Lambert(-(x - bobX), -(y - bobY), 2)), 0.8);
    });

    // Reflections in the glass.
    canvas.Blend(
        Intersection(Polygon({ { 28, 132 }, { 28, 124 }, { 60, 102 }, { 60, 110 } }), inside),
        Colour { 255, 255, 255 }, 0.10);
    canvas.Blend(
        Intersection(Polygon({ { 28, 142 }, { 28, 139 }, { 60, 117 }, { 60, 120 } }), inside),
        Colour { 255, 255, 255 }, 0.07);
}

// A gilded scroll: a spiral drawn as a chain of round-ended strokes, fading to a point.
void Curl(Canvas& canvas, Point start, Point centre, double turns, double mirror, double width)
{
    const double r0 = std::hypot(start.x - centre.x, start.y - centre.y);
    const double a0 = std::atan2(start.y - centre.y, (start.x - centre.x) * mirror);
    constexpr int kSteps = 60;
    const auto at = [&](double t) {
        const double r = r0 * (1 - 0.78 * t);
        const double a = a0 + t * turns * 2 * kPi;
        return Point { centre.x + mirror * r * std::cos(a), centre.y + r * std::sin(a) };
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < kSteps; ++i) {
            const double t0 = double(i) / kSteps, t1 = double(i + 1) / kSteps;
            const double w = width * (1 - 0.55 * t0);
            Point p = at(t0), q = at(t1);
            if (pass == 0) { // dark edge and shadow
                p = { p.x + 0.35, p.y + 0.45 };
                q = { q.x + 0.35, q.y + 0.45 };
                canvas.Fill(Stroke(p, q, w + 0.9), kOutline);
            } else if (pass == 1) {
                canvas.Fill(Stroke(p, q, w), Gold(0.62));
            } else {
                p = { p.x - 0.25, p.y - 0.3 };
                q = { q.x - 0.25, q.y - 0.3 };
                canvas.Fill(Stroke(p, q, w * 0.35), Gold(0.95));
            }
        }
    }
}

void DrawOrnaments(Canvas& canvas)
{
    for (const double mirror : { 1.0, -1.0 }) {
        const auto side = [&](double x) { return kCx + mirror * (x - kCx); };
        // Large scroll hanging from the moulding under the dial, and a small one at the foot.
        Curl(canvas, { side(16.5), 90 }, { side(10.5), 101 }, 0.95, -mirror, 2.6);
        Curl(canvas, { side(16.5), 150 }, { side(12.0), 160 }, -0.85, -mirror, 2.0);
        // Leaf springing from the end of the moulding up towards the bezel.
        Curl(canvas, { side(13.0), 85.5 }, { side(8.5), 80.5 }, 0.75, -mirror, 1.8);
    }
}

// Roman numerals in a tiny five-pixel-high hand: I, V and X glyphs side by side.
void DrawNumerals(Image& image)
{
    constexpr Rgb kInk { 24, 22, 20 };
    constexpr std::string_view kRoman[12]
        = { "XII", "I", "II", "III", "IIII", "V", "VI", "VII", "VIII", "IX", "X", "XI" };
    constexpr double kRadius = 25.2;
    for (int hour = 0; hour < 12; ++hour) {
        const std::string_view text = kRoman[hour];
        int width = -1;
        for (char ch : text)
            width += (ch == 'I' ? 1 : 3) + 1;
        const double a = hour * kPi / 6;
        const double px = kCx + kRadius * std::sin(a) - width / 2.0;
        const double py = kCy - kRadius * std::cos(a) - 2.5;
        int x = int(std::lround(px));
        const int y = int(std::lround(py));
        for (char ch : text) {
            if (ch == 'I') {
                image.Paint(x, y, { "X", "X", "X", "X", "X" }, { { 'X', kInk } });
                x += 2;
            } else if (ch == 'V') {
                image.Paint(x, y, { "X X", "X X", "X X", "X X", " X " }, { { 'X', kInk } });
                x += 4;
            } else {
                image.Paint(x, y, { "X X", "X X", " X ", "X X", "X X" }, { { 'X', kInk } });
                x += 4;
            }
        }
    }
}

} // namespace

Image DrawWallClock()
{
    Canvas canvas(kWidth, kHeight, kScale, kWall);
    DrawCase(canvas);
    DrawPendulum(canvas);
    DrawOrnaments(canvas);
    DrawDial(canvas);
    Image image = canvas.Resolve();
    DrawNumerals(image);
    return image;
}

} // namespace picgen
