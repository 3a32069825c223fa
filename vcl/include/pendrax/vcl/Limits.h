#pragma once
// Every limit that protects the layer from outside input (stored forms, pictures, files), in
// one place. Each is checked before the work it bounds is done, and a stored form that exceeds
// one fails with a placed EReadError.

#include <cstddef>
#include <cstdint>

namespace pendrax {

// ---- Stored form descriptions ------------------------------------------------------------------

constexpr std::size_t MaxFormDescriptionSize = 64u << 20;
constexpr int MaxObjectNesting = 64;

// ---- Pictures ----------------------------------------------------------------------------------

// What one picture may make us allocate; checked from its header before decoding.
constexpr std::int32_t MaxPictureSide = 16384;
constexpr std::uint64_t MaxPictureBytes = 64ull << 20;

// What all the pictures of one stored form may make us allocate together, counted as each is
// decoded (a picture replaced during the read still counts), so that a small description
// cannot hold many large pictures.
constexpr std::uint64_t MaxPictureBytesPerRead = 128ull << 20;

// A picture file larger than this is not read at all.
constexpr std::uint64_t MaxPictureFileSize = 256ull << 20;

// An SVG document: what its parsed form costs per byte of text (text elements cost the most,
// about 64 bytes), counted against the limits above as if it were pixels, so that one document
// has at most 1 MiB of text; and how many parts (elements, path commands, polygon points) it
// may have, which bounds the time that every drawing of it takes.
constexpr std::uint64_t MetafileBytesPerTextByte = 64;
constexpr std::size_t MaxMetafileSize = MaxPictureBytes / MetafileBytesPerTextByte;
constexpr std::size_t MaxMetafileParts = 2000;

// ---- Screens -----------------------------------------------------------------------------------

// The device pixel ratios a bitmap or a control's surface is drawn at; a screen reporting one
// outside them is drawn at the nearest.
constexpr double MinDevicePixelRatio = 0.125;
constexpr double MaxDevicePixelRatio = 8;

} // namespace pendrax
