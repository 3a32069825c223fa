// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The image formats Qt decodes (PNG, JPEG, GIF), read into a TBitmap: what they were is not
// kept, and a bitmap read from one stores a 24-bit BMP. Their headers are read first, so that
// what decoding will take (memory at the image's real depth, bytes inflated besides the pixels,
// the passes of a progressive JPEG) is known and counted before Qt decodes anything.

#include "private/GraphicsImpl.h"
#include "private/PictureFormats.h"
#include "private/ReadBudget.h"
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Limits.h>

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace pendrax {

using namespace vcl_pictures;

namespace {

std::uint32_t BE16(TBytes B, std::size_t At)
{
    return std::uint32_t(B[At]) << 8 | B[At + 1];
}

// The chunks of a PNG file: the bytes per pixel it decodes to (a 16-bit PNG is decoded to 8),
// and the bytes its compressed text and profile chunks may inflate to. Libpng inflates every
// zTXt, compressed iTXt and iCCP chunk while it reads the header, however large; each byte of
// them is counted at the most that deflate can make of one.
void InspectPng(TBytes Png, TImageCost& Cost)
{
    constexpr std::size_t Signature = 8;
    for (std::size_t At = Signature; Png.size() - At >= 12;) {
        const std::uint64_t Length = BE32(Png, At);
        const TBytes Type = Png.subspan(At + 4, 4);
        if (Length > Png.size() - At - 12) {
            // Libpng takes memory for the whole length a chunk claims before it reads it (the
            // pixels of IDAT excepted, which it reads as they come).
            if (std::memcmp(Type.data(), "IDAT", 4) != 0)
                throw EInvalidGraphic("PNG image is not valid");
            break;
        }
        const TBytes Body = Png.subspan(At + 8, std::size_t(Length));
        const auto Is = [&](const char* Name) { return std::memcmp(Type.data(), Name, 4) == 0; };
        if (Is("IHDR") && Length >= 13 && Body[8] == 16) Cost.BytesPerPixel = 8;
        if (Is("zTXt") || Is("iCCP") || Is("iTXt")) {
            // An iTXt chunk says after its keyword whether it is compressed.
            bool Compressed = !Is("iTXt");
            if (!Compressed) {
                const auto* End
                    = static_cast<const std::uint8_t*>(std::memchr(Body.data(), 0, Body.size()));
                Compressed = End && End + 1 < Body.data() + Body.size() && End[1] != 0;
            }
            if (Compressed) Cost.Inflated += Length * MaxInflateRatio * InflatedTextCopies;
        }
        if (Is("IEND")) break;
        At += 12 + std::size_t(Length);
    }
}

// The scans of a JPEG file and its blocks: a progressive JPEG is decoded by visiting every
// block once for each of its scans, which costs time however little each scan holds.
void InspectJpeg(TBytes Jpeg, const QSize& Size, TImageCost& Cost)
{
    std::uint64_t Scans = 0;
    std::uint64_t Components = 3;
    for (std::size_t At = 2; At + 4 <= Jpeg.size();) {
        if (Jpeg[At] != 0xFF) {
            ++At; // entropy-coded data, or a stuffed byte
            continue;
        }
        const std::uint8_t Marker = Jpeg[At + 1];
        if (Marker == 0xFF || Marker == 0x00 || (Marker >= 0xD0 && Marker <= 0xD7)) {
            At += Marker == 0xFF ? 1 : 2; // fill bytes, a stuffed 0xFF, restart markers
            continue;
        }
        if (Marker == 0xD9) break; // end of image
        const std::uint32_t Length = BE16(Jpeg, At + 2);
        if (Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC
            && Length >= 8 && Jpeg.size() - At >= 10)
            Components = std::max<std::uint64_t>(Jpeg[At + 9], 1);
        if (Marker == 0xDA) ++Scans;
        At += 2 + Length;
    }
    const std::uint64_t Blocks = std::uint64_t((Size.width() + 7) / 8)
        * std::uint64_t((Size.height() + 7) / 8) * Components;
    Cost.DecodeWork
        = double(std::max<std::uint64_t>(Scans, 1)) * double(Blocks) * double(JpegWorkPerBlockScan);
}

} // namespace

TImageCost vcl_pictures::InspectImage(TBytes Data)
{
    TImageCost Cost;
    // A PNG is read here alone: Qt's reader inflates its text chunks as soon as it is asked
    // for the size.
    static const std::uint8_t Signature[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (Data.size() >= sizeof Signature && std::memcmp(Data.data(), Signature, 8) == 0) {
        Cost.Format = "PNG";
        if (Data.size() >= 24 && std::memcmp(Data.data() + 12, "IHDR", 4) == 0 && BE32(Data, 16) > 0
            && BE32(Data, 20) > 0 && BE32(Data, 16) <= 0x7FFFFFFF && BE32(Data, 20) <= 0x7FFFFFFF)
            Cost.Size = QSize(int(BE32(Data, 16)), int(BE32(Data, 20)));
        if (Cost.Size.isValid()) InspectPng(Data, Cost);
        return Cost;
    }
    QBuffer Buffer;
    Buffer.setData(Wrap(Data));
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    // The format is taken before the size: a reader that fails to read a header forgets it.
    Cost.Format = Reader.format().toUpper().toStdString();
    if (Cost.Format.empty()) return Cost;
    Cost.Size = Reader.size();
    if (!Cost.Size.isValid()) return Cost;
    if (Cost.Format == "JPEG") InspectJpeg(Data, Cost.Size, Cost);
    return Cost;
}

void vcl_pictures::CheckImageCost(const TImageCost& Cost)
{
    if (Cost.Inflated > MaxPictureBytes)
        throw EInvalidGraphic(Format("%s image has too much compressed text (it may inflate to "
                                     "%llu MB; at most %llu MB)",
            Cost.Format.c_str(), static_cast<unsigned long long>(Cost.Inflated >> 20),
            static_cast<unsigned long long>(MaxPictureBytes >> 20)));
    if (Cost.DecodeWork > double(MaxDrawWorkPerRead))
        throw EInvalidGraphic(Format("%s image takes too long to decode (%.3g million pixels of "
                                     "work; at most %llu million)",
            Cost.Format.c_str(), Cost.DecodeWork / 1e6,
            static_cast<unsigned long long>(MaxDrawWorkPerRead / 1000000)));
}

void vcl_pictures::ChargeImage(const char* What, const TImageCost& Cost)
{
    ChargePicture(What, Cost.Size.width(), Cost.Size.height(), Cost.BytesPerPixel);
    CheckImageCost(Cost);
    const std::string Named = Format("%s (%s)", What, Cost.Format.c_str());
    if (Cost.Inflated)
        vcl_internal::ChargeFormBytes(Named + " with compressed text", Cost.Inflated);
    if (Cost.DecodeWork > 0) vcl_internal::ChargeDrawWork(Named + " decoded", Cost.DecodeWork);
}

void TBitmap::LoadFromImageData(std::span<const std::uint8_t> Data)
{
    const TImageCost Cost = InspectImage(Data);
    if (Cost.Format.empty()) throw EInvalidGraphic("Picture data is not in a known image format");
    // The size must be known before anything is decoded.
    const auto Invalid
        = [&] { return EInvalidGraphic(Format("%s image is not valid", Cost.Format.c_str())); };
    if (!Cost.Size.isValid()) throw Invalid();
    ChargeImage("Image", Cost);
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    QBuffer Buffer;
    Buffer.setData(Wrap(Data));
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    QImage Decoded;
    if (!Reader.read(&Decoded) || Decoded.isNull()) throw Invalid();
    CheckPictureSize("Image", Decoded.width(), Decoded.height());

    const bool Indexed = !Decoded.colorTable().isEmpty();
    FImpl->Image = ToRgb32(Decoded);
    FImpl->Ratio = 1;
    FImpl->OriginalFile.clear();
    FImpl->PixelFormat = Decoded.depth() == 1 ? pf1bit : Indexed ? pf8bit : pf24bit;
    FImpl->Palette = Indexed ? NewPaletteHandle() : 0;
    if (Indexed) FPaletteModified = true;
    Progress(this, psEnding, 100, false, Rect(0, 0, Width(), Height()), "");
    Changed(this);
}

} // namespace pendrax
