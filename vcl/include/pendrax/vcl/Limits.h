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
constexpr std::uint64_t MaxPictureBytes = 128ull << 20;

// ---- Screens -----------------------------------------------------------------------------------

// The device pixel ratios a bitmap or a control's surface is drawn at; a screen reporting one
// outside them is drawn at the nearest.
constexpr double MinDevicePixelRatio = 0.125;
constexpr double MaxDevicePixelRatio = 8;

} // namespace pendrax
