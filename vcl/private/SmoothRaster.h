// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Smooth drawing for a canvas with Antialiased set.
//
// The canvas keeps every position it is given in logical integer coordinates, exactly as for
// its aliased drawing; only the rasterisation differs. Each shape is turned into closed
// contours in device coordinates and filled with its exact area coverage per device pixel
// (a signed-area accumulation, one pass per shape), blended over what is there. The positions
// follow the aliased rules: a line or polygon vertex (X, Y) is the centre of pixel (X, Y), so
// that a smooth hand lies where the aliased one does; an ellipse fills the box (X1, Y1) -
// (X2, Y2) with the right and bottom edges on the box's edges. The pen draws a band of its
// width centred on a polygon's edges and inside an ellipse's box, the brush fills what the band
// encloses.
//
// Each function returns false when it cannot draw the shape smoothly (a dashed pen, a hatched
// brush): the canvas then draws it aliased, as it would without Antialiased.

#include "CanvasImpl.h"

#include <pendrax/vcl/Graphics.h>

#include <cstdint>
#include <span>
#include <string>

namespace pendrax::vcl_smooth {

bool Ellipse(TCanvasImpl& Impl, const TPen& Pen, const TBrush& Brush, std::int32_t X1,
    std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
bool Polygon(
    TCanvasImpl& Impl, const TPen& Pen, const TBrush& Brush, std::span<const TPoint> Points);
bool Line(TCanvasImpl& Impl, const TPen& Pen, TPoint From, TPoint To);
// Draws the ink of Text in the canvas's current device font (TextEntry has made it current)
// with antialiased glyphs, the text cell's top-left at device pixel (X, Y). False, drawing
// nothing, for a text too large to render whole.
bool Text(TCanvasImpl& Impl, const std::string& Text, std::int32_t X, std::int32_t Y, QRgb Color);

} // namespace pendrax::vcl_smooth
