// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include <pendrax/DialGeometry.h>

#include <pendrax/vcl/SysUtils.h>

#include <cmath>

namespace pendrax {

std::array<TDialPoint, 61> DialPoints {};

void FillDialPoints()
{
    // Extended precision, as the table has always been computed; no entry lies near a half,
    // so the rounding rule never decides a value.
    constexpr long double DegToRad = 0.017453292519943295L;
    for (int i = 0; i <= 60; ++i) {
        const long double Angle = (6 * i) * DegToRad;
        DialPoints[i].Y
            = static_cast<std::int32_t>(Round(static_cast<double>(200 - std::cos(Angle) * 200)));
        DialPoints[i].X
            = static_cast<std::int32_t>(Round(static_cast<double>(std::sin(Angle) * 200 + 200)));
    }
}

} // namespace pendrax
