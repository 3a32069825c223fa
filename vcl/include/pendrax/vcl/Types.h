#pragma once
// Points, rectangles and the handle types that pass between the units.

#include <pendrax/vcl/Export.h>

#include <cstdint>

namespace pendrax {

struct PENDRAX_VCL_EXPORT TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    constexpr bool operator==(const TPoint&) const = default;
};

// Right and bottom are exclusive, as everywhere on the canvas.
struct PENDRAX_VCL_EXPORT TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    constexpr std::int32_t Width() const { return Right - Left; }
    constexpr std::int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(std::int32_t X, std::int32_t Y)
{
    return TPoint { X, Y };
}
constexpr TRect Rect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom)
{
    return TRect { Left, Top, Right, Bottom };
}
constexpr TRect Bounds(std::int32_t Left, std::int32_t Top, std::int32_t Width, std::int32_t Height)
{
    return TRect { Left, Top, Left + Width, Top + Height };
}

// Opaque handles. A device context is a canvas seen through the Win32-style calls; a window
// handle is a windowed control; a palette handle is 0 for "no palette".
struct HDC__;
using HDC = HDC__*;
struct HWND__;
using HWND = HWND__*;
using HPALETTE = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;

} // namespace pendrax
