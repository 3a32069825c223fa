// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Writing pictures as BMP and ICO files, and the stored-form text of their data.
#pragma once

#include "Raster.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

namespace picgen {

using Bytes = std::vector<std::uint8_t>;

Bytes EncodeBmp4(const Indexed& image);
Bytes EncodeBmp16(const Image& image); // BI_RGB 5-5-5
// A single 4-bit icon; pixels whose mask entry is true are transparent.
Bytes EncodeIco4(const Indexed& image, const std::vector<bool>& transparent);

bool IsBmp(std::span<const std::uint8_t> file);
bool IsIco(std::span<const std::uint8_t> file);

enum class StreamKind { Picture, Bitmap, Icon };

// The bytes a stored form keeps for a file: a picture (class name, then the graphic), a bare bitmap
// (length-prefixed BMP) or a bare icon. Throws std::runtime_error when the file does not fit.
Bytes StreamData(std::span<const std::uint8_t> file, StreamKind kind);

// Hex lines of 64 digits, each indented, the last one closed by '}'.
void WriteHexBlock(std::ostream& out, std::span<const std::uint8_t> data, int indent);

} // namespace picgen
