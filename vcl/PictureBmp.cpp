// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TBitmap and the BMP format: BMP files and the device-independent bitmaps of stored forms,
// read by Qt's decoder after their headers are checked, and written by Qt's writer as 24-bit
// files unless the bitmap still holds the file it was read from.

#include "private/CanvasImpl.h"
#include "private/ClassesInternal.h"
#include "private/GraphicsImpl.h"
#include "private/PictureFormats.h"
#include <pendrax/vcl/Graphics.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>
#include <functional>

namespace pendrax {

using vcl_graphics::NextGeneration;
using vcl_graphics::QRgbToColor;
using vcl_graphics::ToDevice;
using namespace vcl_pictures;

namespace {

// What the header of a BMP file says, read before the file is handed to the decoder.
struct TBmpHeader {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::uint32_t BitCount = 0;
    std::uint32_t Compression = 0;
};

[[noreturn]] void InvalidBitmap()
{
    throw EInvalidGraphic("Bitmap image is not valid");
}

TBmpHeader ReadBmpHeader(TBytes Bmp)
{
    constexpr std::size_t FileHeader = 14;
    if (Bmp.size() < FileHeader + 12 || Bmp[0] != 'B' || Bmp[1] != 'M') InvalidBitmap();
    const std::uint32_t InfoSize = U32(Bmp, 14);
    TBmpHeader H;
    if (InfoSize == 12) {
        H.Width = U16(Bmp, 18);
        H.Height = U16(Bmp, 20);
        H.BitCount = U16(Bmp, 24);
    } else if (InfoSize >= 40 && Bmp.size() >= FileHeader + 40) {
        H.Width = static_cast<std::int32_t>(U32(Bmp, 18));
        H.Height = static_cast<std::int32_t>(U32(Bmp, 22));
        H.BitCount = U16(Bmp, 28);
        H.Compression = U32(Bmp, 30);
        if (H.Height < 0) H.Height = -H.Height; // top-down rows
    } else
        InvalidBitmap();
    if (H.Width <= 0 || H.Height <= 0) InvalidBitmap();
    CheckPictureSize("Bitmap image", H.Width, H.Height);
    // Uncompressed rows must all be there (the last one may lack its padding); Qt's reader
    // would make up the missing ones.
    if ((H.Compression == 0 || H.Compression == 3) && H.BitCount > 0 && H.BitCount <= 32) {
        const std::uint64_t Offset = U32(Bmp, 10);
        const std::uint64_t RowBits = std::uint64_t(H.Width) * H.BitCount;
        const std::uint64_t RowSize = (RowBits + 31) / 32 * 4;
        const std::uint64_t Needed
            = Offset + RowSize * std::uint64_t(H.Height - 1) + (RowBits + 7) / 8;
        if (Bmp.size() < Needed) InvalidBitmap();
    }
    return H;
}

TPixelFormat PixelFormatOf(const TBmpHeader& H)
{
    switch (H.BitCount) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 16:
        return H.Compression == 3 ? pf16bit : pf15bit; // BI_BITFIELDS is usually 5-6-5
    case 24:
        return pf24bit;
    case 32:
        return pf32bit;
    default:
        return pfCustom;
    }
}

// Qt widens the 5-bit channels of 16-bit pixels by shifting alone (31 becomes 248); the
// platform repeats the top bits in the new low ones, so that 31 becomes 255 and white stays
// white.
void WidenFiveBitChannels(QImage& Image)
{
    for (int Y = 0; Y < Image.height(); ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Image.width(); ++X) {
            const QRgb P = Row[X];
            Row[X] = (P & 0xFFF8F8F8u) | ((P >> 5) & 0x070707u);
        }
    }
}

// The BMP file of an RGB32 image: 24 bits, bottom-up, 96 pixels per inch.
std::vector<std::uint8_t> EncodeBmp24(const QImage& Image)
{
    QImage Copy = Image;
    Copy.setDotsPerMeterX(3780);
    Copy.setDotsPerMeterY(3780);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "bmp");
    if (!Writer.write(Copy))
        throw EInvalidGraphic(Format(
            "Bitmap image cannot be written (%s)", Writer.errorString().toUtf8().constData()));
    return std::vector<std::uint8_t>(Bytes.begin(), Bytes.end());
}

QRgb Opaque(QRgb P)
{
    return P | 0xFF000000u;
}

// A bitmap's pixels at another size, for a change of its device pixel ratio.
QImage ScaledBitmap(const QImage& Image, int W, int H)
{
    return ScaleNearest(Image, W, H, QRect(0, 0, W, H), Opaque)
        .convertToFormat(QImage::Format_RGB32);
}

// The canvas of a bitmap: draws on the bitmap's image at its ratio, and tells the bitmap after
// each change so that it drops its file bytes and reports the change.
class TBitmapCanvas final : public TCanvas {
public:
    TBitmapCanvas(TBitmapImpl& Bitmap, std::function<void()> PixelsChanged)
        : FBitmap(Bitmap)
        , FPixelsChanged(std::move(PixelsChanged))
    {
    }

protected:
    void RequiredState() override
    {
        FImpl->Target = &FBitmap.Image;
        FImpl->Ratio = FBitmap.Ratio;
    }
    void Changed() override
    {
        TCanvas::Changed();
        FPixelsChanged();
    }

private:
    TBitmapImpl& FBitmap;
    std::function<void()> FPixelsChanged;
};

} // namespace

// ---- TBitmap ----------------------------------------------------------------------------------

TClassInfo& TBitmap::StaticClass()
{
    static TClassInfo Info("TBitmap", &TGraphic::StaticClass());
    return Info;
}

TBitmap::TBitmap()
    : FImpl(std::make_unique<TBitmapImpl>())
{
    FGeneration = NextGeneration();
    FCanvas = std::make_unique<TBitmapCanvas>(*FImpl, [this] {
        FImpl->OriginalFile.clear();
        Changed(this);
    });
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(TPersistent* Source)
{
    if (!Source) {
        SetSize(0, 0);
        return;
    }
    if (auto* B = dynamic_cast<TBitmap*>(Source)) {
        if (B == this) return;
        FImpl->Image = B->FImpl->Image.copy();
        FImpl->EmptyWidth = B->FImpl->EmptyWidth;
        FImpl->EmptyHeight = B->FImpl->EmptyHeight;
        FImpl->OriginalFile = B->FImpl->OriginalFile;
        FImpl->Palette = B->FImpl->Palette;
        FImpl->PixelFormat = B->FImpl->PixelFormat;
        FImpl->Ratio = B->FImpl->Ratio;
        FImpl->LogicalWidth = B->FImpl->LogicalWidth;
        FImpl->LogicalHeight = B->FImpl->LogicalHeight;
        FTransparent = B->FTransparent;
        FPaletteModified = B->FPaletteModified;
        Changed(this);
        return;
    }
    if (auto* G = dynamic_cast<TGraphic*>(Source)) {
        // Another kind of graphic is drawn onto a white bitmap of its size.
        const QImage Drawn = vcl_graphics::GraphicToImage(G, G->Width(), G->Height());
        FImpl->Image = Drawn.isNull() ? QImage() : ToRgb32(Drawn);
        FImpl->Ratio = 1;
        FImpl->OriginalFile.clear();
        FImpl->Palette = 0;
        FImpl->PixelFormat = pfDevice;
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

bool TBitmap::Empty() const
{
    return FImpl->Image.isNull();
}
std::int32_t TBitmap::Width() const
{
    if (FImpl->Image.isNull()) return FImpl->EmptyWidth;
    return FImpl->Ratio == 1 ? FImpl->Image.width() : FImpl->LogicalWidth;
}
std::int32_t TBitmap::Height() const
{
    if (FImpl->Image.isNull()) return FImpl->EmptyHeight;
    return FImpl->Ratio == 1 ? FImpl->Image.height() : FImpl->LogicalHeight;
}
void TBitmap::SetWidth(std::int32_t Value)
{
    SetSize(Value, Height());
}
void TBitmap::SetHeight(std::int32_t Value)
{
    SetSize(Width(), Value);
}

namespace {

// A white image of the size, its pixels shared with the other new bitmaps of that size until
// one is drawn on: many controls that make a bitmap of the same size (clocks read from a form)
// hold one copy of it, and each gets pixels of its own at its first drawing. Only small sizes
// are kept, so that the copy held for sharing never costs much.
QImage SharedWhiteImage(int W, int H)
{
    constexpr std::int64_t MaxSharedPixels = 256 * 1024;
    if (std::int64_t(W) * H > MaxSharedPixels) {
        QImage Own(W, H, QImage::Format_RGB32);
        Own.fill(Qt::white);
        return Own;
    }
    thread_local QImage White;
    if (White.width() != W || White.height() != H) {
        White = QImage(W, H, QImage::Format_RGB32);
        White.fill(Qt::white);
    }
    return White;
}

} // namespace

void TBitmap::SetSize(std::int32_t AWidth, std::int32_t AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == Width() && AHeight == Height()) return;
    CheckPictureSize("Bitmap image", AWidth, AHeight);
    // The top-left part of the old pixels stays; the new area starts white.
    QImage New;
    if (AWidth > 0 && AHeight > 0) {
        const double Ratio = FImpl->Ratio;
        const int Dw = std::max(1, ToDevice(AWidth, Ratio));
        const int Dh = std::max(1, ToDevice(AHeight, Ratio));
        if (Ratio != 1) CheckPictureSize("Bitmap image", Dw, Dh);
        const QImage& Old = FImpl->Image;
        New = Old.isNull() ? SharedWhiteImage(Dw, Dh) : QImage(Dw, Dh, QImage::Format_RGB32);
        if (!Old.isNull()) New.fill(Qt::white);
        const int W = std::min(Dw, Old.width()), H = std::min(Dh, Old.height());
        for (int Y = 0; Y < H; ++Y)
            std::memcpy(New.scanLine(Y), Old.constScanLine(Y), std::size_t(W) * 4);
    }
    FImpl->LogicalWidth = AWidth;
    FImpl->LogicalHeight = AHeight;
    // With one side 0 there is nothing to draw on, but both sides are remembered.
    FImpl->EmptyWidth = New.isNull() ? AWidth : 0;
    FImpl->EmptyHeight = New.isNull() ? AHeight : 0;
    FImpl->Image = New;
    FImpl->OriginalFile.clear();
    Changed(this);
}

TCanvas* TBitmap::Canvas()
{
    return FCanvas.get();
}

HPALETTE TBitmap::Palette() const
{
    return FImpl->Palette;
}

TPixelFormat TBitmap::PixelFormat() const
{
    return FImpl->PixelFormat;
}

TColor TBitmap::TransparentColor() const
{
    if (Empty()) return -1;
    return QRgbToColor(FImpl->Image.pixel(0, FImpl->Image.height() - 1));
}

double TBitmap::DevicePixelRatio() const
{
    return FImpl->Ratio;
}

void TBitmap::SetDevicePixelRatio(double Value)
{
    if (!(Value >= MinDevicePixelRatio && Value <= MaxDevicePixelRatio))
        throw EInvalidOperation(Format("Device pixel ratio %g is out of range", Value));
    if (Value == FImpl->Ratio) return;
    const std::int32_t W = Width(), H = Height();
    if (!FImpl->Image.isNull()) {
        const int Dw = std::max(1, ToDevice(W, Value)), Dh = std::max(1, ToDevice(H, Value));
        CheckPictureSize("Bitmap image", Dw, Dh);
        FImpl->Image = ScaledBitmap(FImpl->Image, Dw, Dh);
        FImpl->OriginalFile.clear();
    }
    FImpl->Ratio = Value;
    FImpl->LogicalWidth = W;
    FImpl->LogicalHeight = H;
    Changed(this);
}

void TBitmap::LoadFromFile(const std::string& FileName)
{
    const std::vector<std::uint8_t> Bytes = ReadFileBytes(FileName);
    if (Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M')
        LoadFromBmp(Bytes);
    else
        LoadFromImageData(Bytes);
}

void TBitmap::LoadFromData(std::span<const std::uint8_t> Data)
{
    if (Data.size() < 4) throw EInvalidGraphic("Bitmap data is truncated");
    const std::uint32_t N = U32(Data, 0);
    if (N > Data.size() - 4)
        throw EInvalidGraphic(Format(
            "Bitmap data is truncated (%u bytes announced, %zu present)", N, Data.size() - 4));
    if (N == 0) {
        SetSize(0, 0);
        return;
    }
    LoadFromBmp(Data.subspan(4, N));
}

void TBitmap::LoadFromBmp(std::span<const std::uint8_t> Bmp)
{
    const TBmpHeader Header = ReadBmpHeader(Bmp);
    ChargePicture("Bitmap image", Header.Width, Header.Height);
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    const QByteArray Bytes = Wrap(Bmp);
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "bmp");
    QImage Decoded;
    // A run-length encoded bitmap may end before it has set every pixel; Qt's decoder leaves
    // the rest as the allocator gave it, and decodes into an image of the right size and format
    // that it is given. The pixels it does not set are the palette's first entry.
    if (Header.Compression == 1 || Header.Compression == 2) {
        Decoded = QImage(int(Header.Width), int(Header.Height), QImage::Format_Indexed8);
        if (Decoded.isNull()) InvalidBitmap();
        Decoded.fill(0);
    }
    if (!Reader.read(&Decoded) || Decoded.isNull()) InvalidBitmap();
    if (Decoded.width() != Header.Width || Decoded.height() != Header.Height) InvalidBitmap();

    QImage Image = Decoded.convertToFormat(QImage::Format_RGB32);
    if (Header.BitCount == 16 && Header.Compression == 0) WidenFiveBitChannels(Image);
    FImpl->Image = std::move(Image);
    FImpl->Ratio = 1;
    FImpl->OriginalFile.assign(Bmp.begin(), Bmp.end());
    FImpl->PixelFormat = PixelFormatOf(Header);
    const bool HasColorTable = Header.BitCount <= 8;
    FImpl->Palette = HasColorTable ? NewPaletteHandle() : 0;
    if (HasColorTable) FPaletteModified = true;
    Progress(this, psEnding, 100, false, Rect(0, 0, Width(), Height()), "");
    Changed(this);
}

std::vector<std::uint8_t> TBitmap::SaveToData() const
{
    std::vector<std::uint8_t> Out;
    if (Empty()) {
        PutU32(Out, 0);
        return Out;
    }
    // A bitmap drawn at another ratio is stored at its logical size, as it is read back.
    std::vector<std::uint8_t> Bmp = FImpl->OriginalFile;
    if (Bmp.empty())
        Bmp = EncodeBmp24(
            FImpl->Ratio == 1 ? FImpl->Image : ScaledBitmap(FImpl->Image, Width(), Height()));
    Out.reserve(4 + Bmp.size());
    PutU32(Out, std::uint32_t(Bmp.size()));
    Out.insert(Out.end(), Bmp.begin(), Bmp.end());
    return Out;
}

void TBitmap::Render(
    TGraphicRendering& Out, std::int64_t Width, std::int64_t Height, const TRect& R)
{
    const QImage& Image = FImpl->Image;
    const QRect Part = ToQRect(R);
    if (!Transparent()) {
        Out.Image = ScaleNearest(Image, Width, Height, Part, Opaque);
        return;
    }
    // The colour of the bottom-left pixel is transparent.
    const QRgb Key = Image.pixel(0, Image.height() - 1) & 0xFFFFFFu;
    Out.Image = ScaleNearest(Image, Width, Height, Part,
        [Key](QRgb P) { return (P & 0xFFFFFFu) == Key ? QRgb(0) : (P | 0xFF000000u); });
}

} // namespace pendrax
