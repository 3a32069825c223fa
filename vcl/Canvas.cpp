// TCanvas: a rasteriser that writes straight into the pixels of a 32-bit image, with the
// platform's pixel rules and no antialiasing. No QPainter is opened per primitive; text is
// rendered once per (font, string) into a mask and blitted afterwards.

#include "private/CanvasImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Graphics.h>

#include <QColorSpace>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pendrax {

using vcl_graphics::ColorToQRgb;
using vcl_graphics::QRgbToColor;
using vcl_graphics::ToDevice;

namespace {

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
    void HSpan(std::int32_t Y, std::int32_t X0, std::int32_t X1, QRgb C) const
    {
        if (Y < 0 || Y >= H) return;
        X0 = std::max(X0, 0);
        X1 = std::min(X1, W);
        if (X0 < X1) FillPixels(Row(Y) + X0, X1 - X0, C);
    }
    void Fill(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B, QRgb C) const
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

    // N pixels from P on set to C. The compiler leaves a plain fill loop scalar at this
    // optimisation level; faces and backgrounds are most of the pixels a frame writes.
    static void FillPixels(QRgb* P, qsizetype N, QRgb C)
    {
#if defined(__SSE2__)
        if (N >= 8) {
            const __m128i V = _mm_set1_epi32(static_cast<int>(C));
            qsizetype I = 0;
            for (; I + 8 <= N; I += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(P + I), V);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(P + I + 4), V);
            }
            for (; I < N; ++I)
                P[I] = C;
            return;
        }
#endif
        std::fill(P, P + N, C);
    }
};

// Gives an image whose pixels are shared with another one pixels of its own, their contents
// undefined, instead of the copy that writing to it would make. Spare keeps the pixels given
// up, so that when the other image lets go of them they serve the next time: a clock and its
// screen copy pass two buffers back and forth rather than allocate one at every frame.
void TakeFreshPixels(QImage& Image, QImage& Spare)
{
    if (Image.isNull() || Image.isDetached() || Image.depth() != 32) return;
    QImage Fresh;
    if (Spare.isDetached() && Spare.size() == Image.size() && Spare.format() == Image.format())
        Fresh = std::move(Spare);
    else
        Fresh = QImage(Image.size(), Image.format());
    if (Fresh.isNull()) return; // the copy on write will try again
    Fresh.setDevicePixelRatio(Image.devicePixelRatio());
    Fresh.setDotsPerMeterX(Image.dotsPerMeterX());
    Fresh.setDotsPerMeterY(Image.dotsPerMeterY());
    Fresh.setOffset(Image.offset());
    Fresh.setColorSpace(Image.colorSpace());
    for (const QString& Key : Image.textKeys())
        Fresh.setText(Key, Image.text(Key));
    Spare = std::move(Image);
    Image = std::move(Fresh);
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

// The brush as the rasteriser sees it for one operation.
struct TFill {
    bool None = true;
    QRgb Color = 0;
    TBrushStyle Style = bsSolid;
    double Ratio = 1; // hatches keep their logical spacing at any device pixel ratio

    // Hatches are 8x8 patterns aligned to the image; the pixels between the lines are left
    // alone, as with the platform's hatched brushes (which draw in TRANSPARENT mode).
    bool Hatched(std::int32_t X, std::int32_t Y) const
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

    void Span(const TSurface& S, std::int32_t Y, std::int32_t X0, std::int32_t X1) const
    {
        if (None) return;
        if (Style == bsSolid) {
            S.HSpan(Y, X0, X1, Color);
            return;
        }
        if (Y < 0 || Y >= S.H) return;
        const auto Logical
            = [this](std::int32_t V) { return static_cast<std::int32_t>(std::floor(V / Ratio)); };
        for (std::int32_t X = std::max(X0, 0); X < std::min(X1, S.W); ++X)
            if (Ratio == 1 ? Hatched(X, Y) : Hatched(Logical(X), Logical(Y))) S.Row(Y)[X] = Color;
    }

    void Rect(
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
};

TFill FillOf(const TBrush& Brush, double Ratio)
{
    TFill F;
    F.None = Brush.Style() == bsClear;
    F.Style = Brush.Style();
    F.Ratio = Ratio;
    if (!F.None) F.Color = ColorToQRgb(Brush.Color());
    return F;
}

// ---- Pens -------------------------------------------------------------------------------------

// Dash patterns of one-pixel pens, in pixels on and off, as the platform draws them.
constexpr std::array<std::uint8_t, 2> DashPattern { 18, 6 };
constexpr std::array<std::uint8_t, 2> DotPattern { 3, 3 };
constexpr std::array<std::uint8_t, 4> DashDotPattern { 9, 6, 3, 6 };
constexpr std::array<std::uint8_t, 6> DashDotDotPattern { 9, 3, 3, 3, 3, 3 };

// A pen or outline width at a device pixel ratio: at least one device pixel.
std::int32_t DeviceWidth(std::int32_t Width, double Ratio)
{
    return std::max(1, static_cast<std::int32_t>(std::lround(Width * Ratio)));
}

// The pen as the rasteriser sees it for one operation. A dashed pen keeps its place in the
// pattern from one segment to the next, so polylines and outlines are dashed continuously.
// The gaps are filled with the background (brush) colour in OPAQUE mode, and left alone in
// TRANSPARENT mode.
struct TStroke {
    bool None = true;
    QRgb Color = 0;
    std::int32_t Width = 1; // in device pixels
    // Device pixels per logical pixel, and the device steps a line leaves out at its end
    // besides the end point: the pen of the last logical pixel already covers them.
    double Ratio = 1;
    std::int32_t Trim = 0;
    std::span<const std::uint8_t> Pattern;
    std::int32_t Cycle = 0;
    std::int32_t Phase = 0;
    bool FillGaps = false;
    QRgb Gap = 0;

    bool On(std::int32_t Step) const
    {
        if (Pattern.empty()) return true;
        std::int32_t P = (Phase + Step) % Cycle;
        for (std::size_t I = 0; I < Pattern.size(); ++I) {
            if (P < Pattern[I]) return I % 2 == 0;
            P -= Pattern[I];
        }
        return true;
    }

    void Dot(const TSurface& S, std::int32_t X, std::int32_t Y, QRgb C) const
    {
        if (Width <= 1) {
            S.Put(X, Y, C);
            return;
        }
        const std::int32_t Lo = -(Width - 1) / 2;
        S.Fill(X + Lo, Y + Lo, X + Lo + Width, Y + Lo + Width, C);
    }

    // Bresenham from (X0, Y0) towards (X1, Y1), the end point and the Trim steps before it
    // left out. Points are computed directly from their step number, so only the steps that
    // can touch the image are visited however long the line is. The dash pattern runs over
    // Steps pattern steps (the logical length; 0: one per device step).
    void Line(const TSurface& S, std::int32_t X0, std::int32_t Y0, std::int32_t X1, std::int32_t Y1,
        std::int64_t Steps = 0)
    {
        const std::int64_t Dx = std::abs(std::int64_t(X1) - X0);
        const std::int64_t Dy = std::abs(std::int64_t(Y1) - Y0);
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
            // halves toward the start, as the classic Bresenham walk. It is divided once and
            // then carried forward.
            const std::int64_t Den = 2 * N;
            std::int64_t Num = 2 * First * Minor + N - 1;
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
        if (Cycle > 0) Phase = static_cast<std::int32_t>((Phase + Steps) % Cycle);
    }

    // The device position of the pen for logical pixel P: the dot's centre on the centre of
    // the logical pixel's device block.
    std::int32_t Device(std::int32_t P) const
    {
        const double Lo = -((Width - 1) / 2);
        return vcl_graphics::DeviceFloor((P + 0.5) * Ratio - Lo - Width / 2.0 + 0.5);
    }

    // The line between two logical points, end point left out, rasterised at device pixels.
    void LogicalLine(
        const TSurface& S, std::int32_t X0, std::int32_t Y0, std::int32_t X1, std::int32_t Y1)
    {
        if (Ratio == 1) {
            Line(S, X0, Y0, X1, Y1);
            return;
        }
        const std::int64_t Steps
            = std::max(std::abs(std::int64_t(X1) - X0), std::abs(std::int64_t(Y1) - Y0));
        if (Steps == 0) return;
        const std::int32_t Dx0 = Device(X0), Dy0 = Device(Y0);
        const std::int32_t Dx1 = Device(X1), Dy1 = Device(Y1);
        if (Dx0 == Dx1 && Dy0 == Dy1) {
            // Shorter than a device pixel (a ratio below 1): one dot, and the dash moves on.
            if (!None && (Pattern.empty() || On(0))) Dot(S, Dx0, Dy0, Color);
            if (Cycle > 0) Phase = static_cast<std::int32_t>((Phase + Steps) % Cycle);
            return;
        }
        Line(S, Dx0, Dy0, Dx1, Dy1, Steps);
    }

    // The pen's dot on logical pixel (X, Y).
    void LogicalDot(const TSurface& S, std::int32_t X, std::int32_t Y) const
    {
        if (Ratio == 1)
            Dot(S, X, Y, Color);
        else
            Dot(S, Device(X), Device(Y), Color);
    }
};

TStroke StrokeOf(const TPen& Pen, int BkMode, const TBrush& Brush, double Ratio)
{
    TStroke St;
    St.None = Pen.Style() == psClear;
    St.Ratio = Ratio;
    if (Ratio != 1) St.Trim = std::max(0, static_cast<std::int32_t>(std::lround(Ratio)) - 1);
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
    if (Ratio != 1) St.Width = DeviceWidth(St.Width, Ratio);
    St.FillGaps = BkMode == OPAQUE && Brush.Style() != bsClear;
    if (St.FillGaps) St.Gap = ColorToQRgb(Brush.Color());
    return St;
}

// ---- Ellipses ---------------------------------------------------------------------------------

using TSpans = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The pixels of the ellipse inscribed in a W x H box, one inclusive span [first, last] per
// row, relative to the box: the pixels whose centres lie inside the ellipse through the box's
// edges. A row never comes out empty, so thin ellipses stay closed.
void EllipseSpans(std::int32_t W, std::int32_t H, TSpans& Out)
{
    Out.clear();
    if (W <= 0 || H <= 0) return;
    Out.reserve(static_cast<std::size_t>(H));
    const double A = W / 2.0, B = H / 2.0;
    const std::int32_t MidLo = (W - 1) / 2, MidHi = W / 2;
    for (std::int32_t J = 0; J < H; ++J) {
        const double Dy = (J + 0.5 - B) / B;
        const double T = 1.0 - Dy * Dy;
        const double Half = T > 0 ? A * std::sqrt(T) + 1e-9 : 0.0;
        auto First = static_cast<std::int32_t>(std::ceil(A - Half - 0.5));
        auto Last = static_cast<std::int32_t>(std::floor(A + Half - 0.5));
        First = std::max(First, 0);
        Last = std::min(Last, W - 1);
        if (First > MidLo) First = MidLo;
        if (Last < MidHi) Last = MidHi;
        Out.emplace_back(First, Last);
    }
}

// The part of row J of Spans whose four neighbours all lie inside: what an outline one pixel
// wide leaves for the interior. Empty when First > Last.
std::pair<std::int32_t, std::int32_t> InteriorOf(const TSpans& Spans, std::size_t J)
{
    if (J == 0 || J + 1 >= Spans.size()) return { 1, 0 };
    const auto [F, L] = Spans[J];
    return { std::max({ F + 1, Spans[J - 1].first, Spans[J + 1].first }),
        std::min({ L - 1, Spans[J - 1].second, Spans[J + 1].second }) };
}

// ---- Copy modes -------------------------------------------------------------------------------

template <class Op>
void CopyBlock(
    const TSurface& D, const TRect& Dest, const QImage& Src, const TRect& SrcR, Op Combine)
{
    const std::int32_t Dw = Dest.Width(), Dh = Dest.Height();
    const std::int32_t Sw = SrcR.Width(), Sh = SrcR.Height();
    const std::int32_t X0 = std::max(Dest.Left, 0), X1 = std::min(Dest.Right, D.W);
    const std::int32_t Y0 = std::max(Dest.Top, 0), Y1 = std::min(Dest.Bottom, D.H);
    const bool Same = Dw == Sw && Dh == Sh;
    for (std::int32_t Y = Y0; Y < Y1; ++Y) {
        const std::int32_t V = Same
            ? Y - Dest.Top
            : static_cast<std::int32_t>((std::int64_t(2 * (Y - Dest.Top) + 1) * Sh) / (2 * Dh));
        const std::int32_t Sy = SrcR.Top + V;
        if (Sy < 0 || Sy >= Src.height()) continue;
        const auto* SRow = reinterpret_cast<const QRgb*>(Src.constScanLine(Sy));
        QRgb* DRow = D.Row(Y);
        for (std::int32_t X = X0; X < X1; ++X) {
            const std::int32_t U = Same
                ? X - Dest.Left
                : static_cast<std::int32_t>(
                    (std::int64_t(2 * (X - Dest.Left) + 1) * Sw) / (2 * Dw));
            const std::int32_t Sx = SrcR.Left + U;
            if (Sx < 0 || Sx >= Src.width()) continue;
            DRow[X] = 0xFF000000u | (Combine(SRow[Sx], DRow[X]) & 0xFFFFFFu);
        }
    }
}

std::string Quoted(const std::string& S)
{
    std::string R = "'";
    for (char C : S) {
        R += C;
        if (C == '\'') R += '\'';
    }
    return R + "'";
}

TRect DeviceRect(const TRect& R, double Ratio)
{
    if (Ratio == 1) return R;
    return Rect(ToDevice(R.Left, Ratio), ToDevice(R.Top, Ratio), ToDevice(R.Right, Ratio),
        ToDevice(R.Bottom, Ratio));
}

template <class... Ints> std::string Record(const char* Name, Ints... Args)
{
    std::string R = Name;
    R += '(';
    bool First = true;
    ((R += (First ? "" : ","), R += std::to_string(Args), First = false), ...);
    return R + ')';
}

} // namespace

// ---- TCanvasImpl ------------------------------------------------------------------------------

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

// Notes which pixels of the entry's image are opaque: whole rows when all are, else the
// opaque runs of each row, and whether any pixel is only partly transparent.
void IndexOpaqueRuns(TCanvasImpl::TScaledEntry& E)
{
    E.RowRuns.reserve(std::size_t(E.Image.height()) + 1);
    for (int Y = 0; Y < E.Image.height(); ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(E.Image.constScanLine(Y));
        E.RowRuns.push_back(std::uint32_t(E.Runs.size()));
        for (int X = 0; X < E.Image.width();) {
            const unsigned A = qAlpha(Row[X]);
            if (A != 255) {
                E.HasAlpha = true;
                E.Partial = E.Partial || A != 0;
                ++X;
                continue;
            }
            const int First = X;
            while (X < E.Image.width() && qAlpha(Row[X]) == 255)
                ++X;
            E.Runs.emplace_back(First, X);
        }
    }
    E.RowRuns.push_back(std::uint32_t(E.Runs.size()));
}

// Copies the entry's image to columns [X0, X1) of rows [Y0, Y1) of S: whole rows, opaque
// runs, or pixel by pixel blended, whichever its pixels allow.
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

} // namespace

TCanvasImpl::TScaledEntry* TCanvasImpl::ScaledEntry(
    TGraphic& Graphic, std::int64_t W, std::int64_t H, const QRect& Part, bool Transparent)
{
    const auto It
        = std::find_if(ScaledCache.begin(), ScaledCache.end(), [&](const TScaledEntry& E) {
              return E.Graphic == &Graphic && E.Generation == Graphic.Generation() && E.Width == W
                  && E.Height == H && E.Part == Part && E.Transparent == Transparent;
          });
    if (It != ScaledCache.end()) return &*It;
    constexpr std::size_t MaxEntries = 8;
    if (ScaledCache.size() >= MaxEntries)
        ScaledCache.erase(std::min_element(ScaledCache.begin(), ScaledCache.end(),
            [](const TScaledEntry& A, const TScaledEntry& B) { return A.LastUse < B.LastUse; }));
    TScaledEntry E;
    E.Graphic = &Graphic;
    E.Generation = Graphic.Generation();
    E.Width = W;
    E.Height = H;
    E.Part = Part;
    E.Transparent = Transparent;
    E.Image = vcl_graphics::GraphicToImage(&Graphic, W, H, Part);
    if (E.Image.isNull()) return nullptr;
    IndexOpaqueRuns(E);
    ScaledCache.push_back(std::move(E));
    return &ScaledCache.back();
}

void TCanvasImpl::DrawGraphic(TGraphic& Graphic, const TRect& LogicalR, bool Transparent)
{
    // The graphic is scaled once, from its own pixels to the device rectangle.
    const TRect R = DeviceRect(LogicalR, Ratio);
    const TSurface S = SurfaceOf(*Target);
    const std::int32_t X0 = std::max(R.Left, 0), X1 = std::min(R.Right, S.W);
    const std::int32_t Y0 = std::max(R.Top, 0), Y1 = std::min(R.Bottom, S.H);
    if (X0 >= X1 || Y0 >= Y1) return;
    // Only the part of the drawing that falls on the surface is made and kept: a large
    // picture shown at its own size in a small control costs what the control shows.
    const std::int64_t W = std::int64_t(R.Right) - R.Left, H = std::int64_t(R.Bottom) - R.Top;
    const QRect Part(X0 - R.Left, Y0 - R.Top, X1 - X0, Y1 - Y0);
    TScaledEntry* Entry = ScaledEntry(Graphic, W, H, Part, Transparent);
    if (!Entry) return;
    Entry->LastUse = ++UseCounter;
    BlitScaled(S, *Entry, X0, X1, Y0, Y1);
}

// ---- Cached ellipses --------------------------------------------------------------------------

void TCanvasImpl::TrimEllipseCache()
{
    if (EllipseCache.size() > MaxCachedEllipses) EllipseCache.clear();
}

const TCanvasImpl::TSpans& TCanvasImpl::EllipseOf(std::int32_t W, std::int32_t H)
{
    // Dots and hubs come in a few sizes and are drawn many times a frame: their rows are
    // kept. Larger ellipses are made each time, in one of two scratch lists.
    if (W > 0 && H > 0 && W <= MaxCachedEllipseSide && H <= MaxCachedEllipseSide) {
        const std::uint64_t Key = (std::uint64_t(std::uint32_t(W)) << 32) | std::uint32_t(H);
        auto [It, Added] = EllipseCache.try_emplace(Key);
        if (Added) EllipseSpans(W, H, It->second);
        return It->second;
    }
    TSpans& Scratch = UseInnerScratch ? InnerSpans : Spans;
    UseInnerScratch = !UseInnerScratch;
    EllipseSpans(W, H, Scratch);
    return Scratch;
}

// ---- TCanvas ----------------------------------------------------------------------------------

TClassInfo& TCanvas::StaticClass()
{
    static TClassInfo Info("TCanvas", &TPersistent::StaticClass());
    return Info;
}

TCanvas::TCanvas()
    : FImpl(std::make_unique<TCanvasImpl>())
    , FPen(std::make_unique<TPen>())
    , FBrush(std::make_unique<TBrush>())
    , FFont(std::make_unique<TFont>())
{
    FBrush->OnChange = TNotifyEvent([this](TObject*) { FImpl->BrushDirty = true; });
}

TCanvas::~TCanvas() = default;

void TCanvas::RequiredState()
{
    if (!FImpl->Target) throw EInvalidOperation("Canvas does not allow drawing");
}

void TCanvas::Changed()
{
    OnChange(this);
}

void TCanvas::Realize()
{
    if (FImpl->BrushDirty) {
        FBkMode = FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE;
        FImpl->BrushDirty = false;
    }
}

void TCanvas::Prepare()
{
    RequiredState();
    Realize();
}

void TCanvas::Log(std::string Entry)
{
    if (FTrace) FTrace->push_back(std::move(Entry));
}

int TCanvas::BkMode() const
{
    if (FImpl->BrushDirty) return FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE;
    return FBkMode;
}

void TCanvas::SetBkMode(int Mode)
{
    Realize();
    if (FTrace) Log(Record("SetBkMode", Mode));
    FBkMode = Mode;
}

HDC TCanvas::Handle()
{
    Prepare();
    return reinterpret_cast<HDC>(this);
}

TCanvas* TCanvas::FromHandle(HDC DC)
{
    return reinterpret_cast<TCanvas*>(DC);
}

TRect TCanvas::ClipRect()
{
    RequiredState();
    const double K = FImpl->Ratio;
    if (K == 1) return Rect(0, 0, FImpl->Target->width(), FImpl->Target->height());
    return Rect(0, 0, static_cast<std::int32_t>(std::lround(FImpl->Target->width() / K)),
        static_cast<std::int32_t>(std::lround(FImpl->Target->height() / K)));
}

double TCanvas::DevicePixelRatio()
{
    RequiredState();
    return FImpl->Ratio;
}

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y)
{
    Prepare();
    if (FTrace) Log(Record("MoveTo", X, Y));
    FPenPos = Point(X, Y);
}

void TCanvas::LineTo(std::int32_t X, std::int32_t Y)
{
    Prepare();
    if (FTrace) Log(Record("LineTo", X, Y));
    TStroke St = StrokeOf(*FPen, FBkMode, *FBrush, FImpl->Ratio);
    St.LogicalLine(SurfaceOf(*FImpl->Target), FPenPos.X, FPenPos.Y, X, Y);
    FPenPos = Point(X, Y);
    Changed();
}

void TCanvas::Polyline(std::span<const TPoint> Points)
{
    Prepare();
    if (FTrace) {
        std::string R = "Polyline(";
        for (std::size_t I = 0; I < Points.size(); ++I)
            R += (I ? "," : "") + std::to_string(Points[I].X) + "," + std::to_string(Points[I].Y);
        Log(R + ")");
    }
    TStroke St = StrokeOf(*FPen, FBkMode, *FBrush, FImpl->Ratio);
    const TSurface S = SurfaceOf(*FImpl->Target);
    for (std::size_t I = 1; I < Points.size(); ++I)
        St.LogicalLine(S, Points[I - 1].X, Points[I - 1].Y, Points[I].X, Points[I].Y);
    Changed();
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
    Prepare();
    if (FTrace) {
        std::string R = "Polygon(";
        for (std::size_t I = 0; I < Points.size(); ++I)
            R += (I ? "," : "") + std::to_string(Points[I].X) + "," + std::to_string(Points[I].Y);
        Log(R + ")");
    }
    if (Points.size() < 2) return;
    const TSurface S = SurfaceOf(*FImpl->Target);

    // The interior, alternate rule: pixel (x, y) is inside when the point (x, y) is, points on
    // a left or top edge counting as inside and on a right or bottom edge as outside.
    const TFill Fill = FillOf(*FBrush, FImpl->Ratio);
    if (!Fill.None) {
        std::int32_t MinY = Points[0].Y, MaxY = Points[0].Y;
        for (const TPoint& P : Points) {
            MinY = std::min(MinY, P.Y);
            MaxY = std::max(MaxY, P.Y);
        }
        // The edges that are not horizontal, each with its x at its top row and its slope.
        auto& Edges = FImpl->Edges;
        Edges.clear();
        if (FImpl->Ratio == 1)
            for (std::size_t I = 0; I < Points.size(); ++I) {
                const TPoint& A = Points[I];
                const TPoint& B = Points[I + 1 < Points.size() ? I + 1 : 0];
                if (A.Y == B.Y) continue;
                const TPoint& T = A.Y < B.Y ? A : B;
                const TPoint& U = A.Y < B.Y ? B : A;
                Edges.push_back({ T.Y, U.Y, double(T.X), double(U.X - T.X) / double(U.Y - T.Y) });
            }
        else {
            // At device pixels the vertices fall between pixel centres: a logical point stands
            // for the centre of its logical pixel, which lies at (P + 0.5) * Ratio in device
            // space, whose pixel centres are at integer + 0.5. Each edge covers the rows from
            // its top rounded up to its bottom rounded up, as integer vertices do.
            const double K = FImpl->Ratio;
            const auto At = [K](std::int32_t V) { return (V + 0.5) * K - 0.5; };
            const auto Ceil = [](double V) { return -vcl_graphics::DeviceFloor(-V); };
            MinY = Ceil(At(MinY));
            MaxY = Ceil(At(MaxY));
            for (std::size_t I = 0; I < Points.size(); ++I) {
                const TPoint& A = Points[I];
                const TPoint& B = Points[I + 1 < Points.size() ? I + 1 : 0];
                if (A.Y == B.Y) continue;
                const TPoint& T = A.Y < B.Y ? A : B;
                const TPoint& U = A.Y < B.Y ? B : A;
                const double Tx = At(T.X), Ty = At(T.Y), Ux = At(U.X), Uy = At(U.Y);
                const std::int32_t Top = Ceil(Ty), Bottom = Ceil(Uy);
                if (Top == Bottom) continue;
                const double Slope = (Ux - Tx) / (Uy - Ty);
                Edges.push_back({ Top, Bottom, Tx + (Top - Ty) * Slope, Slope });
            }
        }
        auto& Xs = FImpl->Crossings;
        for (std::int32_t Y = std::max(MinY, 0); Y < std::min(MaxY, S.H); ++Y) {
            Xs.clear();
            for (const TCanvasImpl::TEdge& E : Edges)
                if (Y >= E.Top && Y < E.Bottom) Xs.push_back(E.X + (Y - E.Top) * E.Slope);
            if (Xs.size() == 2) {
                if (Xs[1] < Xs[0]) std::swap(Xs[0], Xs[1]);
            } else
                std::sort(Xs.begin(), Xs.end());
            for (std::size_t I = 0; I + 1 < Xs.size(); I += 2) {
                const double First = std::ceil(Xs[I]), End = std::ceil(Xs[I + 1]);
                const auto Lo = static_cast<std::int32_t>(std::max(First, -1.0));
                const auto Hi = static_cast<std::int32_t>(std::min(End, double(S.W) + 1));
                Fill.Span(S, Y, Lo, Hi);
            }
        }
    }

    TStroke St = StrokeOf(*FPen, FBkMode, *FBrush, FImpl->Ratio);
    for (std::size_t I = 0; I < Points.size(); ++I) {
        const TPoint& A = Points[I];
        const TPoint& B = Points[(I + 1) % Points.size()];
        St.LogicalLine(S, A.X, A.Y, B.X, B.Y);
    }
    Changed();
}

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
{
    Prepare();
    if (FTrace) Log(Record("Rectangle", X1, Y1, X2, Y2));
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    const TSurface S = SurfaceOf(*FImpl->Target);
    const TFill Fill = FillOf(*FBrush, FImpl->Ratio);
    const double K = FImpl->Ratio;
    if (FPen->Style() == psClear) {
        // Without an outline the platform fills one pixel less to the right and bottom.
        Fill.Rect(S, ToDevice(X1, K), ToDevice(Y1, K), ToDevice(X2 - 1, K), ToDevice(Y2 - 1, K));
        Changed();
        return;
    }
    if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
    TStroke St = StrokeOf(*FPen, FBkMode, *FBrush, FImpl->Ratio);
    // The box in device pixels; wide pens grow inwards from its edge.
    const std::int32_t L = ToDevice(X1, K), T = ToDevice(Y1, K);
    const std::int32_t Rd = ToDevice(X2, K), Bd = ToDevice(Y2, K);
    const std::int32_t W = std::min({ St.Width, (Rd - L + 1) / 2, (Bd - T + 1) / 2 });
    Fill.Rect(S, L + W, T + W, Rd - W, Bd - W);
    if (St.Pattern.empty()) {
        S.Fill(L, T, Rd, T + W, St.Color);
        S.Fill(L, Bd - W, Rd, Bd, St.Color);
        S.Fill(L, T + W, L + W, Bd - W, St.Color);
        S.Fill(Rd - W, T + W, Rd, Bd - W, St.Color);
    } else {
        const std::int32_t R = X2 - 1, B = Y2 - 1;
        if (R == X1 || B == Y1) {
            St.LogicalLine(S, X1, Y1, R, B);
            St.LogicalDot(S, R, B);
        } else {
            St.LogicalLine(S, X1, Y1, R, Y1);
            St.LogicalLine(S, R, Y1, R, B);
            St.LogicalLine(S, R, B, X1, B);
            St.LogicalLine(S, X1, B, X1, Y1);
        }
    }
    Changed();
}

void TCanvas::FillRect(const TRect& R)
{
    Prepare();
    if (FTrace) Log(Record("FillRect", R.Left, R.Top, R.Right, R.Bottom));
    const double K = FImpl->Ratio;
    const TFill Fill = FillOf(*FBrush, K);
    const TRect D = DeviceRect(R, K);
    QImage& Target = *FImpl->Target;
    // A solid fill of the whole image owes nothing to its old pixels: an image that shares
    // them (with the screen copy of a control) takes fresh ones rather than a copy.
    if (!Fill.None && Fill.Style == bsSolid && D.Left <= 0 && D.Top <= 0
        && D.Right >= Target.width() && D.Bottom >= Target.height())
        TakeFreshPixels(Target, FImpl->SparePixels);
    Fill.Rect(SurfaceOf(Target), D.Left, D.Top, D.Right, D.Bottom);
    Changed();
}

void TCanvas::FrameRect(const TRect& R)
{
    Prepare();
    if (FTrace) Log(Record("FrameRect", R.Left, R.Top, R.Right, R.Bottom));
    if (R.IsEmpty()) return;
    const TSurface S = SurfaceOf(*FImpl->Target);
    const TFill Fill = FillOf(*FBrush, FImpl->Ratio);
    const double K = FImpl->Ratio;
    const auto D = [K](std::int32_t V) { return ToDevice(V, K); };
    Fill.Rect(S, D(R.Left), D(R.Top), D(R.Right), D(R.Top + 1));
    Fill.Rect(S, D(R.Left), D(R.Bottom - 1), D(R.Right), D(R.Bottom));
    Fill.Rect(S, D(R.Left), D(R.Top + 1), D(R.Left + 1), D(R.Bottom - 1));
    Fill.Rect(S, D(R.Right - 1), D(R.Top + 1), D(R.Right), D(R.Bottom - 1));
    Changed();
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
{
    Prepare();
    if (FTrace) Log(Record("Ellipse", X1, Y1, X2, Y2));
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    const TSurface S = SurfaceOf(*FImpl->Target);
    // The box in device pixels; from here on the ellipse is rasterised there.
    const double K = FImpl->Ratio;
    const std::int32_t ClearW = ToDevice(X2 - 1, K) - ToDevice(X1, K);
    const std::int32_t ClearH = ToDevice(Y2 - 1, K) - ToDevice(Y1, K);
    X1 = ToDevice(X1, K);
    Y1 = ToDevice(Y1, K);
    X2 = ToDevice(X2, K);
    Y2 = ToDevice(Y2, K);
    if (X2 <= 0 || Y2 <= 0 || X1 >= S.W || Y1 >= S.H) {
        Changed();
        return;
    }
    const TFill Fill = FillOf(*FBrush, FImpl->Ratio);
    FImpl->TrimEllipseCache();
    if (FPen->Style() == psClear) {
        // As with rectangles, a filled ellipse without outline is one pixel smaller.
        const TSpans& Spans = FImpl->EllipseOf(ClearW, ClearH);
        for (std::size_t J = 0; J < Spans.size(); ++J)
            Fill.Span(S, Y1 + std::int32_t(J), X1 + Spans[J].first, X1 + Spans[J].second + 1);
        Changed();
        return;
    }
    // The outline is the ellipse minus the interior of the ellipse inset by the pen's width
    // less one, so pens of any width leave no gaps; the interior gets the brush.
    const QRgb PenColor = ColorToQRgb(FPen->Color());
    const std::int32_t PenWidth = std::max(FPen->Width(), 1);
    const std::int32_t Inset = (K == 1 ? PenWidth : DeviceWidth(PenWidth, K)) - 1;
    const TSpans& Outer = FImpl->EllipseOf(X2 - X1, Y2 - Y1);
    const TSpans& Inner
        = Inset == 0 ? Outer : FImpl->EllipseOf(X2 - X1 - 2 * Inset, Y2 - Y1 - 2 * Inset);
    for (std::size_t J = 0; J < Outer.size(); ++J) {
        const std::int32_t Y = Y1 + std::int32_t(J);
        if (Y < 0 || Y >= S.H) continue;
        const std::int32_t F = X1 + Outer[J].first, L = X1 + Outer[J].second;
        std::pair<std::int32_t, std::int32_t> In { 1, 0 };
        const auto K = std::int64_t(J) - Inset;
        if (K >= 0 && K < std::int64_t(Inner.size())) {
            In = InteriorOf(Inner, std::size_t(K));
            In.first += X1 + Inset;
            In.second += X1 + Inset;
        }
        if (In.first > In.second) {
            S.HSpan(Y, F, L + 1, PenColor);
            continue;
        }
        S.HSpan(Y, F, In.first, PenColor);
        Fill.Span(S, Y, In.first, In.second + 1);
        S.HSpan(Y, In.second + 1, L + 1, PenColor);
    }
    Changed();
}

// ---- Text -------------------------------------------------------------------------------------

namespace {

void RequireGuiApplication()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw EInvalidOperation("Text cannot be drawn or measured before the application exists");
}

// The font the ink is drawn in at the canvas's device pixel ratio. Text is measured in the
// logical font, so that a layout made from TextWidth and TextHeight is the same at every
// ratio; only the ink is rendered at the device size.
void SetDeviceFont(TCanvasImpl& Impl)
{
    Impl.FontRatio = Impl.Ratio;
    Impl.DeviceFont = Impl.QtFont;
    Impl.DeviceAscent = Impl.FontAscent;
    Impl.DeviceHeight = Impl.FontHeight;
    if (Impl.Ratio == 1) return;
    Impl.DeviceFont.setPixelSize(
        std::max(1, static_cast<int>(std::lround(Impl.QtFont.pixelSize() * Impl.Ratio))));
    const QFontMetrics M(Impl.DeviceFont);
    Impl.DeviceAscent = M.ascent();
    Impl.DeviceHeight = M.ascent() + M.descent();
}

// The cache entry of Text in the canvas's current font, made on first use.
TCanvasImpl::TTextEntry& TextEntry(
    TCanvasImpl& Impl, const TFont& Font, const std::string& Text, bool NeedMask)
{
    if (Impl.FontGeneration != Font.Generation() || Impl.FontRatio != Impl.Ratio) {
        RequireGuiApplication();
        Impl.QtFont = vcl_graphics::QFontOf(Font);
        const QFontMetrics M(Impl.QtFont);
        Impl.FontAscent = M.ascent();
        Impl.FontHeight = M.ascent() + M.descent();
        Impl.FontGeneration = Font.Generation();
        SetDeviceFont(Impl);
        Impl.TextCache.clear();
    }
    constexpr std::size_t MaxEntries = 512;
    if (Impl.TextCache.size() >= MaxEntries && !Impl.TextCache.contains(Text))
        Impl.TextCache.clear();
    auto [It, Inserted] = Impl.TextCache.try_emplace(Text);
    TCanvasImpl::TTextEntry& E = It->second;
    const QString S = Inserted || (NeedMask && !E.HasMask) ? QString::fromUtf8(Text) : QString();
    if (Inserted) E.Advance = QFontMetrics(Impl.QtFont).horizontalAdvance(S);
    if (NeedMask && !E.HasMask) {
        // Glyphs may reach past the advance (italics, overhangs): render with a margin and
        // keep only the inked box.
        const int Pad = Impl.DeviceHeight;
        QImage Img(ToDevice(E.Advance, Impl.Ratio) + 2 * Pad, Impl.DeviceHeight + 2 * Pad,
            QImage::Format_ARGB32_Premultiplied);
        Img.fill(Qt::transparent);
        {
            QPainter P(&Img);
            P.setRenderHint(QPainter::TextAntialiasing, false);
            P.setRenderHint(QPainter::Antialiasing, false);
            P.setFont(Impl.DeviceFont);
            P.setPen(Qt::white);
            P.drawText(QPoint(Pad, Pad + Impl.DeviceAscent), S);
        }
        int L = Img.width(), T = Img.height(), R = -1, B = -1;
        for (int Y = 0; Y < Img.height(); ++Y) {
            const auto* Row = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
            for (int X = 0; X < Img.width(); ++X)
                if (qAlpha(Row[X]) >= 128) {
                    L = std::min(L, X);
                    R = std::max(R, X);
                    T = std::min(T, Y);
                    B = std::max(B, Y);
                }
        }
        E.HasMask = true;
        if (R >= 0) {
            E.MaskLeft = L - Pad;
            E.MaskTop = T - Pad;
            E.MaskWidth = R - L + 1;
            E.MaskHeight = B - T + 1;
            E.Mask.resize(std::size_t(E.MaskWidth) * std::size_t(E.MaskHeight));
            for (int Y = 0; Y < E.MaskHeight; ++Y) {
                const auto* Row = reinterpret_cast<const QRgb*>(Img.constScanLine(T + Y));
                for (int X = 0; X < E.MaskWidth; ++X)
                    E.Mask[std::size_t(Y) * std::size_t(E.MaskWidth) + std::size_t(X)]
                        = qAlpha(Row[L + X]) >= 128 ? 1 : 0;
            }
        }
    }
    return E;
}

// Draws the ink of E with its cell's top-left at (X, Y), inside Clip.
void BlitText(const TSurface& S, const TCanvasImpl::TTextEntry& E, std::int32_t X, std::int32_t Y,
    QRgb Color, const TRect& Clip)
{
    const std::int32_t Left = std::max(Clip.Left, 0), Right = std::min(Clip.Right, S.W);
    const std::int32_t Top = std::max(Clip.Top, 0), Bottom = std::min(Clip.Bottom, S.H);
    for (std::int32_t J = 0; J < E.MaskHeight; ++J) {
        const std::int32_t Py = Y + E.MaskTop + J;
        if (Py < Top || Py >= Bottom) continue;
        const std::uint8_t* M = E.Mask.data() + std::size_t(J) * std::size_t(E.MaskWidth);
        QRgb* Row = S.Row(Py);
        const std::int32_t Px0 = X + E.MaskLeft;
        const std::int32_t I0 = std::max(0, Left - Px0), I1 = std::min(E.MaskWidth, Right - Px0);
        for (std::int32_t I = I0; I < I1; ++I)
            if (M[I]) Row[Px0 + I] = Color;
    }
}

// Above this many pixels the rendering of a text (its cell with a margin of a line height on
// each side) is not cached whole: only the part of it that falls inside the clip is rendered,
// so that a huge font or a long text costs what the canvas can show, not what the text spans.
constexpr std::int64_t MaxCachedTextPixels = std::int64_t(1) << 22;

bool TextTooLargeToCache(const TCanvasImpl& Impl, const TCanvasImpl::TTextEntry& E)
{
    const std::int64_t Pad = Impl.DeviceHeight;
    return (std::int64_t(ToDevice(E.Advance, Impl.Ratio)) + 2 * Pad)
        * (std::int64_t(Impl.DeviceHeight) + 2 * Pad)
        > MaxCachedTextPixels;
}

// Renders the ink of Text, its cell's top-left at device pixel (X, Y), as the cached mask would
// have it but only inside Clip (device pixels): the same rendering, seen through a window the
// size of what is visible.
void DrawTextClipped(const TSurface& S, const TCanvasImpl& Impl, const std::string& Text,
    std::int32_t X, std::int32_t Y, std::int32_t Advance, QRgb Color, const TRect& Clip)
{
    const std::int64_t Pad = Impl.DeviceHeight;
    // The window is also kept within the whole rendering (the cell with its margin), which
    // is all that the cached mask would hold: a large font on a large canvas renders its text's
    // box, not the canvas.
    const std::int64_t Left = std::max<std::int64_t>({ Clip.Left, 0, std::int64_t(X) - Pad });
    const std::int64_t Right = std::min<std::int64_t>(
        { Clip.Right, S.W, std::int64_t(X) + ToDevice(Advance, Impl.Ratio) + Pad });
    const std::int64_t Top = std::max<std::int64_t>({ Clip.Top, 0, std::int64_t(Y) - Pad });
    const std::int64_t Bottom
        = std::min<std::int64_t>({ Clip.Bottom, S.H, std::int64_t(Y) + Impl.DeviceHeight + Pad });
    if (Left >= Right || Top >= Bottom) return;
    // The window's top-left in the coordinates of the whole rendering, whose cell starts at
    // (Pad, Pad).
    const std::int64_t OriginX = std::int64_t(X) - Pad;
    const std::int64_t OriginY = std::int64_t(Y) - Pad;
    // Rendered in bands of a bounded size, so that the text of a huge font holds a few
    // megabytes at a time rather than its whole box; each band is the same rendering seen
    // through a lower window.
    constexpr std::int64_t MaxBandPixels = std::int64_t(1) << 20;
    const std::int64_t BandRows = std::max<std::int64_t>(1, MaxBandPixels / (Right - Left));
    const QString String = QString::fromUtf8(Text);
    for (std::int64_t BandTop = Top; BandTop < Bottom; BandTop += BandRows) {
        const std::int64_t BandBottom = std::min(Bottom, BandTop + BandRows);
        QImage Img(
            int(Right - Left), int(BandBottom - BandTop), QImage::Format_ARGB32_Premultiplied);
        if (Img.isNull()) throw EOutOfResources("Not enough memory to draw text");
        Img.fill(Qt::transparent);
        {
            QPainter P(&Img);
            P.setRenderHint(QPainter::TextAntialiasing, false);
            P.setRenderHint(QPainter::Antialiasing, false);
            P.setFont(Impl.DeviceFont);
            P.setPen(Qt::white);
            P.translate(double(OriginX - Left), double(OriginY - BandTop));
            P.drawText(QPointF(double(Pad), double(Pad + Impl.DeviceAscent)), String);
        }
        const int Width = Img.width();
        for (int J = 0; J < Img.height(); ++J) {
            const auto* Source = reinterpret_cast<const QRgb*>(Img.constScanLine(J));
            QRgb* Row = S.Row(std::int32_t(BandTop) + J);
            for (int I = 0; I < Width; ++I)
                if (qAlpha(Source[I]) >= 128) Row[Left + I] = Color;
        }
    }
}

// Draws Text in the canvas's font with its cell's top-left at device pixel (X, Y), inside Clip
// (device pixels), and gives the text's advance (logical).
std::int32_t DrawText(TCanvasImpl& Impl, const TFont& Font, const TSurface& S,
    const std::string& Text, std::int32_t X, std::int32_t Y, const TRect& Clip)
{
    const TCanvasImpl::TTextEntry& Measured = TextEntry(Impl, Font, Text, false);
    const QRgb Color = ColorToQRgb(Font.Color());
    if (!Measured.HasMask && TextTooLargeToCache(Impl, Measured)) {
        DrawTextClipped(S, Impl, Text, X, Y, Measured.Advance, Color, Clip);
        return Measured.Advance;
    }
    const TCanvasImpl::TTextEntry& E = TextEntry(Impl, Font, Text, true);
    BlitText(S, E, X, Y, Color, Clip);
    return E.Advance;
}

} // namespace

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text)
{
    Prepare();
    if (FTrace)
        Log(std::string("TextOut(") + std::to_string(X) + "," + std::to_string(Y) + ","
            + Quoted(Text) + ")");
    const std::int32_t Advance = TextEntry(*FImpl, *FFont, Text, false).Advance;
    const TSurface S = SurfaceOf(*FImpl->Target);
    // The cell in device pixels (the mask already is).
    const TRect Cell = DeviceRect(Rect(X, Y, X + Advance, Y + FImpl->FontHeight), FImpl->Ratio);
    if (FBkMode == OPAQUE && FBrush->Style() != bsClear)
        S.Fill(Cell.Left, Cell.Top, Cell.Right, Cell.Bottom, ColorToQRgb(FBrush->Color()));
    DrawText(*FImpl, *FFont, S, Text, Cell.Left, Cell.Top, Rect(0, 0, S.W, S.H));
    FPenPos = Point(X + Advance, Y);
    Changed();
}

void TCanvas::TextRect(const TRect& R, std::int32_t X, std::int32_t Y, const std::string& Text)
{
    Prepare();
    if (FTrace)
        Log(std::string("TextRect(") + std::to_string(R.Left) + "," + std::to_string(R.Top) + ","
            + std::to_string(R.Right) + "," + std::to_string(R.Bottom) + "," + std::to_string(X)
            + "," + std::to_string(Y) + "," + Quoted(Text) + ")");
    const TSurface S = SurfaceOf(*FImpl->Target);
    const double K = FImpl->Ratio;
    const TRect Clip = DeviceRect(R, K);
    // The whole rectangle takes the background unless the brush is clear.
    if (FBrush->Style() != bsClear)
        S.Fill(Clip.Left, Clip.Top, Clip.Right, Clip.Bottom, ColorToQRgb(FBrush->Color()));
    DrawText(*FImpl, *FFont, S, Text, ToDevice(X, K), ToDevice(Y, K), Clip);
    Changed();
}

std::int32_t TCanvas::TextWidth(const std::string& Text)
{
    return TextExtent(Text).X;
}

std::int32_t TCanvas::TextHeight(const std::string& Text)
{
    return TextExtent(Text).Y;
}

TPoint TCanvas::TextExtent(const std::string& Text)
{
    // Measuring needs no target, only the font.
    const TCanvasImpl::TTextEntry& E = TextEntry(*FImpl, *FFont, Text, false);
    return Point(E.Advance, FImpl->FontHeight);
}

// ---- Images -----------------------------------------------------------------------------------

void TCanvas::Draw(std::int32_t X, std::int32_t Y, TGraphic* Graphic)
{
    Prepare();
    if (FTrace) Log(Record("Draw", X, Y));
    if (!Graphic || Graphic->Empty()) return;
    Graphic->Draw(*this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic)
{
    Prepare();
    if (FTrace) Log(Record("StretchDraw", R.Left, R.Top, R.Right, R.Bottom));
    if (!Graphic || Graphic->Empty() || R.IsEmpty()) return;
    Graphic->Draw(*this, R);
    Changed();
}

namespace {

// A copy of equal sizes in cmSrcCopy: straight row copies of the part inside both images.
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

// Whether copying SrcR of Src to Dest of Target is the same as Target becoming Src: the whole
// of an opaque image onto the whole of one of its size and density, unchanged.
bool SharesAsWhole(
    const QImage& Target, const TRect& Dest, const QImage& Src, const TRect& SrcR, TCopyMode Mode)
{
    const auto Whole = [](const TRect& R, const QImage& I) {
        return R.Left == 0 && R.Top == 0 && R.Right == I.width() && R.Bottom == I.height();
    };
    return Mode == cmSrcCopy && Src.format() == QImage::Format_RGB32 && Whole(Dest, Target)
        && Whole(SrcR, Src) && Src.size() == Target.size()
        && Src.devicePixelRatio() == Target.devicePixelRatio();
}

// Any copy: each destination pixel combined with its (scaled) source pixel by Mode.
void CopyWithMode(const TSurface& D, const TRect& Dest, const QImage& Src, const TRect& SrcR,
    TCopyMode Mode, QRgb Pat)
{
    switch (Mode) {
    case cmSrcCopy:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb S, QRgb) { return S; });
        break;
    case cmSrcAnd:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb S, QRgb T) { return S & T; });
        break;
    case cmSrcPaint:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb S, QRgb T) { return S | T; });
        break;
    case cmSrcInvert:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb S, QRgb T) { return S ^ T; });
        break;
    case cmSrcErase:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb S, QRgb T) { return S & ~T; });
        break;
    case cmNotSrcCopy:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb S, QRgb) { return ~S; });
        break;
    case cmNotSrcErase:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb S, QRgb T) { return ~(S | T); });
        break;
    case cmMergeCopy:
        CopyBlock(D, Dest, Src, SrcR, [Pat](QRgb S, QRgb) { return S & Pat; });
        break;
    case cmMergePaint:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb S, QRgb T) { return ~S | T; });
        break;
    case cmPatCopy:
        CopyBlock(D, Dest, Src, SrcR, [Pat](QRgb, QRgb) { return Pat; });
        break;
    case cmPatInvert:
        CopyBlock(D, Dest, Src, SrcR, [Pat](QRgb, QRgb T) { return Pat ^ T; });
        break;
    case cmPatPaint:
        CopyBlock(D, Dest, Src, SrcR, [Pat](QRgb S, QRgb T) { return Pat | ~S | T; });
        break;
    case cmDstInvert:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb, QRgb T) { return ~T; });
        break;
    case cmBlackness:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb, QRgb) { return QRgb(0); });
        break;
    case cmWhiteness:
        CopyBlock(D, Dest, Src, SrcR, [](QRgb, QRgb) { return QRgb(0xFFFFFF); });
        break;
    default:
        throw EInvalidOperation(Format("Copy mode %08X is not supported", unsigned(Mode)));
    }
}

} // namespace

void TCanvas::CopyRect(const TRect& LogicalDest, TCanvas* Source, const TRect& LogicalSrc)
{
    Prepare();
    if (FTrace)
        Log(Record(
            "CopyRect", LogicalDest.Left, LogicalDest.Top, LogicalDest.Right, LogicalDest.Bottom));
    if (!Source) throw EInvalidOperation("CopyRect needs a source canvas");
    Source->Prepare();
    if (LogicalDest.IsEmpty() || LogicalSrc.IsEmpty()) return;
    // Each rectangle in its own image's device pixels: two images of one ratio copy one to
    // one, images of different ratios are scaled as blocks of different sizes are.
    const TRect Dest = DeviceRect(LogicalDest, FImpl->Ratio);
    const TRect Src = DeviceRect(LogicalSrc, Source->FImpl->Ratio);
    // A copy within one image reads from a snapshot of the source block.
    QImage Snapshot;
    const QImage* SrcImage = Source->FImpl->Target;
    TRect SrcR = Src;
    if (Source->FImpl->Target == FImpl->Target) {
        Snapshot = SrcImage->copy(Src.Left, Src.Top, Src.Width(), Src.Height());
        SrcImage = &Snapshot;
        SrcR = Rect(0, 0, Src.Width(), Src.Height());
    }
    if (SrcImage->isNull() || SrcImage->depth() != 32) return;
    if (FImpl->ShareWholeCopies && SrcImage != &Snapshot
        && SharesAsWhole(*FImpl->Target, Dest, *SrcImage, SrcR, FCopyMode)) {
        *FImpl->Target = *SrcImage;
        Changed();
        return;
    }
    const TSurface D = SurfaceOf(*FImpl->Target);
    if (FCopyMode == cmSrcCopy && Dest.Width() == SrcR.Width() && Dest.Height() == SrcR.Height())
        CopyRows(D, Dest, *SrcImage, SrcR);
    else
        CopyWithMode(D, Dest, *SrcImage, SrcR, FCopyMode, ColorToQRgb(FBrush->Color()));
    Changed();
}

TColor TCanvas::Pixels(std::int32_t X, std::int32_t Y)
{
    Prepare();
    const TSurface S = SurfaceOf(*FImpl->Target);
    if (const double K = FImpl->Ratio; K != 1) {
        // The device pixel at the centre of the logical one.
        if (X < 0 || Y < 0) return -1;
        X = vcl_graphics::DeviceFloor((X + 0.5) * K);
        Y = vcl_graphics::DeviceFloor((Y + 0.5) * K);
    }
    if (!S.Contains(X, Y)) return -1; // the platform's "invalid colour"
    return QRgbToColor(S.Row(Y)[X]);
}

void TCanvas::SetPixel(std::int32_t X, std::int32_t Y, TColor Color)
{
    Prepare();
    if (FTrace) Log(Record("SetPixel", X, Y, Color));
    const double K = FImpl->Ratio;
    if (K == 1)
        SurfaceOf(*FImpl->Target).Put(X, Y, ColorToQRgb(Color));
    else
        SurfaceOf(*FImpl->Target)
            .Fill(ToDevice(X, K), ToDevice(Y, K), ToDevice(X + 1, K), ToDevice(Y + 1, K),
                ColorToQRgb(Color));
    Changed();
}

} // namespace pendrax
