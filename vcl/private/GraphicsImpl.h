// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Qt side of the graphics unit, for the layer's own units (controls, forms, dialogs).
// Not for Pendrax/ or demo/: it includes Qt.

#include <pendrax/vcl/Graphics.h>

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pendrax {

namespace vcl_graphics {

// The one conversion between the two colour layouts: TColor is red + 256 * green +
// 65536 * blue, QRgb is 0xAARRGGBB. System colours are resolved first (ColorToRGB); the result
// is opaque.
inline QRgb ColorToQRgb(TColor Color)
{
    const auto C = static_cast<std::uint32_t>(ColorToRGB(Color));
    return 0xFF000000u | ((C & 0xFFu) << 16) | (C & 0xFF00u) | ((C >> 16) & 0xFFu);
}

inline TColor QRgbToColor(QRgb Rgb)
{
    return static_cast<TColor>(((Rgb >> 16) & 0xFFu) | (Rgb & 0xFF00u) | ((Rgb & 0xFFu) << 16));
}

// A logical coordinate or length in device pixels at Ratio: the device pixel edge nearest to
// Value * Ratio. Rounding each edge (rather than each length) keeps shapes that meet at one
// logical edge meeting at one device edge.
// Device coordinates are kept within +-2^30, so that the difference of two stays an int32
// however far outside the image a scaled coordinate lies.
inline std::int32_t DeviceFloor(double Value)
{
    constexpr double Limit = 1 << 30;
    return static_cast<std::int32_t>(std::floor(std::clamp(Value, -Limit, Limit)));
}

inline std::int32_t ToDevice(std::int32_t Value, double Ratio)
{
    if (Ratio == 1) return Value;
    return DeviceFloor(Value * Ratio + 0.5);
}

// The installed family that stands in for a font name of the stored forms ("MS Sans Serif"
// -> "Liberation Sans"); names without a substitute are returned unchanged. Heavy says whether
// the substitute is drawn in a heavier weight than the name implies ("Arial Black").
struct TFontSubstitute {
    QString Family;
    bool Heavy = false;
};
TFontSubstitute SubstituteFont(const std::string& Name);

// The QFont that draws a TFont: substituted family, pixel size from Height, style, no
// antialiasing. Needs a QGuiApplication.
// The Qt font of Font for drawing at Ratio device pixels per logical pixel.
QFont QFontOf(const TFont& Font, double Ratio = 1);

// A number that is never handed out twice in a run: generations of fonts and graphics, so that
// a cache key of (object, generation) cannot match a later object at the same address.
inline std::uint64_t NextGeneration()
{
    static std::atomic<std::uint64_t> Counter { 1 };
    return Counter.fetch_add(1, std::memory_order_relaxed);
}

// The image of a graphic drawn at the given size, as ARGB32_Premultiplied: transparent pixels
// (a transparent bitmap's transparent colour, an icon's mask, an SVG's background) have alpha
// 0. A null image for a nil or empty graphic.
QImage GraphicToImage(TGraphic* Graphic, int Width, int Height);
// Only the part Part (in the coordinates of the W x H drawing) of the same: what a canvas
// shows of a large picture costs no more than the part that is seen.
QImage GraphicToImage(
    TGraphic* Graphic, std::int64_t Width, std::int64_t Height, const QRect& Part);

} // namespace vcl_graphics

// The pixels of a TBitmap. Image is always Format_RGB32 (or null when the bitmap is empty),
// so the bitmap's canvas can draw on it directly. A bitmap read from a BMP file keeps the
// file's bytes and writes them back unchanged until its pixels change, which makes stored
// pictures (4-bit and 16-bit among them) round-trip exactly.
struct TBitmapImpl {
    QImage Image;
    std::vector<std::uint8_t> OriginalFile; // empty once the pixels have changed
    HPALETTE Palette = 0; // non-zero when the file had a colour table
    TPixelFormat PixelFormat = pfDevice;
    // A bitmap with one side 0 has no pixels (Qt makes no such image) but keeps the other
    // side, so that setting Width and then Height gives the bitmap both.
    std::int32_t EmptyWidth = 0;
    std::int32_t EmptyHeight = 0;
    // Device pixels per logical pixel: Image holds the logical size times Ratio, the logical
    // size itself is kept here while Ratio is not 1 (it cannot always be divided back).
    double Ratio = 1;
    std::int32_t LogicalWidth = 0;
    std::int32_t LogicalHeight = 0;
};

// What TGraphic::Render makes: the pixels of the part asked for, ARGB32_Premultiplied.
struct TGraphicRendering {
    QImage Image;
};

// The layer's way to the private parts of the graphic classes (their Impl structures and
// Render), so that none of them is public.
struct TGraphicAccess {
    static TBitmapImpl& Of(TBitmap& B) { return *B.FImpl; }
    static const TBitmapImpl& Of(const TBitmap& B) { return *B.FImpl; }
    static TIconImpl& Of(TIcon& I) { return *I.FImpl; }
    static TMetafileImpl& Of(TMetafile& M) { return *M.FImpl; }
    static void Render(TGraphic& G, TGraphicRendering& Out, std::int64_t Width, std::int64_t Height,
        const TRect& Part)
    {
        G.Render(Out, Width, Height, Part);
    }
    static double DrawWork(const TGraphic& G, std::int64_t Width, std::int64_t Height)
    {
        return G.DrawWork(Width, Height);
    }
};

namespace vcl_graphics {

// The pixels of a bitmap: Format_RGB32 at its device pixel ratio, null when it is empty.
inline const QImage& BitmapImage(const TBitmap& B)
{
    return TGraphicAccess::Of(B).Image;
}

} // namespace vcl_graphics

} // namespace pendrax
