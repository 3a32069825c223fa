// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// What the units of the picture formats share (Pictures.cpp holds TGraphic, TPicture and the
// table of formats; PictureBmp.cpp, PictureQtFormats.cpp, PictureIcon.cpp and PictureSvg.cpp
// one format each): reading files and little-endian fields, the limits every decoded picture
// is held to, and nearest-neighbour scaling.

#include "GraphicsImpl.h"
#include <pendrax/vcl/Graphics.h>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pendrax {

namespace vcl_pictures {

using TBytes = std::span<const std::uint8_t>;

// The bytes of a picture file; anything but a regular file is refused before it is read
// (EFOpenError), a file larger than MaxPictureFileSize too (EInvalidGraphic).
std::vector<std::uint8_t> ReadFileBytes(const std::string& FileName);

inline std::uint32_t U16(TBytes B, std::size_t At)
{
    return std::uint32_t(B[At]) | std::uint32_t(B[At + 1]) << 8;
}
inline std::uint32_t U32(TBytes B, std::size_t At)
{
    return U16(B, At) | U16(B, At + 2) << 16;
}
inline std::uint32_t BE32(TBytes B, std::size_t At)
{
    return std::uint32_t(B[At]) << 24 | std::uint32_t(B[At + 1]) << 16
        | std::uint32_t(B[At + 2]) << 8 | std::uint32_t(B[At + 3]);
}
inline void PutU32(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    for (int I = 0; I < 4; ++I)
        Out.push_back(std::uint8_t(V >> (8 * I)));
}

// The bytes as a QByteArray that does not copy them (valid while Bytes is).
inline QByteArray Wrap(TBytes Bytes)
{
    return QByteArray::fromRawData(
        reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
}

// Raises unless a decoded image of W x H pixels stays within MaxPictureSide and
// MaxPictureBytes.
void CheckPictureSize(const char* What, std::int64_t W, std::int64_t H);

// CheckPictureSize, then counts the picture against the budget of the stored form being read:
// its pixels at BytesPerPixel while it is decoded (a 16-bit RGBA PNG takes 8) and at the
// 4 bytes a pixel it is kept in.
void ChargePicture(const char* What, std::int64_t W, std::int64_t H, unsigned BytesPerPixel = 4);

// What decoding an image of a format Qt reads will take, read from its headers: its format
// ("PNG"; empty when Qt knows none), its size (invalid when the header is broken), the bytes a
// pixel takes while it is decoded, the bytes inflated besides the pixels, and the work of
// decoding it in pixels painted (a progressive JPEG's scans times its blocks).
struct TImageCost {
    std::string Format;
    QSize Size;
    unsigned BytesPerPixel = 4;
    std::uint64_t Inflated = 0;
    double DecodeWork = 0;
};
TImageCost InspectImage(TBytes Data);

// Raises unless one image's inflated text and decoding work stay within what one picture may
// cost (MaxPictureBytes, MaxDrawWorkPerRead), whether or not a form is being read.
void CheckImageCost(const TImageCost& Cost);

// Counts a decoded image (found valid by InspectImage) against the limits and the budget of
// the stored form being read.
void ChargeImage(const char* What, const TImageCost& Cost);

// A palette handle: an id that is never 0 and never repeats.
inline HPALETTE NewPaletteHandle()
{
    return static_cast<HPALETTE>(vcl_graphics::NextGeneration());
}

// An opaque RGB32 copy of any decoded image; transparent pixels become white.
QImage ToRgb32(const QImage& Decoded);

// The part Part of Src scaled to W x H by nearest neighbour, sampling at pixel centres, the
// mapping the canvas uses for every stretch, with Map applied to each pixel. The source column
// of each output column is worked out once for all the rows.
template <class F>
QImage ScaleNearest(
    const QImage& Src, std::int64_t W, std::int64_t H, const QRect& Part, const F& Map)
{
    QImage Out(Part.size(), QImage::Format_ARGB32_Premultiplied);
    const std::int64_t SrcWidth = Src.width(), SrcHeight = Src.height();
    std::vector<int> Columns(static_cast<std::size_t>(Part.width()));
    for (int X = 0; X < Part.width(); ++X)
        Columns[static_cast<std::size_t>(X)]
            = int(((2 * std::int64_t(Part.x() + X) + 1) * SrcWidth) / (2 * W));
    for (int Y = 0; Y < Part.height(); ++Y) {
        const int V = int(((2 * std::int64_t(Part.y() + Y) + 1) * SrcHeight) / (2 * H));
        const auto* SRow = reinterpret_cast<const QRgb*>(Src.constScanLine(V));
        auto* DRow = reinterpret_cast<QRgb*>(Out.scanLine(Y));
        for (std::size_t X = 0; X < Columns.size(); ++X)
            DRow[X] = Map(SRow[Columns[X]]);
    }
    return Out;
}

inline QRect ToQRect(const TRect& R)
{
    return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

} // namespace vcl_pictures

} // namespace pendrax
