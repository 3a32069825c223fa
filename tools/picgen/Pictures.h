// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The pictures of the demonstration program, drawn from scratch.
#pragma once

#include "Formats.h"
#include "Raster.h"

#include <string>
#include <vector>

namespace picgen {

struct PictureFile {
    std::string name;
    Bytes bytes;
};

// Every file of demo/pictures, in a fixed order.
std::vector<PictureFile> AllPictures();

Image DrawLogo();
// The icon's colours; pixels outside the disc are left black and listed in transparent.
Image DrawIcon(std::vector<bool>& transparent);
Image DrawWallClock();
Image DrawEarth();
extern const Palette kEarthPalette;

Image DrawPaletteGlyph();
Image DrawFontGlyph();
Image DrawLampGlyph(Rgb dark, Rgb bright, Rgb background);
Image DrawSwitchGlyph();
Image DrawChessResetGlyph();

} // namespace picgen
