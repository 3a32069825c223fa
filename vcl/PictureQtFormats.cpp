// The image formats Qt decodes (PNG, JPEG, GIF), read into a TBitmap: what they were is not
// kept, and a bitmap read from one stores a 24-bit BMP.

#include "private/GraphicsImpl.h"
#include "private/PictureFormats.h"
#include <pendrax/vcl/Graphics.h>

#include <QBuffer>
#include <QImageReader>

namespace pendrax {

using namespace vcl_pictures;

void TBitmap::LoadFromImageData(std::span<const std::uint8_t> Data)
{
    const QByteArray Bytes = Wrap(Data);
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    if (Reader.format().isEmpty())
        throw EInvalidGraphic("Picture data is not in a known image format");
    // The size must be known before anything is decoded.
    const QSize Size = Reader.size();
    if (!Size.isValid())
        throw EInvalidGraphic(
            Format("%s image is not valid", Reader.format().toUpper().constData()));
    ChargePicture("Image", Size.width(), Size.height());
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    QImage Decoded;
    if (!Reader.read(&Decoded) || Decoded.isNull())
        throw EInvalidGraphic(
            Format("%s image is not valid", Reader.format().toUpper().constData()));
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
