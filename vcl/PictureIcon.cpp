// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TIcon: icon files (ICO), whose largest image is decoded by Qt's reader with its mask.

#include "private/GraphicsImpl.h"
#include "private/PictureFormats.h"
#include <pendrax/vcl/Graphics.h>

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace pendrax {

using vcl_graphics::NextGeneration;
using namespace vcl_pictures;

// ---- TIcon ------------------------------------------------------------------------------------

struct TIconImpl {
    QImage Image; // ARGB32_Premultiplied, the largest image of the file
    std::vector<std::uint8_t> Data; // the .ico file
};

TClassInfo& TIcon::StaticClass()
{
    static TClassInfo Info("TIcon", &TGraphic::StaticClass());
    return Info;
}

TIcon::TIcon()
    : FImpl(std::make_unique<TIconImpl>())
{
    FGeneration = NextGeneration();
    FTransparent = true;
}

TIcon::~TIcon() = default;

void TIcon::Assign(TPersistent* Source)
{
    if (!Source) {
        if (Empty()) return;
        *FImpl = TIconImpl();
        Changed(this);
        return;
    }
    if (auto* I = dynamic_cast<TIcon*>(Source)) {
        if (I != this) {
            *FImpl = *I->FImpl;
            Changed(this);
        }
        return;
    }
    TGraphic::Assign(Source);
}

bool TIcon::Empty() const
{
    return FImpl->Image.isNull();
}
std::int32_t TIcon::Width() const
{
    return FImpl->Image.width();
}
std::int32_t TIcon::Height() const
{
    return FImpl->Image.height();
}

void TIcon::SetWidth(std::int32_t Value)
{
    if (Value != Width()) throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetHeight(std::int32_t Value)
{
    if (Value != Height()) throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::LoadFromData(std::span<const std::uint8_t> Data)
{
    if (Data.empty()) {
        Assign(nullptr);
        return;
    }
    // The free designer stores an icon with its size before it, in four bytes.
    if (Data.size() >= 10 && U32(Data, 0) == Data.size() - 4 && U16(Data, 4) == 0
        && U16(Data, 6) == 1)
        Data = Data.subspan(4);
    // The directory: reserved 0, type 1, the number of images, then 16 bytes per image.
    if (Data.size() < 6 || U16(Data, 0) != 0 || U16(Data, 2) != 1 || U16(Data, 4) == 0
        || Data.size() < 6 + 16 * std::size_t(U16(Data, 4)))
        throw EInvalidGraphic("Icon image is not valid");
    // The size of each image is read from the image itself (the directory's one byte a side
    // says nothing about an embedded PNG), and only the largest is decoded, so that many
    // entries naming the same large image cost no more than one.
    int BestIndex = -1;
    std::int64_t BestW = 0, BestH = 0;
    for (int I = 0; I < int(U16(Data, 4)); ++I) {
        const std::size_t Offset = U32(Data, 6 + 16 * std::size_t(I) + 12);
        std::int64_t W = 0, H = 0;
        if (Offset <= Data.size() && Data.size() - Offset >= 24
            && std::memcmp(Data.data() + Offset, "\x89PNG\r\n\x1a\n", 8) == 0) {
            W = BE32(Data, Offset + 16); // IHDR
            H = BE32(Data, Offset + 20);
        } else if (Offset <= Data.size() && Data.size() - Offset >= 12) {
            // A DIB whose height counts the image and its mask; the directory's size (0
            // meaning 256) may be the one the decoder goes by.
            const std::size_t Entry = 6 + 16 * std::size_t(I);
            W = static_cast<std::int32_t>(U32(Data, Offset + 4));
            H = static_cast<std::int32_t>(U32(Data, Offset + 8)) / 2;
            if (H < 0) H = -H;
            if (W > 0 && H > 0) {
                W = std::max<std::int64_t>(W, Data[Entry] ? Data[Entry] : 256);
                H = std::max<std::int64_t>(H, Data[Entry + 1] ? Data[Entry + 1] : 256);
            }
        }
        if (W <= 0 || H <= 0) continue;
        CheckPictureSize("Icon image", W, H);
        if (W * H > BestW * BestH) {
            BestIndex = I;
            BestW = W;
            BestH = H;
        }
    }
    if (BestIndex < 0) throw EInvalidGraphic("Icon image is not valid");
    // An embedded PNG costs what it costs as a file: its real depth, its compressed text.
    const std::size_t BestOffset = U32(Data, 6 + 16 * std::size_t(BestIndex) + 12);
    TImageCost Cost;
    if (std::memcmp(Data.data() + BestOffset, "\x89PNG\r\n\x1a\n", 8) == 0)
        Cost = InspectImage(Data.subspan(BestOffset));
    if (Cost.Format.empty()) Cost.Format = "ICO";
    Cost.Size = QSize(int(BestW), int(BestH));
    ChargeImage("Icon image", Cost);
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    const QByteArray Bytes = Wrap(Data);
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "ico");
    QImage Best;
    if ((BestIndex == 0 || Reader.jumpToImage(BestIndex)) && Reader.read(&Best) && !Best.isNull())
        CheckPictureSize("Icon image", Best.width(), Best.height());
    if (Best.isNull() || std::int64_t(Best.width()) * Best.height() > BestW * BestH)
        throw EInvalidGraphic("Icon image is not valid");
    FImpl->Image = Best.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FImpl->Data.assign(Data.begin(), Data.end());
    Progress(this, psEnding, 100, false, Rect(0, 0, Width(), Height()), "");
    Changed(this);
}

std::vector<std::uint8_t> TIcon::SaveToData() const
{
    return FImpl->Data;
}

void TIcon::Render(
    TGraphicRendering& Out, std::int64_t Width, std::int64_t Height, const TRect& Part)
{
    Out.Image = ScaleNearest(FImpl->Image, Width, Height, ToQRect(Part), [](QRgb P) { return P; });
}

} // namespace pendrax
