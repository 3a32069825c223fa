// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The program's icon as PNG files of the desktop's usual icon sizes.
#pragma once

#include "Formats.h"
#include "Raster.h"

#include <cstdint>
#include <vector>

namespace picgen {

// An RGBA PNG, compressed with zlib; alpha holds one opacity a pixel, row by row.
Bytes EncodePng(const Image& image, const std::vector<std::uint8_t>& alpha);

// The program's icon drawn for size x size pixels: the design of the 32-pixel window icon (a
// yellow P with a small clock on a blue disc with a navy rim) drawn for each size, pixel by
// pixel at 16 and 24, the window icon's own lettering at 32, with shapes above, and its edge
// smoothed by the disc's coverage, instead of blown up from those 32 pixels.
Bytes IconPng(int size);

} // namespace picgen
