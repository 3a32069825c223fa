// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Dial positions and the program-wide table of points on the dial.
///
/// A dial position counts sixtieths of a turn, clockwise from 12 o'clock: 0 is the top,
/// 15 the right, 30 the bottom, 45 the left; 60 is the same point as 0. Everything drawn on a
/// dial is placed through DialPoints, so that drawing needs no floating point: a point at
/// radius r costs one multiplication and one division by 200 per axis.

#include <pendrax/Export.h>

#include <array>
#include <cstdint>

namespace pendrax {

/// A point of the dial table, in the table's own coordinates (see DialPoints).
struct PENDRAX_EXPORT TDialPoint {
    /// 0 at the left, 400 at the right.
    std::int32_t X;
    /// 0 at the top, 400 at the bottom.
    std::int32_t Y;
};

/// Points of positions 0..60 on a circle of radius 200 around (200, 200), Y growing downwards.
extern PENDRAX_EXPORT std::array<TDialPoint, 61> DialPoints;

/// Computes DialPoints. Every clock does this when it is created.
PENDRAX_EXPORT void FillDialPoints();

/// The time the hands of a clock show, or the time a program gives a clock.
struct PENDRAX_EXPORT TClockTime {
    /// The hour: as given, or 0 to 11 when read off the dial.
    std::uint16_t Hour = 0;
    /// The minute, 0 to 59.
    std::uint16_t Minute = 0;
    /// The second, 0 to 59.
    std::uint16_t Second = 0;
};

} // namespace pendrax
