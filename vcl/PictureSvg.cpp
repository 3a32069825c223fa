// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TMetafile: SVG documents, drawn by Qt's renderer once they pass the checks of SvgChecks.cpp.

#include "private/GraphicsImpl.h"
#include "private/PictureFormats.h"
#include "private/ReadBudget.h"
#include "private/SvgChecks.h"
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Limits.h>

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>

namespace pendrax {

using vcl_graphics::NextGeneration;
using namespace vcl_pictures;

// ---- TMetafile --------------------------------------------------------------------------------

struct TMetafileImpl {
    std::vector<std::uint8_t> Data; // the SVG document
    // Null until a document has loaded; Render then leaves its image transparent.
    std::unique_ptr<QSvgRenderer> Renderer;
    // The reported size, taken from the document at loading. SetWidth and SetHeight change only
    // these two fields and leave Data alone, so the bytes from SaveToData do not carry a changed
    // size.
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // What drawing it paints (see TSvgCost).
    double Cover = 0;
    double Elements = 0;
};

TClassInfo& TMetafile::StaticClass()
{
    static TClassInfo Info("TMetafile", &TGraphic::StaticClass());
    return Info;
}

TMetafile::TMetafile()
    : FImpl(std::make_unique<TMetafileImpl>())
{
    FGeneration = NextGeneration();
    FTransparent = true;
}

TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* Source)
{
    if (!Source) {
        // Emptying an already empty metafile raises no OnChange.
        if (Empty()) return;
        *FImpl = TMetafileImpl();
        Changed(this);
        return;
    }
    if (auto* M = dynamic_cast<TMetafile*>(Source)) {
        // Without this test LoadFromData would assign Data from its own range, which std::vector
        // does not allow.
        if (M == this) return;
        // Loading resets the size to the document's own, so a resized source's width and height
        // are put back afterwards. An empty source works too: LoadFromData turns its missing bytes
        // into Assign(nullptr), and both sides are 0.
        const std::int32_t W = M->Width(), H = M->Height();
        LoadFromData(M->FImpl->Data);
        FImpl->Width = W;
        FImpl->Height = H;
        return;
    }
    TGraphic::Assign(Source);
}

bool TMetafile::Empty() const
{
    return FImpl->Data.empty();
}
std::int32_t TMetafile::Width() const
{
    return FImpl->Width;
}
std::int32_t TMetafile::Height() const
{
    return FImpl->Height;
}

void TMetafile::SetWidth(std::int32_t Value)
{
    // An empty metafile keeps its size of 0 x 0 whatever is set.
    if (Value == FImpl->Width || Empty()) return;
    CheckPictureSize("Metafile", Value, FImpl->Height);
    FImpl->Width = std::max(Value, 0);
    Changed(this);
}

void TMetafile::SetHeight(std::int32_t Value)
{
    if (Value == FImpl->Height || Empty()) return;
    CheckPictureSize("Metafile", FImpl->Width, Value);
    FImpl->Height = std::max(Value, 0);
    Changed(this);
}

// The limits, the charges and Qt's parsing all come before the first write to FImpl, so a document
// refused by one of them leaves the old one loaded and drawable.
void TMetafile::LoadFromData(std::span<const std::uint8_t> Data)
{
    if (Data.empty()) {
        Assign(nullptr);
        return;
    }
    const TSvgCost Cost = CheckSelfContainedSvg(Data);
    if (Cost.Bytes + Cost.Inflated > MaxPictureBytes)
        throw EInvalidGraphic(Format("Metafile is too large (%llu MB decoded; at most %llu MB)",
            static_cast<unsigned long long>((Cost.Bytes + Cost.Inflated) >> 20),
            static_cast<unsigned long long>(MaxPictureBytes >> 20)));
    if (Cost.DecodeWork > double(MaxDrawWorkPerRead))
        throw EInvalidGraphic(Format("Metafile embeds images that take too long to decode (%.3g "
                                     "million pixels of work; at most %llu million)",
            Cost.DecodeWork / 1e6, static_cast<unsigned long long>(MaxDrawWorkPerRead / 1000000)));
    // However small it is drawn, each element drawn costs its setting up.
    if (Cost.Elements * double(MetafileWorkPerElement) > double(MaxDrawWorkPerRead))
        throw EInvalidGraphic(Format("Metafile draws too many elements (about %.3g with their "
                                     "<use> repetitions; at most %llu)",
            Cost.Elements,
            static_cast<unsigned long long>(MaxDrawWorkPerRead / MetafileWorkPerElement)));
    // The shift rounds down: 1500 bytes are named as 1 KB.
    const std::string What = Format("Metafile of %zu KB", Data.size() >> 10);
    // The charges follow the limits above, so a document that breaks one of those is not charged
    // here.
    vcl_internal::ChargePictureBytes(What, Cost.Bytes);
    vcl_internal::ChargeFormBytes(
        What + " with its embedded images' compressed text", Cost.Inflated);
    vcl_internal::ChargeDrawWork(What + " decoding its embedded images", Cost.DecodeWork);
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    // QByteArray copies the bytes, so the renderer does not depend on the caller's span.
    auto Renderer = std::make_unique<QSvgRenderer>(
        QByteArray(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size())));
    if (!Renderer->isValid()) throw EInvalidGraphic("Metafile is not valid");
    QSize Size = Renderer->defaultSize();
    // A document without a usable width and height takes those of its view box, rounded to whole
    // pixels: 24.4 x 24.6 becomes 24 x 25.
    if (Size.isEmpty()) Size = Renderer->viewBoxF().size().toSize();
    CheckPictureSize("Metafile", Size.width(), Size.height());
    FImpl->Renderer = std::move(Renderer);
    FImpl->Data.assign(Data.begin(), Data.end());
    FImpl->Cover = Cost.Cover;
    FImpl->Elements = Cost.Elements;
    FImpl->Width = std::max(Size.width(), 0);
    FImpl->Height = std::max(Size.height(), 0);
    Progress(this, psEnding, 100, false, Rect(0, 0, Width(), Height()), "");
    Changed(this);
}

std::vector<std::uint8_t> TMetafile::SaveToData() const
{
    return FImpl->Data;
}

// Out.Image holds only Part of the full Width x Height drawing. For Part (200, 100)-(300, 150) it
// is 100 x 50 pixels, and the painter is shifted by (-200, -100) so that Part's corner falls on
// pixel (0, 0).
void TMetafile::Render(
    TGraphicRendering& Out, std::int64_t Width, std::int64_t Height, const TRect& Part)
{
    Out.Image = QImage(
        Part.Right - Part.Left, Part.Bottom - Part.Top, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the renderer paints only where the document has
    // shapes.
    Out.Image.fill(Qt::transparent);
    if (!FImpl->Renderer) return;
    QPainter P(&Out.Image);
    P.translate(-Part.Left, -Part.Top);
    FImpl->Renderer->render(&P, QRectF(0, 0, double(Width), double(Height)));
}

} // namespace pendrax

namespace pendrax {

// The first term grows with the drawn area, the second does not. With Cover 2, a 100 x 100 drawing
// costs 20000 plus the fixed price of its elements.
double TMetafile::DrawWork(std::int64_t Width, std::int64_t Height) const
{
    return FImpl->Cover * double(Width) * double(Height)
        + FImpl->Elements * double(MetafileWorkPerElement);
}

} // namespace pendrax
