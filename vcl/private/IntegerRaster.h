// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The canvas's rasteriser in integer arithmetic: everything a canvas draws at a device pixel
// ratio of 1, and the integer steps (spans, lines, ellipse rows, copies) that other ratios
// share once their coordinates are in device pixels.
//
// Pixel arithmetic is 32-bit (64-bit where a product needs it) signed integer arithmetic whose
// divisions truncate toward zero; no floating point runs while a clock draws. To keep it so,
// IntegerRaster.cpp is built so that floating point does not compile (on x86-64 with
// -mgeneral-regs-only: a double anywhere in it is an error), and BuiltWithoutFloatingPoint()
// says whether that build was used. Code that needs a double belongs in Canvas.cpp, on the
// path of other ratios.

#include <pendrax/vcl/Graphics.h>

#include <QImage>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace pendrax::raster {

// Whether this unit was built with floating point disabled.
bool BuiltWithoutFloatingPoint();

// Whether the ratio stored at Ratio is exactly 1, read from its bits.
bool IsUnitRatio(const double& Ratio);

// ---- Pixels -----------------------------------------------------------------------------------

// The target's pixels for the length of one operation.
struct TSurface {
    QRgb* Bits = nullptr;
    qsizetype Stride = 0; // in pixels
    std::int32_t W = 0;
    std::int32_t H = 0;

    QRgb* Row(std::int32_t Y) const { return Bits + Y * Stride; }
    bool Contains(std::int32_t X, std::int32_t Y) const
    {
        return X >= 0 && Y >= 0 && X < W && Y < H;
    }
    void Put(std::int32_t X, std::int32_t Y, QRgb C) const
    {
        if (Contains(X, Y)) Row(Y)[X] = C;
    }
    // Fills [X0, X1) of row Y, clipped.
    void HSpan(std::int32_t Y, std::int32_t X0, std::int32_t X1, QRgb C) const;
    void Fill(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B, QRgb C) const;
    // N pixels from P on set to C.
    static void FillPixels(QRgb* P, qsizetype N, QRgb C);
};

// The pixels of Image for one operation (empty when it has none, or not 32 bits a pixel).
TSurface SurfaceOf(QImage& Image);

// ---- Brushes ----------------------------------------------------------------------------------

// The brush as the rasteriser sees it for one operation, at device pixels. Hatches are 8x8
// patterns aligned to the image; the pixels between the lines are left alone, as with the
// platform's hatched brushes (which draw in TRANSPARENT mode).
struct TFill {
    bool None = true;
    QRgb Color = 0;
    TBrushStyle Style = bsSolid;

    // Whether the pattern covers pixel (X, Y) of its own grid.
    bool Hatched(std::int32_t X, std::int32_t Y) const;
    void Span(const TSurface& S, std::int32_t Y, std::int32_t X0, std::int32_t X1) const;
    void Rect(
        const TSurface& S, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B) const;
};

TFill FillOf(const TBrush& Brush);

// ---- Pens -------------------------------------------------------------------------------------

// The pen as the rasteriser sees it for one operation. A dashed pen keeps its place in the
// pattern from one segment to the next, so polylines and outlines are dashed continuously.
// The gaps are filled with the background (brush) colour in OPAQUE mode, and left alone in
// TRANSPARENT mode.
struct TStroke {
    bool None = true;
    QRgb Color = 0;
    std::int32_t Width = 1; // in device pixels
    // The device steps a line leaves out at its end besides the end point (at ratios above 1
    // the pen of the last logical pixel already covers them).
    std::int32_t Trim = 0;
    std::span<const std::uint8_t> Pattern;
    std::int32_t Cycle = 0;
    std::int32_t Phase = 0;
    bool FillGaps = false;
    QRgb Gap = 0;

    bool On(std::int32_t Step) const;
    // The pen's dot centred on device pixel (X, Y).
    void Dot(const TSurface& S, std::int32_t X, std::int32_t Y, QRgb C) const;
    // Bresenham from (X0, Y0) towards (X1, Y1), the end point and the Trim steps before it left
    // out. The dash pattern runs over Steps pattern steps (0: one per device step).
    void Line(const TSurface& S, std::int32_t X0, std::int32_t Y0, std::int32_t X1, std::int32_t Y1,
        std::int64_t Steps = 0);
    // Moves the dash on by Steps without drawing.
    void Skip(std::int64_t Steps)
    {
        if (Cycle > 0) Phase = static_cast<std::int32_t>((Phase + Steps) % Cycle);
    }
};

// The pen at one device pixel per logical pixel; Width is the pen's own.
TStroke StrokeOf(const TPen& Pen, int BkMode, const TBrush& Brush);

// ---- Shapes -----------------------------------------------------------------------------------

// One inclusive span [first, last] per row.
using TSpans = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The pixels of the ellipse inscribed in a W x H box, one span per row, relative to the box:
// the pixels whose centres lie inside the ellipse through the box's edges (within 1e-9 of a
// pixel, as the classic computation counted). A row never comes out empty, so thin ellipses
// stay closed.
void EllipseSpans(std::int32_t W, std::int32_t H, TSpans& Out);

// The part of row J of Spans whose four neighbours all lie inside: what an outline one pixel
// wide leaves for the interior. Empty when First > Last.
std::pair<std::int32_t, std::int32_t> InteriorOf(const TSpans& Spans, std::size_t J);

// Draws the ellipse of rows Outer whose box has its top-left at device pixel (X, Y): the
// outline Inset + 1 pixels wide in PenColor (Inner: the rows of the box inset by Inset, nil
// when Inset is 0), the interior with Fill; with no pen (Outline false) the whole ellipse gets
// the fill. Fill is a TFill or a brush of the same shape for other ratios.
template <class TFillT>
void DrawEllipseWith(const TSurface& S, std::int32_t X, std::int32_t Y, const TSpans& Outer,
    const TSpans* Inner, std::int32_t Inset, bool Outline, QRgb PenColor, const TFillT& Fill)
{
    if (!Outline) {
        for (std::size_t J = 0; J < Outer.size(); ++J)
            Fill.Span(S, Y + std::int32_t(J), X + Outer[J].first, X + Outer[J].second + 1);
        return;
    }
    // The outline is the ellipse minus the interior of the ellipse inset by the pen's width
    // less one, so pens of any width leave no gaps; the interior gets the brush.
    const TSpans& In = Inner ? *Inner : Outer;
    for (std::size_t J = 0; J < Outer.size(); ++J) {
        const std::int32_t Row = Y + std::int32_t(J);
        if (Row < 0 || Row >= S.H) continue;
        const std::int32_t F = X + Outer[J].first, L = X + Outer[J].second;
        std::pair<std::int32_t, std::int32_t> Hole { 1, 0 };
        const auto K = std::int64_t(J) - Inset;
        if (K >= 0 && K < std::int64_t(In.size())) {
            Hole = InteriorOf(In, std::size_t(K));
            Hole.first += X + Inset;
            Hole.second += X + Inset;
        }
        if (Hole.first > Hole.second) {
            S.HSpan(Row, F, L + 1, PenColor);
            continue;
        }
        S.HSpan(Row, F, Hole.first, PenColor);
        Fill.Span(S, Row, Hole.first, Hole.second + 1);
        S.HSpan(Row, Hole.second + 1, L + 1, PenColor);
    }
}

// A polygon edge that is not horizontal, in device pixels: it crosses the rows [Top, Bottom)
// at X + (Y - Top) * Dx / Dy, and the crossing of each row is carried from the last.
struct TEdge {
    std::int32_t Top = 0, Bottom = 0;
    std::int64_t X = 0, Dx = 0, Dy = 1;
    // Dx = Step * Dy + StepRest, 0 <= StepRest < Dy; the crossing so far is X + Q + R / Dy.
    std::int64_t Step = 0, StepRest = 0;
    std::int64_t Q = 0, R = 0;
    bool Small = true; // coordinates small enough that only exact crossings need care
    bool ExactSlope = false; // Dy divides Dx
};

// The lowest and highest row of the points.
void RowsSpanned(std::span<const TPoint> Points, std::int32_t& MinY, std::int32_t& MaxY);

// Calls Visit(T, U) for each edge of the closed polygon through Points that is not horizontal,
// T being its upper end and U its lower one.
template <class F> void ForEachSlopedEdge(std::span<const TPoint> Points, F Visit)
{
    for (std::size_t I = 0; I < Points.size(); ++I) {
        const TPoint& A = Points[I];
        const TPoint& B = Points[I + 1 < Points.size() ? I + 1 : 0];
        if (A.Y == B.Y) continue;
        Visit(A.Y < B.Y ? A : B, A.Y < B.Y ? B : A);
    }
}

// The non-horizontal edges of the closed polygon through Points, and the rows it spans.
void BuildEdges(std::span<const TPoint> Points, std::vector<TEdge>& Edges, std::int32_t& MinY,
    std::int32_t& MaxY);

// The row crossing of E at row Top + T, rounded up: the first pixel whose centre lies on or
// right of the edge, as the classic computation in double precision gives it.
std::int64_t CeilCrossing(std::int64_t X, std::int64_t T, std::int64_t Dx, std::int64_t Dy);

// Fills the rows [MinY, MaxY) of the polygon whose edges are given, alternate rule: pixel
// (x, y) is inside when the point (x, y) is, points on a left edge counting as inside and on a
// right edge as outside. Crossings is scratch space.
void FillScanLines(const TSurface& S, std::vector<TEdge>& Edges, std::int32_t MinY,
    std::int32_t MaxY, const TFill& Fill, std::vector<std::int64_t>& Crossings);

// ---- Copies -----------------------------------------------------------------------------------

// A copy of equal sizes in cmSrcCopy: straight row copies of the part inside both images.
void CopyRows(const TSurface& D, const TRect& Dest, const QImage& Src, const TRect& SrcR);

// The frame W pixels wide just inside the box [L, R) x [T, B), in Color.
void FrameBox(const TSurface& S, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B,
    std::int32_t W, QRgb Color);

// Sets every pixel of the 0/1 Mask (MaskWidth wide, its top-left at device (X, Y)) that is 1
// and inside Clip to Color.
void BlitMask(const TSurface& S, const std::uint8_t* Mask, std::int32_t MaskWidth,
    std::int32_t MaskHeight, std::int32_t X, std::int32_t Y, QRgb Color, const TRect& Clip);

} // namespace pendrax::raster

namespace pendrax {
struct TCanvasImpl;
}

namespace pendrax::raster {

// ---- Whole operations at a ratio of 1 ---------------------------------------------------------
// Each draws on Impl's target with the given pen and brush; they are TCanvas's operations of the
// same names once the canvas has bound its target. Those that can leave the target untouched
// say whether they drew.

void Line(
    TCanvasImpl& Impl, const TPen& Pen, int BkMode, const TBrush& Brush, TPoint From, TPoint To);
void Polyline(TCanvasImpl& Impl, const TPen& Pen, int BkMode, const TBrush& Brush,
    std::span<const TPoint> Points);
void Polygon(TCanvasImpl& Impl, const TPen& Pen, int BkMode, const TBrush& Brush,
    std::span<const TPoint> Points);
bool Rectangle(TCanvasImpl& Impl, const TPen& Pen, int BkMode, const TBrush& Brush, std::int32_t X1,
    std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
void FrameRect(TCanvasImpl& Impl, const TBrush& Brush, const TRect& R);
void Ellipse(TCanvasImpl& Impl, const TPen& Pen, const TBrush& Brush, std::int32_t X1,
    std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

} // namespace pendrax::raster
