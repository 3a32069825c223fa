// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The canvas's integer rasteriser; see private/IntegerRaster.h. This unit is built without
// floating point: keep every double out of it.

#include "private/IntegerRaster.h"
#include "private/CanvasImpl.h"
#include "private/GraphicsImpl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>

#if defined(PENDRAX_INTEGER_ONLY) && (defined(__SSE__) || defined(__x87__))
#error "IntegerRaster.cpp must be built with floating point disabled (-mgeneral-regs-only)"
#endif

namespace pendrax::raster {

using vcl_graphics::ColorToQRgb;

bool BuiltWithoutFloatingPoint()
{
#if defined(PENDRAX_INTEGER_ONLY) && !defined(__SSE__)
    return true;
#else
    return false;
#endif
}

bool IsUnitRatio(const double& Ratio)
{
    std::uint64_t Bits;
    std::memcpy(&Bits, &Ratio, sizeof Bits);
    return Bits == 0x3FF0000000000000u; // 1.0
}

// ---- Pixels -----------------------------------------------------------------------------------

void TSurface::HSpan(std::int32_t Y, std::int32_t X0, std::int32_t X1, QRgb C) const
{
    if (Y < 0 || Y >= H) return;
    X0 = std::max(X0, 0);
    X1 = std::min(X1, W);
    if (X0 < X1) FillPixels(Row(Y) + X0, X1 - X0, C);
}

void TSurface::Fill(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B, QRgb C) const
{
    T = std::max(T, 0);
    B = std::min(B, H);
    if (T >= B) return;
    if (L <= 0 && R >= W && Stride == W) {
        // Whole rows of an image without padding: one run.
        FillPixels(Row(T), qsizetype(B - T) * W, C);
        return;
    }
    for (std::int32_t Y = T; Y < B; ++Y)
        HSpan(Y, L, R, C);
}

void TSurface::FillPixels(QRgb* P, qsizetype N, QRgb C)
{
    // The C library's wide-character fill stores 32-bit values with the widest stores the
    // machine has; faces and backgrounds are most of the pixels a frame writes.
    if constexpr (sizeof(wchar_t) == sizeof(QRgb)) {
        if (N >= 8) {
            std::wmemset(reinterpret_cast<wchar_t*>(P), static_cast<wchar_t>(C), std::size_t(N));
            return;
        }
    }
    std::fill(P, P + N, C);
}

TSurface SurfaceOf(QImage& Image)
{
    TSurface S;
    if (Image.isNull() || Image.depth() != 32) return S;
    // bits() detaches a shared image once; after that it is a plain pointer.
    S.Bits = reinterpret_cast<QRgb*>(Image.bits());
    S.Stride = Image.bytesPerLine() / 4;
    S.W = Image.width();
    S.H = Image.height();
    return S;
}

// ---- Brushes ----------------------------------------------------------------------------------

bool TFill::Hatched(std::int32_t X, std::int32_t Y) const
{
    const int U = X & 7, V = Y & 7;
    switch (Style) {
    case bsHorizontal:
        return V == 0;
    case bsVertical:
        return U == 0;
    case bsFDiagonal:
        return ((U - V) & 7) == 0;
    case bsBDiagonal:
        return ((U + V) & 7) == 7;
    case bsCross:
        return U == 0 || V == 0;
    case bsDiagCross:
        return ((U - V) & 7) == 0 || ((U + V) & 7) == 7;
    default:
        return true;
    }
}

void TFill::Span(const TSurface& S, std::int32_t Y, std::int32_t X0, std::int32_t X1) const
{
    if (None) return;
    if (Style == bsSolid) {
        S.HSpan(Y, X0, X1, Color);
        return;
    }
    if (Y < 0 || Y >= S.H) return;
    for (std::int32_t X = std::max(X0, 0); X < std::min(X1, S.W); ++X)
        if (Hatched(X, Y)) S.Row(Y)[X] = Color;
}

void TFill::Rect(
    const TSurface& S, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B) const
{
    if (None) return;
    if (Style == bsSolid) {
        S.Fill(L, T, R, B, Color);
        return;
    }
    for (std::int32_t Y = std::max(T, 0); Y < std::min(B, S.H); ++Y)
        Span(S, Y, L, R);
}

TFill FillOf(const TBrush& Brush)
{
    TFill F;
    F.None = Brush.Style() == bsClear;
    F.Style = Brush.Style();
    if (!F.None) F.Color = ColorToQRgb(Brush.Color());
    return F;
}

// ---- Pens -------------------------------------------------------------------------------------

namespace {

// Dash patterns of one-pixel pens, in pixels on and off, as the platform draws them.
constexpr std::array<std::uint8_t, 2> DashPattern { 18, 6 };
constexpr std::array<std::uint8_t, 2> DotPattern { 3, 3 };
constexpr std::array<std::uint8_t, 4> DashDotPattern { 9, 6, 3, 6 };
constexpr std::array<std::uint8_t, 6> DashDotDotPattern { 9, 3, 3, 3, 3, 3 };

} // namespace

bool TStroke::On(std::int32_t Step) const
{
    if (Pattern.empty()) return true;
    std::int32_t P = (Phase + Step) % Cycle;
    for (std::size_t I = 0; I < Pattern.size(); ++I) {
        if (P < Pattern[I]) return I % 2 == 0;
        P -= Pattern[I];
    }
    return true;
}

void TStroke::Dot(const TSurface& S, std::int32_t X, std::int32_t Y, QRgb C) const
{
    if (Width <= 1) {
        S.Put(X, Y, C);
        return;
    }
    const std::int32_t Lo = -(Width - 1) / 2;
    S.Fill(X + Lo, Y + Lo, X + Lo + Width, Y + Lo + Width, C);
}

// Points are computed directly from their step number, so only the steps that can touch the
// image are visited however long the line is.
void TStroke::Line(const TSurface& S, std::int32_t X0, std::int32_t Y0, std::int32_t X1,
    std::int32_t Y1, std::int64_t Steps)
{
    const std::int64_t Dx = X1 >= X0 ? std::int64_t(X1) - X0 : std::int64_t(X0) - X1;
    const std::int64_t Dy = Y1 >= Y0 ? std::int64_t(Y1) - Y0 : std::int64_t(Y0) - Y1;
    const std::int64_t Sx = X1 >= X0 ? 1 : -1;
    const std::int64_t Sy = Y1 >= Y0 ? 1 : -1;
    const bool XMajor = Dx >= Dy;
    const std::int64_t N = XMajor ? Dx : Dy;
    if (N == 0) return;
    if (Steps == 0) Steps = N;
    if (!None) {
        // The steps whose major coordinate lies within the image (plus the pen's reach).
        const std::int64_t Reach = Width;
        const std::int64_t Start = XMajor ? X0 : Y0;
        const std::int64_t Dir = XMajor ? Sx : Sy;
        const std::int64_t Size = XMajor ? S.W : S.H;
        std::int64_t First = 0, Last = std::max<std::int64_t>(N - 1 - Trim, 0);
        const std::int64_t A = (-Reach - Start) * Dir; // step where the coordinate = -Reach
        const std::int64_t B = (Size + Reach - Start) * Dir; // ... = Size + Reach
        First = std::max(First, std::min(A, B));
        Last = std::min(Last, std::max(A, B));
        const std::int64_t Minor = XMajor ? Dy : Dx;
        // The minor coordinate at step I is (2 I Minor + N - 1) / 2N: rounded to nearest,
        // halves toward the start, as the classic Bresenham walk. It is divided once and then
        // carried forward.
        const std::int64_t Den = 2 * N;
        const std::int64_t Num = 2 * First * Minor + N - 1;
        std::int64_t M = Num / Den;
        std::int64_t Rem = Num % Den;
        for (std::int64_t I = First; I <= Last; ++I) {
            const auto X = static_cast<std::int32_t>(XMajor ? X0 + Sx * I : X0 + Sx * M);
            const auto Y = static_cast<std::int32_t>(XMajor ? Y0 + Sy * M : Y0 + Sy * I);
            if (Pattern.empty()
                || On(static_cast<std::int32_t>((Steps == N ? I : I * Steps / N) % Cycle)))
                Dot(S, X, Y, Color);
            else if (FillGaps)
                Dot(S, X, Y, Gap);
            Rem += 2 * Minor;
            if (Rem >= Den) {
                Rem -= Den;
                ++M;
            }
        }
    }
    Skip(Steps);
}

TStroke StrokeOf(const TPen& Pen, int BkMode, const TBrush& Brush)
{
    TStroke St;
    St.None = Pen.Style() == psClear;
    if (St.None) return St;
    St.Color = ColorToQRgb(Pen.Color());
    St.Width = std::max(Pen.Width(), 1);
    // Like the platform's geometric pens, wide pens are always solid.
    if (St.Width == 1) {
        switch (Pen.Style()) {
        case psDash:
            St.Pattern = DashPattern;
            break;
        case psDot:
            St.Pattern = DotPattern;
            break;
        case psDashDot:
            St.Pattern = DashDotPattern;
            break;
        case psDashDotDot:
            St.Pattern = DashDotDotPattern;
            break;
        default:
            break;
        }
    }
    for (std::uint8_t L : St.Pattern)
        St.Cycle += L;
    St.FillGaps = BkMode == OPAQUE && Brush.Style() != bsClear;
    if (St.FillGaps) St.Gap = ColorToQRgb(Brush.Color());
    return St;
}

// ---- Ellipses ---------------------------------------------------------------------------------

namespace {

using U128 = unsigned __int128;

// The largest R with R * R <= N.
std::uint64_t SquareRoot(std::uint64_t N)
{
    std::uint64_t R = 0;
    for (std::uint64_t Bit = std::uint64_t(1) << 62; Bit != 0; Bit >>= 2) {
        if (N >= R + Bit) {
            N -= R + Bit;
            R = (R >> 1) + Bit;
        } else
            R >>= 1;
    }
    return R;
}

} // namespace

void EllipseSpans(std::int32_t W, std::int32_t H, TSpans& Out)
{
    Out.clear();
    if (W <= 0 || H <= 0) return;
    Out.reserve(static_cast<std::size_t>(H));
    const std::int32_t MidLo = (W - 1) / 2, MidHi = W / 2;
    const U128 W2 = U128(std::uint64_t(W)) * std::uint64_t(W);
    const std::uint64_t H2 = std::uint64_t(H) * std::uint64_t(H);
    // Coordinates doubled about the centre: pixel x's centre is at C = 2x + 1 - W, row J's at
    // Cy = 2J + 1 - H, and the pixel is inside when (C/W)^2 + (Cy/H)^2 <= 1, that is when
    // |C| <= W sqrt(H^2 - Cy^2) / H. A pixel within 1e-9 of a pixel outside counts as inside,
    // as in the classic computation, which sizes up to 2^16 reproduce exactly.
    const bool Tolerant = W <= 65536 && H <= 65536;
    for (std::int32_t J = 0; J < H; ++J) {
        const std::int64_t Cy = 2 * std::int64_t(J) + 1 - H;
        const std::uint64_t Rest = H2 - std::uint64_t(Cy * Cy);
        const auto Limit = static_cast<std::uint64_t>(W2 * Rest / H2);
        auto M = static_cast<std::int64_t>(SquareRoot(Limit));
        if (Tolerant) {
            // (10^9 |C| H - 2 H)^2 <= 10^18 W^2 (H^2 - Cy^2) for C = M + 1.
            const U128 Giga = 1000000000u;
            const U128 Lhs = Giga * U128(std::uint64_t(M + 1)) * std::uint64_t(H) - 2 * U128(H);
            if (Lhs * Lhs <= Giga * Giga * W2 * Rest) ++M;
        }
        // The first x with C >= -M and the last with C <= M.
        const std::int64_t Lo = W - 1 - M;
        auto First = static_cast<std::int32_t>(Lo >= 0 ? (Lo + 1) / 2 : -((-Lo) / 2));
        auto Last = static_cast<std::int32_t>((M + W - 1) / 2);
        First = std::max(First, 0);
        Last = std::min(Last, W - 1);
        if (First > MidLo) First = MidLo;
        if (Last < MidHi) Last = MidHi;
        Out.emplace_back(First, Last);
    }
}

std::pair<std::int32_t, std::int32_t> InteriorOf(const TSpans& Spans, std::size_t J)
{
    if (J == 0 || J + 1 >= Spans.size()) return { 1, 0 };
    const auto [F, L] = Spans[J];
    return { std::max({ F + 1, Spans[J - 1].first, Spans[J + 1].first }),
        std::min({ L - 1, Spans[J - 1].second, Spans[J + 1].second }) };
}

// ---- Polygons ---------------------------------------------------------------------------------

namespace {

int BitLength(U128 N)
{
    const auto Hi = static_cast<std::uint64_t>(N >> 64);
    if (Hi) return 128 - __builtin_clzll(Hi);
    const auto Lo = static_cast<std::uint64_t>(N);
    return Lo ? 64 - __builtin_clzll(Lo) : 0;
}

// A binary64 value held in integers: (Negative ? -1 : 1) * Mantissa * 2^Exponent.
struct TBinary64 {
    bool Negative = false;
    std::uint64_t Mantissa = 0; // below 2^53
    int Exponent = 0;
};

// N * 2^E (plus a little more when Sticky) rounded to 53 significant bits, to nearest, ties
// to even: the rounding of one operation in double precision. N must carry at least two bits
// beyond the 53 when Sticky is set.
TBinary64 Rounded(bool Negative, U128 N, int E, bool Sticky)
{
    TBinary64 V;
    V.Negative = Negative;
    const int Bits = BitLength(N);
    if (Bits <= 53) {
        V.Mantissa = static_cast<std::uint64_t>(N);
        V.Exponent = E;
        return V;
    }
    const int Shift = Bits - 53;
    U128 Kept = N >> Shift;
    const U128 Rest = N & ((U128(1) << Shift) - 1);
    const U128 Half = U128(1) << (Shift - 1);
    if (Rest > Half || (Rest == Half && (Sticky || (Kept & 1)))) ++Kept;
    int Exponent = E + Shift;
    if (Kept >> 53) {
        Kept >>= 1;
        ++Exponent;
    }
    V.Mantissa = static_cast<std::uint64_t>(Kept);
    V.Exponent = Exponent;
    return V;
}

// The value with the signed integer A * 2^E.
TBinary64 FromSigned(__int128 A, int E)
{
    return Rounded(A < 0, U128(A < 0 ? -A : A), E, false);
}

// The least integer not below V.
std::int64_t Ceiling(const TBinary64& V)
{
    if (V.Mantissa == 0) return 0;
    if (V.Exponent >= 0) {
        const auto Whole = static_cast<std::int64_t>(V.Mantissa << V.Exponent);
        return V.Negative ? -Whole : Whole;
    }
    const int Down = -V.Exponent;
    const std::uint64_t Whole = Down >= 64 ? 0 : V.Mantissa >> Down;
    const bool Fraction = Down >= 64 ? true : (V.Mantissa & ((std::uint64_t(1) << Down) - 1)) != 0;
    if (V.Negative) return -static_cast<std::int64_t>(Whole);
    return static_cast<std::int64_t>(Whole) + (Fraction ? 1 : 0);
}

} // namespace

// ceil(X + T * (Dx / Dy)) with each operation rounded as binary64 arithmetic rounds it: the
// slope, the product and the sum. An exact crossing can come out just past a whole pixel that
// way, and the pixels drawn have always followed it.
std::int64_t CeilCrossing(std::int64_t X, std::int64_t T, std::int64_t Dx, std::int64_t Dy)
{
    if (Dx == 0 || T == 0) return X;
    // The slope |Dx| / Dy with 90 fraction bits and a sticky remainder.
    const U128 Magnitude = U128(std::uint64_t(Dx < 0 ? -Dx : Dx));
    const U128 Scaled = Magnitude << 90;
    const TBinary64 Slope
        = Rounded(Dx < 0, Scaled / std::uint64_t(Dy), -90, Scaled % std::uint64_t(Dy) != 0);
    const TBinary64 Product
        = Rounded(Slope.Negative, U128(Slope.Mantissa) * std::uint64_t(T), Slope.Exponent, false);
    // The exact sum of X and the product, at the smaller of their exponents.
    const int E = std::min(0, Product.Exponent);
    const __int128 A = __int128(X) * (__int128(1) << (0 - E));
    const __int128 B = __int128(Product.Mantissa) << (Product.Exponent - E);
    return Ceiling(FromSigned(Product.Negative ? A - B : A + B, E));
}

void RowsSpanned(std::span<const TPoint> Points, std::int32_t& MinY, std::int32_t& MaxY)
{
    MinY = Points[0].Y;
    MaxY = Points[0].Y;
    for (const TPoint& P : Points) {
        MinY = std::min(MinY, P.Y);
        MaxY = std::max(MaxY, P.Y);
    }
}

void BuildEdges(std::span<const TPoint> Points, std::vector<TEdge>& Edges, std::int32_t& MinY,
    std::int32_t& MaxY)
{
    Edges.clear();
    RowsSpanned(Points, MinY, MaxY);
    constexpr std::int64_t SmallLimit = std::int64_t(1) << 20;
    ForEachSlopedEdge(Points, [&](const TPoint& T, const TPoint& U) {
        TEdge E;
        E.Top = T.Y;
        E.Bottom = U.Y;
        E.X = T.X;
        E.Dx = std::int64_t(U.X) - T.X;
        E.Dy = std::int64_t(U.Y) - T.Y;
        E.Step = E.Dx / E.Dy;
        E.StepRest = E.Dx % E.Dy;
        if (E.StepRest < 0) {
            E.StepRest += E.Dy;
            --E.Step;
        }
        E.ExactSlope = E.StepRest == 0;
        E.Small = (E.X < 0 ? -E.X : E.X) < SmallLimit && (E.Dx < 0 ? -E.Dx : E.Dx) < SmallLimit
            && E.Dy < SmallLimit;
        Edges.push_back(E);
    });
}

void FillScanLines(const TSurface& S, std::vector<TEdge>& Edges, std::int32_t MinY,
    std::int32_t MaxY, const TFill& Fill, std::vector<std::int64_t>& Crossings)
{
    const std::int32_t First = std::max(MinY, 0), End = std::min(MaxY, S.H);
    if (First >= End) return;
    // Each edge starts at the first row drawn that it crosses. Edges with large coordinates
    // compute each crossing afresh instead.
    for (TEdge& E : Edges) {
        if (!E.Small) continue;
        const std::int64_t T = std::max<std::int64_t>(0, std::int64_t(First) - E.Top);
        const std::int64_t N = T * E.Step;
        const std::int64_t Rest = T * E.StepRest;
        E.Q = N + Rest / E.Dy;
        E.R = Rest % E.Dy;
    }
    auto& Xs = Crossings;
    for (std::int32_t Y = First; Y < End; ++Y) {
        Xs.clear();
        for (TEdge& E : Edges) {
            if (Y < E.Top || Y >= E.Bottom) continue;
            if (!E.Small) {
                Xs.push_back(CeilCrossing(E.X, Y - E.Top, E.Dx, E.Dy));
                continue;
            }
            std::int64_t X;
            if (E.R != 0)
                X = E.X + E.Q + 1;
            else if (E.ExactSlope || Y == E.Top)
                X = E.X + E.Q;
            else
                X = CeilCrossing(E.X, Y - E.Top, E.Dx, E.Dy);
            Xs.push_back(X);
            E.Q += E.Step;
            E.R += E.StepRest;
            if (E.R >= E.Dy) {
                E.R -= E.Dy;
                ++E.Q;
            }
        }
        if (Xs.size() == 2) {
            if (Xs[1] < Xs[0]) std::swap(Xs[0], Xs[1]);
        } else
            std::sort(Xs.begin(), Xs.end());
        for (std::size_t I = 0; I + 1 < Xs.size(); I += 2) {
            const auto Lo = static_cast<std::int32_t>(std::max<std::int64_t>(Xs[I], -1));
            const auto Hi = static_cast<std::int32_t>(std::min<std::int64_t>(Xs[I + 1], S.W + 1));
            Fill.Span(S, Y, Lo, Hi);
        }
    }
}

// ---- Copies -----------------------------------------------------------------------------------

void CopyRows(const TSurface& D, const TRect& Dest, const QImage& Src, const TRect& SrcR)
{
    const std::int32_t X0 = std::max({ Dest.Left, 0, Dest.Left - SrcR.Left });
    const std::int32_t X1 = std::min({ Dest.Right, D.W, Dest.Left - SrcR.Left + Src.width() });
    const std::int32_t Y0 = std::max({ Dest.Top, 0, Dest.Top - SrcR.Top });
    const std::int32_t Y1 = std::min({ Dest.Bottom, D.H, Dest.Top - SrcR.Top + Src.height() });
    if (X0 >= X1) return;
    const bool Opaque = Src.format() == QImage::Format_RGB32;
    for (std::int32_t Y = Y0; Y < Y1; ++Y) {
        const auto* SRow = reinterpret_cast<const QRgb*>(Src.constScanLine(Y - Dest.Top + SrcR.Top))
            + (SrcR.Left - Dest.Left);
        QRgb* DRow = D.Row(Y);
        if (Opaque)
            std::memcpy(DRow + X0, SRow + X0, std::size_t(X1 - X0) * sizeof(QRgb));
        else
            for (std::int32_t X = X0; X < X1; ++X)
                DRow[X] = 0xFF000000u | SRow[X];
    }
}

void FrameBox(const TSurface& S, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B,
    std::int32_t W, QRgb Color)
{
    S.Fill(L, T, R, T + W, Color);
    S.Fill(L, B - W, R, B, Color);
    S.Fill(L, T + W, L + W, B - W, Color);
    S.Fill(R - W, T + W, R, B - W, Color);
}

void BlitMask(const TSurface& S, const std::uint8_t* Mask, std::int32_t MaskWidth,
    std::int32_t MaskHeight, std::int32_t X, std::int32_t Y, QRgb Color, const TRect& Clip)
{
    const std::int32_t Left = std::max(Clip.Left, 0), Right = std::min(Clip.Right, S.W);
    const std::int32_t Top = std::max(Clip.Top, 0), Bottom = std::min(Clip.Bottom, S.H);
    for (std::int32_t J = 0; J < MaskHeight; ++J) {
        const std::int32_t Py = Y + J;
        if (Py < Top || Py >= Bottom) continue;
        const std::uint8_t* M = Mask + std::size_t(J) * std::size_t(MaskWidth);
        QRgb* Row = S.Row(Py);
        const std::int32_t I0 = std::max(0, Left - X), I1 = std::min(MaskWidth, Right - X);
        for (std::int32_t I = I0; I < I1; ++I)
            if (M[I]) Row[X + I] = Color;
    }
}

namespace {

// A premultiplied source pixel over an opaque destination.
void Blend(QRgb Src, QRgb& Dst)
{
    const unsigned A = qAlpha(Src);
    if (A == 255)
        Dst = Src;
    else if (A != 0) {
        const auto Mix = [A](unsigned S, unsigned D) { return S + (D * (255 - A) + 127) / 255; };
        Dst = qRgb(int(Mix(qRed(Src), qRed(Dst))), int(Mix(qGreen(Src), qGreen(Dst))),
            int(Mix(qBlue(Src), qBlue(Dst))));
    }
}

} // namespace

void BlitScaled(const TSurface& S, const TCanvasImpl::TScaledEntry& E, std::int32_t X0,
    std::int32_t X1, std::int32_t Y0, std::int32_t Y1)
{
    for (std::int32_t Y = Y0; Y < Y1; ++Y) {
        const auto* SRow = reinterpret_cast<const QRgb*>(E.Image.constScanLine(Y - Y0)) - X0;
        QRgb* DRow = S.Row(Y);
        if (!E.HasAlpha)
            std::memcpy(DRow + X0, SRow + X0, std::size_t(X1 - X0) * sizeof(QRgb));
        else if (E.Partial)
            for (std::int32_t X = X0; X < X1; ++X)
                Blend(SRow[X], DRow[X]);
        else {
            const std::size_t Row = std::size_t(Y - Y0);
            for (std::uint32_t I = E.RowRuns[Row]; I < E.RowRuns[Row + 1]; ++I) {
                const std::int32_t F = E.Runs[I].first + X0;
                const std::int32_t L = E.Runs[I].second + X0;
                std::memcpy(DRow + F, SRow + F, std::size_t(L - F) * sizeof(QRgb));
            }
        }
    }
}

} // namespace pendrax::raster

// ---- Whole operations at a ratio of 1 ---------------------------------------------------------

namespace pendrax::raster {

void Line(
    TCanvasImpl& Impl, const TPen& Pen, int BkMode, const TBrush& Brush, TPoint From, TPoint To)
{
    TStroke St = StrokeOf(Pen, BkMode, Brush);
    St.Line(SurfaceOf(*Impl.Target), From.X, From.Y, To.X, To.Y);
}

void Polyline(TCanvasImpl& Impl, const TPen& Pen, int BkMode, const TBrush& Brush,
    std::span<const TPoint> Points)
{
    TStroke St = StrokeOf(Pen, BkMode, Brush);
    const TSurface S = SurfaceOf(*Impl.Target);
    for (std::size_t I = 1; I < Points.size(); ++I)
        St.Line(S, Points[I - 1].X, Points[I - 1].Y, Points[I].X, Points[I].Y);
}

void Polygon(TCanvasImpl& Impl, const TPen& Pen, int BkMode, const TBrush& Brush,
    std::span<const TPoint> Points)
{
    const TSurface S = SurfaceOf(*Impl.Target);
    const TFill Fill = FillOf(Brush);
    if (!Fill.None) {
        std::int32_t MinY = 0, MaxY = 0;
        BuildEdges(Points, Impl.UnitEdges, MinY, MaxY);
        FillScanLines(S, Impl.UnitEdges, MinY, MaxY, Fill, Impl.UnitCrossings);
    }
    TStroke St = StrokeOf(Pen, BkMode, Brush);
    for (std::size_t I = 0; I < Points.size(); ++I) {
        const TPoint& A = Points[I];
        const TPoint& B = Points[(I + 1) % Points.size()];
        St.Line(S, A.X, A.Y, B.X, B.Y);
    }
}

bool Rectangle(TCanvasImpl& Impl, const TPen& Pen, int BkMode, const TBrush& Brush, std::int32_t X1,
    std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
{
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    const TSurface S = SurfaceOf(*Impl.Target);
    const TFill Fill = FillOf(Brush);
    if (Pen.Style() == psClear) {
        // Without an outline the platform fills one pixel less to the right and bottom.
        Fill.Rect(S, X1, Y1, X2 - 1, Y2 - 1);
        return true;
    }
    if (X2 - X1 < 1 || Y2 - Y1 < 1) return false;
    TStroke St = StrokeOf(Pen, BkMode, Brush);
    // Wide pens grow inwards from the box's edge.
    const std::int32_t W = std::min({ St.Width, (X2 - X1 + 1) / 2, (Y2 - Y1 + 1) / 2 });
    Fill.Rect(S, X1 + W, Y1 + W, X2 - W, Y2 - W);
    if (St.Pattern.empty()) {
        FrameBox(S, X1, Y1, X2, Y2, W, St.Color);
        return true;
    }
    const std::int32_t R = X2 - 1, B = Y2 - 1;
    if (R == X1 || B == Y1) {
        St.Line(S, X1, Y1, R, B);
        St.Dot(S, R, B, St.Color);
    } else {
        St.Line(S, X1, Y1, R, Y1);
        St.Line(S, R, Y1, R, B);
        St.Line(S, R, B, X1, B);
        St.Line(S, X1, B, X1, Y1);
    }
    return true;
}

void FrameRect(TCanvasImpl& Impl, const TBrush& Brush, const TRect& R)
{
    const TSurface S = SurfaceOf(*Impl.Target);
    const TFill Fill = FillOf(Brush);
    Fill.Rect(S, R.Left, R.Top, R.Right, R.Top + 1);
    Fill.Rect(S, R.Left, R.Bottom - 1, R.Right, R.Bottom);
    Fill.Rect(S, R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1);
    Fill.Rect(S, R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1);
}

void Ellipse(TCanvasImpl& Impl, const TPen& Pen, const TBrush& Brush, std::int32_t X1,
    std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
{
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    const TSurface S = SurfaceOf(*Impl.Target);
    if (X2 <= 0 || Y2 <= 0 || X1 >= S.W || Y1 >= S.H) return;
    const TFill Fill = FillOf(Brush);
    Impl.TrimEllipseCache();
    if (Pen.Style() == psClear) {
        // As with rectangles, a filled ellipse without outline is one pixel smaller.
        DrawEllipseWith(
            S, X1, Y1, Impl.EllipseOf(X2 - 1 - X1, Y2 - 1 - Y1), nullptr, 0, false, 0, Fill);
        return;
    }
    const std::int32_t Inset = std::max(Pen.Width(), 1) - 1;
    const TSpans& Outer = Impl.EllipseOf(X2 - X1, Y2 - Y1);
    const TSpans* Inner
        = Inset == 0 ? nullptr : &Impl.EllipseOf(X2 - X1 - 2 * Inset, Y2 - Y1 - 2 * Inset);
    DrawEllipseWith(S, X1, Y1, Outer, Inner, Inset, true, ColorToQRgb(Pen.Color()), Fill);
}

} // namespace pendrax::raster

// ---- Cached ellipses --------------------------------------------------------------------------

namespace pendrax {

void TCanvasImpl::TrimEllipseCache()
{
    if (EllipseCache.size() > MaxCachedEllipses) {
        EllipseCache.clear();
        LastEllipse = nullptr;
    }
}

const TCanvasImpl::TSpans& TCanvasImpl::EllipseOf(std::int32_t W, std::int32_t H)
{
    // Dots and hubs come in a few sizes and are drawn many times a frame: their rows are kept.
    // Larger ellipses are made each time, in one of two scratch lists.
    if (W > 0 && H > 0 && W <= MaxCachedEllipseSide && H <= MaxCachedEllipseSide) {
        const std::uint64_t Key = (std::uint64_t(std::uint32_t(W)) << 32) | std::uint32_t(H);
        if (LastEllipse && Key == LastEllipseKey) return *LastEllipse;
        auto [It, Added] = EllipseCache.try_emplace(Key);
        if (Added) raster::EllipseSpans(W, H, It->second);
        LastEllipseKey = Key;
        LastEllipse = &It->second;
        return It->second;
    }
    TSpans& Scratch = UseInnerScratch ? InnerSpans : Spans;
    UseInnerScratch = !UseInnerScratch;
    raster::EllipseSpans(W, H, Scratch);
    return Scratch;
}

} // namespace pendrax
