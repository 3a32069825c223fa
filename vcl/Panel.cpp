// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Panels: a windowed container drawn with an outer and an inner bevel and a centred caption.
// The client area, where aligned children go, lies inside the bevels and the border.

#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Limits.h>

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace pendrax {

const TTypeInfo TypeInfoBevelCut
    = EnumTypeInfo<bvSpace>("TBevelCut", { "bvNone", "bvLowered", "bvRaised", "bvSpace" });

namespace {

QColor QColorOf(TColor Color)
{
    return QColor::fromRgb(vcl_graphics::ColorToQRgb(Color));
}

// Draws Width nested one-pixel frames, as the platform's Frame3D does: in each, the left
// column and the top row (less its last pixel) take Top; the right column and the bottom row
// take Bottom, which thus owns the top-right and bottom-left corners. R shrinks by Width.
void Frame3D(QPainter& Painter, TRect& R, const QColor& Top, const QColor& Bottom, int Width)
{
    for (; Width > 0 && !R.IsEmpty(); --Width) {
        const int W = R.Width();
        const int H = R.Height();
        Painter.fillRect(QRect(R.Left, R.Top, 1, H), Top);
        Painter.fillRect(QRect(R.Left, R.Top, W - 1, 1), Top);
        Painter.fillRect(QRect(R.Right - 1, R.Top, 1, H), Bottom);
        Painter.fillRect(QRect(R.Left, R.Bottom - 1, W, 1), Bottom);
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
}

// A lowered bevel is dark at the top left; raised and space bevels are light there.
void BevelColors(TBevelCut Bevel, QColor& Top, QColor& Bottom)
{
    const bool Lowered = Bevel == bvLowered;
    Top = QColorOf(Lowered ? clBtnShadow : clBtnHighlight);
    Bottom = QColorOf(Lowered ? clBtnHighlight : clBtnShadow);
}

class TPanelWidget final : public vcl_backend::TVclWidget {
public:
    TPanelWidget(TControlImpl* AImpl, TPanel* AOwner)
        : TVclWidget(AImpl)
        , Owner(AOwner)
    {
    }
    // Nil once the panel is being destroyed.
    TPanel* Owner;

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        if (!Owner || !Impl) return;
        try {
            Paint();
        } catch (...) {
            vcl_backend::ReportLater(this, Owner, std::current_exception());
        }
        Event->accept();
    }

private:
    void Paint()
    {
        // The background is the panel's Color, filled by the widget before this.
        const TPanel& P = *Owner;
        QPainter Painter(this);
        TRect R = Rect(0, 0, P.Width(), P.Height());
        QColor Top;
        QColor Bottom;
        if (P.BevelOuter() != bvNone) {
            BevelColors(P.BevelOuter(), Top, Bottom);
            Frame3D(Painter, R, Top, Bottom, P.BevelWidth());
        }
        const QColor Face = QColorOf(P.Color());
        Frame3D(Painter, R, Face, Face, P.BorderWidth());
        if (P.BevelInner() != bvNone) {
            BevelColors(P.BevelInner(), Top, Bottom);
            Frame3D(Painter, R, Top, Bottom, P.BevelWidth());
        }
        if (P.Caption().empty() || R.IsEmpty()) return;
        Painter.setFont(vcl_graphics::QFontOf(*P.Font(), Painter.device()->devicePixelRatioF()));
        Painter.setPen(QColorOf(P.Font()->Color()));
        Painter.drawText(QRect(R.Left, R.Top, R.Width(), R.Height()),
            Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(P.Caption()));
    }
};

} // namespace

TClassInfo& TPanel::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TPanel", &TWinControl::StaticClass(), CreateComponent<TPanel>);
        I.Publish({
            ControlProp("Align"),
            Prop<TPanel>("BevelInner", TypeInfoBevelCut, &TPanel::BevelInner,
                &TPanel::SetBevelInner, bvNone),
            Prop<TPanel>("BevelOuter", TypeInfoBevelCut, &TPanel::BevelOuter,
                &TPanel::SetBevelOuter, bvRaised),
            Prop<TPanel>(
                "BevelWidth", TypeInfoInteger, &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1),
            Prop<TPanel>(
                "BorderWidth", TypeInfoInteger, &TPanel::BorderWidth, &TPanel::SetBorderWidth, 0),
            ControlProp("Caption"),
            ControlProp("Color", clBtnFace),
            ControlProp("DragCursor"),
            ControlProp("DragMode"),
            ControlProp("Enabled"),
            ControlProp("Font"),
            ControlProp("ParentColor"),
            ControlProp("ParentFont"),
            ControlProp("ParentShowHint"),
            ControlProp("ShowHint"),
            ControlProp("TabOrder"),
            ControlProp("TabStop"),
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

TPanel::TPanel(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 185, 41);
}

void TPanel::CreateWidget()
{
    FImpl->AttachWidget(std::make_unique<TPanelWidget>(FImpl.get(), this));
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    if (Value == FBevelInner) return;
    FBevelInner = Value;
    FrameChanged();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (Value == FBevelOuter) return;
    FBevelOuter = Value;
    FrameChanged();
}

void TPanel::SetBevelWidth(std::int32_t Value)
{
    // A bevel is at least one pixel wide.
    Value = std::max<std::int32_t>(Value, 1);
    if (Value == FBevelWidth) return;
    FBevelWidth = Value;
    FrameChanged();
}

void TPanel::SetBorderWidth(std::int32_t Value)
{
    Value = std::max<std::int32_t>(Value, 0);
    if (Value == FBorderWidth) return;
    FBorderWidth = Value;
    FrameChanged();
}

TRect TPanel::ClientRect() const
{
    // Border and bevel widths may be any stored value: their sum is taken in 64 bits, and an
    // inset wider than any control leaves the same empty client area as one just wide enough.
    std::int64_t Wide = FBorderWidth;
    if (FBevelOuter != bvNone) Wide += FBevelWidth;
    if (FBevelInner != bvNone) Wide += FBevelWidth;
    const auto Inset = static_cast<std::int32_t>(std::min<std::int64_t>(Wide, MaxControlSize));
    const TRect R = TWinControl::ClientRect();
    // The client area shrinks to nothing, never to less.
    const std::int32_t Left = std::min(R.Left + Inset, R.Right);
    const std::int32_t Top = std::min(R.Top + Inset, R.Bottom);
    return Rect(Left, Top, std::max(Left, R.Right - Inset), std::max(Top, R.Bottom - Inset));
}

void TPanel::TextChanged()
{
    TWinControl::TextChanged();
    Invalidate();
}

void TPanel::FrameChanged()
{
    AlignControls();
    Invalidate();
}

namespace {
const TRegisteredClasses<TPanel> Registered;
} // namespace

} // namespace pendrax
