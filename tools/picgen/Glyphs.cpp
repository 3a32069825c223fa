// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The small pictures: the component's logo and icon, and the two-state button glyphs.
#include "Pictures.h"

#include <cmath>
#include <utility>

namespace picgen {

namespace {

constexpr Key kLetter { 'Y', kYellow };

// Gives yellow lettering a navy shadow one pixel down and right, where the ground shows.
void Shadow(Image& image, Rgb ground)
{
    const Image source = image;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (source.At(x, y) == kYellow && source.Contains(x + 1, y + 1)
                && source.At(x + 1, y + 1) == ground)
                image.Set(x + 1, y + 1, kNavy);
}

} // namespace

namespace {

// A small clock beside the letter: a ring with two hands, all in one colour; (cx, cy) is the
// centre pixel.
void SmallClock(Image& image, int cx, int cy, double radius, double thickness, Rgb c)
{
    const int reach = int(radius + thickness) + 1;
    for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d <= radius + thickness / 2 && d > radius - thickness / 2) image.Set(x, y, c);
        }
    }
}

} // namespace

Image DrawLogo()
{
    Image image(24, 24, kSilver);
    // Raised grey frame: light along the top and left edges, shadow along the others.
    image.FillRect(0, 0, 22, 0, kWhite);
    image.FillRect(0, 0, 0, 22, kWhite);
    image.FillRect(0, 23, 23, 23, kGrey);
    image.FillRect(23, 0, 23, 23, kGrey);
    image.FillRect(2, 2, 21, 21, kBlue);

    // A bold P with a small clock tucked under its bowl.
    image.Paint(2, 2,
        {
            "                    ",
            " YYYYYYYYY          ",
            " YYYYYYYYYY         ",
            "  YYY   YYYY        ",
            "  YYY    YYY        ",
            "  YYY    YYY        ",
            "  YYY   YYYY        ",
            "  YYYYYYYYY         ",
            "  YYYYYYYY          ",
            "  YYY               ",
            "  YYY               ",
            "  YYY               ",
            "  YYY               ",
            "  YYY               ",
            " YYYYY              ",
        },
        { kLetter });
    SmallClock(image, 16, 15, 4.0, 1.2, kYellow);
    image.Paint(16, 12, { "Y", "Y", "Y", " YY" }, { kLetter });
    Shadow(image, kBlue);
    return image;
}

Image DrawIcon(std::vector<bool>& transparent)
{
    Image image(32, 32, kBlack);
    transparent.assign(32 * 32, true);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 15.6) continue;
            transparent[std::size_t(y) * 32 + x] = false;
            image.Set(x, y, d > 14.6 ? kNavy : kBlue);
        }
    }
    image.Paint(5, 5,
        {
            "                        ",
            " YYYYYYYYYYY            ",
            " YYYYYYYYYYYY           ",
            "  YYYY    YYYY          ",
            "  YYYY     YYYY         ",
            "  YYYY     YYYY         ",
            "  YYYY     YYYY         ",
            "  YYYY    YYYY          ",
            "  YYYYYYYYYYY           ",
            "  YYYYYYYYYY            ",
            "  YYYY                  ",
            "  YYYY                  ",
            "  YYYY                  ",
            "  YYYY                  ",
            "  YYYY                  ",
            "  YYYY                  ",
            "  YYYY                  ",
            "  YYYY                  ",
            " YYYYYY                 ",
        },
        { kLetter });
    SmallClock(image, 21, 20, 5.3, 1.6, kYellow);
    image.Paint(21, 16, { "Y", "Y", "Y", "Y", " YYY" }, { kLetter });
    Shadow(image, kBlue);
    return image;
}

Image DrawPaletteGlyph()
{
    // Black gaps and the empty middle-right place let the button face show through.
    Image image(13, 13, kBlack);
    constexpr Rgb kSquares[3][3]
        = { { kRed, kYellow, kBlue }, { kSilver, kWhite, kBlack }, { kLime, kAqua, kFuchsia } };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            image.FillRect(1 + 4 * col, 1 + 4 * row, 3 + 4 * col, 3 + 4 * row, kSquares[row][col]);
    return image;
}

Image DrawFontGlyph()
{
    Image image(16, 16, kOlive);
    image.Paint(0, 0,
        {
            "                ",
            "                ",
            "       KK       ",
            "       KK       ",
            "      KKKK      ",
            "      K KKK     ",
            "     KK  KK     ",
            "     K   KKK    ",
            "    KK    KK    ",
            "    KKKKKKKK    ",
            "   KK     KKK   ",
            "   K       KK   ",
            "  KK       KKK  ",
            " KKKK     KKKKK ",
            "                ",
            "                ",
        },
        { { 'K', kBlack } });
    return image;
}

namespace {

// Shade of a surface facing (nx, ny) lit from the top left: 1 full light, -1 full shadow.
double Light(double nx, double ny)
{
    const double len = std::sqrt(nx * nx + ny * ny);
    return len > 0 ? -(nx + ny) / (len * std::sqrt(2.0)) : 0;
}

// Centre of the round 15-pixel glyphs: pixel (7, 7), leaving the last row and column free.
constexpr double kCentre = 7.5;

} // namespace

Image DrawLampGlyph(Rgb dark, Rgb bright, Rgb background)
{
    Image image(16, 16, background);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double dx = x + 0.5 - kCentre, dy = y + 0.5 - kCentre;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double light = Light(dx, dy);
            if (d > 7.3) continue;
            if (d > 6.2) { // outer edge of the metal ring
                image.Set(x, y,
                    light > 0.45       ? kWhite
                        : light > -0.2 ? kSilver
                        : light > -0.8 ? kGrey
                                       : kBlack);
            } else if (d > 5.1) { // its inner edge, facing the other way
                image.Set(x, y, light > 0.3 ? kGrey : light < -0.45 ? kWhite : kSilver);
            } else {
                const double sx = dx + 1.6, sy = dy + 1.6;
                const double spot = std::sqrt(sx * sx + sy * sy);
                image.Set(x, y, spot < 1.1 ? kWhite : (spot < 4.2 && d < 4.2) ? bright : dark);
            }
        }
    }
    return image;
}

Image DrawSwitchGlyph()
{
    Image image(16, 16, kOlive);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double dx = x + 0.5 - kCentre, dy = y + 0.5 - kCentre;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= 7.3) image.Set(x, y, d > 5.6 ? kRed : kWhite);
        }
    }
    for (const auto& [x, y] : { std::pair { 7, 2 }, { 12, 7 }, { 7, 12 }, { 2, 7 } })
        image.Set(x, y, kBlue);
    // Ten past ten: the hour hand short towards ten, the minute hand long towards two.
    image.Paint(4, 3,
        {
            "      K",
            "     K ",
            "K   K  ",
            " K K   ",
            "  K    ",
        },
        { { 'K', kBlack } });
    return image;
}

Image DrawChessResetGlyph()
{
    Image image(16, 16, kOlive);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double dx = x + 0.5 - kCentre, dy = y + 0.5 - kCentre;
            const double d = std::sqrt(dx * dx + dy * dy);
            const bool ring = d <= 7.3 && d > 5.0;
            const bool bar = d <= 5.5 && std::abs(dx - dy) < 1.6;
            if (ring || bar) image.Set(x, y, kRed);
        }
    }
    return image;
}

} // namespace picgen
