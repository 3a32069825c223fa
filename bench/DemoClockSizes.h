// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The demonstration's fifteen clock sizes (width, height), in its order: the 15-clock windows of
// the Pendrax and the bare Qt measuring programs use the same ones.

namespace bench {

constexpr int DemoClockSizes[15][2] = { { 221, 189 }, { 157, 169 }, { 129, 97 }, { 217, 185 },
    { 177, 97 }, { 229, 225 }, { 313, 257 }, { 217, 205 }, { 217, 205 }, { 113, 241 }, { 237, 169 },
    { 127, 119 }, { 105, 85 }, { 157, 145 }, { 323, 243 } };

} // namespace bench
