// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Images: a graphic control that shows a picture, at its top-left corner, centred, or
// stretched over the whole control, and that can take the picture's size.

#include <pendrax/vcl/ExtCtrls.h>

namespace pendrax {

TClassInfo& TImage::StaticClass()
{
    // Built once, on the first call; later calls return the same object.
    static TClassInfo Info = [] {
        TClassInfo I("TImage", &TGraphicControl::StaticClass(), CreateComponent<TImage>);
        I.Publish({
            ControlProp("Align"),
            Prop<TImage>(
                "AutoSize", TypeInfoBoolean, &TImage::AutoSize, &TImage::SetAutoSize, false),
            Prop<TImage>("Center", TypeInfoBoolean, &TImage::Center, &TImage::SetCenter, false),
            ControlProp("DragCursor"),
            ControlProp("DragMode"),
            ControlProp("Enabled"),
            ControlProp("ParentShowHint"),
            ObjectProp<TImage, TPicture>("Picture", TPicture::StaticClass(), &TImage::Picture),
            ControlProp("ShowHint"),
            Prop<TImage>("Stretch", TypeInfoBoolean, &TImage::Stretch, &TImage::SetStretch, false),
            Prop<TImage>("Transparent", TypeInfoBoolean, &TImage::Transparent,
                &TImage::SetTransparent, false),
            ControlProp("Visible"),
            ControlProp("OnClick"),
            ControlProp("OnDblClick"),
            ControlProp("OnMouseDown"),
            ControlProp("OnMouseMove"),
            ControlProp("OnMouseUp"),
        });
        return I;
    }();
    return Info;
}

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner)
    , FPicture(std::make_unique<TPicture>())
{
    // The handler holds a bare this, so a change made directly on the picture also reaches
    // PictureChanged, not only one made through SetPicture.
    FPicture->OnChange = TNotifyEvent([this](TObject* Sender) { PictureChanged(Sender); });
    SetBounds(Left(), Top(), 105, 105);
}

TImage::~TImage()
{
    // The picture is a member and outlives this body, so the handler is cut first; a late change
    // would otherwise call into a half-destroyed image.
    FPicture->OnChange = nullptr;
}

void TImage::SetPicture(TPicture* Value)
{
    // FPicture stays the same object, which keeps the constructor's handler in place; resizing and
    // repainting follow from that handler.
    FPicture->Assign(Value);
}

void TImage::SetAutoSize(bool Value)
{
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    // Switching on fits the control to the present picture at once; switching off leaves the size
    // as it is.
    if (FAutoSize) PictureChanged(this);
}

void TImage::SetStretch(bool Value)
{
    if (Value == FStretch) return;
    FStretch = Value;
    // Only Paint reads this flag, so a repaint is enough.
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    if (Value == FCenter) return;
    FCenter = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    PictureChanged(this);
}

void TImage::PictureChanged(TObject*)
{
    const std::int32_t W = FPicture->Width();
    const std::int32_t H = FPicture->Height();
    if (FAutoSize && W > 0 && H > 0) SetBounds(Left(), Top(), W, H);
    // The image's Transparent decides for the bitmap it shows; icons and vector pictures carry
    // their own transparency. The change comes back here once, with nothing left to do.
    TGraphic* Graphic = FPicture->Graphic();
    if (Graphic && !Graphic->KeepsOwnTransparency() && Graphic->Transparent() != FTransparent)
        Graphic->SetTransparent(FTransparent);
    Invalidate();
}

void TImage::Paint()
{
    TGraphic* Graphic = FPicture->Graphic();
    if (!Graphic || Graphic->Empty()) return;
    const std::int32_t W = Graphic->Width();
    const std::int32_t H = Graphic->Height();
    TRect Dest = Rect(0, 0, W, H);
    // Stretch wins over Center. Centring a 32 by 32 picture in a 105 by 105 control gives (105 -
    // 32) / 2 = 36 for left and top; a picture 205 wide starts at -50, losing both edges equally.
    if (FStretch)
        Dest = ClientRect();
    else if (FCenter)
        Dest = Bounds((Width() - W) / 2, (Height() - H) / 2, W, H);
    Canvas()->StretchDraw(Dest, Graphic);
}

namespace {
// Nothing reads this object; its constructor does the work during static initialisation.
const TRegisteredClasses<TImage> Registered;
} // namespace

} // namespace pendrax
