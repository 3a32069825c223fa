// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "private/SmoothRaster.h"

#include "private/GraphicsImpl.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace pendrax {

using vcl_graphics::ColorToQRgb;

// The rasteriser's scratch space, kept with the canvas so that a frame allocates nothing once
// the first one is drawn, and the coverage masks of the texts drawn in the current font.
struct TCanvasImpl::TSmoothState {
    // Kept all zero between shapes: each shape clears what it wrote.
    std::vector<float> Area, InnerArea;
    // The first and one past the last cell each row of the current shape wrote.
    std::vector<std::int32_t> RowFirst, RowEnd;
    std::vector<std::vector<QPointF>> Contours, InnerContours;
    std::vector<QPointF> Vertices;

    struct TGlyphs {
        std::int32_t Left = 0; // relative to the cell's top-left, device pixels
        std::int32_t Top = 0;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::vector<std::uint8_t> Coverage;
    };
    // Unit polygons by their number of sides.
    std::unordered_map<int, std::vector<QPointF>> UnitPolygons;

    // The coverage of small ellipses, by their size and place within a pixel: the dots of a
    // dial all have one of two sizes, so a frame draws them from two masks.
    struct TEllipseMask {
        std::int32_t W = 0, H = 0; // the mask, whose top-left lies one pixel before the box's
        std::vector<std::uint16_t> Pen, Fill; // coverage 0 to 256
        // The pixels either covers: all a blit visits.
        struct TInk {
            std::int16_t X, Y;
            std::uint16_t Pen, Fill;
        };
        std::vector<TInk> Inked;
    };
    std::map<std::array<double, 5>, TEllipseMask> EllipseMasks;

    std::uint64_t FontGeneration = 0;
    double FontRatio = 0;
    std::unordered_map<std::string, TGlyphs> Texts;
};

void TCanvasImpl::TSmoothStateDeleter::operator()(TSmoothState* State) const
{
    delete State;
}

namespace vcl_smooth {

namespace {

using TState = TCanvasImpl::TSmoothState;
using TContours = std::vector<std::vector<QPointF>>;

TState& StateOf(TCanvasImpl& Impl)
{
    if (!Impl.Smooth) Impl.Smooth.reset(new TState);
    return *Impl.Smooth;
}

// Src over Dst with coverage A (0 to 256); every pixel stays opaque.
inline QRgb Mix(QRgb Src, QRgb Dst, std::uint32_t A)
{
    const std::uint32_t B = 256 - A;
    const std::uint32_t RB = (((Src & 0xFF00FFu) * A + (Dst & 0xFF00FFu) * B) >> 8) & 0xFF00FFu;
    const std::uint32_t G = (((Src & 0x00FF00u) * A + (Dst & 0x00FF00u) * B) >> 8) & 0x00FF00u;
    return 0xFF000000u | RB | G;
}

// Adds the signed areas of the edges of Contours to Area (rows Y0 to Y1 of a box W wide at
// X0, Stride cells a row), widening each row's range of touched cells.
void AccumulateEdges(const TContours& Contours, float* Area, std::size_t Stride, int X0, int Y0,
    int Y1, int W, std::vector<std::int32_t>& RowFirst, std::vector<std::int32_t>& RowEnd)
{
    for (const auto& C : Contours)
        for (std::size_t I = 0; I < C.size(); ++I) {
            QPointF A = C[I], B = C[I + 1 < C.size() ? I + 1 : 0];
            if (A.y() == B.y()) continue;
            float Dir = 1;
            if (A.y() > B.y()) {
                std::swap(A, B);
                Dir = -1;
            }
            const double DxDy = (B.x() - A.x()) / (B.y() - A.y());
            const int FirstRow = std::max(Y0, static_cast<int>(std::floor(A.y())));
            const int LastRow = std::min(Y1, static_cast<int>(std::ceil(B.y())));
            // Coordinates within the box are at least 0, so truncation is the floor.
            auto Ceil = [](double V) {
                const int T = static_cast<int>(V);
                return T + (V > T);
            };
            double Xa = 0, PrevBottom = -1;
            for (int Y = FirstRow; Y < LastRow; ++Y) {
                const double Top = std::max(double(Y), A.y());
                const double Bottom = std::min(double(Y + 1), B.y());
                if (Bottom <= Top) continue;
                const double D = (Bottom - Top) * Dir;
                // The x where the edge enters the row is where it left the row above.
                if (Top != PrevBottom)
                    Xa = std::clamp(A.x() + (Top - A.y()) * DxDy - X0, 0.0, double(W));
                PrevBottom = Bottom;
                const double Xb = std::clamp(A.x() + (Bottom - A.y()) * DxDy - X0, 0.0, double(W));
                float* Row = Area + std::size_t(Y - Y0) * Stride;
                const double L = std::min(Xa, Xb), R = std::max(Xa, Xb);
                const int Li = static_cast<int>(L);
                const double LFloor = Li;
                const int Ri = Ceil(R);
                std::int32_t& First = RowFirst[std::size_t(Y - Y0)];
                std::int32_t& End = RowEnd[std::size_t(Y - Y0)];
                First = std::min(First, Li);
                End = std::max(End, std::max(Ri, Li + 1) + 1);
                const double XaRow = Xa;
                Xa = Xb;
                if (Ri <= Li + 1) {
                    // Within one cell: the part right of the edge's mean x is covered.
                    const double Mid = 0.5 * (XaRow + Xb) - LFloor;
                    Row[Li] += float(D * (1 - Mid));
                    Row[Li + 1] += float(D * Mid);
                    continue;
                }
                // Across several cells: a triangle in the first and last, a trapezoid in each
                // between.
                const double S = 1 / (R - L);
                const double LFrac = L - LFloor;
                const double AFirst = 0.5 * S * (1 - LFrac) * (1 - LFrac);
                const double RFrac = R - Ri + 1;
                const double ALast = 0.5 * S * RFrac * RFrac;
                Row[Li] += float(D * AFirst);
                if (Ri == Li + 2) {
                    Row[Li + 1] += float(D * (1 - AFirst - ALast));
                } else {
                    const double A1 = S * (1.5 - LFrac);
                    Row[Li + 1] += float(D * (A1 - AFirst));
                    for (int X = Li + 2; X < Ri - 1; ++X)
                        Row[X] += float(D * S);
                    const double A2 = A1 + (Ri - Li - 3) * S;
                    Row[Ri - 1] += float(D * (1 - A2 - ALast));
                }
                Row[Ri] += float(D * ALast);
            }
        }
}

// Fills the contours (non-zero winding, every contour closed) with the exact area each covers
// of every device pixel inside (0, 0) - (ClipW, ClipH), together with the contours of Inner when
// given (a fill inside an outline, lying within Contours' box), in one pass over the pixels.
//
// Each edge adds, to the cells of the rows it crosses, the signed area it sweeps to its right
// within the row; a running sum along a row then gives the winding-weighted coverage of each
// pixel. Columns left of the box fold into its first column, so that a shape cut by the left
// edge still fills what is visible. Put(X, Y, A, B) receives the coverage A by Contours and B
// by Inner (0 to 256) of each pixel in the range the edges of its row span.
template <class TPut>
void Rasterise(TState& State, int ClipW, int ClipH, const TContours& Contours,
    const TContours* Inner, TPut&& Put)
{
    double MinX = INFINITY, MinY = INFINITY, MaxX = -INFINITY, MaxY = -INFINITY;
    for (const auto& C : Contours)
        for (const QPointF& P : C) {
            MinX = std::min(MinX, P.x());
            MaxX = std::max(MaxX, P.x());
            MinY = std::min(MinY, P.y());
            MaxY = std::max(MaxY, P.y());
        }
    if (!(MinX < MaxX) || !(MinY < MaxY)) return;
    const int X0 = std::max(0, static_cast<int>(std::floor(std::max(MinX, -1.0))));
    const int X1 = std::min(ClipW, static_cast<int>(std::ceil(std::min(MaxX, 1e9))));
    const int Y0 = std::max(0, static_cast<int>(std::floor(std::max(MinY, -1.0))));
    const int Y1 = std::min(ClipH, static_cast<int>(std::ceil(std::min(MaxY, 1e9))));
    if (X0 >= X1 || Y0 >= Y1) return;
    const int W = X1 - X0;
    const int Rows = Y1 - Y0;
    const std::size_t Stride = std::size_t(W) + 2;
    const std::size_t Cells = Stride * std::size_t(Rows);
    // Kept zero between shapes; each row is cleared as it is read.
    if (State.Area.size() < Cells) State.Area.assign(Cells, 0.0F);
    if (Inner && State.InnerArea.size() < Cells) State.InnerArea.assign(Cells, 0.0F);
    // Only the cells between the first and the last an edge touched in a row can be covered:
    // the sum is zero on either side of them. A thin slanted hand costs its width per row,
    // not the width of its box.
    State.RowFirst.assign(std::size_t(Rows), W + 2);
    State.RowEnd.assign(std::size_t(Rows), 0);
    AccumulateEdges(
        Contours, State.Area.data(), Stride, X0, Y0, Y1, W, State.RowFirst, State.RowEnd);
    if (Inner)
        AccumulateEdges(
            *Inner, State.InnerArea.data(), Stride, X0, Y0, Y1, W, State.RowFirst, State.RowEnd);

    auto CoverageOf = [](float Sum) {
        return static_cast<std::uint32_t>(std::min(1.0F, std::abs(Sum)) * 256 + 0.5F);
    };
    // Every cell of a row's range is blended, full and empty ones too (a blend of 256 or 0 is
    // exact): a loop without branches costs less than the mispredicted ones at every edge of a
    // thin shape.
    for (int Y = Y0; Y < Y1; ++Y) {
        const std::size_t J = std::size_t(Y - Y0);
        const int First = State.RowFirst[J], End = State.RowEnd[J];
        if (First >= End) continue;
        float* Row = State.Area.data() + J * Stride;
        const int Last = std::min(End, W);
        if (Inner) {
            float* InRow = State.InnerArea.data() + J * Stride;
            float Sum = 0, InSum = 0;
            for (int X = First; X < Last; ++X) {
                Sum += Row[X];
                InSum += InRow[X];
                Row[X] = 0;
                InRow[X] = 0;
                Put(X0 + X, Y, CoverageOf(Sum), CoverageOf(InSum));
            }
            for (int X = Last; X < End; ++X)
                InRow[X] = 0;
        } else {
            float Sum = 0;
            for (int X = First; X < Last; ++X) {
                Sum += Row[X];
                Row[X] = 0;
                Put(X0 + X, Y, CoverageOf(Sum), 0);
            }
        }
        for (int X = Last; X < End; ++X)
            Row[X] = 0;
    }
}

// Fills Contours in Color and, when given, Inner over them in InnerColor.
void FillContours(TState& State, QImage& Target, const TContours& Contours, QRgb Color,
    const TContours* Inner = nullptr, QRgb InnerColor = 0)
{
    const QRgb Opaque = Color | 0xFF000000u, InnerOpaque = InnerColor | 0xFF000000u;
    auto* Bits = reinterpret_cast<QRgb*>(Target.bits());
    const qsizetype Stride = Target.bytesPerLine() / 4;
    if (Inner)
        Rasterise(State, Target.width(), Target.height(), Contours, Inner,
            [&](int X, int Y, std::uint32_t A, std::uint32_t B) {
                QRgb& P = Bits[Y * Stride + X];
                P = Mix(InnerOpaque, Mix(Opaque, P, A), B);
            });
    else
        Rasterise(State, Target.width(), Target.height(), Contours, nullptr,
            [&](int X, int Y, std::uint32_t A, std::uint32_t) {
                QRgb& P = Bits[Y * Stride + X];
                P = Mix(Opaque, P, A);
            });
}

// A logical integer point as the centre of its device pixels.
QPointF Centre(TPoint P, double K)
{
    return QPointF((P.X + 0.5) * K, (P.Y + 0.5) * K);
}

// The contour of the ellipse inscribed in (L, T) - (R, B), device coordinates, counterclockwise
// on the screen when Reverse, clockwise otherwise; with enough sides that no side strays more
// than about a twentieth of a pixel from the curve.
void EllipseContour(
    TState& State, double L, double T, double R, double B, bool Reverse, std::vector<QPointF>& Out)
{
    Out.clear();
    const double Cx = (L + R) / 2, Cy = (T + B) / 2, Rx = (R - L) / 2, Ry = (B - T) / 2;
    if (Rx <= 0 || Ry <= 0) return;
    // A side of angle a strays r (1 - cos(a / 2)), about r a^2 / 8, from the curve.
    constexpr double Tolerance = 0.05;
    const double Radius = std::max(Rx, Ry);
    const int Sides = std::clamp(
        static_cast<int>(std::ceil(2 * std::numbers::pi / std::sqrt(8 * Tolerance / Radius))), 12,
        512);
    // The unit polygon of that many sides, widened a little so that its area is the circle's:
    // a small dot gets the ink it should have, not that of its inscribed polygon.
    std::vector<QPointF>& Unit = State.UnitPolygons[Sides];
    if (Unit.empty()) {
        const double Turn = 2 * std::numbers::pi / Sides;
        const double Widen = std::sqrt(Turn / std::sin(Turn));
        for (int I = 0; I < Sides; ++I)
            Unit.emplace_back(Widen * std::cos(Turn * I), Widen * std::sin(Turn * I));
    }
    Out.reserve(std::size_t(Sides));
    for (int I = 0; I < Sides; ++I) {
        const QPointF& U = Unit[std::size_t(Reverse ? (Sides - I) % Sides : I)];
        Out.emplace_back(Cx + Rx * U.x(), Cy + Ry * U.y());
    }
}

// Moves every edge of the closed polygon P by D along its outward normal (inward for negative
// D), joining neighbours at their mitre, cut short at four times D for sharp corners. Returns
// false when the polygon has no area.
bool Offset(const std::vector<QPointF>& P, double D, std::vector<QPointF>& Out)
{
    Out.clear();
    const std::size_t N = P.size();
    double Area2 = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const QPointF& A = P[I];
        const QPointF& B = P[(I + 1) % N];
        Area2 += A.x() * B.y() - B.x() * A.y();
    }
    if (std::abs(Area2) < 1e-9) return false;
    // On the screen (y down) a positive area runs clockwise: its outward normal of an edge
    // (dx, dy) is (dy, -dx).
    const double Sign = Area2 > 0 ? 1 : -1;
    auto Normal = [&](const QPointF& A, const QPointF& B) {
        const double Dx = B.x() - A.x(), Dy = B.y() - A.y();
        const double Len = std::sqrt(Dx * Dx + Dy * Dy);
        return QPointF(Sign * Dy / Len, -Sign * Dx / Len);
    };
    for (std::size_t I = 0; I < N; ++I) {
        const QPointF N1 = Normal(P[(I + N - 1) % N], P[I]);
        const QPointF N2 = Normal(P[I], P[(I + 1) % N]);
        const double Dot = 1 + N1.x() * N2.x() + N1.y() * N2.y();
        QPointF M = Dot > 1e-6 ? (N1 + N2) / Dot : N1;
        const double Len = std::sqrt(M.x() * M.x() + M.y() * M.y());
        constexpr double MitreLimit = 4;
        if (Len > MitreLimit) M *= MitreLimit / Len;
        Out.push_back(P[I] + M * D);
    }
    return true;
}

double SignedArea(const std::vector<QPointF>& P)
{
    double Area2 = 0;
    for (std::size_t I = 0; I < P.size(); ++I) {
        const QPointF& A = P[I];
        const QPointF& B = P[(I + 1) % P.size()];
        Area2 += A.x() * B.y() - B.x() * A.y();
    }
    return Area2 / 2;
}

// The pens and brushes drawn smoothly: solid or clear ones. Others keep the aliased patterns.
bool Smoothable(const TPen& Pen, const TBrush& Brush)
{
    return (Pen.Style() == psSolid || Pen.Style() == psClear)
        && (Brush.Style() == bsSolid || Brush.Style() == bsClear);
}

double PenWidth(const TPen& Pen, double K)
{
    return std::max<std::int32_t>(1, Pen.Width()) * K;
}

// A band of width Width along From - To (device coordinates), its ends square with them.
void AddBand(QPointF From, QPointF To, double Width, TContours& Out)
{
    const double Dx = To.x() - From.x(), Dy = To.y() - From.y();
    const double Len = std::sqrt(Dx * Dx + Dy * Dy);
    if (Len == 0) return;
    const QPointF N(-Dy / Len * Width / 2, Dx / Len * Width / 2);
    Out.push_back({ From + N, To + N, To - N, From - N });
}

} // namespace

bool Ellipse(TCanvasImpl& Impl, const TPen& Pen, const TBrush& Brush, std::int32_t X1,
    std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
{
    if (!Smoothable(Pen, Brush)) return false;
    TState& State = StateOf(Impl);
    const double K = Impl.Ratio;
    const double L = X1 * K, T = Y1 * K, R = X2 * K, B = Y2 * K;
    const bool HasPen = Pen.Style() == psSolid;
    const bool HasFill = Brush.Style() == bsSolid;
    const double W = HasPen ? PenWidth(Pen, K) : 0;
    const QRgb PenColor = ColorToQRgb(Pen.Color()), FillColor = ColorToQRgb(Brush.Color());
    const bool FillsInside = HasFill && R - L > 2 * W && B - T > 2 * W;

    // The pen's ring (or, under a fill, its whole disc), then the fill inside it, into Out.
    auto Draw = [&](double Dx, double Dy, auto&& PutPen, auto&& PutFill, int ClipW, int ClipH) {
        TContours& C = State.Contours;
        if (HasPen) {
            C.resize(HasFill ? 1 : 2);
            EllipseContour(State, L + Dx, T + Dy, R + Dx, B + Dy, false, C[0]);
            if (!HasFill)
                EllipseContour(State, L + W + Dx, T + W + Dy, R - W + Dx, B - W + Dy, true, C[1]);
            Rasterise(State, ClipW, ClipH, C, nullptr,
                [&](int X, int Y, std::uint32_t A, std::uint32_t) { PutPen(X, Y, A); });
        }
        if (FillsInside) {
            C.resize(1);
            EllipseContour(State, L + W + Dx, T + W + Dy, R - W + Dx, B - W + Dy, false, C[0]);
            Rasterise(State, ClipW, ClipH, C, nullptr,
                [&](int X, int Y, std::uint32_t A, std::uint32_t) { PutFill(X, Y, A); });
        }
    };

    QImage& Target = *Impl.Target;
    auto* Bits = reinterpret_cast<QRgb*>(Target.bits());
    const qsizetype Stride = Target.bytesPerLine() / 4;
    constexpr double MaxMaskSide = 48;
    if (R - L > MaxMaskSide || B - T > MaxMaskSide) {
        auto Put = [&](QRgb Color) {
            return [&, Color](int X, int Y, std::uint32_t A) {
                QRgb& P = Bits[Y * Stride + X];
                P = Mix(Color, P, A);
            };
        };
        Draw(0, 0, Put(PenColor), Put(FillColor), Target.width(), Target.height());
        return true;
    }

    // A small ellipse: from the mask of its size and place within a pixel.
    const double Left = std::floor(L) - 1, Top = std::floor(T) - 1;
    const std::array<double, 5> Key
        = { R - L, B - T, L - std::floor(L), T - std::floor(T), HasPen ? W : -1 - double(HasFill) };
    constexpr std::size_t MaxMasks = 64;
    if (State.EllipseMasks.size() >= MaxMasks && !State.EllipseMasks.contains(Key))
        State.EllipseMasks.clear();
    auto [It, Inserted] = State.EllipseMasks.try_emplace(Key);
    TState::TEllipseMask& M = It->second;
    if (Inserted) {
        M.W = static_cast<std::int32_t>(std::ceil(R) - Left) + 1;
        M.H = static_cast<std::int32_t>(std::ceil(B) - Top) + 1;
        M.Pen.assign(std::size_t(M.W) * std::size_t(M.H), 0);
        M.Fill.assign(M.Pen.size(), 0);
        auto Into = [&](std::vector<std::uint16_t>& Mask) {
            return [&Mask, &M](int X, int Y, std::uint32_t A) {
                Mask[std::size_t(Y) * std::size_t(M.W) + std::size_t(X)] = std::uint16_t(A);
            };
        };
        Draw(-Left, -Top, Into(M.Pen), Into(M.Fill), M.W, M.H);
        for (std::size_t I = 0; I < M.Pen.size(); ++I)
            if (M.Pen[I] || M.Fill[I])
                M.Inked.push_back({ std::int16_t(std::int32_t(I) % M.W),
                    std::int16_t(std::int32_t(I) / M.W), M.Pen[I], M.Fill[I] });
    }
    const int Ox = static_cast<int>(Left), Oy = static_cast<int>(Top);
    const int TargetW = Target.width(), TargetH = Target.height();
    const bool Inside = Ox >= 0 && Oy >= 0 && Ox + M.W <= TargetW && Oy + M.H <= TargetH;
    for (const TState::TEllipseMask::TInk& Ink : M.Inked) {
        const int X = Ox + Ink.X, Y = Oy + Ink.Y;
        if (!Inside && (X < 0 || Y < 0 || X >= TargetW || Y >= TargetH)) continue;
        QRgb& P = Bits[Y * Stride + X];
        P = Mix(FillColor, Mix(PenColor, P, Ink.Pen), Ink.Fill);
    }
    return true;
}

bool Polygon(
    TCanvasImpl& Impl, const TPen& Pen, const TBrush& Brush, std::span<const TPoint> Points)
{
    if (!Smoothable(Pen, Brush)) return false;
    TState& State = StateOf(Impl);
    const double K = Impl.Ratio;
    // The vertices at their pixels' centres, without repeats. Every list lives in the state,
    // so that a frame's hands allocate nothing.
    std::vector<QPointF>& P = State.Vertices;
    P.clear();
    for (const TPoint& Point : Points) {
        const QPointF Q = Centre(Point, K);
        if (P.empty() || P.back() != Q) P.push_back(Q);
    }
    while (P.size() > 1 && P.front() == P.back())
        P.pop_back();
    const bool HasPen = Pen.Style() == psSolid;
    const bool HasFill = Brush.Style() == bsSolid;
    const double W = HasPen ? PenWidth(Pen, K) : 0;
    TContours& C = State.Contours;
    TContours& Inside = State.InnerContours;
    C.resize(1);
    Inside.resize(1);
    if (P.size() < 3 || !Offset(P, W / 2, C[0])) {
        // No area: what the pen draws along its edges.
        if (!HasPen) return true;
        C.clear();
        for (std::size_t I = 0; I + 1 < P.size(); ++I)
            AddBand(P[I], P[I + 1], W, C);
        FillContours(State, *Impl.Target, C, ColorToQRgb(Pen.Color()));
        return true;
    }
    if (!HasPen) {
        C[0] = P;
        FillContours(State, *Impl.Target, C, ColorToQRgb(Brush.Color()));
        return true;
    }
    // The inner outline holds only while the pen's band leaves an inside (its area keeps the
    // polygon's sign and does not grow).
    const double Area = SignedArea(P);
    const bool HasInside = Offset(P, -W / 2, Inside[0]) && SignedArea(Inside[0]) * Area > 0
        && std::abs(SignedArea(Inside[0])) < std::abs(Area) + 1e-9;
    if (HasFill && HasInside) {
        // The outline and the fill inside it in one pass.
        FillContours(
            State, *Impl.Target, C, ColorToQRgb(Pen.Color()), &Inside, ColorToQRgb(Brush.Color()));
        return true;
    }
    if (HasInside) {
        C.resize(2);
        C[1].assign(Inside[0].rbegin(), Inside[0].rend());
    }
    FillContours(State, *Impl.Target, C, ColorToQRgb(Pen.Color()));
    return true;
}

bool Line(TCanvasImpl& Impl, const TPen& Pen, TPoint From, TPoint To)
{
    if (Pen.Style() != psSolid && Pen.Style() != psClear) return false;
    if (Pen.Style() == psClear) return true;
    TState& State = StateOf(Impl);
    const double K = Impl.Ratio;
    TContours& C = State.Contours;
    C.clear();
    AddBand(Centre(From, K), Centre(To, K), PenWidth(Pen, K), C);
    FillContours(State, *Impl.Target, C, ColorToQRgb(Pen.Color()));
    return true;
}

bool Text(TCanvasImpl& Impl, const std::string& Text, std::int32_t X, std::int32_t Y, QRgb Color)
{
    TState& State = StateOf(Impl);
    if (State.FontGeneration != Impl.FontGeneration || State.FontRatio != Impl.FontRatio) {
        State.Texts.clear();
        State.FontGeneration = Impl.FontGeneration;
        State.FontRatio = Impl.FontRatio;
    }
    constexpr std::size_t MaxEntries = 256;
    if (State.Texts.size() >= MaxEntries && !State.Texts.contains(Text)) State.Texts.clear();
    auto [It, Inserted] = State.Texts.try_emplace(Text);
    TState::TGlyphs& G = It->second;
    if (Inserted) {
        const QString S = QString::fromUtf8(Text);
        const QFontMetrics M(Impl.DeviceFont);
        // Glyphs may reach past the advance: render with a margin and keep the inked box.
        const std::int64_t Pad = Impl.DeviceHeight;
        const std::int64_t ImgW = std::int64_t(M.horizontalAdvance(S)) + 2 * Pad;
        const std::int64_t ImgH = std::int64_t(Impl.DeviceHeight) + 2 * Pad;
        // A text too large to keep whole is left to the aliased text, which renders only what
        // the canvas shows of it.
        constexpr std::int64_t MaxCachedTextPixels = std::int64_t(1) << 22;
        if (ImgW * ImgH > MaxCachedTextPixels) {
            State.Texts.erase(It);
            return false;
        }
        QImage Img(int(ImgW), int(ImgH), QImage::Format_Alpha8);
        if (Img.isNull()) {
            State.Texts.erase(It);
            return false;
        }
        Img.fill(0);
        {
            QPainter P(&Img);
            P.setRenderHint(QPainter::TextAntialiasing, true);
            P.setRenderHint(QPainter::Antialiasing, true);
            // The layer's fonts ask for aliased glyphs, which its aliased text needs.
            QFont Font = Impl.DeviceFont;
            Font.setStyleStrategy(QFont::StyleStrategy(
                (Font.styleStrategy() & ~QFont::NoAntialias) | QFont::PreferAntialias));
            P.setFont(Font);
            P.setPen(Qt::black);
            P.drawText(QPoint(int(Pad), int(Pad + Impl.DeviceAscent)), S);
        }
        int L = Img.width(), T = Img.height(), R = -1, B = -1;
        for (int J = 0; J < Img.height(); ++J) {
            const uchar* Row = Img.constScanLine(J);
            for (int I = 0; I < Img.width(); ++I)
                if (Row[I]) {
                    L = std::min(L, I);
                    R = std::max(R, I);
                    T = std::min(T, J);
                    B = std::max(B, J);
                }
        }
        if (R >= 0) {
            G.Left = L - int(Pad);
            G.Top = T - int(Pad);
            G.Width = R - L + 1;
            G.Height = B - T + 1;
            G.Coverage.resize(std::size_t(G.Width) * std::size_t(G.Height));
            for (int J = 0; J < G.Height; ++J)
                std::copy_n(Img.constScanLine(T + J) + L, G.Width,
                    G.Coverage.begin() + std::ptrdiff_t(J) * G.Width);
        }
    }
    QImage& Target = *Impl.Target;
    for (std::int32_t J = 0; J < G.Height; ++J) {
        const std::int32_t Py = Y + G.Top + J;
        if (Py < 0 || Py >= Target.height()) continue;
        auto* Row = reinterpret_cast<QRgb*>(Target.scanLine(Py));
        const std::uint8_t* Cover = G.Coverage.data() + std::size_t(J) * std::size_t(G.Width);
        const std::int32_t Px0 = X + G.Left;
        const std::int32_t I0 = std::max(0, -Px0);
        const std::int32_t I1 = std::min(G.Width, Target.width() - Px0);
        for (std::int32_t I = I0; I < I1; ++I)
            if (Cover[I]) {
                const std::uint32_t A = Cover[I] + (Cover[I] >> 7);
                Row[Px0 + I] = Mix(Color, Row[Px0 + I], A);
            }
    }
    return true;
}

} // namespace vcl_smooth

} // namespace pendrax

namespace pendrax {

bool TCanvas::Antialiased() const
{
    return FImpl->Antialiased;
}

void TCanvas::SetAntialiased(bool Value)
{
    FImpl->Antialiased = Value;
}

} // namespace pendrax
