// The program's icon as PNG files of the desktop's usual icon sizes.
#pragma once

#include "Formats.h"
#include "Raster.h"

#include <vector>

namespace picgen {

// An uncompressed (stored-deflate) RGBA PNG; pixels whose mask entry is true are transparent.
Bytes EncodePng(const Image& image, const std::vector<bool>& transparent);

// The icon scaled to size x size by averaging the source area under each pixel, so that whole
// multiples of its 32 pixels stay crisp and other sizes stay faithful to its colours.
Bytes IconPng(int size);

} // namespace picgen
