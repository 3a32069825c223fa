// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "Pictures.h"

namespace picgen {

namespace {

// The disabled look of a glyph: its shape in greys, dark parts embossed with white below right.
Image Greyed(const Image& normal, Rgb background)
{
    Image out(normal.Width(), normal.Height(), background);
    for (int y = 0; y < normal.Height(); ++y) {
        for (int x = 0; x < normal.Width(); ++x) {
            const Rgb c = normal.At(x, y);
            if (c == background) continue;
            const double lum = Luminance(ToColour(c));
            out.Set(x, y, lum < 100 ? kGrey : lum < 215 ? kSilver : kWhite);
        }
    }
    const Image shape = out;
    for (int y = 0; y < normal.Height(); ++y)
        for (int x = 0; x < normal.Width(); ++x)
            if (shape.At(x, y) == kGrey && shape.Contains(x + 1, y + 1)
                && shape.At(x + 1, y + 1) == background)
                out.Set(x + 1, y + 1, kWhite);
    return out;
}

// A button glyph: the normal image and, to its right, the disabled one.
Image Pair(const Image& normal, const Image& disabled)
{
    Image out(normal.Width() * 2, normal.Height());
    out.Blit(normal, 0, 0);
    out.Blit(disabled, normal.Width(), 0);
    return out;
}

Image WithDisabled(const Image& normal, Rgb background)
{
    return Pair(normal, Greyed(normal, background));
}

// A lamp switched off looks the same whatever its colour: grey glass in the same ring.
Image Lamp(Rgb dark, Rgb bright, Rgb background)
{
    return Pair(DrawLampGlyph(dark, bright, background), DrawLampGlyph(kGrey, kSilver, background));
}

Bytes Bmp4(const Image& image, const Palette& palette = kClassicPalette, double dither = 0)
{
    return EncodeBmp4(Quantise(image, palette, dither));
}

} // namespace

std::vector<PictureFile> AllPictures()
{
    std::vector<bool> iconMask;
    const Image icon = DrawIcon(iconMask);
    return {
        { "logo.bmp", Bmp4(DrawLogo()) },
        { "icon.ico", EncodeIco4(Quantise(icon, kClassicPalette), iconMask) },
        { "wallclock.bmp", EncodeBmp16(DrawWallClock()) },
        { "earth.bmp", Bmp4(DrawEarth(), kEarthPalette, 40) },
        { "palette.bmp", Bmp4(DrawPaletteGlyph()) },
        { "font.bmp", Bmp4(WithDisabled(DrawFontGlyph(), kOlive)) },
        { "start.bmp", Bmp4(Lamp(kGreen, kLime, kOlive)) },
        { "stop.bmp", Bmp4(Lamp(kMaroon, kRed, kOlive)) },
        { "reset.bmp", Bmp4(Lamp(kOlive, kYellow, kPurple)) },
        { "switch.bmp", Bmp4(WithDisabled(DrawSwitchGlyph(), kOlive)) },
        { "chessreset.bmp", Bmp4(WithDisabled(DrawChessResetGlyph(), kOlive)) },
    };
}

} // namespace picgen
