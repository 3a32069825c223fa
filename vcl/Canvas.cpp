// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TCanvas: a rasteriser that writes straight into the pixels of a 32-bit image, with the
// platform's pixel rules and no antialiasing. No QPainter is opened per primitive; text is
// rendered once per (font, string) into a mask and blitted afterwards. At a device pixel ratio
// of 1 every operation is drawn by IntegerRaster.cpp; this file maps the other ratios to device
// pixels and holds what needs Qt (text rendering, scaled pictures, copies with modes).

#include "private/CanvasImpl.h"
#include "private/GraphicsImpl.h"
#include "private/SmoothRaster.h"
#include <pendrax/vcl/Graphics.h>

#include <QColorSpace>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

namespace pendrax {

using vcl_graphics::ColorToQRgb;
using vcl_graphics::QRgbToColor;
using vcl_graphics::ToDevice;

namespace {

// ---- Pixels -----------------------------------------------------------------------------------

using raster::SurfaceOf;
using raster::TSpans;
using raster::TSurface;

// Gives an image whose pixels are shared with another one pixels of its own, their contents
// undefined, instead of the copy that writing to it would make. Spare keeps the pixels given
// up, so that when the other image lets go of them they serve the next time: a clock and its
// screen copy pass two buffers back and forth rather than allocate one at every frame. An
// image that shares its pixels with nothing has no use for a spare (a clock whose screen copy
// was given up while it is hidden): the spare is let go.
void TakeFreshPixels(QImage& Image, QImage& Spare)
{
    if (!Image.isNull() && Image.isDetached()) Spare = QImage();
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

// ---- Brushes and pens at other ratios ---------------------------------------------------------

// The brush at a device pixel ratio: hatches keep their logical spacing.
struct TFill : raster::TFill {
    double Ratio = 1;

    void Span(const TSurface& S, std::int32_t Y, std::int32_t X0, std::int32_t X1) const
    {
        if (None || Style == bsSolid || Ratio == 1) {
            raster::TFill::Span(S, Y, X0, X1);
            return;
        }
        if (Y < 0 || Y >= S.H) return;
        const auto Logical
            = [this](std::int32_t V) { return static_cast<std::int32_t>(std::floor(V / Ratio)); };
        for (std::int32_t X = std::max(X0, 0); X < std::min(X1, S.W); ++X)
            if (Hatched(Logical(X), Logical(Y))) S.Row(Y)[X] = Color;
    }

    void Rect(
        const TSurface& S, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B) const
    {
        if (None || Style == bsSolid || Ratio == 1) {
            raster::TFill::Rect(S, L, T, R, B);
            return;
        }
        for (std::int32_t Y = std::max(T, 0); Y < std::min(B, S.H); ++Y)
            Span(S, Y, L, R);
    }
};

TFill FillOf(const TBrush& Brush, double Ratio)
{
    TFill F;
    static_cast<raster::TFill&>(F) = raster::FillOf(Brush);
    F.Ratio = Ratio;
    return F;
}

// A pen or outline width at a device pixel ratio: at least one device pixel.
std::int32_t DeviceWidth(std::int32_t Width, double Ratio)
{
    return std::max(1, static_cast<std::int32_t>(std::lround(Width * Ratio)));
}

// The pen at a device pixel ratio: lines between logical points are drawn between the device
// pixels at their centres.
struct TStroke : raster::TStroke {
    double Ratio = 1;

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
            Skip(Steps);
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
    static_cast<raster::TStroke&>(St) = raster::StrokeOf(Pen, BkMode, Brush);
    St.Ratio = Ratio;
    if (Ratio != 1) {
        St.Trim = std::max(0, static_cast<std::int32_t>(std::lround(Ratio)) - 1);
        if (!St.None) St.Width = DeviceWidth(St.Width, Ratio);
    }
    return St;
}

// ---- Polygons at other ratios -----------------------------------------------------------------

// The edges of the polygon at device pixels that are not horizontal, each with its x at its
// first row and its slope, and the rows it spans. The vertices fall between pixel centres: a
// logical point stands for the centre of its logical pixel, which lies at (P + 0.5) * Ratio in
// device space, whose pixel centres are at integer + 0.5. Each edge covers the rows from its
// top rounded up to its bottom rounded up, as integer vertices do.
void BuildDeviceEdges(std::span<const TPoint> Points, double K,
    std::vector<TCanvasImpl::TEdge>& Edges, std::int32_t& MinY, std::int32_t& MaxY)
{
    const auto At = [K](std::int32_t V) { return (V + 0.5) * K - 0.5; };
    const auto Ceil = [](double V) { return -vcl_graphics::DeviceFloor(-V); };
    Edges.clear();
    raster::RowsSpanned(Points, MinY, MaxY);
    MinY = Ceil(At(MinY));
    MaxY = Ceil(At(MaxY));
    raster::ForEachSlopedEdge(Points, [&](const TPoint& T, const TPoint& U) {
        const double Tx = At(T.X), Ty = At(T.Y), Ux = At(U.X), Uy = At(U.Y);
        const std::int32_t Top = Ceil(Ty), Bottom = Ceil(Uy);
        if (Top == Bottom) return;
        const double Slope = (Ux - Tx) / (Uy - Ty);
        Edges.push_back({ Top, Bottom, Tx + (Top - Ty) * Slope, Slope });
    });
}

// Fills the rows [MinY, MaxY) between the edges, alternate rule, as at ratio 1.
void FillDeviceScanLines(const TSurface& S, const std::vector<TCanvasImpl::TEdge>& Edges,
    std::int32_t MinY, std::int32_t MaxY, const TFill& Fill, std::vector<double>& Xs)
{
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

TRect DeviceRect(const TRect& R, double Ratio)
{
    if (Ratio == 1) return R;
    return Rect(ToDevice(R.Left, Ratio), ToDevice(R.Top, Ratio), ToDevice(R.Right, Ratio),
        ToDevice(R.Bottom, Ratio));
}

} // namespace

// ---- TCanvasImpl ------------------------------------------------------------------------------

namespace {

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
    const TRect R = Unit ? LogicalR : DeviceRect(LogicalR, Ratio);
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
    raster::BlitScaled(S, *Entry, X0, X1, Y0, Y1);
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
    // A change the frame log did not hear of beforehand leaves the log unable to tell what
    // the frame's pixels are.
    TCanvasImpl::TFrameLog& Frame = FImpl->Frame;
    if (Frame.Pending && FImpl->Target) {
        Frame.Pending = false;
        Frame.Key = FImpl->Target->cacheKey();
    } else
        Frame.Sound = false;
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
    FImpl->Unit = raster::IsUnitRatio(FImpl->Ratio);
    Realize();
}

int TCanvas::BkMode() const
{
    if (FImpl->BrushDirty) return FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE;
    return FBkMode;
}

void TCanvas::SetBkMode(int Mode)
{
    Realize();
    FImpl->Device->SetBkMode(*this, Mode);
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
    FImpl->Device->MoveTo(*this, X, Y);
}

void TCanvas::LineTo(std::int32_t X, std::int32_t Y)
{
    Prepare();
    FImpl->Device->LineTo(*this, X, Y);
}

void TCanvas::Polyline(std::span<const TPoint> Points)
{
    Prepare();
    FImpl->Device->Polyline(*this, Points);
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
    Prepare();
    FImpl->Device->Polygon(*this, Points);
}

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
{
    Prepare();
    FImpl->Device->Rectangle(*this, X1, Y1, X2, Y2);
}

void TCanvas::FillRect(const TRect& R)
{
    Prepare();
    FImpl->Device->FillRect(*this, R);
}

void TCanvas::FrameRect(const TRect& R)
{
    Prepare();
    FImpl->Device->FrameRect(*this, R);
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
{
    Prepare();
    FImpl->Device->Ellipse(*this, X1, Y1, X2, Y2);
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
    Impl.FontUnit = raster::IsUnitRatio(Impl.Ratio);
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

// Draws Text in white, without antialiasing, in the canvas's device font with its baseline
// origin at At: the ink of a text mask.
void InkGlyphs(QImage& Img, const TCanvasImpl& Impl, QPointF At, const QString& Text)
{
    QPainter P(&Img);
    P.setRenderHint(QPainter::TextAntialiasing, false);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setFont(Impl.DeviceFont);
    P.setPen(Qt::white);
    P.drawText(At, Text);
}

// The cache entry of Text in the canvas's current font, made on first use.
TCanvasImpl::TTextEntry& TextEntry(
    TCanvasImpl& Impl, const TFont& Font, const std::string& Text, bool NeedMask)
{
    // At ratio 1 the test reads only flags: no double is compared while a dial draws.
    const bool OtherRatio = Impl.Unit ? !Impl.FontUnit : Impl.FontRatio != Impl.Ratio;
    if (Impl.FontGeneration != Font.Generation() || OtherRatio) {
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
        InkGlyphs(Img, Impl, QPointF(Pad, Pad + Impl.DeviceAscent), S);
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

// Above this many pixels the rendering of a text (its cell with a margin of a line height on
// each side) is not cached whole: only the part of it that falls inside the clip is rendered,
// so that a huge font or a long text costs what the canvas can show, not what the text spans.
constexpr std::int64_t MaxCachedTextPixels = std::int64_t(1) << 22;

bool TextTooLargeToCache(const TCanvasImpl& Impl, const TCanvasImpl::TTextEntry& E)
{
    const std::int64_t Pad = Impl.DeviceHeight;
    const std::int32_t Advance = Impl.Unit ? E.Advance : ToDevice(E.Advance, Impl.Ratio);
    return (std::int64_t(Advance) + 2 * Pad) * (std::int64_t(Impl.DeviceHeight) + 2 * Pad)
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
        InkGlyphs(Img, Impl,
            QPointF(
                double(OriginX - Left + Pad), double(OriginY - BandTop + Pad + Impl.DeviceAscent)),
            String);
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
    raster::BlitMask(
        S, E.Mask.data(), E.MaskWidth, E.MaskHeight, X + E.MaskLeft, Y + E.MaskTop, Color, Clip);
    return E.Advance;
}

} // namespace

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text)
{
    Prepare();
    FImpl->Device->TextOut(*this, X, Y, Text);
}

void TCanvas::TextRect(const TRect& R, std::int32_t X, std::int32_t Y, const std::string& Text)
{
    Prepare();
    FImpl->Device->TextRect(*this, R, X, Y, Text);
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
    FImpl->Device->Draw(*this, X, Y, Graphic);
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic)
{
    Prepare();
    FImpl->Device->StretchDraw(*this, R, Graphic);
}

namespace {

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

// The smallest block holding every pixel in which two images of one size and 32-bit format
// differ; empty when they are equal. A clock's next frame differs from the last one where its
// hands moved: only that block has to reach the screen.
TRect DifferingPixels(const QImage& A, const QImage& B)
{
    const int W = A.width();
    const int H = A.height();
    const auto Bytes = static_cast<std::size_t>(W) * 4;
    int Top = -1, Bottom = 0, Left = W, Right = 0;
    for (int Y = 0; Y < H; ++Y) {
        const auto* RowA = reinterpret_cast<const QRgb*>(A.constScanLine(Y));
        const auto* RowB = reinterpret_cast<const QRgb*>(B.constScanLine(Y));
        if (std::memcmp(RowA, RowB, Bytes) == 0) continue;
        if (Top < 0) Top = Y;
        Bottom = Y + 1;
        // Only the columns outside the block found so far need looking at.
        int L = 0;
        while (L < Left && RowA[L] == RowB[L])
            ++L;
        Left = L;
        int R = W;
        while (R > Right && RowA[R - 1] == RowB[R - 1])
            --R;
        Right = R;
    }
    if (Top < 0) return TRect {};
    return Rect(Left, Top, Right, Bottom);
}

// The smallest block holding the bounds of every entry in which two frame logs differ, within
// an image of W x H pixels.
TRect LogDifference(const TCanvasImpl::TFrameLog& A, const TCanvasImpl::TFrameLog& B, int W, int H)
{
    std::int32_t Left = W, Top = H, Right = 0, Bottom = 0;
    const auto Add = [&](const TRect& R) {
        Left = std::min(Left, std::max<std::int32_t>(R.Left, 0));
        Top = std::min(Top, std::max<std::int32_t>(R.Top, 0));
        Right = std::max(Right, std::min<std::int32_t>(R.Right, W));
        Bottom = std::max(Bottom, std::min<std::int32_t>(R.Bottom, H));
    };
    const std::size_t N = std::max(A.Entries.size(), B.Entries.size());
    for (std::size_t I = 0; I < N; ++I) {
        if (I >= A.Entries.size()) {
            Add(B.Entries[I].Bounds);
            continue;
        }
        if (I >= B.Entries.size()) {
            Add(A.Entries[I].Bounds);
            continue;
        }
        const TCanvasImpl::TFrameLog::TEntry& EntryA = A.Entries[I];
        const TCanvasImpl::TFrameLog::TEntry& EntryB = B.Entries[I];
        if (EntryA.Digest == EntryB.Digest && EntryA.Bounds == EntryB.Bounds) continue;
        Add(A.Entries[I].Bounds);
        Add(B.Entries[I].Bounds);
    }
    if (Right <= Left || Bottom <= Top) return TRect {};
    return Rect(Left, Top, Right, Bottom);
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
    FImpl->Device->CopyRect(*this, LogicalDest, Source, LogicalSrc);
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
    FImpl->Device->SetPixel(*this, X, Y, Color);
}

// ---- The raster device -----------------------------------------------------------------------

// Carries out each operation on the canvas's target. The canvas has bound the target and
// realised its brush before each call.
struct TCanvasImpl::TRaster final : TCanvasDevice {
    enum TKind : std::int64_t {
        kLineTo = 1,
        kPolyline,
        kPolygon,
        kRectangle,
        kFillRect,
        kFrameRect,
        kEllipse,
        kTextOut,
        kTextRect,
        kDraw,
        kStretchDraw,
        kCopyRect,
        kSetPixel
    };
    // The parts of the canvas's state an operation is drawn with.
    enum TUses : unsigned {
        uPen = 1,
        uBrush = 2,
        uBkMode = 4,
        uCopyMode = 8,
        uSmooth = 16,
        uPenPos = 32,
        uFont = 64,
        uStroke = uPen | uBrush | uBkMode | uSmooth, // a pen's gaps take the brush's colour
    };

    // Notes the operation about to be drawn in the frame log of C's target (TFrameLog): its
    // kind and arguments, the state it is drawn with, and the device pixels it may touch (all
    // when Bounds is not given). The operation's change then completes the entry; one that
    // changed nothing must not have touched the pixels either.
    class TNote {
    public:
        TNote(TCanvas& C, TKind Kind, unsigned Uses, std::int64_t Key,
            std::initializer_list<std::int32_t> Arguments, std::optional<TRect> Bounds,
            std::span<const TPoint> Points = {}, std::string_view Text = {})
            : FCanvas(C)
        {
            TFrameLog& Log = C.FImpl->Frame;
            if (!Log.Sound) return;
            if (!C.FImpl->Unit || !C.FImpl->Target || C.FImpl->Target->cacheKey() != Log.Key) {
                Log.Sound = false;
                return;
            }
            // Each word is mixed in by an exclusive or and a multiplication by an odd constant,
            // both one-to-one: a change of any one word always changes the digest. The digest
            // is stirred once at the end. Two 32-bit values make one word.
            std::uint64_t H = 0x243F6A8885A308D3u;
            const auto Put = [&H](std::uint64_t V) { H = (H ^ V) * 0x9E3779B97F4A7C15u; };
            const auto Pair = [](std::int64_t A, std::int64_t B) {
                return (std::uint64_t(std::uint32_t(A)) << 32) | std::uint32_t(B);
            };
            const std::uint32_t Styles = (Uses & uPen ? unsigned(C.FPen->Style()) : 0u)
                | (Uses & uBrush ? unsigned(C.FBrush->Style()) << 8 : 0u)
                | (Uses & uSmooth && C.FImpl->Antialiased ? 1u << 16 : 0u);
            Put(Pair(Kind | (Uses << 8), Styles));
            if (Uses & uPen) Put(Pair(C.FPen->Color(), C.FPen->Width()));
            if (Uses & uBrush) Put(Pair(C.FBrush->Color(), 0));
            if (Uses & (uBkMode | uCopyMode))
                Put(Pair(Uses & uBkMode ? C.FBkMode : 0, Uses & uCopyMode ? C.FCopyMode : 0));
            if (Uses & uPenPos) Put(Pair(C.FPenPos.X, C.FPenPos.Y));
            Put(static_cast<std::uint64_t>(Key));
            for (auto A = Arguments.begin(); A != Arguments.end(); A += 2)
                Put(Pair(*A, A + 1 != Arguments.end() ? *(A + 1) : 0));
            Put(Points.size());
            for (const TPoint& P : Points)
                Put(Pair(P.X, P.Y));
            if (Uses & uFont) {
                const TFont& Font = *C.FFont;
                Put(Pair(Font.Height(), Font.Color()));
                Put(Pair(static_cast<std::int64_t>(Font.Style().Bits()), Font.Charset()));
                Put(Font.Pitch());
                for (const std::string_view Chars : { std::string_view(Font.Name()), Text }) {
                    Put(Chars.size());
                    for (const char Ch : Chars)
                        Put(static_cast<unsigned char>(Ch));
                }
            }
            H ^= H >> 31;
            Log.Entries.push_back({ H,
                Bounds ? *Bounds
                       : Rect(0, 0, C.FImpl->Target->width(), C.FImpl->Target->height()) });
            Log.Pending = true;
        }
        ~TNote()
        {
            TCanvasImpl& Impl = *FCanvas.FImpl;
            if (!Impl.Frame.Pending) return;
            Impl.Frame.Pending = false;
            if (!Impl.Target || Impl.Target->cacheKey() != Impl.Frame.Key) Impl.Frame.Sound = false;
        }
        TNote(const TNote&) = delete;
        TNote& operator=(const TNote&) = delete;

    private:
        TCanvas& FCanvas;
    };

    // The block a pen may mark around points: wide pens reach half their width beyond the
    // line, smooth edges one pixel more.
    static TRect PenBounds(const TCanvas& C, std::span<const TPoint> Points)
    {
        if (Points.empty()) return TRect {};
        const std::int32_t Margin = std::max(C.FPen->Width(), 1) + 2;
        std::int32_t L = Points[0].X, T = Points[0].Y, R = L, B = T;
        for (const TPoint& P : Points) {
            L = std::min(L, P.X);
            T = std::min(T, P.Y);
            R = std::max(R, P.X);
            B = std::max(B, P.Y);
        }
        return Rect(L - Margin, T - Margin, R + Margin + 1, B + Margin + 1);
    }
    static TRect PenBounds(
        const TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
    {
        const TPoint Corners[] = { Point(X1, Y1), Point(X2, Y2) };
        return PenBounds(C, Corners);
    }

    // A bitmap's pixels are told by its image's cache key, which changes with every write. Of
    // other pictures the log knows nothing: the frame is then compared by its pixels.
    static std::int64_t PictureKey(TCanvas& C, TGraphic* Graphic)
    {
        if (const auto* Bitmap = dynamic_cast<const TBitmap*>(Graphic))
            return TGraphicAccess::Of(*Bitmap).Image.cacheKey();
        C.FImpl->Frame.Sound = false;
        return 0;
    }
    static TColor TransparentColorOf(TGraphic* Graphic)
    {
        const auto* Bitmap = dynamic_cast<const TBitmap*>(Graphic);
        return Bitmap && Bitmap->Transparent() ? Bitmap->TransparentColor() : 0;
    }

    void SetBkMode(TCanvas& C, int Mode) override { C.FBkMode = Mode; }

    void MoveTo(TCanvas& C, std::int32_t X, std::int32_t Y) override { C.FPenPos = Point(X, Y); }

    void LineTo(TCanvas& C, std::int32_t X, std::int32_t Y) override
    {
        const TNote Note(C, kLineTo, uStroke | uPenPos, 0, { X, Y },
            PenBounds(C, C.FPenPos.X, C.FPenPos.Y, X, Y));
        if (C.FImpl->Antialiased && vcl_smooth::Line(*C.FImpl, *C.FPen, C.FPenPos, Point(X, Y))) {
            C.FPenPos = Point(X, Y);
            C.Changed();
            return;
        }
        if (C.FImpl->Unit) {
            raster::Line(*C.FImpl, *C.FPen, C.FBkMode, *C.FBrush, C.FPenPos, Point(X, Y));
            C.FPenPos = Point(X, Y);
            C.Changed();
            return;
        }
        TStroke St = StrokeOf(*C.FPen, C.FBkMode, *C.FBrush, C.FImpl->Ratio);
        St.LogicalLine(SurfaceOf(*C.FImpl->Target), C.FPenPos.X, C.FPenPos.Y, X, Y);
        C.FPenPos = Point(X, Y);
        C.Changed();
    }

    void Polyline(TCanvas& C, std::span<const TPoint> Points) override
    {
        const TNote Note(C, kPolyline, uStroke, 0, {}, PenBounds(C, Points), Points);
        if (C.FImpl->Unit) {
            raster::Polyline(*C.FImpl, *C.FPen, C.FBkMode, *C.FBrush, Points);
            C.Changed();
            return;
        }
        TStroke St = StrokeOf(*C.FPen, C.FBkMode, *C.FBrush, C.FImpl->Ratio);
        const TSurface S = SurfaceOf(*C.FImpl->Target);
        for (std::size_t I = 1; I < Points.size(); ++I)
            St.LogicalLine(S, Points[I - 1].X, Points[I - 1].Y, Points[I].X, Points[I].Y);
        C.Changed();
    }

    void Polygon(TCanvas& C, std::span<const TPoint> Points) override
    {
        if (Points.size() < 2) return;
        const TNote Note(C, kPolygon, uStroke, 0, {}, PenBounds(C, Points), Points);
        if (C.FImpl->Antialiased && vcl_smooth::Polygon(*C.FImpl, *C.FPen, *C.FBrush, Points)) {
            C.Changed();
            return;
        }
        if (C.FImpl->Unit)
            raster::Polygon(*C.FImpl, *C.FPen, C.FBkMode, *C.FBrush, Points);
        else {
            const TSurface S = SurfaceOf(*C.FImpl->Target);
            const TFill Fill = FillOf(*C.FBrush, C.FImpl->Ratio);
            if (!Fill.None) {
                std::int32_t MinY = 0, MaxY = 0;
                BuildDeviceEdges(Points, C.FImpl->Ratio, C.FImpl->Edges, MinY, MaxY);
                FillDeviceScanLines(S, C.FImpl->Edges, MinY, MaxY, Fill, C.FImpl->Crossings);
            }
            TStroke St = StrokeOf(*C.FPen, C.FBkMode, *C.FBrush, C.FImpl->Ratio);
            for (std::size_t I = 0; I < Points.size(); ++I) {
                const TPoint& A = Points[I];
                const TPoint& B = Points[(I + 1) % Points.size()];
                St.LogicalLine(S, A.X, A.Y, B.X, B.Y);
            }
        }
        C.Changed();
    }

    void Rectangle(
        TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override
    {
        const TNote Note(
            C, kRectangle, uStroke, 0, { X1, Y1, X2, Y2 }, PenBounds(C, X1, Y1, X2, Y2));
        if (C.FImpl->Unit) {
            if (raster::Rectangle(*C.FImpl, *C.FPen, C.FBkMode, *C.FBrush, X1, Y1, X2, Y2))
                C.Changed();
            return;
        }
        if (X2 < X1) std::swap(X1, X2);
        if (Y2 < Y1) std::swap(Y1, Y2);
        const TSurface S = SurfaceOf(*C.FImpl->Target);
        const TFill Fill = FillOf(*C.FBrush, C.FImpl->Ratio);
        const double K = C.FImpl->Ratio;
        if (C.FPen->Style() == psClear) {
            // Without an outline the platform fills one pixel less to the right and bottom.
            Fill.Rect(
                S, ToDevice(X1, K), ToDevice(Y1, K), ToDevice(X2 - 1, K), ToDevice(Y2 - 1, K));
            C.Changed();
            return;
        }
        if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
        TStroke St = StrokeOf(*C.FPen, C.FBkMode, *C.FBrush, C.FImpl->Ratio);
        // The box in device pixels; wide pens grow inwards from its edge.
        const std::int32_t L = ToDevice(X1, K), T = ToDevice(Y1, K);
        const std::int32_t Rd = ToDevice(X2, K), Bd = ToDevice(Y2, K);
        const std::int32_t W = std::min({ St.Width, (Rd - L + 1) / 2, (Bd - T + 1) / 2 });
        Fill.Rect(S, L + W, T + W, Rd - W, Bd - W);
        if (St.Pattern.empty()) {
            raster::FrameBox(S, L, T, Rd, Bd, W, St.Color);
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
        C.Changed();
    }

    void FillRect(TCanvas& C, const TRect& R) override
    {
        const TRect D = C.FImpl->Unit ? R : DeviceRect(R, C.FImpl->Ratio);
        const raster::TFill Fill = raster::FillOf(*C.FBrush);
        QImage& Image = *C.FImpl->Target;
        // A solid fill of the whole image owes nothing to its old pixels: an image that shares
        // them (with the screen copy of a control) takes fresh ones rather than a copy.
        if (!Fill.None && Fill.Style == bsSolid && D.Left <= 0 && D.Top <= 0
            && D.Right >= Image.width() && D.Bottom >= Image.height()) {
            TakeFreshPixels(Image, C.FImpl->SparePixels);
            // From here on the pixels depend on nothing drawn before: a new frame.
            C.FImpl->Frame.Begin();
            C.FImpl->Frame.Sound = C.FImpl->KeepsFrameLog;
            C.FImpl->Frame.Key = Image.cacheKey();
        }
        const TNote Note(C, kFillRect, uBrush, 0, { R.Left, R.Top, R.Right, R.Bottom }, R);
        if (C.FImpl->Unit)
            Fill.Rect(SurfaceOf(Image), D.Left, D.Top, D.Right, D.Bottom);
        else
            FillOf(*C.FBrush, C.FImpl->Ratio)
                .Rect(SurfaceOf(Image), D.Left, D.Top, D.Right, D.Bottom);
        C.Changed();
    }

    void FrameRect(TCanvas& C, const TRect& R) override
    {
        if (R.IsEmpty()) return;
        const TNote Note(C, kFrameRect, uBrush, 0, { R.Left, R.Top, R.Right, R.Bottom }, R);
        if (C.FImpl->Unit) {
            raster::FrameRect(*C.FImpl, *C.FBrush, R);
            C.Changed();
            return;
        }
        const TSurface S = SurfaceOf(*C.FImpl->Target);
        const TFill Fill = FillOf(*C.FBrush, C.FImpl->Ratio);
        const double K = C.FImpl->Ratio;
        const auto D = [K](std::int32_t V) { return ToDevice(V, K); };
        Fill.Rect(S, D(R.Left), D(R.Top), D(R.Right), D(R.Top + 1));
        Fill.Rect(S, D(R.Left), D(R.Bottom - 1), D(R.Right), D(R.Bottom));
        Fill.Rect(S, D(R.Left), D(R.Top + 1), D(R.Left + 1), D(R.Bottom - 1));
        Fill.Rect(S, D(R.Right - 1), D(R.Top + 1), D(R.Right), D(R.Bottom - 1));
        C.Changed();
    }

    void Ellipse(
        TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override
    {
        const TNote Note(C, kEllipse, uStroke, 0, { X1, Y1, X2, Y2 }, PenBounds(C, X1, Y1, X2, Y2));
        if (C.FImpl->Antialiased) {
            const auto [L, R] = std::minmax(X1, X2);
            const auto [T, B] = std::minmax(Y1, Y2);
            if (vcl_smooth::Ellipse(*C.FImpl, *C.FPen, *C.FBrush, L, T, R, B)) {
                C.Changed();
                return;
            }
        }
        if (C.FImpl->Unit) {
            raster::Ellipse(*C.FImpl, *C.FPen, *C.FBrush, X1, Y1, X2, Y2);
            C.Changed();
            return;
        }
        if (X2 < X1) std::swap(X1, X2);
        if (Y2 < Y1) std::swap(Y1, Y2);
        const TSurface S = SurfaceOf(*C.FImpl->Target);
        // The box in device pixels; from here on the ellipse is rasterised there.
        const double K = C.FImpl->Ratio;
        const std::int32_t ClearW = ToDevice(X2 - 1, K) - ToDevice(X1, K);
        const std::int32_t ClearH = ToDevice(Y2 - 1, K) - ToDevice(Y1, K);
        X1 = ToDevice(X1, K);
        Y1 = ToDevice(Y1, K);
        X2 = ToDevice(X2, K);
        Y2 = ToDevice(Y2, K);
        if (X2 <= 0 || Y2 <= 0 || X1 >= S.W || Y1 >= S.H) {
            C.Changed();
            return;
        }
        const TFill Fill = FillOf(*C.FBrush, K);
        C.FImpl->TrimEllipseCache();
        if (C.FPen->Style() == psClear) {
            // As with rectangles, a filled ellipse without outline is one pixel smaller.
            raster::DrawEllipseWith(
                S, X1, Y1, C.FImpl->EllipseOf(ClearW, ClearH), nullptr, 0, false, 0, Fill);
            C.Changed();
            return;
        }
        const std::int32_t Inset = DeviceWidth(std::max(C.FPen->Width(), 1), K) - 1;
        const TSpans& Outer = C.FImpl->EllipseOf(X2 - X1, Y2 - Y1);
        const TSpans* Inner
            = Inset == 0 ? nullptr : &C.FImpl->EllipseOf(X2 - X1 - 2 * Inset, Y2 - Y1 - 2 * Inset);
        raster::DrawEllipseWith(
            S, X1, Y1, Outer, Inner, Inset, true, ColorToQRgb(C.FPen->Color()), Fill);
        C.Changed();
    }

    void TextOut(TCanvas& C, std::int32_t X, std::int32_t Y, const std::string& Text) override
    {
        const TNote Note(
            C, kTextOut, uBrush | uBkMode | uSmooth | uFont, 0, { X, Y }, std::nullopt, {}, Text);
        const std::int32_t Advance = TextEntry(*C.FImpl, *C.FFont, Text, false).Advance;
        const TSurface S = SurfaceOf(*C.FImpl->Target);
        // The cell in device pixels (the mask already is).
        const TRect Logical = Rect(X, Y, X + Advance, Y + C.FImpl->FontHeight);
        const TRect Cell = C.FImpl->Unit ? Logical : DeviceRect(Logical, C.FImpl->Ratio);
        if (C.FBkMode == OPAQUE && C.FBrush->Style() != bsClear)
            S.Fill(Cell.Left, Cell.Top, Cell.Right, Cell.Bottom, ColorToQRgb(C.FBrush->Color()));
        if (!C.FImpl->Antialiased
            || !vcl_smooth::Text(
                *C.FImpl, Text, Cell.Left, Cell.Top, ColorToQRgb(C.FFont->Color())))
            DrawText(*C.FImpl, *C.FFont, S, Text, Cell.Left, Cell.Top, Rect(0, 0, S.W, S.H));
        C.FPenPos = Point(X + Advance, Y);
        C.Changed();
    }

    void TextRect(TCanvas& C, const TRect& R, std::int32_t X, std::int32_t Y,
        const std::string& Text) override
    {
        const TNote Note(C, kTextRect, uBrush | uSmooth | uFont, 0,
            { R.Left, R.Top, R.Right, R.Bottom, X, Y }, R, {}, Text);
        const TSurface S = SurfaceOf(*C.FImpl->Target);
        const bool AtUnit = C.FImpl->Unit;
        const TRect Clip = AtUnit ? R : DeviceRect(R, C.FImpl->Ratio);
        // The whole rectangle takes the background unless the brush is clear.
        if (C.FBrush->Style() != bsClear)
            S.Fill(Clip.Left, Clip.Top, Clip.Right, Clip.Bottom, ColorToQRgb(C.FBrush->Color()));
        const std::int32_t Dx = AtUnit ? X : ToDevice(X, C.FImpl->Ratio);
        const std::int32_t Dy = AtUnit ? Y : ToDevice(Y, C.FImpl->Ratio);
        DrawText(*C.FImpl, *C.FFont, S, Text, Dx, Dy, Clip);
        C.Changed();
    }

    void Draw(TCanvas& C, std::int32_t X, std::int32_t Y, TGraphic* Graphic) override
    {
        if (!Graphic || Graphic->Empty()) return;
        const TRect R = Bounds(X, Y, Graphic->Width(), Graphic->Height());
        const TNote Note(C, kDraw, uCopyMode | uBrush, PictureKey(C, Graphic),
            { Graphic->Transparent(), TransparentColorOf(Graphic), R.Left, R.Top, R.Right,
                R.Bottom },
            R);
        Graphic->Draw(C, R);
        C.Changed();
    }

    void StretchDraw(TCanvas& C, const TRect& R, TGraphic* Graphic) override
    {
        if (!Graphic || Graphic->Empty() || R.IsEmpty()) return;
        const TNote Note(C, kStretchDraw, uCopyMode | uBrush, PictureKey(C, Graphic),
            { Graphic->Transparent(), TransparentColorOf(Graphic), R.Left, R.Top, R.Right,
                R.Bottom },
            R);
        Graphic->Draw(C, R);
        C.Changed();
    }

    void CopyRect(
        TCanvas& C, const TRect& LogicalDest, TCanvas* Source, const TRect& LogicalSrc) override
    {
        if (!Source) throw EInvalidOperation("CopyRect needs a source canvas");
        Source->Prepare();
        if (LogicalDest.IsEmpty() || LogicalSrc.IsEmpty()) return;
        // Each rectangle in its own image's device pixels: two images of one ratio copy one to
        // one, images of different ratios are scaled as blocks of different sizes are.
        const TRect Dest = C.FImpl->Unit ? LogicalDest : DeviceRect(LogicalDest, C.FImpl->Ratio);
        const TRect Src
            = Source->FImpl->Unit ? LogicalSrc : DeviceRect(LogicalSrc, Source->FImpl->Ratio);
        // A copy within one image reads from a snapshot of the source block.
        QImage Snapshot;
        const QImage* SrcImage = Source->FImpl->Target;
        TRect SrcR = Src;
        if (Source->FImpl->Target == C.FImpl->Target) {
            Snapshot = SrcImage->copy(Src.Left, Src.Top, Src.Width(), Src.Height());
            SrcImage = &Snapshot;
            SrcR = Rect(0, 0, Src.Width(), Src.Height());
        }
        if (SrcImage->isNull() || SrcImage->depth() != 32) return;
        if (C.FImpl->ShareWholeCopies && SrcImage != &Snapshot
            && SharesAsWhole(*C.FImpl->Target, Dest, *SrcImage, SrcR, C.FCopyMode)) {
            const QImage Before = std::exchange(*C.FImpl->Target, *SrcImage);
            TCanvasImpl& S = *Source->FImpl;
            S.KeepsFrameLog = C.FImpl->TargetShown;
            if (!C.FImpl->TargetShown) {
                // Nothing on the screen to bring up to date block by block.
                S.Frame.Sound = S.Shown.Sound = false;
                C.Changed();
                return;
            }
            // What changed on the screen copy: the logs of the two frames tell when it still
            // shows the last frame shared and both logs hold every change; else the pixels do.
            TRect Area {};
            if (Before.constBits() == SrcImage->constBits())
                Area = TRect {};
            else if (S.Frame.Sound && S.Frame.Key == SrcImage->cacheKey() && S.Shown.Sound
                && S.Shown.Key == Before.cacheKey())
                Area = LogDifference(S.Shown, S.Frame, Before.width(), Before.height());
            else
                Area = DifferingPixels(Before, *SrcImage);
            // A frame like the one shown leaves the screen copy as it is: the bitmap keeps its
            // pixels to itself and draws its next frame in them, instead of in a second buffer.
            if (Area.IsEmpty()) *C.FImpl->Target = Before;
            // The next frame's log reuses the storage of the one before.
            std::swap(S.Shown, S.Frame);
            S.Shown.Key = C.FImpl->Target->cacheKey();
            S.Frame.Entries.clear();
            S.Frame.Sound = S.Frame.Pending = false;
            const TScopedValue Changed(C.FImpl->ChangedPixels, std::optional<TRect>(Area));
            C.Changed();
            return;
        }
        const TNote Note(C, kCopyRect, uCopyMode | uBrush, Source->FImpl->Target->cacheKey(),
            { Src.Left, Src.Top, Src.Right, Src.Bottom, Dest.Left, Dest.Top, Dest.Right,
                Dest.Bottom },
            Dest);
        const TSurface D = SurfaceOf(*C.FImpl->Target);
        if (C.FCopyMode == cmSrcCopy && Dest.Width() == SrcR.Width()
            && Dest.Height() == SrcR.Height())
            raster::CopyRows(D, Dest, *SrcImage, SrcR);
        else
            CopyWithMode(D, Dest, *SrcImage, SrcR, C.FCopyMode, ColorToQRgb(C.FBrush->Color()));
        C.Changed();
    }

    void SetPixel(TCanvas& C, std::int32_t X, std::int32_t Y, TColor Color) override
    {
        const TNote Note(C, kSetPixel, 0, 0, { X, Y, Color }, Rect(X, Y, X + 1, Y + 1));
        if (C.FImpl->Unit)
            SurfaceOf(*C.FImpl->Target).Put(X, Y, ColorToQRgb(Color));
        else {
            const double K = C.FImpl->Ratio;
            SurfaceOf(*C.FImpl->Target)
                .Fill(ToDevice(X, K), ToDevice(Y, K), ToDevice(X + 1, K), ToDevice(Y + 1, K),
                    ColorToQRgb(Color));
        }
        C.Changed();
    }
};

TCanvasDevice& TCanvasImpl::Raster()
{
    static TRaster Device;
    return Device;
}

} // namespace pendrax
