// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Points, rectangles and the handle types that pass between the units.

#include <pendrax/vcl/Export.h>

#include <cstdint>

/// The platform layer, the clock control and the widget that shows it in a Qt program.
namespace pendrax {

/// A point in pixels: X grows to the right, Y downwards.
struct PENDRAX_VCL_EXPORT TPoint {
    /// The coordinates in pixels.
    ///@{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    ///@}
    /// Points are equal when both coordinates are.
    constexpr bool operator==(const TPoint&) const = default;
};

/// Right and bottom are exclusive, as everywhere on the canvas.
struct PENDRAX_VCL_EXPORT TRect {
    /// The edges in pixels; Right and Bottom lie just outside.
    ///@{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    ///@}
    /// Width and height (negative when the rectangle is turned over).
    ///@{
    constexpr std::int32_t Width() const { return Right - Left; }
    constexpr std::int32_t Height() const { return Bottom - Top; }
    ///@}
    /// True when the rectangle covers no pixel.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    /// Rectangles are equal when all four edges are.
    constexpr bool operator==(const TRect&) const = default;
};

/// The point (X, Y).
constexpr TPoint Point(std::int32_t X, std::int32_t Y)
{
    return TPoint { X, Y };
}
/// The rectangle with the given edges.
constexpr TRect Rect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom)
{
    return TRect { Left, Top, Right, Bottom };
}
/// The rectangle of the given size whose top-left corner is (Left, Top).
constexpr TRect Bounds(std::int32_t Left, std::int32_t Top, std::int32_t Width, std::int32_t Height)
{
    return TRect { Left, Top, Left + Width, Top + Height };
}

// Opaque handles. A device context is a canvas seen through the Win32-style calls; a window
// handle is a windowed control; a palette handle is 0 for "no palette".
struct HDC__;
/// A device context: a canvas seen through the Win32-style calls.
using HDC = HDC__*;
struct HWND__;
/// A window handle: a windowed control.
using HWND = HWND__*;
/// A palette handle; 0 is "no palette".
using HPALETTE = std::uintptr_t;
/// The parameters, the result and the number of a message (PostMessage).
///@{
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;
///@}

} // namespace pendrax
